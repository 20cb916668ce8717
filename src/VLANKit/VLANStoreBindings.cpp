// Every Location's services by BSD name, kept in step with the session by the writers.

#include "VLANStoreInternal.h"

using namespace platform;

namespace storeutil
{

// Reads every set's services in one pass. Within a set, positions follow the order in which the
// platform lists the services, so later queries can rank them without reading again.
ServiceBindings ServiceBindings::read(const PreferencesRef& prefs)
{
    ServiceBindings bindings;
    for (const NetworkSetRef& set : toList(networkSetCopyAll(prefs))) {
        const std::optional<QString> setID = networkSetGetSetID(set);
        // Two sets with one ID are one set to the platform.
        if (!setID || bindings.m_sets.contains(*setID))
            continue;
        // The set is recorded even when it holds no services, so that a later set with the same ID
        // is still skipped.
        bindings.m_sets.insert(*setID, Members{});
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
            // A service without a BSD name is still recorded, so holds() reports it, but it is
            // bound to no name.
            if (const std::optional<QString> id = networkServiceGetServiceID(service))
                bindings.added(*setID, *id, serviceBSDName(service), service);
        }
    }
    return bindings;
}

bool ServiceBindings::holds(const QString& setID, const QString& serviceID) const
{
    const auto members = m_sets.constFind(setID);
    return members != m_sets.cend() && members->bsdOf.contains(serviceID);
}

bool ServiceBindings::bindsIn(const QString& setID, const QString& bsdName) const
{
    const auto members = m_sets.constFind(setID);
    // value() gives an empty list for an unknown name, so that case reads as not bound.
    return members != m_sets.cend() && !members->byBSD.value(bsdName).empty();
}

std::vector<ServiceBindings::Bound> ServiceBindings::boundTo(
    const QString& setID, const QSet<QString>& bsdNames) const
{
    std::vector<Bound> bound;
    const auto members = m_sets.constFind(setID);
    if (members == m_sets.cend())
        return bound;
    for (const QString& bsd : bsdNames) {
        const auto services = members->byBSD.constFind(bsd);
        if (services != members->byBSD.cend())
            bound.insert(bound.end(), services->begin(), services->end());
    }
    // A service sits under only one BSD name in a set, so the merged list has no repeats. Sorting
    // by position restores the platform's order across the names.
    std::sort(bound.begin(), bound.end(),
        [](const Bound& a, const Bound& b) { return a.position < b.position; });
    return bound;
}

std::vector<ServiceBindings::Bound> ServiceBindings::lastBoundInEachSet(
    const QString& bsdName) const
{
    std::vector<Bound> bound;
    // Sets with no services on the name add nothing. The result follows the hash's order of sets,
    // not the platform's.
    for (const Members& members : m_sets) {
        const auto services = members.byBSD.constFind(bsdName);
        if (services == members.byBSD.cend() || services->empty())
            continue;
        bound.push_back(*std::max_element(services->begin(), services->end(),
            [](const Bound& a, const Bound& b) { return a.position < b.position; }));
    }
    return bound;
}

void ServiceBindings::added(const QString& setID, const QString& serviceID,
    const std::optional<QString>& bsd, const NetworkServiceRef& service)
{
    Members& members = m_sets[setID];
    // A repeated service ID in one set keeps its first entry and adds nothing.
    if (members.bsdOf.contains(serviceID))
        return;
    members.bsdOf.insert(serviceID, bsd);
    if (!bsd)
        return;
    // Positions only grow and are never reused, so the order survives removals. m_bound counts
    // memberships over all sets: one service in two sets on vlan0 gives 2.
    members.byBSD[*bsd].push_back(Bound{members.next++, serviceID, *bsd, service});
    ++m_bound[*bsd];
    // A VLAN name goes into m_unchecked so that orphans() looks at it again.
    if (isVLANBSDName(*bsd))
        m_unchecked.insert(*bsd);
}

void ServiceBindings::leftSet(const QString& setID, const QString& serviceID)
{
    const auto members = m_sets.find(setID);
    if (members == m_sets.end())
        return;
    const auto held = members->bsdOf.find(serviceID);
    if (held == members->bsdOf.end())
        return;
    const std::optional<QString> bsd = held.value();
    members->bsdOf.erase(held);
    if (!bsd)
        return;
    const auto services = members->byBSD.find(*bsd);
    if (services == members->byBSD.end())
        return;
    std::erase_if(*services, [&serviceID](const Bound& bound) { return bound.id == serviceID; });
    if (services->empty())
        members->byBSD.erase(services);
    // Dropping the name at zero leaves value() reading 0, so orphans() then discards it from
    // m_unchecked.
    if (--m_bound[*bsd] <= 0)
        m_bound.remove(*bsd);
}

// Deleting a service takes it out of every set that holds it.
void ServiceBindings::deleted(const QString& serviceID)
{
    // leftSet neither adds nor removes a set, so the loop's iterator stays valid. Sets without the
    // service are left unchanged.
    for (auto members = m_sets.begin(); members != m_sets.end(); ++members)
        leftSet(members.key(), serviceID);
}

} // namespace storeutil
