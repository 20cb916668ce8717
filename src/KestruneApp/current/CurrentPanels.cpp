// The confirmation panels of the Current tab's offers and foot bar. Each is a popover driven by
// one field of the tab's view state: setting it opens the panel at its control, clearing it
// closes the panel, and a click outside clears it. An open panel shows the list of the moment;
// its confirm applies exactly the list shown at the press ("Save all…" and the two repair
// lists that the model re-reads are read again at the press). A panel that named a VLAN closes
// once another VLAN stands at that VLAN's BSD name.

#include "current/BulkActions.h"
#include "current/ChangeConfirmation.h"
#include "current/CurrentOffers.h"
#include "current/CurrentView.h"
#include "current/SectionHeading.h"
#include "model/AppModelSupport.h"
#include "model/ServiceEdit.h"
#include "shell/Frames.h"
#include "shell/KeyedRowList.h"
#include "shell/LocationConfirmation.h"
#include "shell/OutsideText.h"

#include <QPushButton>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

using AppModelSupport::counted;

namespace
{

using State = CurrentView::State;

// The VLAN a change names and the BSD name it names it at; none for a change that names none.
std::optional<std::pair<QString, qint64>> vlanNamed(const PlannedChange& change)
{
    // For a Reparent, the name and tag come from its record. For any other alternative that has
    // bsdName and tag members (checked at compile time by the requires-expression), they come from
    // those members. Every remaining alternative yields nullopt.
    return std::visit(
        [](const auto& each) -> std::optional<std::pair<QString, qint64>> {
            using Case = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<Case, PlannedChange::Reparent>)
                return std::pair(each.record.bsdName, each.record.tag);
            else if constexpr (requires {
                                   each.bsdName;
                                   each.tag;
                               })
                return std::pair(each.bsdName, each.tag);
            else
                return std::nullopt;
        },
        change.value);
}

// Whether `changes` name, at a BSD name, another VLAN than the one the panel `named` there:
// the system hands a freed name to the next VLAN made, and the panel's question was not about
// that one.
bool namesAnother(const QHash<QString, qint64>& named, const QList<PlannedChange>& changes)
{
    // The result is true only when a BSD name already in named comes back with a different tag. A
    // new name, or the same tag, passes. For example, with named holding vlan0 at 100, a change
    // naming vlan0 at 200 returns true, and vlan1 at 300 does not.
    for (const PlannedChange& change : changes) {
        const auto vlan = vlanNamed(change);
        if (!vlan)
            continue;
        const auto before = named.constFind(vlan->first);
        if (before != named.cend() && *before != vlan->second)
            return true;
    }
    return false;
}

void remember(QHash<QString, qint64>& named, const QList<PlannedChange>& changes)
{
    // insert overwrites, so named keeps the latest tag seen for each BSD name.
    for (const PlannedChange& change : changes)
        if (const auto vlan = vlanNamed(change))
            named.insert(vlan->first, vlan->second);
}

} // namespace

CurrentView::~CurrentView()
{
    // Closed by their owner, so no dismissal calls back into a view going away.
    for (const auto& slot : m_panels)
        if (slot->popover)
            slot->popover->dismissByOwner();
}

// isOpen reads the given bool of State and close sets it false. The anchor, describe and confirm
// are left for the caller to fill, as in reparentPanel.
CurrentView::PanelSlot CurrentView::flagPanel(Panel which, bool State::*field)
{
    PanelSlot slot;
    slot.which = which;
    slot.isOpen = [field](const State& state) { return state.*field; };
    slot.close = [field](State& state) { state.*field = false; };
    return slot;
}

void CurrentView::makePanels()
{
    // The order of m_panels is the order syncPanels walks and slotOf searches.
    for (PanelSlot (CurrentView::*make)() : {&CurrentView::addAdapterPanel,
             &CurrentView::reparentPanel, &CurrentView::addAllPanel, &CurrentView::nameSyncPanel})
        m_panels.push_back(std::make_unique<PanelSlot>((this->*make)()));
    // The foot bar's panels open above it.
    for (PanelSlot slot : {enabledPanel(true), enabledPanel(false), deletePanel(), saveAllPanel(),
             revertAllPanel()}) {
        // The side is set on the copy before it is moved into its slot.
        slot.side = Popover::Side::above;
        m_panels.push_back(std::make_unique<PanelSlot>(std::move(slot)));
    }
}

