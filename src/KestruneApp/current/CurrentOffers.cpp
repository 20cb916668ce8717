/*
 * Builds the offer widgets that headings show. SmallButton sizes an offer button from its own
 * title plus fixed padding. AdapterOffers is a menu button whose actions carry indexes into the
 * list of adapters it last read. VLANOffers holds two warnings and three buttons. Its refresh
 * shows each one only while the matching model count is nonzero. The counts come from static
 * helpers that the confirmation panels also call, so the heading and the panel read the same
 * numbers. Each refresh reads everything from the model again.
 */
#include "current/CurrentOffers.h"

#include "current/StatusLabel.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace
{

// The platform's small control size: 11-point titles, with the bezel's own padding on each
// side whatever the title's length (the style pads only up to its minimum width).
class SmallButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        // The width is the larger of the style's hint and the title's advance plus 10 on each
        // side, plus the menu arrow when a menu is attached. For example, an 80-pixel title gives
        // room 100: a style hint of 90 becomes 100, while a hint of 120 stays 120.
        QSize hint = QPushButton::sizeHint();
        int room = fontMetrics().horizontalAdvance(text()) + 2 * offerButtonPadding;
        if (menu())
            room += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
        hint.setWidth(std::max(hint.width(), room));
        return hint;
    }
    // The minimum equals the hint, so a layout never squeezes the button below its title's room.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The most a Location's name takes in the VLANs heading's warning, in points: about what the
// heading leaves it at the narrowest window with every other offer showing.
constexpr int kLocationInHeading = 360;

QPushButton* smallButton(QWidget* parent)
{
    auto* button = new SmallButton(parent);
    button->setFont(Theme::font(11));
    return button;
}

} // namespace

StatusLabel* makeWarning(QWidget* parent)
{
    // This matches the style of SectionHeading's load-error line: the same symbol, 11 points,
    // orange title.
    auto* warning = new StatusLabel(QStringLiteral("exclamationmark.triangle.fill"), 11, parent);
    Theme::setTextColour(warning->title(), Theme::Colour::orange);
    return warning;
}

// ---- AdapterOffers ---------------------------------------------------------------------------

AdapterOffers::AdapterOffers(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = smallButton(this);
    m_button->setText(QStringLiteral("Add adapter…"));
    // The menu is parented to the button and is deleted with it.
    m_menu = new QMenu(m_button);
    m_button->setMenu(m_menu);
    row->addWidget(m_button);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) {
        // The action's data is an index into m_shown. An index out of range emits nothing, and
        // toInt yields 0 for data that is not a number.
        const int index = action->data().toInt();
        if (index >= 0 && index < m_shown.size())
            Q_EMIT adapterChosen(m_shown[index]);
    });
}

void AdapterOffers::refresh(const AppModel& model)
{
    const QString location = model.selectedLocation();
    const QList<AdapterRecord>& adapters = model.adaptersNotInLocation();
    QStringList titles;
    for (const AdapterRecord& adapter : adapters)
        titles.append(OutsideText::sentence(u"%1 — %2", {adapter.bsdName, adapter.friendlyName()}));
    // m_shown is replaced on every refresh, even when the menu is kept. Equal titles mean an equal
    // count, so every kept index still points at the same position, now holding the latest record.
    m_shown = adapters;
    // When the titles are unchanged, the existing actions are kept.
    if (titles != m_titles) {
        m_titles = titles;
        m_menu->clear();
        for (int i = 0; i < titles.size(); ++i) {
            QAction* item = m_menu->addAction(QString());
            PlainText::setTitle(item, titles[i]);
            item->setData(i);
        }
    }
    // With no adapter to offer, the button is disabled and the tooltip says why.
    m_button->setEnabled(!adapters.isEmpty());
    PlainText::setToolTip(m_button,
        adapters.isEmpty()
            ? OutsideText::sentence(
                u"Every attached adapter already has a service in %1", {location})
            : OutsideText::sentence(
                u"Give %1 a service for an attached adapter it doesn't have", {location}));
}

// ---- VLANOffers ------------------------------------------------------------------------------

