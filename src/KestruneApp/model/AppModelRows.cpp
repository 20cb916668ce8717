// The Current tab's side of the model: the sets of rows, the edits and their status line,
// reverting, the bulk-action builders, and applying any list of changes as one plan.

#include "model/AppModel.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/ServiceEdit.h"

using AppModelSupport::failureOf;
using AppModelSupport::plural;

namespace
{

// The outcome text of applied changes: every result line, or a count and the first five.
QString receipt(const QList<PlannedChange>& changes)
{
    QStringList lines;
    const qsizetype count = changes.size();
    const qsizetype shown = count < 7 ? count : 5;
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(changes[i].completed());
    if (count < 7)
        return lines.join(QLatin1Char('\n'));
    return QString::number(count) + QStringLiteral(" changes applied:\n")
        + lines.join(QLatin1Char('\n')) + QStringLiteral("\n…and ") + QString::number(count - 5)
        + QStringLiteral(" more.");
}

// An adapter row's new name against the new names of the adapter rows saved before it
// (`newNames`, by BSD name), which it joins when their labels differ: the store stages them in
// that order and refuses the second of two alike.
std::optional<QString> newLabelClash(
    const ServiceEdit& row, const QList<AdapterRecord>& adapters, QHash<QString, QString>& newNames)
{
    if (row.source().kind != RowSource::Kind::adapter || !row.nameChanged())
        return std::nullopt;
    const QString& bsd = row.source().device;
    const QString name = TextRules::trimmedWhitespaceAndNewlines(row.name());
    for (const AdapterRecord& adapter : adapters) {
        if (adapter.bsdName != bsd)
            continue;
        if (std::optional<QString> clash
            = AdapterNaming::labelClash(adapter, name, adapters, newNames))
            return clash;
    }
    newNames.insert(bsd, name);
    return std::nullopt;
}

} // namespace

QList<ServiceEditPtr> AppModel::vlanRows() const
{
    QList<ServiceEditPtr> list;
    for (const ServiceEditPtr& row : m_rows)
        if (row->source().kind == RowSource::Kind::vlan)
            list.append(row);
    return list;
}

QList<ServiceEditPtr> AppModel::dirtyRows() const
{
    QList<ServiceEditPtr> list;
    for (const ServiceEditPtr& row : m_rows)
        if (row->isDirty())
            list.append(row);
    return list;
}

QList<PlannedChange> AppModel::allChanges() const
{
    QList<PlannedChange> changes;
    for (const ServiceEditPtr& row : dirtyRows())
        changes.append(row->changes());
    relabelRenames(changes, changes);
    return changes;
}

// An adapter renamed in the write gives the VLANs on it its new label as it is staged. A VLAN
// renamed in the same write is named with that new label too, not with the one given up (the
// store would write the old label back otherwise), and the confirmation shows that name.
void AppModel::relabelRenames(
    QList<PlannedChange>& changes, const QList<PlannedChange>& write) const
{
    QHash<QString, QString> newLabels;
    QSet<QString> known = m_adapterLabels;
    for (const PlannedChange& change : write) {
        const auto* renamed = change.as<PlannedChange::RenameAdapter>();
        if (!renamed)
            continue;
        for (const AdapterRecord& adapter : m_adapters) {
            if (adapter.bsdName != renamed->bsdName)
                continue;
            const QString label = AdapterNaming::label(adapter, renamed->to);
            // A name typed with the new label already keeps it once, as the store composes it.
            known.insert(AdapterNaming::label(adapter));
            known.insert(label);
            newLabels.insert(adapter.bsdName, label);
        }
    }
    if (newLabels.isEmpty())
        return;
    QHash<QString, QString> parentOf;
    for (const VLANRecord& vlan : m_existing)
        parentOf.insert(vlan.bsdName, vlan.parentBSD);
    for (PlannedChange& change : changes) {
        const auto* rename = change.as<PlannedChange::Rename>();
        const auto label
            = rename ? newLabels.constFind(parentOf.value(rename->bsdName)) : newLabels.cend();
        if (label == newLabels.cend())
            continue;
        PlannedChange::Rename relabelled = *rename;
        relabelled.to = AdapterNaming::compose(rename->to, label.value(), known);
        change = PlannedChange(std::move(relabelled));
    }
}