CurrentView::PanelSlot CurrentView::addAdapterPanel()
{
    PanelSlot slot;
    slot.which = Panel::addAdapter;
    // Unlike the flag panels, this one is open while addingAdapter holds an adapter, and it closes
    // by resetting it.
    slot.isOpen = [](const State& state) { return state.addingAdapter.has_value(); };
    slot.close = [](State& state) { state.addingAdapter.reset(); };
    slot.anchor = [this]() -> QWidget* {
        // With no AdapterOffers in the heading the anchor is null. syncPanels then skips opening
        // the panel on that pass, but the state stays open.
        auto* offers = offersIn<AdapterOffers>(adaptersHeading());
        return offers ? offers->menuButton() : nullptr;
    };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        // The adapter it was opened with; only the Location follows the model.
        const AdapterRecord& adapter = *m_state.addingAdapter;
        title = OutsideText::sentence(
            u"Add %1 to %2?", {adapter.friendlyName(), m_model.selectedLocation()});
        detail = QStringLiteral(
            "It gets a service there, on DHCP, at the bottom of the service order.");
        changes = {PlannedChange::AddAdapterService{adapter.bsdName, adapter.friendlyName()}};
    };
    slot.confirm = [this](const QList<PlannedChange>& changes) { m_model.apply(changes); };
    slot.confirmLabel = QStringLiteral("Add");
    return slot;
}

CurrentView::PanelSlot CurrentView::reparentPanel()
{
    PanelSlot slot = flagPanel(Panel::reparent, &State::confirmingReparent);
    slot.anchor = [this]() -> QWidget* {
        auto* offers = offersIn<VLANOffers>(vlansHeading());
        return offers ? offers->reparentButton() : nullptr;
    };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        // With no attached adapter, the target name is empty and the list is empty, while the
        // title still counts the orphans.
        const auto target = VLANOffers::reparentTarget(m_model);
        const QString to = target ? target->bsdName : QString();
        title = QStringLiteral("Re-parent ")
            + counted(VLANOffers::orphans(m_model), QStringLiteral("VLAN"))
            + OutsideText::sentence(u" onto %1?", {to});
        detail = QStringLiteral("Nothing has changed yet.");
        changes = target ? m_model.orphanReparentChanges(to) : QList<PlannedChange>();
    };
    // The target may have been pulled since the list was made: checked again at the press.
    slot.confirm = [this](const QList<PlannedChange>& changes) { m_model.applyRechecked(changes); };
    slot.confirmLabel = QStringLiteral("Re-parent");
    return slot;
}

CurrentView::PanelSlot CurrentView::addAllPanel()
{
    PanelSlot slot = flagPanel(Panel::addAll, &State::confirmingAddAll);
    slot.anchor = [this]() -> QWidget* {
        auto* offers = offersIn<VLANOffers>(vlansHeading());
        return offers ? offers->addAllButton() : nullptr;
    };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        // The count uses the same helper as the heading's warning, so the title agrees with the
        // heading.
        title = QStringLiteral("Add ")
            + counted(VLANOffers::missing(m_model), QStringLiteral("VLAN"))
            + OutsideText::sentence(u" to %1?", {m_model.selectedLocation()});
        detail = QStringLiteral(
            "Each gets a service there, on DHCP, at the bottom of the service order.");
        changes = m_model.addToLocationChanges();
    };
    // Read again at the press.
    slot.confirm
        = [this](const QList<PlannedChange>&) { m_model.apply(m_model.addToLocationChanges()); };
    slot.confirmLabel = QStringLiteral("Add");
    return slot;
}

CurrentView::PanelSlot CurrentView::nameSyncPanel()
{
    PanelSlot slot = flagPanel(Panel::nameSync, &State::confirmingNameSync);
    slot.anchor = [this]() -> QWidget* {
        auto* offers = offersIn<VLANOffers>(vlansHeading());
        return offers ? offers->nameSyncButton() : nullptr;
    };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        title = QStringLiteral("Add the adapter to these names?");
        detail = QStringLiteral(
            "The suffix is written into the real VLAN name, so it shows in System Settings "
            "too. It's rewritten whenever a VLAN moves, so it can't go stale.");
        changes = m_model.adapterNameSync();
    };
    // Read again at the press.
    slot.confirm
        = [this](const QList<PlannedChange>&) { m_model.apply(m_model.adapterNameSync()); };
    slot.confirmLabel = QStringLiteral("Rename");
    return slot;
}

