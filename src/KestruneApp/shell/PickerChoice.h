#pragma once
// A choice of a picker the model drives, and how the picker shows the model's choices.

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

class QComboBox;
class QFontMetrics;

// One choice of a picker the model drives. Its title may hold a name from outside.
struct PickerChoice {
    QString title;
    QVariant value;
    // The app's own words the entry shows around the title ("%1 (absent)"), kept whole when
    // the title is cut; none: the title alone.
    QString words = {};

    bool operator==(const PickerChoice&) const = default;
};

// The widest a picker's entry is drawn, in points: a longer one is cut short with "…", so a
// stored value of hundreds of characters cannot widen its picker (and the panel holding it)
// past the screen.
inline constexpr int kLongestPickerEntry = 480;

// How a picker shows `title`: on one line (OutsideText::oneLine), cut with "…" to `room`.
QString pickerEntry(
    const QString& title, const QFontMetrics& metrics, int room = kLongestPickerEntry);

// How a picker shows an entry of the app's words quoting names ("%1 · active"): each name on
// one line, cut so that the entry keeps within `room` with its words whole.
QString pickerEntry(QStringView pattern, std::initializer_list<QString> names,
    const QFontMetrics& metrics, int room = kLongestPickerEntry);

// The room a picker's shown entry has, in points: its field at the widest the picker may be
// (a picker in a column of fixed width has that column's room), kLongestPickerEntry at most.
int pickerRoom(const QComboBox* picker);

// Puts `choices` in the picker, signals blocked (rebuilt only when they differ, so an open
// list stays put), and selects the first whose value is `current`, or none. Each entry shows
// as pickerEntry cut to pickerRoom, again whenever that room changes; one cut short has its
// whole text (one line) as help.
void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current);
