// The service order of the Location, its recommended form, and the services that may carry
// the internet.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

namespace
{

// An adapter service counts as an internet path even when unmarked; a VLAN service counts only
// when its ID is marked.
bool isInternetPath(const ServiceRecord& service, const QSet<QString>& internet)
{
    return service.isAdapter() || internet.contains(service.serviceID);
}

// A closed VLAN is a VLAN service whose ID is not marked as carrying the internet.
bool isClosedVLAN(const ServiceRecord& service, const QSet<QString>& internet)
{
    return service.isVLAN && !internet.contains(service.serviceID);
}

QList<ServiceRecord> enabledOnly(const QList<ServiceRecord>& services)
{
    QList<ServiceRecord> enabled;
    for (const ServiceRecord& service : services) {
        if (service.enabled)
            enabled.append(service);
    }
    return enabled;
}

// Any Wi-Fi service is guessed, as is a VLAN whose name contains "internet" in any case, such as
// "Internet 20" or "guest-INTERNET". A wired adapter is never guessed.
bool guessesInternet(const ServiceRecord& service)
{
    if (service.isWiFi)
        return true;
    return service.isVLAN && service.name.toLower().contains(QLatin1String("internet"));
}

} // namespace

// settleOrderMoves runs before the new order is written. The given IDs are passed to the platform
// as the set's service order.
void VLANStore::setServiceOrder(const QStringList& serviceIDs)
{
    const StructureChange change(*this);
    const NetworkSetRef set = requireTargetSet();
    settleOrderMoves();
    if (!networkSetSetServiceOrder(set, variantList(serviceIDs)))
        throw storeerr::failed(QStringLiteral("Could not set the service order."));
}

QList<ServiceRecord> VLANStore::recommendedOrder(const QSet<QString>& internetServiceIDs) const
{
    return recommendedOrder(internetServiceIDs, services());
}

// Static. Three passes over current each append unplaced services in their current order: marked
// internet services first, then non-VLAN services, then the rest. For example, [VLAN a, Ethernet
// e, marked VLAN b] gives positions [2,1,0], which is [b, e, a].
QList<ServiceRecord> VLANStore::recommendedOrder(
    const QSet<QString>& internetServiceIDs, const QList<ServiceRecord>& current)
{
    // Placed by position, not ID: services without an ID all read "—".
    QList<qsizetype> order;
    order.reserve(current.size());
    // Tracked by position, so a service matched by several passes is placed only once, by the
    // earliest pass.
    QList<bool> placed(current.size(), false);
    const auto pass = [&](const auto& wanted) {
        for (qsizetype i = 0; i < current.size(); ++i) {
            if (!placed[i] && wanted(current[i])) {
                placed[i] = true;
                order.append(i);
            }
        }
    };
    pass([&](const ServiceRecord& s) { return internetServiceIDs.contains(s.serviceID); });
    pass([](const ServiceRecord& s) { return !s.isVLAN; });
    pass([](const ServiceRecord&) { return true; });
    // An order that is right already is given back as it is, without copying its records.
    bool same = true;
    for (qsizetype i = 0; same && i < order.size(); ++i)
        same = order[i] == i;
    if (same)
        return current;
    QList<ServiceRecord> ordered;
    ordered.reserve(current.size());
    for (const qsizetype i : std::as_const(order))
        ordered.append(current[i]);
    return ordered;
}

// Compares ID lists and returns nullopt when nothing would move, so no write and no
// StructureChange happen. Otherwise writes the new order and returns it.
std::optional<QList<ServiceRecord>> VLANStore::applyRecommendedOrder(
    const QSet<QString>& internetServiceIDs)
{
    const QList<ServiceRecord> recommended = recommendedOrder(internetServiceIDs);
    QStringList ids;
    for (const ServiceRecord& service : recommended)
        ids.append(service.serviceID);
    QStringList currentIDs;
    for (const ServiceRecord& service : services())
        currentIDs.append(service.serviceID);
    if (ids == currentIDs)
        return std::nullopt;
    setServiceOrder(ids);
    return recommended;
}

QList<ServiceRecord> VLANStore::vlansOutrankingInternet(
    const QSet<QString>& internetServiceIDs) const
{
    return vlansOutrankingInternet(internetServiceIDs, services());
}

