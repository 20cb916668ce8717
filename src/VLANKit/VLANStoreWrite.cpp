// Writers of VLANs and services. Each stages into the session and never commits; a failure
// leaves what it staged, and the caller, who then does not commit, drops it with the store.

#include "VLANStore.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

namespace
{

// A character that parts words where a name is read line by line.
bool partsWords(char32_t c)
{
    return c == U'\t' || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// `text` without its control characters, those that part words read as a space, trimmed and
// cut to the longest name. The walk ends at the ceiling: a name of megabytes is not copied.
QString withoutControlCharacters(const QString& text)
{
    QList<char32_t> kept;
    for (qsizetype at = 0; at < text.size() && kept.size() < TextRules::kLongestName; ++at) {
        char32_t c = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (!TextRules::isControlCharacter(c))
            kept.append(c);
        else if (partsWords(c) && !kept.isEmpty() && kept.last() != U' ')
            kept.append(U' ');
    }
    return TextRules::trimmedWhitespaceAndNewlines(
        QString::fromUcs4(kept.constData(), kept.size()));
}

QString tagText(qint64 tag)
{
    return QString::number(tag);
}

VLANError noVLAN(qint64 tag, const QString& bsdName)
{
    return storeerr::failed(QStringLiteral("No VLAN ") % tagText(tag) % QStringLiteral(" on ")
        % storeerr::named(bsdName) % QLatin1Char('.'));
}

} // namespace

QString storeutil::writableServiceName(const QString& name, const QString& bsdName)
{
    if (!TextRules::nameProblem(name))
        return name;
    for (const QString& given : {name, bsdName}) {
        const QString kept = withoutControlCharacters(given);
        if (!kept.isEmpty())
            return kept;
    }
    return QStringLiteral("Adapter");
}

QString VLANStore::createVLAN(
    qint64 tag, const QString& name, const QString& on, const IPConfig& ip, bool enabled)
{
    return makeVLAN(tag, name, on, ip, enabled, false);
}

QString VLANStore::makeVLAN(qint64 tag, const QString& name, const QString& on, const IPConfig& ip,
    bool enabled, bool inPlan)
{
    if (tag < 1 || tag > 4094)
        throw VLANError::tagOutOfRange(tag);
    const NetworkInterfaceRef adapter = requireAdapter(on);
    if (!inPlan && preferencesRevision(m_prefs) != m_labelRevision)
        m_labelCache.reset();
    const NetworkInterfaceRef vlan = vlanInterfaceCreate(m_prefs, adapter, QVariant(int(tag)));
    if (!vlan) {
        throw storeerr::failed(QStringLiteral("Could not create VLAN ") % tagText(tag)
            % QStringLiteral(" on ") % storeerr::named(on)
            % QStringLiteral(" (tag already in use on that device?)."));
    }
    noteVLANCreated(vlan);
    // The platform hands out the BSD names of VLANs that went; a service an older VLAN left
    // on the name would pass for the new VLAN's own, so it goes in this same transaction.
    if (const std::optional<QString> bsd = bsdName(vlan))
        removeServices({*bsd});
    const QString displayName = composedInPlan(name, on, vlan);
    storeerr::requireWritableName(displayName);
    vlanInterfaceSetLocalizedDisplayName(vlan, displayName);
    const NetworkSetRef set = requireTargetSet();
    const NetworkServiceRef service = makeService(vlan, displayName, set);
    networkServiceSetEnabled(service, enabled);
    applyIP(ip, service);
    if (!inPlan)
        m_labelRevision = preferencesRevision(m_prefs);
    return bsdName(vlan).value_or(QStringLiteral("vlan?"));
}

void VLANStore::reparent(const VLANRecord& record, const QString& to)
{
    moveVLAN(record, to, [&](const QString& current) {
        return AdapterNaming::compose(current, adapterLabel(to), knownAdapterLabels());
    });
}

QString VLANStore::moveVLAN(const VLANRecord& record, const QString& to,
    const std::function<QString(const QString& current)>& renamed)
{
    const NetworkInterfaceRef adapter = requireAdapter(to);
    const NetworkInterfaceRef vlan = findVLAN(record.tag, record.bsdName);
    if (!vlan)
        throw VLANError::vlanVanished(record.name);
    // Named from the labels as they stand before the move.
    const QString name = renamed(storeutil::displayName(vlan).value_or(record.name));
    storeerr::requireWritableName(name, record.tag, record.bsdName, to);
    const QString from = bsdName(vlanInterfaceGetPhysicalInterface(vlan)).value_or(kDash);
    if (!vlanInterfaceSetPhysicalInterfaceAndTag(vlan, adapter, QVariant(int(record.tag)))) {
        throw storeerr::failed(QStringLiteral("Could not re-parent '")
            % storeerr::named(record.name) % QStringLiteral("' onto ") % storeerr::named(to)
            % QLatin1Char('.'));
    }
    vlanInterfaceSetLocalizedDisplayName(vlan, name);
    nameServices(record.bsdName, name);
    return from;
}

// A VLAN's services carry its name in every Location: a label that changes with a move, a
// rename or an adapter's new name shows wherever the VLAN has a service, not only in the
// Location in use.
void VLANStore::nameServices(const QString& vlanBSD, const QString& name)
{
    const std::shared_ptr<Lookups> index = (lookups(), m_lookups);
    for (const ServiceBindings::Bound& bound :
        index->bindingsIn(m_prefs).lastBoundInEachSet(vlanBSD))
        networkServiceSetName(bound.service, name);
}

// The lookups follow each removal instead of being read again, so that removing many VLANs
// or services in one plan costs in proportion to what is removed.
void VLANStore::removeVLAN(qint64 tag, const QString& bsd)
{
    const NetworkInterfaceRef vlan = findVLAN(tag, bsd);
    if (!vlan)
        throw noVLAN(tag, bsd);
    removeServices({bsd});
    if (!vlanInterfaceRemove(vlan)) {
        throw storeerr::failed(QStringLiteral("Could not remove VLAN ") % tagText(tag)
            % QStringLiteral(" (") % storeerr::named(bsd) % QStringLiteral(")."));
    }
    lookups();
    m_lookups->vlanRemoved(bsd);
    pruneOrphanedVLANServices();
}

void VLANStore::renameVLAN(qint64 tag, const QString& bsd, const QString& to)
{
    const QString name = TextRules::trimmedWhitespaceAndNewlines(to);
    if (name.isEmpty())
        throw storeerr::failed(QStringLiteral("A VLAN needs a name."));
    storeerr::requireWritableName(name);
    const NetworkInterfaceRef vlan = findVLAN(tag, bsd);
    if (!vlan)
        throw noVLAN(tag, bsd);
    if (!vlanInterfaceSetLocalizedDisplayName(vlan, name))
        throw storeerr::failed(QStringLiteral("Could not rename VLAN ") % tagText(tag) % '.');
    nameServices(bsd, name);
}

void VLANStore::addServiceForVLANTag(qint64 tag, const QString& bsd)
{
    const NetworkInterfaceRef vlan = findVLAN(tag, bsd);
    if (!vlan)
        throw noVLAN(tag, bsd);
    const QString name = storeutil::displayName(vlan).value_or(bsd);
    if (findService(bsd))
        throw storeerr::failed(
            storeerr::named(name) % QStringLiteral(" already has a service in this Location."));
    const NetworkSetRef set = requireTargetSet();
    makeService(vlan, name, set);
}

void VLANStore::renameAdapter(const QString& bsd, const QString& to)
{
    const QString name = TextRules::trimmedWhitespaceAndNewlines(to);
    if (name.isEmpty())
        throw storeerr::failed(QStringLiteral("An adapter needs a name."));
    storeerr::requireWritableName(name);
    const QList<AdapterRecord> adapters = availableAdapters();
    for (const AdapterRecord& adapter : adapters) {
        if (adapter.bsdName != bsd)
            continue;
        if (const std::optional<QString> clash = AdapterNaming::labelClash(adapter, name, adapters))
            throw storeerr::failed(*clash);
    }
    m_retiredLabels.insert(adapterLabel(bsd));
    int named = 0;
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs))) {
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
            if (serviceBSDName(service) == bsd && networkServiceSetName(service, name))
                ++named;
        }
    }
    if (named == 0) {
        throw storeerr::failed(QStringLiteral("No network service uses ") % storeerr::named(bsd)
            % QStringLiteral(", so there is nothing to name."));
    }
}

