/*
 * Shows the Current tab as one keyed, lazily built list with an adapters table and a VLANs table,
 * each under a heading, column titles and a rule, followed by the bulk-action foot bar and the
 * service order strip. Each kind of line gets a builder and a bind step, registered before the
 * first fill. rowsChanged rebuilds the list's keys from the model's rows, while refreshRows only
 * rebinds the lines already built. Both go through modelChanged, which closes panels whose subject
 * has gone, syncs the open panels and queues one foot-bar refresh per turn of the event loop.
 * Panel state changes only through setState, whose stateChanged signal drives syncPanels.
 */
#include "current/CurrentView.h"

#include "current/BulkActions.h"
#include "current/ColumnHeader.h"
#include "current/CurrentOffers.h"
#include "current/NoVLANsLine.h"
#include "current/SectionHeading.h"
#include "current/ServiceOrderStrip.h"
#include "current/ServiceRowView.h"
#include "model/ServiceEdit.h"
#include "shell/ColumnGrid.h"
#include "shell/KeyedRowList.h"
#include "shell/Separators.h"

#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The kinds of line in the list.
enum Kind {
    // These values are the kind keys the KeyedRowList holds; makeKinds registers a builder for
    // each one before rowsChanged first uses them.
    adaptersHeadingLine,
    adaptersHeaderLine,
    adaptersRuleLine,
    adapterRowLine,
    vlanRowLine,
    vlansHeadingLine,
    vlansHeaderLine,
    vlansRuleLine,
    noVLANsLine,
};

// A row and the separator under it, as one line of the list.
QWidget* makeRowLine(ColumnGrid::Table table, const ServiceRowView::Actions& actions,
    CurrentView* view, QWidget* parent)
{
    // The line owns both the row and the separator, so the list can build, bind and recycle them
    // together as one line.
    auto* line = new QWidget(parent);
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row is a direct child of the line, which is what rowIn looks for.
    auto* row = new ServiceRowView(table, actions, line);
    // A row edited in its cells or its "More…" popover may end the last edit of the tab.
    QObject::connect(row, &ServiceRowView::edited, view, &CurrentView::rowEdited);
    column->addWidget(row);
    column->addWidget(new RowSeparator(line));
    return line;
}

// Returns null for a null line; only direct children are searched, so widgets nested inside the
// row are never matched.
ServiceRowView* rowIn(QWidget* line)
{
    return line ? line->findChild<ServiceRowView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

// These keys share the list with row ids, and the leading '#' keeps them apart.
const QString CurrentView::adaptersHeadingID = QStringLiteral("#adapters");
const QString CurrentView::adaptersHeaderID = QStringLiteral("#adapters-columns");
const QString CurrentView::adaptersRuleID = QStringLiteral("#adapters-rule");
const QString CurrentView::vlansHeadingID = QStringLiteral("#vlans");
const QString CurrentView::vlansHeaderID = QStringLiteral("#vlans-columns");
const QString CurrentView::vlansRuleID = QStringLiteral("#vlans-rule");
const QString CurrentView::noVLANsID = QStringLiteral("#no-vlans");

// Order matters here: the list and its kinds must exist before rowsChanged fills them, and the
// foot bar must exist before connectActions wires it.
CurrentView::CurrentView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_list = new KeyedRowList(this);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_list, 1);
    makeKinds();
    // The foot bar of bulk actions and the service order strip stand here, each under a
    // divider.
    m_actions = new BulkActions(model, this);
    addFoot(column, m_actions);
    m_orderStrip = new ServiceOrderStrip(model, this);
    addFoot(column, m_orderStrip);
    connectActions();
    makePanels();

    // A change to the set of rows rebuilds the list's keys, while the value changes below only
    // rebind lines that are already built.
    connect(&model, &AppModel::rowsChanged, this, &CurrentView::rowsChanged);
    // The load error also takes the empty state's line away, or gives it back.
    connect(&model, &AppModel::loadErrorChanged, this, &CurrentView::rowsChanged);
    // loadErrorChanged is in this list too, so a load error both rebuilds the lines and rebinds
    // them.
    for (auto signal : {&AppModel::selectedIDsChanged, &AppModel::liveChanged,
             &AppModel::adaptersChanged, &AppModel::addressPlanChanged,
             &AppModel::selectedLocationChanged, &AppModel::nameColumnWidthChanged,
             &AppModel::loadErrorChanged, &AppModel::existingChanged,
             &AppModel::adapterNameSyncChanged, &AppModel::adaptersNotInLocationChanged})
        connect(&model, signal, this, &CurrentView::refreshRows);
    // Every setState, from any source, makes the open popovers follow the new State.
    connect(this, &CurrentView::stateChanged, this, &CurrentView::syncPanels);
    // Fills the list once at start, because the model may already hold rows.
    rowsChanged();
}

