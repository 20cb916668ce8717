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

} // namespace

QList<LocationPopUp::Entry> LocationPopUp::entries(const QList<LocationRecord>& locations)
{
    QList<Entry> result;
    result.reserve(locations.size());
    for (const LocationRecord& record : locations) {
        const QString title
            = record.isCurrent ? record.name + QStringLiteral(" · active") : record.name;
        result.append(Entry{record.name, title, record.isCurrent});
    }
    return result;
}

void LocationPopUp::refresh(const QList<LocationRecord>& locations, const QString& active)
{
    m_active = active;
    const QList<Entry> fresh = entries(locations);
    if (fresh != m_shown) {
        m_shown = fresh;
        fill(fresh, active);
        updateGeometry();
        adjustSize();
        return;
    }
    if (currentIndex() < 0 || itemData(currentIndex()).toString() != active
        || !itemData(currentIndex()).isValid())
        select(active);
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
    select(selecting);
}

void LocationPopUp::select(const QString& name)
{
    const QSignalBlocker quiet(this);
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.typeId() == QMetaType::QString && data.toString() == name) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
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
    select(m_active);
    if (!picked) {
        if (newLocation)
            newLocation();
        return;
    }
    if (*picked == m_active)
        return;
    if (choose)
        choose(*picked);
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
