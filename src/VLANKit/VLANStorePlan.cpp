// Planning a project against what exists, staging a plan inside the one session and
// committing it once, and capturing the Mac's VLANs as a project.

#include "VLANStore.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

// The pieces of the known labels, so that moving or adding a VLAN updates them in step: the
// labels of the available adapters, the VLANs' parents (with how many VLANs each carries),
// the service names on every interface, and the labels given up in this session.
struct VLANStore::LabelCache {
    QList<AdapterRecord> adapters;
    QHash<QString, QString> names;
    QHash<QString, QSet<QString>> everywhere;
    QHash<QString, int> parents;
    QSet<QString> retired;
    QSet<QString> labels;
    QHash<QString, QString> adapterLabels;

    void recompute()
    {
        labels = retired;
        for (const AdapterRecord& adapter : std::as_const(adapters))
            labels.insert(AdapterNaming::label(adapter));
        for (auto parent = parents.cbegin(); parent != parents.cend(); ++parent) {
            labels.insert(parent.key());
            for (const QString& name : everywhere.value(parent.key())) {
                if (const std::optional<QString> word = firstWord(name))
                    labels.insert(*word);
            }
        }
    }
    void addParent(const QString& parent)
    {
        if (parents[parent]++ == 0)
            recompute();
    }
    void removeParent(const QString& parent)
    {
        const auto found = parents.find(parent);
        if (found == parents.end() || --found.value() > 0)
            return;
        parents.erase(found);
        recompute();
    }
};

Plan VLANStore::planApply(const Profile& profile, const QString& adapterBSD) const
{
    // Several VLANs may carry one tag: the one on the target adapter is compared when there
    // is one, otherwise the first found.
    QHash<qint64, VLANRecord> existing;
    for (const VLANRecord& record : vlans()) {
        const auto kept = existing.constFind(record.tag);
        if (kept == existing.cend() || record.parentBSD == adapterBSD)
            existing.insert(record.tag, record);
    }
    QList<ProfileEntry> entries = profile.entries;
    std::stable_sort(entries.begin(), entries.end(),
        [](const ProfileEntry& a, const ProfileEntry& b) { return a.tag < b.tag; });
    Plan plan{adapterBSD, {}};
    for (const ProfileEntry& entry : entries) {
        const auto found = existing.constFind(entry.tag);
        if (found == existing.cend()) {
            plan.changes.append(
                PlannedChange::CreateVLAN{entry.tag, entry.name, entry.ip, entry.enabled});
            continue;
        }
        const VLANRecord& record = found.value();
        if (record.parentBSD != adapterBSD)
            plan.changes.append(PlannedChange::Reparent{record, record.parentBSD, adapterBSD});
        // A project holds one address of a VLAN: the VLAN's further ones neither differ from
        // it nor go when it changes the first.
        if (record.ip.withoutMoreAddresses() != entry.ip.withoutMoreAddresses()) {
            plan.changes.append(PlannedChange::Retag{entry.tag, record.bsdName, entry.name,
                record.ip, entry.ip.keepingMoreAddressesOf(record.ip)});
        }
        if (record.serviceEnabled != entry.enabled) {
            plan.changes.append(
                PlannedChange::SetEnabled{entry.tag, record.bsdName, entry.name, entry.enabled});
        }
    }
    return plan;
}

void VLANStore::execute(const Plan& plan)
{
    if (!m_isWritable) {
        throw storeerr::failed(
            QStringLiteral("This session is read-only \u2014 acquire authorization first."));
    }
    stage(plan);
    commit();
}

void VLANStore::stage(const Plan& plan)
{
    m_labelCache.reset();
    m_staging = true;
    m_planAdapters.reset();
    const auto staged = [this] {
        m_labelCache.reset();
        m_staging = false;
        m_planAdapters.reset();
    };
    try {
        stageChanges(plan);
    } catch (...) {
        staged();
        throw;
    }
    staged();
    // Checked only now, so the check sees each VLAN on its new parent with the MTU the whole
    // plan leaves it, also one set by a later change.
    std::optional<FrameCheckIndex> index;
    for (const PlannedChange& change : plan.changes) {
        const auto* reparent = change.as<PlannedChange::Reparent>();
        if (!reparent)
            continue;
        if (!index)
            index = frameCheckIndex();
        checkFrameSizes(reparent->record.bsdName, *index);
    }
}

void VLANStore::stageChanges(const Plan& plan)
{
    for (const PlannedChange& change : plan.changes)
        stageChange(change, plan.adapterBSD);
}