void CurrentView::connectActions()
{
    // Turns a State flag into a slot that opens that flag's panel, so each foot-bar button opens
    // its own confirmation.
    const auto opens = [this](bool State::*field) { return [this, field] { openPanel(field); }; };
    connect(m_actions, &BulkActions::turnOnClicked, this, opens(&State::confirmingTurnOn));
    connect(m_actions, &BulkActions::turnOffClicked, this, opens(&State::confirmingTurnOff));
    connect(m_actions, &BulkActions::deleteClicked, this, opens(&State::confirmingBulkDelete));
    connect(m_actions, &BulkActions::saveAllClicked, this, opens(&State::confirmingSaveAll));
    connect(m_actions, &BulkActions::revertAllClicked, this, opens(&State::confirmingRevertAll));
}

// Only the one flag is set; other open panels and addingAdapter keep their values.
void CurrentView::openPanel(bool State::*field)
{
    State next = m_state;
    next.*field = true;
    setState(next);
}

void CurrentView::addFoot(QVBoxLayout* column, QWidget* part)
{
    // A missing part is skipped together with its divider, so no stray divider is left behind.
    if (!part)
        return;
    column->addWidget(makeDivider(this));
    column->addWidget(part);
}

void CurrentView::makeKinds()
{
    makeRowKinds();
    makeHeadingKinds();
    makeHeaderKinds();
}

void CurrentView::makeRowKinds()
{
    // A row never writes anything itself: selection, apply, revert and the lost-edits note all go
    // to the model.
    const ServiceRowView::Actions actions{
        [this](const ServiceEdit& row) { m_model.toggleSelection(&row); },
        [this](const QList<PlannedChange>& changes) { m_model.apply(changes); },
        [this](const ServiceEdit& row) { m_model.revert(&row); },
        [this](const QList<PlannedChange>& changes) { return m_model.lostEditsNote(changes); }};
    const auto bind = [this](QWidget* line, const QString& id) {
        // The edit comes from the map rowsChanged built, so a line whose id is no longer there
        // keeps its previous binding.
        const ServiceEditPtr edit = m_rowsByID.value(id);
        if (!edit)
            return;
        // These inputs are read at bind time; a later model change reaches the row only through
        // refreshRows or setRows rebinding it.
        const ServiceRowView::Inputs inputs{m_model.adapters(), m_model.addressPlan(),
            m_model.selectedLocation(), m_model.nameColumnWidth(), m_model.liveAddress(edit.get()),
            m_model.selectedIDs().contains(id)};
        rowIn(line)->bind(edit, inputs);
    };
    const auto unbind = [](QWidget* line, const QString&) { rowIn(line)->unbind(); };
    // Both tables share one builder, and the only difference is which column table the row lays
    // out.
    for (const auto& [kind, table] : {std::pair{adapterRowLine, ColumnGrid::Table::adapters},
             std::pair{vlanRowLine, ColumnGrid::Table::vlans}})
        m_list->setKind(kind,
            {[this, actions, table = table](
                 QWidget* parent) { return makeRowLine(table, actions, this, parent); },
                bind, unbind, ServiceRowView::rowHeight() + 1, nullptr});
}