VLANOffers::VLANOffers(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_orphans = makeWarning(this);
    m_reparent = smallButton(this);
    m_reparent->setToolTip(
        QStringLiteral("Point every orphaned VLAN at the adapter that's actually attached"));
    m_missing = makeWarning(this);
    m_addAll = smallButton(this);
    m_nameSync = smallButton(this);
    m_nameSync->setToolTip(
        QStringLiteral("Append the adapter each VLAN sits on, e.g. 1010 - Control (DONGLE)"));
    // The casts give the initializer list a single element type. The order here is the
    // left-to-right order in the heading.
    for (QWidget* item : {static_cast<QWidget*>(m_orphans), static_cast<QWidget*>(m_reparent),
             static_cast<QWidget*>(m_missing), static_cast<QWidget*>(m_addAll),
             static_cast<QWidget*>(m_nameSync)})
        row->addWidget(item);
    connect(m_reparent, &QPushButton::clicked, this, &VLANOffers::reparentClicked);
    connect(m_addAll, &QPushButton::clicked, this, &VLANOffers::addAllClicked);
    connect(m_nameSync, &QPushButton::clicked, this, &VLANOffers::nameSyncClicked);
}

qsizetype VLANOffers::orphans(const AppModel& model)
{
    return model.orphans().size();
}

std::optional<AdapterRecord> VLANOffers::reparentTarget(const AppModel& model)
{
    // This returns the first adapter in the model's order with present set.
    for (const AdapterRecord& adapter : model.adapters())
        if (adapter.present)
            return adapter;
    return std::nullopt;
}

qsizetype VLANOffers::missing(const AppModel& model)
{
    qsizetype count = 0;
    for (const ServiceEditPtr& row : model.rows())
        if (row->source().kind == RowSource::Kind::vlan && !row->source().serviceID)
            ++count;
    return count;
}

void VLANOffers::refresh(const AppModel& model)
{
    const QString location = model.selectedLocation();
    const qsizetype orphaned = orphans(model);
    const std::optional<AdapterRecord> target = reparentTarget(model);
    m_orphans->setVisible(orphaned > 0);
    // A hidden warning holds no text: it would read as cut short in its empty room.
    m_orphans->setText(orphaned > 0
            ? QString(QString::number(orphaned) + QStringLiteral(" parented to absent hardware"))
            : QString());
    // The button needs both orphans and a target. For example, 3 orphans with nothing attached
    // shows "3 parented to absent hardware" without the button.
    m_reparent->setVisible(orphaned > 0 && target);
    // The title is updated whenever a target exists, even while the button is hidden.
    if (target)
        PlainText::setTitle(
            m_reparent, OutsideText::sentence(u"Re-parent onto %1…", {target->bsdName}));

    const qsizetype count = missing(model);
    m_missing->setVisible(count > 0);
    // The name is cut where the warning is composed, so the warning keeps to the heading.
    m_missing->setText(count > 0
            ? OutsideText::sentence(u"%1 not in %2", {QString::number(count), location},
                m_missing->title()->fontMetrics(), kLocationInHeading)
            : QString());
    PlainText::setToolTip(m_missing,
        OutsideText::sentence(
            u"These VLANs exist on the Mac but have no service in %1, so they hold no address "
            u"there",
            {location}));
    m_addAll->setVisible(count > 0);
    // A count of 1 gives "Add it…" and 4 gives "Add all 4…". The text is still set at 0, but the
    // button is hidden then.
    m_addAll->setText(count == 1
            ? QStringLiteral("Add it…")
            : QString(QStringLiteral("Add all ") + QString::number(count) + QStringLiteral("…")));
    PlainText::setToolTip(
        m_addAll, OutsideText::sentence(u"Give each of them a service in %1", {location}));

    const qsizetype renames = model.adapterNameSync().size();
    m_nameSync->setVisible(renames > 0);
    // For example, 1 gives "Add adapter to 1 name…" and 3 gives "Add adapter to 3 names…".
    m_nameSync->setText(QStringLiteral("Add adapter to ") + QString::number(renames)
        + (renames == 1 ? QStringLiteral(" name…") : QStringLiteral(" names…")));
}