CurrentView::PanelSlot CurrentView::enabledPanel(bool on)
{
    PanelSlot slot = on ? flagPanel(Panel::turnOn, &State::confirmingTurnOn)
                        : flagPanel(Panel::turnOff, &State::confirmingTurnOff);
    slot.anchor = [this, on]() -> QWidget* {
        return on ? m_actions->turnOnButton() : m_actions->turnOffButton();
    };
    slot.describe = [this, on](QString& title, QString& detail, QList<PlannedChange>& changes) {
        // The changes are computed first, because the title counts them.
        changes = m_model.setSelectedEnabledChanges(on);
        title = (on ? QStringLiteral("Turn on ") : QStringLiteral("Turn off "))
            + counted(changes.size(), QStringLiteral("service")) + QStringLiteral("?");
        detail = QStringLiteral("Nothing has changed yet.");
    };
    slot.confirm = [this](const QList<PlannedChange>& changes) { m_model.apply(changes); };
    slot.confirmLabel = on ? QStringLiteral("Turn on") : QStringLiteral("Turn off");
    return slot;
}

CurrentView::PanelSlot CurrentView::deletePanel()
{
    PanelSlot slot = flagPanel(Panel::bulkDelete, &State::confirmingBulkDelete);
    slot.anchor = [this]() -> QWidget* { return m_actions->deleteButton(); };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        changes = m_model.deleteSelectedChanges();
        title = deleteTitle(changes.size());
        detail = QStringLiteral(
            "Each VLAN interface and its network service are removed. This can't be undone, "
            "but they can be rebuilt from the same tags.");
    };
    slot.confirm = [this](const QList<PlannedChange>& changes) { m_model.apply(changes); };
    slot.confirmLabel = QStringLiteral("Delete");
    slot.destructive = true;
    return slot;
}

CurrentView::PanelSlot CurrentView::saveAllPanel()
{
    PanelSlot slot = flagPanel(Panel::saveAll, &State::confirmingSaveAll);
    slot.anchor = [this]() -> QWidget* { return m_actions->saveAllButton(); };
    slot.describe = [this](QString& title, QString& detail, QList<PlannedChange>& changes) {
        // The title counts dirty rows, while the list is every change, so the two numbers need not
        // match.
        title = QStringLiteral("Save ") + counted(m_model.dirtyRows().size(), QStringLiteral("row"))
            + OutsideText::sentence(u" in %1?", {m_model.selectedLocation()});
        detail = QStringLiteral(
            "Nothing has changed yet. Everything below is applied together, or not at all.");
        changes = m_model.allChanges();
    };
    // Read again at the press: a row that became invalid meanwhile blocks the whole list.
    slot.confirm = [this](const QList<PlannedChange>&) {
        // When nothing is dirty, or any row has a problem, the press only closes the panel.
        if (!m_model.dirtyRows().isEmpty() && m_model.rowProblems().isEmpty())
            m_model.apply(m_model.allChanges());
    };
    slot.confirmLabel = QStringLiteral("Save all");
    return slot;
}

CurrentView::PanelSlot CurrentView::revertAllPanel()
{
    PanelSlot slot = flagPanel(Panel::revertAll, &State::confirmingRevertAll);
    slot.anchor = [this]() -> QWidget* { return m_actions->revertAllButton(); };
    // There is no describe, so makePanelContent builds a LocationConfirmation for this panel, and
    // syncPanels only updates its title.
    slot.confirm = [this](const QList<PlannedChange>&) { m_model.revertAll(); };
    slot.confirmLabel = QStringLiteral("Discard");
    slot.destructive = true;
    return slot;
}

QString CurrentView::deleteTitle(qsizetype count) const
{
    // Any count other than 1 uses the number, so 0 gives "Delete 0 VLANs?". A count of 1 names the
    // first selected VLAN row, or uses the generic title when none is found.
    if (count != 1)
        return QStringLiteral("Delete ") + QString::number(count) + QStringLiteral(" VLANs?");
    for (const ServiceEditPtr& row : m_model.selectedRows())
        if (row->source().kind == RowSource::Kind::vlan)
            return QStringLiteral("Delete ") + row->source().name + QStringLiteral("?");
    return QStringLiteral("Delete this VLAN?");
}

