#include "shell/PickerChoice.h"

#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QSignalBlocker>

#include <algorithm>

namespace
{

// The title an entry was made from, so that an entry cut short still compares as its choice.
constexpr int kTitleRole = Qt::UserRole + 1;

} // namespace

QString pickerEntry(const QString& title, const QFontMetrics& metrics)
{
    return metrics.elidedText(OutsideText::oneLine(title), Qt::ElideRight, kLongestPickerEntry);
}

QString pickerEntry(
    QStringView pattern, std::initializer_list<QString> names, const QFontMetrics& metrics)
{
    const QString words = OutsideText::sentence(pattern, {});
    const int room = kLongestPickerEntry - metrics.horizontalAdvance(words);
    const int each = std::max(metrics.averageCharWidth() * 4, room / int(names.size()));
    return OutsideText::sentence(pattern, names, metrics, each);
}

void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current)
{
    const QSignalBlocker quiet(picker);
    bool same = picker->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = picker->itemData(i, kTitleRole).toString() == choices[i].title
            && picker->itemData(i) == choices[i].value;
    if (!same) {
        picker->clear();
        const QFontMetrics metrics = picker->fontMetrics();
        for (const PickerChoice& choice : choices) {
            const QString entry = pickerEntry(choice.title, metrics);
            picker->addItem(entry, choice.value);
            const int at = picker->count() - 1;
            picker->setItemData(at, choice.title, kTitleRole);
            const QString whole = OutsideText::oneLine(choice.title);
            if (entry != whole)
                picker->setItemData(at, PlainText::toolTip(whole), Qt::ToolTipRole);
        }
    }
    int chosen = -1;
    for (int i = 0; i < choices.size() && chosen < 0; ++i)
        if (choices[i].value == current)
            chosen = i;
    picker->setCurrentIndex(chosen);
    // The picker itself tells the whole of a choice it shows cut short; a help of its own
    // (one this did not set) stays.
    const QString help
        = chosen >= 0 ? picker->itemData(chosen, Qt::ToolTipRole).toString() : QString();
    const bool setBefore = picker->property("cutChoiceHelp").toBool();
    if (!help.isEmpty() || setBefore) {
        picker->setToolTip(help);
        picker->setProperty("cutChoiceHelp", !help.isEmpty());
    }
}
