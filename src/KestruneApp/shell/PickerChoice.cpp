#include "shell/PickerChoice.h"

#include <QComboBox>
#include <QSignalBlocker>

void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current)
{
    const QSignalBlocker quiet(picker);
    bool same = picker->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = picker->itemText(i) == choices[i].title && picker->itemData(i) == choices[i].value;
    if (!same) {
        picker->clear();
        for (const PickerChoice& choice : choices)
            picker->addItem(choice.title, choice.value);
    }
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].value == current) {
            picker->setCurrentIndex(i);
            return;
        }
    }
    picker->setCurrentIndex(-1);
}
