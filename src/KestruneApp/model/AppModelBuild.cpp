// The Add tab's side of the model: the adapter to build on, the address plan's effect on the
// build rows, the rows themselves with their validation, and a build in two steps.

#include "model/AppModel.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANKit/SubnetEnds.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANStore.h"
#include "model/AddressHolders.h"
#include "model/AppModelSupport.h"
#include "model/Draft.h"
#include "model/ServiceEdit.h"

#include <QTextBoundaryFinder>

#include <algorithm>

using AppModelSupport::failureOf;
using AppModelSupport::plural;

namespace
{

// Runs the Add tab's build flow, from choosing an adapter and checking the draft rows to writing a
// plan in two steps. `findAdapter` is a linear search by BSD name that returns a pointer into the
// given list, or null, and most adapter queries start with it. `issues()` checks each non-blank
// row in a fixed order and keeps one message per row. `canBuild` and `buildRefusal` both rest on
// that check and on the selected adapter being present. `preparePlan` asks the store for a plan
// built from the buildable rows and stores it as pending; `commitPendingPlan` clears it, reloads,
// checks again against the reloaded state, then writes and reports.
const AdapterRecord* findAdapter(const QList<AdapterRecord>& adapters, const QString& bsdName)
{
    for (const AdapterRecord& adapter : adapters)
        if (adapter.bsdName == bsdName)
            return &adapter;
    return nullptr;
}

// True only when the service name exists, is non-empty and differs from the display name; a
// service name equal to the display name counts as no name of its own.
bool hasOwnName(const AdapterRecord& adapter)
{
    return adapter.serviceName && !adapter.serviceName->isEmpty()
        && *adapter.serviceName != adapter.displayName;
}

// Characters as the user sees them (grapheme clusters).
qsizetype visibleLength(const QString& text)
{
    // Counts the boundaries after the start, so "ab" gives 2, a letter plus a combining accent
    // gives 1, and an empty string gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The first failing check wins: address, then mask, then the optional router, then the subnet
// check. Each value is trimmed of spaces and tabs only.
std::optional<QString> addressProblem(const Draft& draft)
{
    using TextRules::looksLikeIPv4;
    using TextRules::trimmedSpacesAndTabs;
    if (!looksLikeIPv4(trimmedSpacesAndTabs(draft.address())))
        return QStringLiteral("IP address isn't a valid IPv4 address.");
    if (!looksLikeIPv4(trimmedSpacesAndTabs(draft.subnetMask())))
        return QStringLiteral("Subnet mask isn't valid.");
    const QString router = trimmedSpacesAndTabs(draft.router());
    // An empty router is allowed; only a non-empty one must parse.
    if (!router.isEmpty() && !looksLikeIPv4(router))
        return QStringLiteral("Router isn't a valid IPv4 address.");
    return SubnetEnds::addressProblem(
        trimmedSpacesAndTabs(draft.address()), trimmedSpacesAndTabs(draft.subnetMask()));
}

// The address a Manual row would write, when it is one.
std::optional<quint32> manualAddress(const Draft& draft)
{
    if (draft.mode() != IPMode::manual)
        return std::nullopt;
    return TextRules::ipv4Value(TextRules::trimmedSpacesAndTabs(draft.address()));
}

// The checks after the tag's, in order: the name as it would be stored (`storedName`, the
// adapter's label included), the Manual addresses, then the DNS servers the row would write
// (the Current tab's test).
std::optional<QString> rowProblem(const Draft& draft, const QString& storedName)
{
    // The name is checked in its stored form, so a short name can still fail once the adapter's
    // label is added.
    if (auto problem = TextRules::nameProblem(storedName))
        return problem;
    if (draft.mode() == IPMode::manual) {
        if (auto problem = addressProblem(draft))
            return problem;
    }
    // DNS servers are checked for every mode, not only Manual.
    return ServiceEdit::dnsServerProblem(draft.ipConfig().dns);
}

} // namespace

// Each known adapter appears as "bsdName — friendly name". A selected adapter missing from the
// list is still offered, for example as "en5 — (absent)" when no name was remembered, so the
// picker can keep showing the current choice.
QList<AppModel::BuildAdapterChoice> AppModel::buildAdapterChoices() const
{
    const QString dash = QStringLiteral(" — ");
    QList<BuildAdapterChoice> choices;
    for (const AdapterRecord& adapter : m_adapters)
        choices.append({adapter.bsdName, adapter.bsdName + dash + adapter.friendlyName()});
    if (!m_selectedAdapter.isEmpty() && !findAdapter(m_adapters, m_selectedAdapter)) {
        const auto seen = m_adapterNamesSeen.constFind(m_selectedAdapter);
        const QString name = seen == m_adapterNamesSeen.cend() ? QString() : *seen;
        choices.append(
            {m_selectedAdapter, m_selectedAdapter + dash + name + QStringLiteral(" (absent)")});
    }
    return choices;
}

bool AppModel::selectedAdapterNeedsName() const
{
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    if (!adapter)
        return false;
    // False for an unknown adapter. Otherwise a name is needed when the adapter has no name of its
    // own or its name is 19 or more visible characters: 18 passes, 19 does not.
    return !hasOwnName(*adapter) || visibleLength(*adapter->serviceName) >= 19;
}

QString AppModel::selectedAdapterNameHint() const
{
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    if (!adapter)
        return {};
    // The two hints match the two reasons checked in `selectedAdapterNeedsName`.
    return hasOwnName(*adapter) ? QStringLiteral("Shorten this name")
                                : QStringLiteral("Name this adapter");
}

void AppModel::beginRenamingAdapter()
{
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    if (!adapter)
        return;
    // A copy, so the second setter doesn't read through a pointer into `m_adapters` after the
    // first setter has run.
    const AdapterRecord chosen = *adapter;
    setRenamingAdapter(chosen.bsdName);
    // The edit field starts with the adapter's own name, or empty when it has none.
    setAdapterNewName(hasOwnName(chosen) ? *chosen.serviceName : QString());
}

// Maps each row id to the first problem found for that row; blank rows never get an entry.
QHash<QUuid, QString> AppModel::issues() const
{
    QHash<QUuid, QString> result;
    QHash<qint64, QUuid> firstWithTag;
    // Every Manual address the rows would write, gathered once for this round of checks.
    AddressHolders rowAddresses;
    // A first pass gathers every non-blank Manual row's address keyed by row id, so each row can
    // be compared with rows both above and below it.
    for (const DraftPtr& draft : m_drafts) {
        if (const std::optional<quint32> address = manualAddress(*draft);
            address && !draft->isBlank())
            rowAddresses.add(*address, {draft->id().toString(), draft->effectiveName()});
    }
    for (const DraftPtr& draft : m_drafts) {
        if (draft->isBlank())
            continue;
        const std::optional<qint64> tag = draft->tagValue();
        if (!tag) {
            result.insert(draft->id(), QStringLiteral("Tag must be a number."));
            continue;
        }
        // Only tags from 1 to 4094 are accepted; 0 or 4095 stops here.
        if (*tag < 1 || *tag > 4094) {
            result.insert(draft->id(), QStringLiteral("Tag must be between 1 and 4094."));
            continue;
        }
        // A tag already on the Mac either duplicates a service here, or exists without one in this
        // location and is sent to the Current tab.
        if (const VLANRecord* onMac = existingVLAN(*tag)) {
            const QString vlan = QStringLiteral("VLAN ") + QString::number(*tag);
            const QString message = onMac->hasService()
                ? QString(vlan + QStringLiteral(" already exists on this Mac."))
                : QString(vlan + QStringLiteral(" is on this Mac but not in ")
                    + TextRules::quotedInSentence(m_selectedLocation)
                    + QStringLiteral(". Add it on the Current tab."));
            result.insert(draft->id(), message);
            continue;
        }
        // Only the first row with a tag is recorded. Each later duplicate marks both itself and
        // that first row, replacing any message the first row had.
        const auto first = firstWithTag.constFind(*tag);
        if (first != firstWithTag.cend()) {
            const QString duplicate = QStringLiteral("Duplicate of another row.");
            result.insert(*first, duplicate);
            result.insert(draft->id(), duplicate);
            continue;
        }
        firstWithTag.insert(*tag, draft->id());
        // Name, addresses and DNS are checked before the taken-address check, so a row gets at
        // most one of these messages.
        if (const std::optional<QString> problem
            = rowProblem(*draft, storedBuildName(draft->effectiveName())))
            result.insert(draft->id(), *problem);
        else if (const std::optional<QString> taken = takenAddressProblem(*draft, rowAddresses))
            result.insert(draft->id(), *taken);
    }
    return result;
}

std::optional<QString> AppModel::takenAddressProblem(
    const Draft& draft, const AddressHolders& rowAddresses) const
{
    const std::optional<quint32> address = manualAddress(draft);
    if (!address)
        return std::nullopt;
    // Addresses held elsewhere are checked first with no exclusion. Other rows are checked next,
    // excluding this row's own id, so two rows with the same address each report the other.
    std::optional<AddressHolders::Holder> holder = m_addressHolders->other(*address, {});
    if (!holder)
        holder = rowAddresses.other(*address, draft.id().toString());
    if (!holder)
        return std::nullopt;
    return AddressHolders::takenProblem(
        TextRules::trimmedSpacesAndTabs(draft.address()), holder->name);
}

QString AppModel::storedBuildName(const QString& name) const
{
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    // When the selected adapter isn't in the list, its BSD name stands in as the label.
    const QString label = adapter ? AdapterNaming::label(*adapter) : m_selectedAdapter;
    return AdapterNaming::compose(name, label, m_adapterLabels);
}

bool AppModel::isBlank(const Draft& draft)
{
    return draft.isBlank();
}

void AppModel::resetDrafts()
{
    // A single row with an empty tag and empty name.
    setDrafts({std::make_shared<Draft>(QString(), QString())});
}

void AppModel::addRow()
{
    QList<DraftPtr> drafts = m_drafts;
    // A new row comes prefilled with the suggested tag, which can be empty.
    drafts.append(std::make_shared<Draft>(suggestedNextTag(), QString()));
    setDrafts(drafts);
}

void AppModel::removeRow(const Draft* draft)
{
    if (!draft)
        return;
    const QUuid id = draft->id();
    QList<DraftPtr> drafts = m_drafts;
    drafts.removeIf([&](const DraftPtr& row) { return row->id() == id; });
    setDrafts(drafts);
    // Removing the last row leaves one fresh blank row, so the list is never empty.
    if (m_drafts.isEmpty())
        resetDrafts();
}

// Starts from the last row (in list order) with a numeric tag, or else the highest existing tag,
// and returns the next unused value above it. With rows 10 and 11 and existing 12, start is 11, 12
// is used, so "13". There is no start, or the start is 4094 or more, gives empty, and so does a
// search that passes 4094 or a start below 0.
QString AppModel::suggestedNextTag() const
{
    QSet<qint64> used = existingTags();
    std::optional<qint64> start;
    for (const DraftPtr& draft : m_drafts) {
        if (const std::optional<qint64> tag = draft->tagValue()) {
            used.insert(*tag);
            start = tag;
        }
    }
    if (!start && !m_existing.isEmpty())
        start = std::max_element(
            m_existing.cbegin(), m_existing.cend(), [](const VLANRecord& a, const VLANRecord& b) {
                return a.tag < b.tag;
            })->tag;
    if (!start || *start >= 4094)
        return {};
    qint64 candidate = *start + 1;
    while (used.contains(candidate) && candidate <= 4094)
        ++candidate;
    return candidate >= 1 && candidate <= 4094 ? QString::number(candidate) : QString();
}

QSet<qint64> AppModel::existingTags() const
{
    QSet<qint64> tags;
    for (const VLANRecord& vlan : m_existing)
        tags.insert(vlan.tag);
    return tags;
}

QList<AppModel::ExistingVLAN> AppModel::existingVLANs() const
{
    QList<ExistingVLAN> list;
    // Manual rows show their configured address. Other modes show the address the row holds live,
    // if any. The mode label and the on state are given only for rows in the location.
    for (const ServiceEditPtr& row : vlanRows()) {
        const RowSource& source = row->source();
        ExistingVLAN vlan;
        vlan.id = source.id;
        vlan.tag = source.tag ? QString::number(*source.tag) : QString();
        vlan.name = source.name;
        vlan.inLocation = source.serviceID.has_value();
        vlan.isOn = vlan.inLocation && source.enabled;
        vlan.mode = vlan.inLocation ? label(source.ip.mode) : QString();
        vlan.isManual = source.ip.mode == IPMode::manual;
        if (vlan.isManual) {
            vlan.address = source.ip.address.value_or(QString());
            vlan.subnetMask = source.ip.subnetMask.value_or(QString());
            vlan.router = source.ip.router.value_or(QString());
        } else if (const std::optional<LiveState::Address>& held = row->holds()) {
            vlan.address = held->address;
            vlan.subnetMask = held->subnetMask.value_or(QString());
            vlan.router = held->router.value_or(QString());
        }
        vlan.dns = source.ip.dns.join(QStringLiteral(", "));
        list.append(vlan);
    }
    return list;
}

QList<DraftPtr> AppModel::buildableDrafts() const
{
    QList<DraftPtr> list;
    // Buildable means non-blank; rows with issues are still included.
    for (const DraftPtr& draft : m_drafts)
        if (!draft->isBlank())
            list.append(draft);
    return list;
}

qsizetype AppModel::buildableCount() const
{
    return std::count_if(
        m_drafts.cbegin(), m_drafts.cend(), [](const DraftPtr& d) { return !d->isBlank(); });
}

// Returns nothing when the selected adapter is present. Otherwise it returns an unfinished
// sentence that `adapterProblemSentence` completes.
std::optional<QString> AppModel::buildAdapterProblem() const
{
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    if (adapter && adapter->present)
        return std::nullopt;
    const bool anyPresent = std::any_of(
        m_adapters.cbegin(), m_adapters.cend(), [](const AdapterRecord& a) { return a.present; });
    if (m_selectedAdapter.isEmpty() || !anyPresent)
        return QStringLiteral("No VLAN-capable adapter is attached. Plug one in");
    return TextRules::quotedInSentence(m_selectedAdapter)
        + QStringLiteral(" isn't attached. Plug it in, or choose another adapter under Build on,");
}

// For example, "No VLAN-capable adapter is attached. Plug one in" with 3 buildable rows becomes "…
// Plug one in to build these 3 VLANs."
QString AppModel::adapterProblemSentence(const QString& problem, qsizetype buildable)
{
    const QString what = buildable == 1
        ? QStringLiteral("this VLAN")
        : QString(QStringLiteral("these ") + QString::number(buildable) + QStringLiteral(" VLANs"));
    return problem + QStringLiteral(" to build ") + what + QStringLiteral(".");
}

bool AppModel::canBuild() const
{
    return canBuild(issues());
}

// Takes the issues already computed so callers need not run the checks twice. It needs no issues,
// a selected adapter, at least one non-blank row, and that adapter present.
bool AppModel::canBuild(const QHash<QUuid, QString>& issues) const
{
    if (!issues.isEmpty() || m_selectedAdapter.isEmpty())
        return false;
    const bool anyBuildable = std::any_of(
        m_drafts.cbegin(), m_drafts.cend(), [](const DraftPtr& d) { return !d->isBlank(); });
    if (!anyBuildable)
        return false;
    const AdapterRecord* adapter = findAdapter(m_adapters, m_selectedAdapter);
    return adapter && adapter->present;
}

void AppModel::preparePlan()
{
    Plan plan;
    // A throw inside is turned into a failure message and published, and no plan becomes pending.
    const std::optional<QString> failure = failureOf([&] {
        const std::unique_ptr<VLANStore> store = readStore();
        Profile profile;
        profile.name = QStringLiteral("Kestrune build");
        for (const DraftPtr& draft : buildableDrafts()) {
            // Rows whose `entry()` yields nothing are left out of the profile without a message.
            if (const std::optional<ProfileEntry> entry = draft->entry())
                profile.entries.append(*entry);
        }
        plan = store->planApply(profile, m_selectedAdapter);
    });
    if (failure) {
        publish(false, *failure);
        return;
    }
    // Only the copy for display gets stored names on its VLAN creations. The plan kept as the
    // store returned it is the one `commitPendingPlan` writes.
    Plan shown = plan;
    for (PlannedChange& change : shown.changes) {
        if (const auto* create = change.as<PlannedChange::CreateVLAN>()) {
            PlannedChange::CreateVLAN stored = *create;
            stored.name = storedBuildName(create->name);
            change = stored;
        }
    }
    // Each preparation gets a new id, even for an identical plan.
    setPendingPlan(PendingPlan{QUuid::createUuid(), plan, shown});
}

void AppModel::commitPendingPlan()
{
    if (!m_pendingPlan)
        return;
    const Plan plan = m_pendingPlan->plan;
    // Cleared first, so every outcome below leaves no pending plan.
    setPendingPlan(std::nullopt);

    // The Mac may have changed while the sheet was open: the plan is checked again as it was
    // when made, against the Mac as it is now.
    reload(false);
    if (const std::optional<QString> refusal = buildRefusal()) {
        publish(false, *refusal);
        return;
    }
    const std::optional<QString> failure = failureOf([&] { writeKeepingEdits(plan); });
    if (failure) {
        publish(false, *failure);
        return;
    }
    // The count covers every change in the plan. When any change is a creation, the message says
    // "Built N VLANs" with that total.
    const qint64 count = plan.changes.size();
    const bool built = std::any_of(plan.changes.cbegin(), plan.changes.cend(),
        [](const auto& c) { return c.kind() == PlannedChange::Kind::createVLAN; });
    const QString number = QString::number(count);
    publish(true,
        built ? QString(QStringLiteral("Built ") + number + QStringLiteral(" VLAN") + plural(count)
            + QStringLiteral(" on ") + TextRules::quotedInSentence(plan.adapterBSD)
            + QStringLiteral("."))
              : QString(QStringLiteral("Applied ") + number + QStringLiteral(" change")
                  + plural(count) + QStringLiteral(".")));
    // Only a plan that created VLANs clears the rows and switches to the Current tab.
    if (built) {
        resetDrafts();
        setTab(AppTab::current);
    }
    reloadAfterSettling(false);
}

std::optional<QString> AppModel::buildRefusal() const
{
    // Rows are walked in list order, so the refusal names the topmost row's problem rather than an
    // arbitrary one from the hash.
    const QHash<QUuid, QString> found = issues();
    for (const DraftPtr& draft : m_drafts) {
        const auto issue = found.constFind(draft->id());
        if (issue != found.cend())
            return *issue;
    }
    if (const std::optional<QString> problem = buildAdapterProblem())
        return adapterProblemSentence(*problem, buildableCount());
    return std::nullopt;
}