void VLANStore::stageChange(const PlannedChange& change, const QString& adapterBSD)
{
    using C = PlannedChange;
    if (const auto* c = change.as<C::CreateVLAN>()) {
        makeVLAN(c->tag, c->name, adapterBSD, c->ip, c->enabled, true);
        return;
    }
    if (const auto* c = change.as<C::Reparent>()) {
        reparentInPlan(c->record, c->to);
        return;
    }
    // Every other kind of change may rename adapters or services, or remove VLANs.
    m_labelCache.reset();
    if (const auto* c = change.as<C::Retag>()) {
        setIPForVLANTag(c->to, c->tag, c->bsdName);
    } else if (const auto* c = change.as<C::SetEnabled>()) {
        setEnabledForVLANTag(c->enabled, c->tag, c->bsdName);
    } else if (const auto* c = change.as<C::RemoveVLAN>()) {
        removeVLAN(c->tag, c->bsdName);
    } else if (const auto* c = change.as<C::Rename>()) {
        renameVLAN(c->tag, c->bsdName, relabelled(*c));
    } else if (const auto* c = change.as<C::AddService>()) {
        addServiceForVLANTag(c->tag, c->bsdName);
    } else if (const auto* c = change.as<C::SetServiceIP>()) {
        setIP(c->to, c->serviceID, c->name);
    } else if (const auto* c = change.as<C::SetServiceEnabled>()) {
        setEnabled(c->enabled, c->serviceID, c->name);
    } else if (const auto* c = change.as<C::SetIPv6>()) {
        setIPv6(c->to, c->serviceID, c->name);
    } else if (const auto* c = change.as<C::SetDNS>()) {
        setDNS(c->servers, c->searchDomains, c->serviceID, c->name);
    } else if (const auto* c = change.as<C::RenameAdapter>()) {
        renameAdapter(c->bsdName, c->to);
        syncAdapterNames(c->bsdName);
    } else if (const auto* c = change.as<C::AddAdapterService>()) {
        addServiceForAdapter(c->bsdName);
    } else if (const auto* c = change.as<C::RemoveService>()) {
        const std::optional<QString> bsd = serviceInterfaceBSD(c->serviceID);
        removeService(c->serviceID, c->name);
        if (bsd && !isVLANBSDName(*bsd))
            syncAdapterNames(*bsd);
    } else if (const auto* c = change.as<C::SetHardware>()) {
        setHardware(c->to, c->serviceID, c->name);
    }
}

VLANStore::LabelCache& VLANStore::labelCache()
{
    if (m_labelCache)
        return *m_labelCache;
    m_labelCache = std::make_shared<LabelCache>();
    m_labelCache->adapters = availableAdapters();
    m_labelCache->names = serviceNameIndex(nullptr, &m_labelCache->everywhere, nullptr);
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs)))
        ++m_labelCache->parents[bsdName(vlanInterfaceGetPhysicalInterface(vlan)).value_or(kDash)];
    m_labelCache->retired = m_retiredLabels;
    m_labelCache->recompute();
    return *m_labelCache;
}

QString VLANStore::cachedLabel(const QString& adapterBSD)
{
    LabelCache& cache = labelCache();
    auto label = cache.adapterLabels.constFind(adapterBSD);
    if (label == cache.adapterLabels.cend()) {
        label = cache.adapterLabels.insert(
            adapterBSD, adapterLabel(adapterBSD, cache.adapters, cache.names));
    }
    return label.value();
}

// The display name of a VLAN just created on `on`, composed from labels kept across a run of
// creations and moves instead of reading every service again for each one.
QString VLANStore::composedInPlan(
    const QString& name, const QString& on, const NetworkInterfaceRef& vlan)
{
    const std::optional<QString> created = bsdName(vlan);
    // Services left behind on the new VLAN's BSD name would name a parent: read afresh.
    if (m_labelCache && created && m_labelCache->parents.contains(*created))
        m_labelCache.reset();
    if (m_labelCache)
        m_labelCache->addParent(on);
    const QString label = cachedLabel(on);
    return AdapterNaming::compose(name, label, labelCache().labels);
}

// reparent(_:to:) with the labels of the run; the move updates the VLANs' parents.
void VLANStore::reparentInPlan(const VLANRecord& record, const QString& to)
{
    const QString from = moveVLAN(record, to, [&](const QString& current) {
        const QString label = cachedLabel(to);
        return AdapterNaming::compose(current, label, labelCache().labels);
    });
    m_labelCache->removeParent(from);
    m_labelCache->addParent(to);
}