QList<AppModel::RowProblem> AppModel::rowProblems() const
{
    return rowProblems(dirtyRows());
}

QList<AppModel::RowProblem> AppModel::rowProblems(const QList<ServiceEditPtr>& dirty) const
{
    QList<RowProblem> problems;
    // Each row is checked against the addresses and labels the Location holds; rows saved
    // together are checked against each other here, so that Save all never writes one address
    // twice nor gives two adapters one label.
    QHash<quint32, ServiceEditPtr> newAddresses;
    QHash<QString, QString> newAdapterNames;
    for (const ServiceEditPtr& row : dirty) {
        if (const std::optional<ServiceEdit::Problem> problem = row->problem()) {
            problems.append({row, problem->message});
            continue;
        }
        if (std::optional<QString> clash = newLabelClash(*row, m_adapters, newAdapterNames)) {
            problems.append({row, *clash});
            continue;
        }
        const std::optional<quint32> address = row->newAddress();
        if (!address)
            continue;
        const auto other = newAddresses.constFind(*address);
        if (other == newAddresses.cend()) {
            newAddresses.insert(*address, row);
            continue;
        }
        problems.append({row,
            AddressHolders::takenProblem(
                TextRules::trimmedWhitespace(row->address()), (*other)->name())});
    }
    return problems;
}

AppModel::EditStatus AppModel::editStatus() const
{
    return editStatus(dirtyRows());
}

AppModel::EditStatus AppModel::editStatus(const QList<ServiceEditPtr>& dirty) const
{
    const QList<RowProblem> problems = rowProblems(dirty);
    if (problems.isEmpty()) {
        const qsizetype edited = dirty.size();
        if (edited == 0)
            return {QStringLiteral("No unsaved edits"), false};
        return {QString::number(edited) + QStringLiteral(" row") + plural(edited)
                + QStringLiteral(" edited"),
            false};
    }
    QString text;
    if (problems.size() >= 2)
        text = QString::number(problems.size()) + QStringLiteral(" rows can't be saved. ");
    const RowSource& source = problems.first().row->source();
    // The device is read from the Mac and the message may quote what was typed: each is
    // quoted where it is composed, so the line shows as it stands.
    text += source.tag ? QString::number(*source.tag)
                       : TextRules::quoted(source.device, TextRules::kMostQuotedInSentence);
    text += QStringLiteral(" — ") + problems.first().message;
    return {text, true};
}

std::optional<LiveState::Address> AppModel::liveAddress(const ServiceEdit* row) const
{
    if (!row || !row->source().serviceID)
        return std::nullopt;
    const auto held = m_live.ipv4.constFind(*row->source().serviceID);
    if (held == m_live.ipv4.cend())
        return std::nullopt;
    return *held;
}

void AppModel::apply(const QList<PlannedChange>& changes)
{
    if (changes.isEmpty())
        return;
    const std::optional<QString> failure = failureOf([&] {
        writeKeepingEdits(Plan{QStringLiteral("—"), changes});
    });
    if (failure) {
        publish(false, *failure);
        reload(false);
        return;
    }
    publish(true, receipt(changes));
    const qsizetype removals = std::count_if(changes.cbegin(), changes.cend(),
        [](const auto& c) { return c.kind() == PlannedChange::Kind::removeVLAN; });
    reloadAfterSettling(removals >= m_existing.size());
}

void AppModel::applyRechecked(const QList<PlannedChange>& changes)
{
    if (changes.isEmpty())
        return;
    reload(false);
    if (const std::optional<QString> refusal = changesRefusal(changes)) {
        publish(false, *refusal);
        return;
    }
    apply(changes);
}

