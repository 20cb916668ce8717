#pragma once
// A choice of a picker the model drives, and how the picker shows the model's choices.

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

// One choice of a picker the model drives.
struct PickerChoice {
    QString title;
    QVariant value;

    bool operator==(const PickerChoice&) const = default;
};

// Puts `choices` in the picker, signals blocked (rebuilt only when they differ, so an open
// list stays put), and selects the first whose value is `current`, or none.
void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current);