Plan VLANStore::planSyncAdapterNames(const std::optional<QString>& on) const
{
    const QList<VLANRecord> records = vlans();
    const QSet<QString> parents = parentsOf(records);
    QHash<QString, QSet<QString>> parentNames;
    const QList<AdapterRecord> adapters = adapterRecords(&parents, &parentNames);
    return renamesFrom(on, records, adapters, parents, parentNames);
}

// The VLANs' parents as their records name them: the BSD names vlanParents() reads.
QSet<QString> VLANStore::parentsOf(const QList<VLANRecord>& vlans)
{
    QSet<QString> parents;
    for (const VLANRecord& record : vlans)
        parents.insert(record.parentBSD);
    return parents;
}

// planSyncAdapterNames from records this store has just read: `adapters` as
// availableAdapters() gives them, `parentNames` every set's service names on `parents`.
Plan VLANStore::renamesFrom(const std::optional<QString>& on, const QList<VLANRecord>& vlans,
    const QList<AdapterRecord>& adapters, const QSet<QString>& parents,
    const QHash<QString, QSet<QString>>& parentNames) const
{
    QSet<QString> available;
    for (const AdapterRecord& adapter : adapters)
        available.insert(adapter.bsdName);
    // Only the parents make labels.
    const QSet<QString> labels = labelsFrom(adapters, parents, parentNames);
    // Every parent asked about below is among the adapters, whose records give its label.
    const QHash<QString, QString> noNames;
    Plan plan{kDash, {}};
    QHash<QString, QString> labelOf;
    for (const VLANRecord& record : vlans) {
        if (!available.contains(record.parentBSD) || (on && record.parentBSD != *on))
            continue;
        auto label = labelOf.constFind(record.parentBSD);
        if (label == labelOf.cend())
            label = labelOf.insert(
                record.parentBSD, adapterLabel(record.parentBSD, adapters, noNames));
        const QString wanted = AdapterNaming::compose(record.name, label.value(), labels);
        if (wanted != record.name)
            plan.changes.append(
                PlannedChange::Rename{record.tag, record.bsdName, record.name, wanted});
    }
    return plan;
}

