#include "shell/LocationPopUp.h"

#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QKeyEvent>
#include <QWheelEvent>

LocationPopUp::LocationPopUp(QWidget* parent)
    : QComboBox(parent)
{
    setFont(Theme::font(13));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(
        QStringLiteral("The Location this Mac is using. Choosing another switches the Mac to it."));
    connect(this, &QComboBox::activated, this, &LocationPopUp::chose);
    // The green of the active entry follows the appearance.
    Theme::follow(this, QStringLiteral("entries"), [this] {
        if (!m_shown.isEmpty())
            fill(m_shown, m_active);
    });
}

namespace
{

constexpr QStringView kActivePattern = u"%1 · active";
constexpr int kSetIDRole = Qt::UserRole + 1;

} // namespace

QList<LocationPopUp::Entry> LocationPopUp::entries(const QList<LocationRecord>& locations)
{
    QList<Entry> result;
    result.reserve(locations.size());
    for (const LocationRecord& record : locations) {
        const QString title
            = record.isCurrent ? record.name + QStringLiteral(" · active") : record.name;
        result.append(Entry{record.name, title, record.isCurrent, record.setID});
    }
    return result;
}

void LocationPopUp::refresh(
    const QList<LocationRecord>& locations, const QString& active, const QString& activeSetID)
{
    m_active = active;
    m_activeSetID = activeSetID;
    const QList<Entry> fresh = entries(locations);
    if (fresh != m_shown) {
        m_shown = fresh;
        fill(fresh, active);
        updateGeometry();
        adjustSize();
        return;
    }
    if (currentIndex() < 0 || itemData(currentIndex()).toString() != active
        || !itemData(currentIndex()).isValid()
        || (!activeSetID.isEmpty() && itemData(currentIndex(), kSetIDRole) != activeSetID))
        select(active, activeSetID);
}

void LocationPopUp::fill(const QList<Entry>& entries, const QString& selecting)
{
    const QSignalBlocker quiet(this);
    clear();
    // An empty list makes an empty menu: nothing to pick, not even "New Location…".
    if (entries.isEmpty())
        return;
    for (const Entry& entry : entries) {
        // A name from the Mac: on one line, cut short in the bar (the active mark after it
        // kept), whole in its help.
        const QString shown = entry.isActive
            ? pickerEntry(kActivePattern, {entry.name}, fontMetrics())
            : pickerEntry(entry.name, fontMetrics());
        const QString whole = entry.isActive
            ? OutsideText::sentence(kActivePattern, {entry.name}, OutsideText::kMostCharacters)
            : OutsideText::oneLine(entry.name);
        addItem(shown, entry.name);
        setItemData(count() - 1, entry.setID, kSetIDRole);
        if (shown != whole)
            setItemData(count() - 1, PlainText::toolTip(whole), Qt::ToolTipRole);
        if (entry.isActive) {
            setItemData(count() - 1, QVariant::fromValue(Theme::colour(Theme::Colour::green)),
                Qt::ForegroundRole);
            setItemData(count() - 1, QVariant::fromValue(Theme::font(13)), Qt::FontRole);
        }
    }
    insertSeparator(count());
    addItem(QStringLiteral("New Location…"));
    select(selecting, m_activeSetID);
}

// The entry of that set ID; without one, the first of that name.
void LocationPopUp::select(const QString& name, const QString& setID)
{
    const QSignalBlocker quiet(this);
    int named = -1;
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.typeId() != QMetaType::QString || data.toString() != name)
            continue;
        if (setID.isEmpty() || itemData(i, kSetIDRole).toString() == setID) {
            setCurrentIndex(i);
            return;
        }
        if (named < 0)
            named = i;
    }
    setCurrentIndex(named);
}

QString LocationPopUp::selectedName() const
{
    const QVariant data = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

void LocationPopUp::chose(int index)
{
    const QVariant data = index >= 0 ? itemData(index) : QVariant();
    const std::optional<QString> picked
        = data.typeId() == QMetaType::QString ? std::optional(data.toString()) : std::nullopt;
    const QString pickedSetID = index >= 0 ? itemData(index, kSetIDRole).toString() : QString();
    select(m_active, m_activeSetID);
    if (!picked) {
        if (newLocation)
            newLocation();
        return;
    }
    // Of two namesakes, only the entry shown is the Location shown.
    const bool shownOne = m_activeSetID.isEmpty() || pickedSetID.isEmpty()
        ? *picked == m_active
        : pickedSetID == m_activeSetID;
    if (shownOne)
        return;
    if (choose)
        choose(*picked, pickedSetID);
}

void LocationPopUp::wheelEvent(QWheelEvent* event)
{
    // Left to the surroundings, so a wheel passing over the bar scrolls nothing here.
    event->ignore();
}

void LocationPopUp::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The arrow keys open the menu, where a pick is made with Return.
        showPopup();
        return;
    default:
        break;
    }
    // Typing a name's first letters would select it without the menu.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