void CurrentView::makeHeaderKinds()
{
    const auto header = [this](Kind kind, const QString& first, bool vlans) {
        m_list->setKind(kind,
            {[this, first, vlans](QWidget* parent) {
                 auto* header = new ColumnHeader(first, vlans, parent);
                 connect(header, &ColumnHeader::selectAllClicked, this, [this, vlans](bool on) {
                     // The rows are read when the box is clicked, not when the header was built,
                     // so rows added later are included.
                     setAllSelected(vlans ? m_model.vlanRows() : adapterRows(), on);
                 });
                 return header;
             },
                [this, vlans](QWidget* widget, const QString&) {
                    auto* header = static_cast<ColumnHeader*>(widget);
                    const QList<ServiceEditPtr> rows = vlans ? m_model.vlanRows() : adapterRows();
                    header->setNameWidth(m_model.nameColumnWidth());
                    // The box is ticked only when every row of its table is selected, and it is
                    // enabled only while the table has rows.
                    header->setSelection(allSelected(rows, m_model.selectedIDs()), !rows.isEmpty());
                },
                nullptr, 0, nullptr});
    };
    header(adaptersHeaderLine, QStringLiteral("Device"), false);
    header(vlansHeaderLine, QStringLiteral("Tag"), true);

    // The two rules under the column titles carry no data, so their bind step does nothing.
    for (Kind rule : {adaptersRuleLine, vlansRuleLine})
        m_list->setKind(rule,
            {[](QWidget* parent) { return new HeaderSeparator(parent); },
                [](QWidget*, const QString&) {}, nullptr, 1, nullptr});

    m_list->setKind(noVLANsLine,
        {[this](QWidget* parent) {
             auto* line = new NoVLANsLine(parent);
             // Adding a VLAN from the empty state only switches the tab; the add itself happens
             // there.
             connect(line, &NoVLANsLine::addClicked, this, [this] { m_model.setTab(AppTab::add); });
             return line;
         },
            [](QWidget*, const QString&) {}, nullptr, 0, nullptr});
}

void CurrentView::makeHeadingKinds()
{
    m_list->setKind(adaptersHeadingLine,
        {[this](QWidget* parent) { return makeAdaptersHeading(parent); },
            [this](QWidget* widget, const QString&) {
                auto* heading = static_cast<SectionHeading*>(widget);
                // The count, the load error and the offers are all read again on each bind, so
                // refreshRows keeps the heading current.
                heading->setCount(adapterRows().size());
                heading->setLoadError(m_model.loadError(), m_model.loadErrorHelp());
                offersIn<AdapterOffers>(heading)->refresh(m_model);
            },
            nullptr, 0, nullptr});
    m_list->setKind(vlansHeadingLine,
        {[this](QWidget* parent) { return makeVLANsHeading(parent); },
            [this](QWidget* widget, const QString&) {
                auto* heading = static_cast<SectionHeading*>(widget);
                heading->setCount(m_model.vlanRows().size());
                heading->setLoadError(m_model.loadError(), m_model.loadErrorHelp());
                offersIn<VLANOffers>(heading)->refresh(m_model);
            },
            nullptr, 0, nullptr});
}

QWidget* CurrentView::makeAdaptersHeading(QWidget* parent)
{
    auto* heading = new SectionHeading(QStringLiteral("Adapters"), true, 12, parent);
    auto* offers = new AdapterOffers(heading);
    heading->notes()->addWidget(offers);
    // Choosing an adapter opens its add panel by storing the adapter in the state; syncPanels then
    // shows it.
    connect(offers, &AdapterOffers::adapterChosen, this, [this](const AdapterRecord& adapter) {
        State next = m_state;
        next.addingAdapter = adapter;
        setState(next);
    });
    return heading;
}

QWidget* CurrentView::makeVLANsHeading(QWidget* parent)
{
    auto* heading = new SectionHeading(QStringLiteral("VLANs"), false, 22, parent);
    auto* offers = new VLANOffers(heading);
    heading->notes()->addWidget(offers);
    // Each VLAN offer opens its own confirmation panel through its State flag.
    connect(offers, &VLANOffers::reparentClicked, this,
        [this] { openPanel(&State::confirmingReparent); });
    connect(
        offers, &VLANOffers::addAllClicked, this, [this] { openPanel(&State::confirmingAddAll); });
    connect(offers, &VLANOffers::nameSyncClicked, this,
        [this] { openPanel(&State::confirmingNameSync); });
    return heading;
}