QString CurrentView::revertTitle() const
{
    return QStringLiteral("Discard the edits to ")
        + counted(m_model.dirtyRows().size(), QStringLiteral("row")) + QStringLiteral("?");
}

QWidget* CurrentView::makePanelContent(PanelSlot& slot)
{
    // Both buttons capture the panel kind, not the slot, and look the slot up again when pressed.
    const auto cancel = [this, which = slot.which] { closePanel(which); };
    const auto confirm = [this, which = slot.which] {
        PanelSlot* found = slotOf(which);
        if (!found)
            return;
        // Copies are taken before closing, so the action runs on the list held at the press,
        // whatever closing does to the slot.
        const QList<PlannedChange> shown = found->shown;
        const auto action = found->confirm;
        // The panel closes first; then the model acts.
        closePanel(which);
        action(shown);
    };
    if (!slot.describe) {
        return new LocationConfirmation(revertTitle(),
            QStringLiteral("Each row goes back to what the Mac has. Nothing has been written, so "
                           "nothing on the Mac changes."),
            slot.confirmLabel, slot.destructive, cancel, confirm);
    }
    QString title;
    QString detail;
    // describe writes straight into slot.shown, which is the list confirm hands to the action.
    slot.describe(title, detail, slot.shown);
    // The model's note for these changes is appended to the detail.
    detail += m_model.lostEditsNote(slot.shown);
    return new ChangeConfirmation(
        title, detail, slot.shown, slot.confirmLabel, slot.destructive, nullptr, cancel, confirm);
}

CurrentView::PanelSlot* CurrentView::slotOf(Panel which) const
{
    // This is a linear search that returns the first match, or null when no slot has that kind.
    for (const auto& slot : m_panels)
        if (slot->which == which)
            return slot.get();
    return nullptr;
}

Popover* CurrentView::panel(Panel which) const
{
    const PanelSlot* slot = slotOf(which);
    // The result is null when there is no slot, or the slot has no popover.
    return slot ? slot->popover.data() : nullptr;
}

void CurrentView::closePanel(Panel which)
{
    PanelSlot* slot = slotOf(which);
    if (!slot)
        return;
    // The change goes through a copy of the state and setState, never by editing m_state in place.
    State next = m_state;
    slot->close(next);
    setState(next);
}

void CurrentView::syncPanels()
{
    // Closures found during the loop collect in this copy and are applied together in one setState
    // after the loop.
    State closing = m_state;
    bool anotherNamed = false;
    for (const auto& slot : m_panels) {
        const bool open = slot->isOpen(m_state);
        if (!open && slot->popover) {
            closePopover(slot->popover);
        } else if (open && !slot->popover) {
            // Without an anchor the panel stays unopened, and it is tried again on a later sync.
            QWidget* anchor = slot->anchor();
            if (!anchor)
                continue;
            const Panel which = slot->which;
            // A dismissal, such as a click outside, calls closePanel, which clears the state
            // field.
            slot->popover = new Popover(
                anchor, makePanelContent(*slot), [this, which] { closePanel(which); }, slot->side);
            // named starts again from the first list the new panel shows.
            slot->named.clear();
            remember(slot->named, slot->shown);
            slot->popover->present();
        } else if (open && slot->describe) {
            // Redrawn with the values of the moment, unless the moment puts another VLAN where
            // the panel named one: the question closes rather than ask about that one.
            QString title;
            QString detail;
            QList<PlannedChange> changes;
            slot->describe(title, detail, changes);
            // The close goes into the copy, not m_state, so later slots in this loop still read
            // the unchanged state.
            if (namesAnother(slot->named, changes)) {
                slot->close(closing);
                anotherNamed = true;
                continue;
            }
            slot->shown = changes;
            // remember only adds or overwrites, so named keeps every BSD name the panel has shown
            // since it opened.
            remember(slot->named, slot->shown);
            detail += m_model.lostEditsNote(slot->shown);
            // qobject_cast yields null when the content is another type, and the panel is then
            // left as it is.
            if (auto* panel = qobject_cast<ChangeConfirmation*>(slot->popover->content()))
                panel->showChanges(title, detail, slot->shown);
        } else if (open) {
            // The revert panel is retitled with the current number of dirty rows.
            if (auto* panel = qobject_cast<LocationConfirmation*>(slot->popover->content()))
                panel->setTitle(revertTitle());
        }
    }
    // setState runs only when at least one panel closed because namesAnother returned true.
    if (anotherNamed)
        setState(closing);
}
