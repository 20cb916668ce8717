// Sets (Locations) of a preferences session.

#include "PlatformObjects.h"

#include <utility>

namespace platform
{

namespace
{

// Builds a handle that names a set only by session and ID; nothing checks here that the set
// exists, so every caller resolves it later through readSet.
NetworkSetRef setHandle(const PreferencesRef& prefs, const QString& id)
{
    auto set = std::make_shared<NetworkSetObject>();
    set->prefs = prefs;
    set->id = id;
    return set;
}

// std::as_const picks the read-only set() lookup, so checking a handle never goes through the
// mutable path; a null handle, a handle without a session, or an ID no longer stored all give
// null.
const detail::SetData* readSet(const NetworkSetRef& set)
{
    if (!set || !set->prefs)
        return nullptr;
    return std::as_const(set->prefs->data).set(set->id);
}

// Records the code and yields false, so a refusing call ends in one return.
bool refuse(int code)
{
    detail::setError(code);
    return false;
}

bool succeed()
{
    detail::clearError();
    return true;
}

} // namespace

// One fresh handle per stored set, in stored order. A session with no sets gives an empty list;
// only a missing session gives absent.
std::optional<std::vector<NetworkSetRef>> networkSetCopyAll(const PreferencesRef& prefs)
{
    if (!prefs) {
        detail::setError(kStatusNoPrefsSession);
        return std::nullopt;
    }
    std::vector<NetworkSetRef> sets;
    sets.reserve(prefs->data.sets.size());
    for (const detail::SetData& s : prefs->data.sets)
        sets.push_back(setHandle(prefs, s.id));
    return sets;
}

// Absent with kStatusNoKey when there is no session, no current ID, or the current ID names a set
// that is no longer stored.
NetworkSetRef networkSetCopyCurrent(const PreferencesRef& prefs)
{
    if (!prefs || !prefs->data.currentSetID
        || !std::as_const(prefs->data).set(*prefs->data.currentSetID)) {
        detail::setError(kStatusNoKey);
        return nullptr;
    }
    return setHandle(prefs, *prefs->data.currentSetID);
}

// The new set starts dirty, with an ID from freshID and no name; revision is raised because the
// list of sets changed.
NetworkSetRef networkSetCreate(const PreferencesRef& prefs)
{
    if (!prefs) {
        detail::setError(kStatusNoPrefsSession);
        return nullptr;
    }
    detail::SetData set;
    set.id = detail::freshID();
    set.dirty = true;
    const QString id = set.id;
    prefs->data.sets.push_back(std::move(set));
    ++prefs->revision;
    detail::clearError();
    return setHandle(prefs, id);
}

// Only the first entry with this ID is erased.
bool networkSetRemove(const NetworkSetRef& set)
{
    if (!readSet(set))
        return refuse(kStatusInvalidArgument);
    auto& sets = set->prefs->data.sets;
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        if (it->id == set->id) {
            sets.erase(it);
            break;
        }
    }
    // The comparison holds only when a current ID is set and equals this one, so the session never
    // keeps a removed set as current.
    if (set->prefs->data.currentSetID == set->id)
        set->prefs->data.currentSetID.reset();
    ++set->prefs->revision;
    return succeed();
}

bool networkSetSetCurrent(const NetworkSetRef& set)
{
    if (!readSet(set))
        return refuse(kStatusInvalidArgument);
    set->prefs->data.currentSetID = set->id;
    ++set->prefs->revision;
    return succeed();
}

// A handle to a removed set gives absent here, and no error is recorded.
std::optional<QString> networkSetGetSetID(const NetworkSetRef& set)
{
    if (!readSet(set))
        return std::nullopt;
    return set->id;
}

std::optional<QString> networkSetGetName(const NetworkSetRef& set)
{
    const detail::SetData* s = readSet(set);
    // Absent both when the set is gone and when it has no name.
    return s ? s->name : std::nullopt;
}

bool networkSetSetName(const NetworkSetRef& set, const QString& name)
{
    if (!readSet(set))
        return refuse(kStatusInvalidArgument);
    set->prefs->mutableSet(set->id)->name = name;
    return succeed();
}

// The services are resolved once per servicesLayout and cached on the set. While the set is stale,
// IDs still in services but not in members are skipped, and IDs the session no longer holds are
// dropped. Example: a cache built at layout 5 serves every call until the layout becomes 6, and
// the next call then rebuilds it.
std::optional<std::vector<NetworkServiceRef>> networkSetCopyServices(const NetworkSetRef& set)
{
    const detail::SetData* s = readSet(set);
    if (!s) {
        detail::setError(kStatusInvalidArgument);
        return std::nullopt;
    }
    const quint64 layout = set->prefs->servicesLayout;
    if (s->resolvedLayout != layout) {
        // resolved and resolvedLayout change through a const pointer, so the language requires
        // them to be mutable members: a cache beside the set's data.
        s->resolved.clear();
        s->resolved.reserve(size_t(s->services.size()));
        for (const QString& id : s->services) {
            if (s->stale && !s->members.contains(id))
                continue;
            if (const detail::ServiceData* found = set->prefs->service(id))
                s->resolved.emplace_back(id, found);
        }
        s->resolvedLayout = layout;
    }
    std::vector<NetworkServiceRef> services;
    services.reserve(s->resolved.size());
    for (const auto& [id, found] : s->resolved) {
        auto service = std::make_shared<NetworkServiceObject>();
        service->prefs = set->prefs;
        service->id = id;
        // Each handle carries the resolved pointer together with the layout it was found under.
        service->slot = ServiceSlot{found, layout};
        services.push_back(std::move(service));
    }
    return services;
}

bool networkSetAddService(const NetworkSetRef& set, const NetworkServiceRef& service)
{
    const detail::SetData* s = readSet(set);
    // Refuses a service of another session, or one the session no longer holds.
    if (!s || !service || service->prefs != set->prefs || !set->prefs->service(service->id))
        return refuse(kStatusInvalidArgument);
    if (s->members.contains(service->id))
        return refuse(kStatusKeyExists);
    detail::SetData* m = set->prefs->mutableSet(set->id);
    // A stale entry of the same service must not keep its old place.
    m->compact();
    m->services.append(service->id);
    m->members.insert(service->id);
    return succeed();
}

bool networkSetRemoveService(const NetworkSetRef& set, const NetworkServiceRef& service)
{
    const detail::SetData* s = readSet(set);
    // Only a current member can be taken out; anything else is refused as an invalid argument.
    if (!s || !service || !s->members.contains(service->id))
        return refuse(kStatusInvalidArgument);
    set->prefs->mutableSet(set->id)->takeOut(service->id);
    return succeed();
}

std::optional<QVariantList> networkSetGetServiceOrder(const NetworkSetRef& set)
{
    if (!readSet(set))
        return std::nullopt;
    // The services removed since the last look leave the order now, in one pass.
    detail::SetData* s = set->prefs->data.set(set->id);
    s->compactOrder();
    if (!s->serviceOrder)
        return std::nullopt;
    return *s->serviceOrder;
}

// The order given replaces the old one as it stands, with no check of its entries against the
// members.
bool networkSetSetServiceOrder(const NetworkSetRef& set, const QVariantList& order)
{
    if (!readSet(set))
        return refuse(kStatusInvalidArgument);
    detail::SetData* s = set->prefs->mutableSet(set->id);
    s->serviceOrder = order;
    s->leftOrder.clear();
    return succeed();
}

} // namespace platform