QList<ServiceEditPtr> CurrentView::adapterRows() const
{
    QList<ServiceEditPtr> list;
    // Keeps the model's order and takes only rows whose source kind is adapter.
    for (const ServiceEditPtr& row : m_model.rows())
        if (row->source().kind == RowSource::Kind::adapter)
            list.append(row);
    return list;
}

// Example: rows A (adapter), V1 (VLAN) and a second A give the keys adapters heading, columns,
// rule, A, then VLANs heading, columns, rule, V1, with no empty-state line.
void CurrentView::rowsChanged()
{
    const QList<ServiceEditPtr>& all = m_model.rows();
    // The map is cleared and rebuilt before setRows, because bind reads edits from it while the
    // lines are rebound.
    m_rowsByID.clear();
    m_rowsByID.reserve(all.size());
    QList<KeyedRowList::Row> adapters;
    QList<KeyedRowList::Row> vlans;
    for (const ServiceEditPtr& row : all) {
        // One line per id: a second row with an id already shown is left out.
        if (m_rowsByID.contains(row->id()))
            continue;
        m_rowsByID.insert(row->id(), row);
        if (row->source().kind == RowSource::Kind::adapter)
            adapters.append({row->id(), adapterRowLine});
        else
            vlans.append({row->id(), vlanRowLine});
    }
    QList<KeyedRowList::Row> lines{{adaptersHeadingID, adaptersHeadingLine},
        {adaptersHeaderID, adaptersHeaderLine}, {adaptersRuleID, adaptersRuleLine}};
    lines.append(adapters);
    lines.append({{vlansHeadingID, vlansHeadingLine}, {vlansHeaderID, vlansHeaderLine},
        {vlansRuleID, vlansRuleLine}});
    lines.append(vlans);
    // An empty list says there are no VLANs only when the configuration was read.
    if (vlans.isEmpty() && !m_model.loadError())
        lines.append({noVLANsID, noVLANsLine});
    // Rebinds every built row: a persisting id may stand for a new object now.
    m_list->setRows(lines);
    modelChanged();
}

// Keeps the same keys and only rebinds the built lines to the model's current values.
void CurrentView::refreshRows()
{
    m_list->refresh();
    modelChanged();
}

void CurrentView::rowEdited()
{
    // An edit moves no tick and no row's source: the foot bar's selection half stays.
    modelChanged(false);
}

// The width is set first, then panels whose subject vanished are closed, and only then are the
// remaining panels synced.
void CurrentView::modelChanged(bool selectionToo)
{
    refreshWidth();
    closeGonePanels();
    syncPanels();
    // This flag stays set once set: a later rowEdited call in the same turn cannot drop a
    // selection refresh an earlier call asked for.
    m_footSelectionPending = m_footSelectionPending || selectionToo;
    // The foot bar walks every row: once per turn of the event loop, however many values
    // changed in it.
    if (!std::exchange(m_footPending, true))
        QTimer::singleShot(0, this, &CurrentView::refreshFoot);
}

void CurrentView::refreshFoot()
{
    // Both flags are cleared before refreshing, so a change during the refresh schedules a new
    // one.
    m_footPending = false;
    if (std::exchange(m_footSelectionPending, false))
        m_actions->refreshSelection();
    m_actions->refreshEdits();
}

void CurrentView::refreshWidth()
{
    // The rows' trailing inset may pass under a vertical scroll bar: the window's narrowest
    // width then never scrolls sideways.
    using C = ColumnGrid::Column;
    // The minimum width is the VLAN table's span from the select column to the more column at the
    // current name width, plus the inset.
    m_list->setMinimumContentWidth(
        ColumnGrid::span(C::select, C::more, ColumnGrid::Table::vlans, m_model.nameColumnWidth())
        + ColumnGrid::inset);
}

ServiceRowView* CurrentView::rowView(const QString& id) const
{
    // Returns null while the line is scrolled out and unbuilt, because rowIn passes a null line
    // through.
    return rowIn(m_list->rowWidget(id));
}