void VLANStore::addServiceForAdapter(const QString& bsd)
{
    NetworkInterfaceRef interface;
    for (const NetworkInterfaceRef& candidate : attachedInterfaces()) {
        if (!isVLAN(candidate) && bsdName(candidate) == bsd) {
            interface = candidate;
            break;
        }
    }
    if (!interface)
        throw VLANError::adapterNotFound(bsd);
    const NetworkSetRef set = requireTargetSet();
    const QHash<QString, QString> names = serviceNameIndex();
    const QString name = writableServiceName(
        names.contains(bsd) ? names.value(bsd) : storeutil::displayName(interface).value_or(bsd),
        bsd);
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        if (serviceBSDName(service) == bsd) {
            throw storeerr::failed(
                storeerr::named(name) % QStringLiteral(" already has a service in this Location."));
        }
    }
    makeService(interface, name, set);
}

void VLANStore::removeService(const QString& serviceID, const QString& name)
{
    const NetworkSetRef set = requireTargetSet();
    const NetworkServiceRef service = requireService(serviceID, name);
    const std::optional<QString> bsd = serviceBSDName(service);
    if (!bsd)
        throw storeerr::failed(
            storeerr::named(name) % QStringLiteral(" belongs to its VPN app. Remove it there."));
    if (!isVLANBSDName(*bsd))
        m_retiredLabels.insert(adapterLabel(*bsd));
    const std::optional<QString> targetID = networkSetGetSetID(set);
    const std::shared_ptr<Lookups> index = (lookups(), m_lookups);
    const ServiceBindings& bindings = index->bindingsIn(m_prefs);
    bool shared = false;
    for (const NetworkSetRef& other : toList(networkSetCopyAll(m_prefs))) {
        const std::optional<QString> otherID = networkSetGetSetID(other);
        if (otherID != targetID)
            shared = shared || (otherID && bindings.holds(*otherID, serviceID));
    }
    if (!networkSetRemoveService(set, service)) {
        throw storeerr::failed(QStringLiteral("Could not take ") % storeerr::named(name)
            % QStringLiteral(" out of this Location."));
    }
    index->serviceLeftSet(targetID, serviceID, bsd);
    // A service another Location still holds lives on there.
    if (!shared && networkServiceRemove(service))
        index->serviceDeleted(serviceID, bsd);
}

void VLANStore::removeServices(const QSet<QString>& bsdNames)
{
    const std::shared_ptr<Lookups> index = (lookups(), m_lookups);
    ServiceBindings& bindings = index->bindingsIn(m_prefs);
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs))) {
        const std::optional<QString> setID = networkSetGetSetID(set);
        if (!setID)
            continue;
        for (const ServiceBindings::Bound& bound : bindings.boundTo(*setID, bsdNames)) {
            if (networkSetRemoveService(set, bound.service))
                index->serviceLeftSet(setID, bound.id, bound.bsdName);
            if (networkServiceRemove(bound.service))
                index->serviceDeleted(bound.id, bound.bsdName);
        }
    }
}

// Services left behind by a VLAN that no longer exists, found through the lookups of the
// session's VLANs and of every Location's services.
QStringList VLANStore::pruneOrphanedVLANServices()
{
    const std::shared_ptr<Lookups> index = (lookups(), m_lookups);
    const QSet<QString> orphaned = index->bindingsIn(m_prefs).orphans(index->vlans);
    if (orphaned.isEmpty())
        return {};
    removeServices(orphaned);
    return TextRules::sortedByScalars(QStringList(orphaned.begin(), orphaned.end()));
}

QString VLANStore::selfTestWrite()
{
    if (!m_isWritable)
        throw storeerr::failed(QStringLiteral("Self test needs an authorized session."));
    const std::vector<NetworkInterfaceRef> vlans = toList(vlanInterfaceCopyAll(m_prefs));
    if (vlans.empty())
        throw storeerr::failed(QStringLiteral("No VLAN available to test against."));
    const QString name = storeutil::displayName(vlans.front()).value_or(QStringLiteral("VLAN"));
    if (!vlanInterfaceSetLocalizedDisplayName(vlans.front(), name))
        throw storeerr::failed(QStringLiteral("Could not write the display name."));
    commit();
    return name;
}