// Static. cut lands on the last enabled internet path and stays at -1 when there is none, which
// makes the result empty. Only closed VLANs strictly before cut are returned. For example, enabled
// [closed VLAN v, adapter e, closed VLAN w] gives cut 1 and returns [v].
QList<ServiceRecord> VLANStore::vlansOutrankingInternet(
    const QSet<QString>& internetServiceIDs, const QList<ServiceRecord>& current)
{
    // Every enabled service before the last enabled internet path; a reload asks this of
    // thousands of services, so none is copied but those returned.
    qsizetype cut = current.size() - 1;
    while (cut >= 0 && !(current[cut].enabled && isInternetPath(current[cut], internetServiceIDs)))
        --cut;
    QList<ServiceRecord> result;
    for (qsizetype i = 0; i < cut; ++i) {
        if (current[i].enabled && isClosedVLAN(current[i], internetServiceIDs))
            result.append(current[i]);
    }
    return result;
}

// Works the other way: among enabled services, finds the first closed VLAN and returns every
// internet path after it. With no closed VLAN, first equals the size and the result is empty.
QList<ServiceRecord> VLANStore::servicesOutrankedByVLANs(
    const QSet<QString>& internetServiceIDs) const
{
    const QList<ServiceRecord> enabled = enabledOnly(services());
    qsizetype first = 0;
    while (first < enabled.size() && !isClosedVLAN(enabled[first], internetServiceIDs))
        ++first;
    QList<ServiceRecord> result;
    for (qsizetype i = first + 1; i < enabled.size(); ++i) {
        if (isInternetPath(enabled[i], internetServiceIDs))
            result.append(enabled[i]);
    }
    return result;
}

// Maps each VLAN interface to its physical parent by BSD name, queried from the platform.
QList<InternetMarks::Candidate> VLANStore::internetCandidates() const
{
    QHash<QString, QString> parents;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        const std::optional<QString> bsd = bsdName(vlan);
        const std::optional<QString> parent = bsdName(vlanInterfaceGetPhysicalInterface(vlan));
        if (bsd && parent)
            parents.insert(*bsd, *parent);
    }
    return candidatesFrom(serviceRecords(false), parents);
}

// Static. Builds the same map from VLANRecords already loaded, without asking the platform again.
QList<InternetMarks::Candidate> VLANStore::internetCandidates(
    const QList<ServiceRecord>& services, const QList<VLANRecord>& vlans)
{
    // A VLAN's record spells a missing BSD name or parent with a dash; those have no entry.
    QHash<QString, QString> parents;
    for (const VLANRecord& vlan : vlans) {
        if (vlan.bsdName != kDash && vlan.parentBSD != kDash)
            parents.insert(vlan.bsdName, vlan.parentBSD);
    }
    return candidatesFrom(services, parents);
}

// `parents`: each VLAN's parent BSD name by the VLAN's BSD name.
QList<InternetMarks::Candidate> VLANStore::candidatesFrom(
    const QList<ServiceRecord>& services, const QHash<QString, QString>& parents)
{
    QList<InternetMarks::Candidate> candidates;
    candidates.reserve(services.size());
    for (const ServiceRecord& service : services) {
        InternetMarks::Candidate candidate;
        candidate.serviceID = service.serviceID;
        candidate.tag = service.vlanTag;
        // A VLAN's device is its parent adapter's BSD name, left unset when the parent is unknown.
        // An adapter with a device uses its own BSD name.
        if (service.isVLAN) {
            const auto parent = parents.constFind(service.interfaceBSD);
            if (parent != parents.cend())
                candidate.device = parent.value();
        } else if (service.hasDevice) {
            candidate.device = service.interfaceBSD;
        }
        candidate.guess = guessesInternet(service);
        candidates.append(candidate);
    }
    return candidates;
}

// Applies guessesInternet to every service, giving a starting set of internet IDs when none are
// marked.
QSet<QString> VLANStore::defaultInternetServiceIDs() const
{
    QSet<QString> ids;
    for (const ServiceRecord& service : serviceRecords(false)) {
        if (guessesInternet(service))
            ids.insert(service.serviceID);
    }
    return ids;
}