SectionHeading* CurrentView::adaptersHeading() const
{
    // qobject_cast gives null while the heading line is not built.
    return qobject_cast<SectionHeading*>(m_list->rowWidget(adaptersHeadingID));
}
SectionHeading* CurrentView::vlansHeading() const
{
    return qobject_cast<SectionHeading*>(m_list->rowWidget(vlansHeadingID));
}
ColumnHeader* CurrentView::adaptersHeader() const
{
    return qobject_cast<ColumnHeader*>(m_list->rowWidget(adaptersHeaderID));
}
ColumnHeader* CurrentView::vlansHeader() const
{
    return qobject_cast<ColumnHeader*>(m_list->rowWidget(vlansHeaderID));
}
NoVLANsLine* CurrentView::noVLANs() const
{
    return qobject_cast<NoVLANsLine*>(m_list->rowWidget(noVLANsID));
}

void CurrentView::setState(const State& state)
{
    // stateChanged is emitted even when the new state equals the old one.
    m_state = state;
    Q_EMIT stateChanged();
}

bool CurrentView::allSelected(const QList<ServiceEditPtr>& rows, const QSet<QString>& selected)
{
    // An empty table counts as not all selected, so its header box is never ticked.
    if (rows.isEmpty())
        return false;
    for (const ServiceEditPtr& row : rows)
        if (!selected.contains(row->id()))
            return false;
    return true;
}

void CurrentView::setAllSelected(const QList<ServiceEditPtr>& rows, bool on)
{
    // Starts from the whole selection, so ids from the other table stay selected; for example,
    // selecting all adapters keeps any VLAN ticks.
    QSet<QString> ids = m_model.selectedIDs();
    for (const ServiceEditPtr& row : rows) {
        if (on)
            ids.insert(row->id());
        else
            ids.remove(row->id());
    }
    m_model.setSelectedIDs(ids);
}

void CurrentView::closeGonePanels()
{
    const qsizetype orphans = VLANOffers::orphans(m_model);
    const bool noneWithoutService = VLANOffers::missing(m_model) == 0;
    QStringList notInLocation;
    for (const AdapterRecord& adapter : m_model.adaptersNotInLocation())
        notInLocation.append(adapter.bsdName);

    State next = m_state;
    // Returns true only when the value flips from false to true; each seen value starts true, so a
    // subject that was never present closes nothing.
    const auto became = [](bool& seen, bool now) { return !std::exchange(seen, now) && now; };
    // Example: orphans appear (seen becomes false), then drop to zero, so became returns true once
    // and the reparent panel closes.
    if (became(m_noOrphans, orphans == 0))
        next.confirmingReparent = false;
    if (became(m_noneWithoutService, noneWithoutService))
        next.confirmingAddAll = false;
    if (became(m_noNameSync, m_model.adapterNameSync().isEmpty()))
        next.confirmingNameSync = false;
    // Those two panels open only while a row holds an edit, so the first time none does is
    // the change to watch; the rows are walked only while one of them is open.
    if ((m_state.confirmingSaveAll || m_state.confirmingRevertAll)
        && m_model.dirtyRows().isEmpty()) {
        next.confirmingSaveAll = false;
        next.confirmingRevertAll = false;
    }
    // The adapter list is compared with the one seen last and then stored; the add panel closes
    // only when the list changed and the chosen adapter has left it.
    if (notInLocation != std::exchange(m_notInLocation, notInLocation) && next.addingAdapter
        && !notInLocation.contains(next.addingAdapter->bsdName))
        next.addingAdapter.reset();
    // Only the flags this method can clear are compared, and addingAdapter only by presence, so an
    // unchanged state emits no stateChanged.
    const bool changed = next.confirmingReparent != m_state.confirmingReparent
        || next.confirmingAddAll != m_state.confirmingAddAll
        || next.confirmingNameSync != m_state.confirmingNameSync
        || next.confirmingSaveAll != m_state.confirmingSaveAll
        || next.confirmingRevertAll != m_state.confirmingRevertAll
        || next.addingAdapter.has_value() != m_state.addingAdapter.has_value();
    if (changed)
        setState(next);
}
