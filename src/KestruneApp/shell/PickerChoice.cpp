#include "shell/PickerChoice.h"

#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace
{

// The title an entry was made from, so that an entry cut short still compares as its choice.
constexpr int kTitleRole = Qt::UserRole + 1;
constexpr int kWordsRole = Qt::UserRole + 2;
// The room the entries were cut to, and whether the picker's help is the chosen entry's.
constexpr const char* kRoomProperty = "pickerEntryRoom";
constexpr const char* kCutHelpProperty = "cutChoiceHelp";

// The picker itself tells the whole of a choice it shows cut short; a help of its own (one
// this did not set) stays.
void showChosenHelp(QComboBox* picker)
{
    const int chosen = picker->currentIndex();
    const QString help
        = chosen >= 0 ? picker->itemData(chosen, Qt::ToolTipRole).toString() : QString();
    const bool setBefore = picker->property(kCutHelpProperty).toBool();
    if (!help.isEmpty() || setBefore) {
        picker->setToolTip(help);
        picker->setProperty(kCutHelpProperty, !help.isEmpty());
    }
}

// Cuts every entry from its title to the picker's room, when that room is not the one they
// were cut to (or always, for entries just put in). Whether it cut them.
bool fitEntries(QComboBox* picker, bool fresh)
{
    const int room = pickerRoom(picker);
    if (!fresh && picker->property(kRoomProperty).toInt() == room)
        return false;
    picker->setProperty(kRoomProperty, room);
    const QSignalBlocker quiet(picker);
    const QFontMetrics metrics = picker->fontMetrics();
    for (int i = 0; i < picker->count(); ++i) {
        const QString title = picker->itemData(i, kTitleRole).toString();
        const QString words = picker->itemData(i, kWordsRole).toString();
        const QString entry = words.isEmpty() ? pickerEntry(title, metrics, room)
                                              : pickerEntry(words, {title}, metrics, room);
        picker->setItemText(i, entry);
        const QString whole = words.isEmpty()
            ? OutsideText::oneLine(title)
            : OutsideText::sentence(words, {title}, OutsideText::kMostCharacters);
        picker->setItemData(
            i, entry != whole ? QVariant(PlainText::toolTip(whole)) : QVariant(), Qt::ToolTipRole);
    }
    return true;
}

// Cuts the entries again when the picker is given another width to keep to (a column set
// after its choices).
class EntryFit : public QObject
{
public:
    // Found by name: without a meta-object of its own, any child would pass for it.
    static constexpr QStringView kName = u"pickerEntryFit";

    explicit EntryFit(QComboBox* picker)
        : QObject(picker)
    {
        setObjectName(kName.toString());
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        // A picker being destroyed is only a QWidget by now: the cast finds no picker then.
        auto* picker = qobject_cast<QComboBox*>(watched);
        if (picker && fitEntries(picker, false))
            showChosenHelp(picker);
        return false;
    }
};

} // namespace

QString pickerEntry(const QString& title, const QFontMetrics& metrics, int room)
{
    return metrics.elidedText(OutsideText::oneLine(title), Qt::ElideRight, room);
}

QString pickerEntry(QStringView pattern, std::initializer_list<QString> names,
    const QFontMetrics& metrics, int room)
{
    const QString words = OutsideText::sentence(pattern, {});
    const int left = room - metrics.horizontalAdvance(words);
    const int each = std::max(metrics.averageCharWidth() * 4, left / int(names.size()));
    return OutsideText::sentence(pattern, names, metrics, each);
}

int pickerRoom(const QComboBox* picker)
{
    const int widest = picker->maximumWidth();
    if (widest >= QWIDGETSIZE_MAX)
        return kLongestPickerEntry;
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = picker->isEditable();
    option.frame = picker->hasFrame();
    option.rect.setWidth(widest);
    const QRect field = picker->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, picker);
    // The label is drawn a point in from each side of the field.
    return std::clamp(field.width() - 2, 0, kLongestPickerEntry);
}

void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current)
{
    const QSignalBlocker quiet(picker);
    bool same = picker->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = picker->itemData(i, kTitleRole).toString() == choices[i].title
            && picker->itemData(i, kWordsRole).toString() == choices[i].words
            && picker->itemData(i) == choices[i].value;
    if (!same) {
        picker->clear();
        for (const PickerChoice& choice : choices) {
            picker->addItem(QString(), choice.value);
            picker->setItemData(picker->count() - 1, choice.title, kTitleRole);
            picker->setItemData(picker->count() - 1, choice.words, kWordsRole);
        }
        if (!picker->findChild<QObject*>(EntryFit::kName.toString(), Qt::FindDirectChildrenOnly))
            new EntryFit(picker);
    }
    int chosen = -1;
    for (int i = 0; i < choices.size() && chosen < 0; ++i)
        if (choices[i].value == current)
            chosen = i;
    picker->setCurrentIndex(chosen);
    fitEntries(picker, !same);
    showChosenHelp(picker);
}