std::optional<QString> AppModel::changesRefusal(const QList<PlannedChange>& changes) const
{
    for (const PlannedChange& change : changes) {
        const auto* move = change.as<PlannedChange::Reparent>();
        if (!move)
            continue;
        const bool attached = std::any_of(m_adapters.cbegin(), m_adapters.cend(),
            [&](const AdapterRecord& a) { return a.bsdName == move->to && a.present; });
        if (!attached)
            return VLANError::adapterNotFound(move->to).localizedDescription();
        const bool stillThere
            = std::any_of(m_existing.cbegin(), m_existing.cend(), [&](const VLANRecord& v) {
                  return v.tag == move->record.tag && v.bsdName == move->record.bsdName;
              });
        if (!stillThere)
            return VLANError::vlanVanished(move->record.name).localizedDescription();
    }
    return std::nullopt;
}

void AppModel::revert(const ServiceEdit* row)
{
    if (!row)
        return;
    const QString id = row->id();
    QList<ServiceEditPtr> rows = m_rows;
    for (ServiceEditPtr& each : rows)
        if (each->id() == id)
            each = each->reverted();
    setRows(rows);
}

void AppModel::revertAll()
{
    QList<ServiceEditPtr> rows = m_rows;
    for (ServiceEditPtr& each : rows)
        if (each->isTouched())
            each = each->reverted();
    setRows(rows);
}

QList<ServiceEditPtr> AppModel::selectedRows() const
{
    QList<ServiceEditPtr> list;
    for (const ServiceEditPtr& row : m_rows)
        if (m_selectedIDs.contains(row->id()))
            list.append(row);
    return list;
}

void AppModel::toggleSelection(const ServiceEdit* row)
{
    if (!row)
        return;
    QSet<QString> ids = m_selectedIDs;
    if (!ids.remove(row->id()))
        ids.insert(row->id());
    setSelectedIDs(ids);
}

QList<PlannedChange> AppModel::deleteSelectedChanges() const
{
    QList<PlannedChange> changes;
    for (const ServiceEditPtr& row : selectedRows()) {
        const RowSource& source = row->source();
        if (source.kind == RowSource::Kind::vlan && source.vlan)
            changes.append(PlannedChange::RemoveVLAN{
                source.vlan->tag, source.vlan->name, source.vlan->bsdName});
    }
    return changes;
}

QList<PlannedChange> AppModel::setSelectedEnabledChanges(bool on) const
{
    QList<PlannedChange> changes;
    for (const ServiceEditPtr& row : selectedRows()) {
        const RowSource& source = row->source();
        if (!source.serviceID || source.enabled == on)
            continue;
        if (source.vlan)
            changes.append(PlannedChange::SetEnabled{
                source.vlan->tag, source.vlan->bsdName, source.vlan->name, on});
        else
            changes.append(PlannedChange::SetServiceEnabled{*source.serviceID, source.name, on});
    }
    return changes;
}

QList<VLANRecord> AppModel::orphans() const
{
    QSet<QString> present;
    for (const AdapterRecord& adapter : m_adapters)
        if (adapter.present)
            present.insert(adapter.bsdName);
    QList<VLANRecord> found;
    for (const VLANRecord& vlan : m_existing)
        if (!present.contains(vlan.parentBSD))
            found.append(vlan);
    return found;
}

QList<PlannedChange> AppModel::orphanReparentChanges(const QString& bsdName) const
{
    QList<PlannedChange> changes;
    for (const VLANRecord& vlan : orphans())
        changes.append(PlannedChange::Reparent{vlan, vlan.parentBSD, bsdName});
    return changes;
}

QList<PlannedChange> AppModel::addToLocationChanges() const
{
    QList<PlannedChange> changes;
    for (const ServiceEditPtr& row : vlanRows()) {
        const RowSource& source = row->source();
        if (!source.serviceID && source.vlan)
            changes.append(PlannedChange::AddService{
                source.vlan->tag, source.vlan->bsdName, source.vlan->name});
    }
    return changes;
}