// The interface BSD name the service's record shows ("—" without one); absent when the
// Location has no such service. A Location holds a service ID once, so the lookup by ID finds
// the record's service.
std::optional<QString> VLANStore::serviceInterfaceBSD(const QString& serviceID) const
{
    if (!targetSet())
        return std::nullopt;
    const NetworkServiceRef service = lookups().serviceByID.value(serviceID);
    if (!service)
        return std::nullopt;
    return serviceBSDName(service).value_or(kDash);
}

// A rename staged after its VLAN's adapter was renamed in the same session may still carry
// the label given up; it takes the adapter's label as it now stands instead.
QString VLANStore::relabelled(const PlannedChange::Rename& rename) const
{
    if (m_retiredLabels.isEmpty()
        || AdapterNaming::stripped(rename.to, m_retiredLabels)
            == TextRules::trimmedWhitespace(rename.to))
        return rename.to;
    const NetworkInterfaceRef vlan = findVLAN(rename.tag, rename.bsdName);
    const std::optional<QString> parent
        = vlan ? bsdName(vlanInterfaceGetPhysicalInterface(vlan)) : std::nullopt;
    if (!parent)
        return rename.to;
    return AdapterNaming::compose(rename.to, adapterLabel(*parent), m_retiredLabels);
}

// Brings the names of the VLANs on an adapter in line with its label as the session now
// stands; a failing rename fails the change that caused it, and so does a name the new label
// would carry past the name rule, before any of the renames is staged.
void VLANStore::syncAdapterNames(const QString& bsd)
{
    const Plan renames = planSyncAdapterNames(bsd);
    for (const PlannedChange& change : renames.changes) {
        const auto* rename = change.as<PlannedChange::Rename>();
        storeerr::requireWritableName(
            TextRules::trimmedWhitespaceAndNewlines(rename->to), rename->tag, rename->bsdName, bsd);
    }
    for (const PlannedChange& change : renames.changes) {
        const auto* rename = change.as<PlannedChange::Rename>();
        renameVLAN(rename->tag, rename->bsdName, rename->to);
    }
}

Profile VLANStore::capture(const QString& name) const
{
    const QList<VLANRecord> records = vlans();
    const QSet<QString> labels = knownAdapterLabels();
    Profile profile;
    profile.name = name;
    profile.note = QStringLiteral("Captured by Kestrune");
    if (!records.isEmpty())
        profile.capturedFrom = records.first().parentBSD;
    for (const VLANRecord& record : records) {
        ProfileEntry entry;
        entry.tag = record.tag;
        entry.name = AdapterNaming::stripped(record.name, labels);
        entry.ip = record.ip;
        entry.enabled = record.serviceEnabled;
        profile.entries.append(entry);
    }
    return profile;
}

Plan VLANStore::planDelete(const QList<qint64>& tags, const std::optional<QString>& on) const
{
    const QList<VLANRecord> records = vlans();
    QList<qint64> sorted = tags;
    std::sort(sorted.begin(), sorted.end());
    QHash<qint64, QList<VLANRecord>> byTag;
    for (const VLANRecord& record : records) {
        if (!on || record.parentBSD == *on)
            byTag[record.tag].append(record);
    }
    Plan plan{kDash, {}};
    for (const qint64 tag : sorted) {
        const QList<VLANRecord> matches = byTag.value(tag);
        if (matches.size() > 1) {
            QStringList list;
            for (const VLANRecord& record : matches)
                list.append(storeerr::named(record.name) % QStringLiteral(" on ")
                    % storeerr::named(record.parentBSD));
            throw storeerr::failed(QStringLiteral("Tag ") % QString::number(tag)
                % QStringLiteral(" is on ") % QString::number(matches.size())
                % QStringLiteral(" VLANs: ") % list.join(QStringLiteral(", "))
                % QStringLiteral(". Say which adapter's with --on."));
        }
        if (matches.size() == 1) {
            const VLANRecord& record = matches.first();
            plan.changes.append(PlannedChange::RemoveVLAN{tag, record.name, record.bsdName});
        }
    }
    return plan;
}

Plan VLANStore::planReparentAll(const QString& to) const
{
    Plan plan{to, {}};
    for (const VLANRecord& record : vlans()) {
        if (record.parentBSD != to)
            plan.changes.append(PlannedChange::Reparent{record, record.parentBSD, to});
    }
    return plan;
}
