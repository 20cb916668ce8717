#include "VLANStore.h"

#include "NetworkAuthorization.h"
#include "VLANStoreInternal.h"

#include <algorithm>
#include <utility>

using namespace platform;
using namespace storeutil;

namespace
{

const QString kSessionName = QStringLiteral("Kestrune");

// The platform's account of a session it could not open, as its own tool gives it; empty when
// it gave none.
QString openFailure()
{
    const int code = error();
    return code == kStatusOK ? QString() : errorString(code);
}

// Whether `order` names every service of the set that has an ID, the services in `besides`
// left aside.
bool namesEveryService(
    const QVariantList& order, const NetworkSetRef& set, const QSet<QString>& besides)
{
    QSet<QString> named;
    named.reserve(order.size());
    for (const QVariant& entry : order) {
        if (entry.typeId() == QMetaType::QString)
            named.insert(entry.toString());
    }
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        const std::optional<QString> id = networkServiceGetServiceID(service);
        if (id && !besides.contains(*id) && !named.contains(*id))
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> storeutil::tagOf(const NetworkInterfaceRef& vlan)
{
    bool ok = false;
    const QVariant value = vlanInterfaceGetTag(vlan);
    const qint64 tag = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return tag;
}

bool storeutil::isVLAN(const NetworkInterfaceRef& interface)
{
    return interfaceType(interface) == kNetworkInterfaceTypeVLAN;
}

VLANStore::VLANStore()
{
    initSeams();
    m_prefs = preferencesCreate(kSessionName);
    if (!m_prefs)
        throw VLANError::prefsUnavailable(openFailure());
}

VLANStore::VLANStore(const NetworkAuthorization& authorization)
{
    initSeams();
    m_prefs = preferencesCreateWithAuthorization(kSessionName, {}, authorization.ref());
    if (!m_prefs)
        throw VLANError::prefsUnavailable(openFailure());
    m_isWritable = true;
}

VLANStore::VLANStore(const QString& preferencesFile)
{
    initSeams();
    m_prefs = preferencesCreate(kSessionName, preferencesFile);
    if (!m_prefs)
        throw VLANError::prefsUnavailable(openFailure());
}

void VLANStore::initSeams()
{
    vlanCapableInterfaces = [] { return toList(vlanInterfaceCopyAvailablePhysicalInterfaces()); };
    attachedInterfaces = [] { return toList(networkInterfaceCopyAll()); };
    driverCapabilities = &VLANStore::askDriver;
}

void VLANStore::commit()
{
    if (!m_isWritable)
        throw storeerr::failed(QStringLiteral("This session is read-only."));
    settleOrderMoves();
    if (!preferencesCommitChanges(m_prefs))
        throw VLANError::commitFailed(lastErrorText());
    // The commit stays stored even when the running system refuses it.
    if (!preferencesApplyChanges(m_prefs))
        throw VLANError::applyFailed(lastErrorText());
}

NetworkSetRef VLANStore::targetSet() const
{
    if (!m_selectedSetID)
        return networkSetCopyCurrent(m_prefs);
    return setWithID(*m_selectedSetID);
}

NetworkSetRef VLANStore::setWithID(const QString& setID) const
{
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs))) {
        if (networkSetGetSetID(set) == setID)
            return set;
    }
    return {};
}

NetworkSetRef VLANStore::requireTargetSet() const
{
    NetworkSetRef set = targetSet();
    if (!set)
        throw VLANError::noCurrentSet();
    return set;
}

NetworkInterfaceRef VLANStore::requireAdapter(const QString& bsd) const
{
    if (m_staging && !m_planAdapters)
        m_planAdapters = vlanCapableInterfaces();
    const InterfaceList interfaces = m_staging ? *m_planAdapters : vlanCapableInterfaces();
    for (const NetworkInterfaceRef& interface : interfaces) {
        if (bsdName(interface) == bsd)
            return interface;
    }
    if (bsd == kDash)
        throw VLANError::adapterNotFound(bsd);
    if (interfaceNameToIndex(bsd) != 0)
        throw VLANError::adapterCannotHostVLAN(bsd);
    throw VLANError::adapterNotFound(bsd);
}

const VLANStore::Lookups& VLANStore::lookups() const
{
    if (m_lookups && m_lookups->structure == m_structure && !m_lookups->outdated)
        return *m_lookups;
    auto built = std::make_shared<Lookups>();
    built->structure = m_structure;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        if (const std::optional<QString> bsd = bsdName(vlan))
            built->vlans[*bsd].append(vlan);
    }
    if (const NetworkSetRef set = targetSet()) {
        built->hasTarget = true;
        built->targetID = networkSetGetSetID(set);
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
            const std::optional<QString> id = networkServiceGetServiceID(service);
            if (id && !built->serviceByID.contains(*id))
                built->serviceByID.insert(*id, service);
            if (const std::optional<QString> bsd = serviceBSDName(service)) {
                built->serviceByBSD.insert(*bsd, service);
                built->idByBSD.insert(*bsd, id.value_or(kDash));
            }
        }
    }
    m_lookups = built;
    return *m_lookups;
}

void VLANStore::noteVLANCreated(const NetworkInterfaceRef& vlan)
{
    if (!m_lookups || m_lookups->structure != m_structure || m_lookups->outdated)
        return;
    if (const std::optional<QString> bsd = bsdName(vlan))
        m_lookups->vlans[*bsd].append(vlan);
}

// A service joins a set last in the platform's list, so on its BSD name it is the one that
// counts from now on.
void VLANStore::noteServiceAdded(const NetworkServiceRef& service, const NetworkSetRef& set)
{
    if (!m_lookups || m_lookups->structure != m_structure || m_lookups->outdated)
        return;
    const std::optional<QString> setID = networkSetGetSetID(set);
    const std::optional<QString> bsd = serviceBSDName(service);
    const std::optional<QString> id = networkServiceGetServiceID(service);
    if (m_lookups->bindings) {
        if (!setID || !id) {
            ++m_structure;
            return;
        }
        m_lookups->bindings->added(*setID, *id, bsd, service);
    }
    if (!m_lookups->hasTarget || setID != m_lookups->targetID)
        return;
    if (!id || m_lookups->serviceByID.contains(*id)) {
        ++m_structure;
        return;
    }
    if (bsd) {
        m_lookups->serviceByBSD.insert(*bsd, service);
        m_lookups->idByBSD.insert(*bsd, *id);
    }
    m_lookups->serviceByID.insert(*id, service);
}

// The tag is read live: a VLAN keeps its BSD name, and its tag is checked at each lookup.
NetworkInterfaceRef VLANStore::findVLAN(qint64 tag, const QString& bsd) const
{
    for (const NetworkInterfaceRef& vlan : lookups().vlans.value(bsd)) {
        if (tagOf(vlan) == tag)
            return vlan;
    }
    return {};
}

// The VLAN's service in the Location: the last one the platform lists on its BSD name, the
// same one the VLAN's record shows when a Location holds two services on one VLAN.
NetworkServiceRef VLANStore::findService(const QString& vlanBSD) const
{
    return lookups().serviceByBSD.value(vlanBSD);
}

NetworkServiceRef VLANStore::requireService(const QString& serviceID, const QString& name) const
{
    requireTargetSet();
    if (NetworkServiceRef service = lookups().serviceByID.value(serviceID))
        return service;
    throw storeerr::failed(
        storeerr::named(name) % QStringLiteral(" has no service in this Location."));
}

NetworkServiceRef VLANStore::makeService(
    const NetworkInterfaceRef& interface, const QString& name, const NetworkSetRef& set)
{
    const NetworkServiceRef service = networkServiceCreate(m_prefs, interface);
    if (!service) {
        throw storeerr::failed(QStringLiteral("Could not create a network service for '")
            % storeerr::named(name) % QStringLiteral("'."));
    }
    networkServiceSetName(service, name);
    if (!networkServiceEstablishDefaultConfiguration(service)) {
        throw storeerr::failed(QStringLiteral("Could not establish default configuration for '")
            % storeerr::named(name) % QStringLiteral("'."));
    }
    if (!networkSetAddService(set, service)) {
        throw storeerr::failed(QStringLiteral("Could not add '") % storeerr::named(name)
            % QStringLiteral("' to the current location."));
    }
    moveToEndOfOrder(service, set);
    noteServiceAdded(service, set);
    return service;
}

void VLANStore::moveToEndOfOrder(const NetworkServiceRef& service, const NetworkSetRef& set)
{
    const std::optional<QString> id = networkServiceGetServiceID(service);
    const std::optional<QString> setID = networkSetGetSetID(set);
    if (!id || !setID)
        return;
    auto& moves = m_orderMoves[*setID];
    moves.first = set;
    moves.second.append(*id);
}

void VLANStore::settleOrderMoves() const
{
    // Taken first: reading a set's ranking below settles nothing more.
    const auto moves = std::exchange(m_orderMoves, {});
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        const auto& [set, moved] = it.value();
        // Each moved service once, where its latest move puts it.
        QSet<QString> ids;
        QStringList last;
        for (qsizetype i = moved.size() - 1; i >= 0; --i) {
            if (!ids.contains(moved[i])) {
                ids.insert(moved[i]);
                last.append(moved[i]);
            }
        }
        std::reverse(last.begin(), last.end());
        QVariantList order = networkSetGetServiceOrder(set).value_or(QVariantList());
        if (namesEveryService(order, set, ids)) {
            // The stored order as texts, without the moved services, then those services last.
            order.removeIf([&ids](const QVariant& entry) {
                return entry.typeId() != QMetaType::QString || ids.contains(entry.toString());
            });
        } else {
            // The system ranks the services an order does not name below every one it names:
            // appended to such an order, a new service would outrank them. The order written
            // names the services already there as they rank now, the moved ones after them.
            order.clear();
            for (const NetworkServiceRef& service : orderedServices(set)) {
                const std::optional<QString> id = networkServiceGetServiceID(service);
                if (id && !ids.contains(*id))
                    order.append(*id);
            }
        }
        for (const QString& id : std::as_const(last))
            order.append(id);
        networkSetSetServiceOrder(set, order);
    }
}

// The set's services as the system ranks them: those its stored order names, in that order,
// then the rest in the platform's order. A service named twice in the order is placed once.
VLANStore::ServiceList VLANStore::orderedServices(const NetworkSetRef& set) const
{
    settleOrderMoves();
    const ServiceList services = toList(networkSetCopyServices(set));
    QHash<QString, NetworkServiceRef> byID;
    byID.reserve(qsizetype(services.size()));
    for (const NetworkServiceRef& service : services) {
        if (const std::optional<QString> id = networkServiceGetServiceID(service))
            byID.insert(*id, service);
    }
    ServiceList ordered;
    ordered.reserve(services.size());
    QSet<QString> placed;
    placed.reserve(qsizetype(services.size()));
    for (const QString& id : stringArray(networkSetGetServiceOrder(set))) {
        const auto found = byID.constFind(id);
        if (found != byID.cend() && !placed.contains(id)) {
            placed.insert(id);
            ordered.push_back(found.value());
        }
    }
    for (const NetworkServiceRef& service : services) {
        const std::optional<QString> id = networkServiceGetServiceID(service);
        if (!id || !placed.contains(*id))
            ordered.push_back(service);
    }
    return ordered;
}

// One name per interface: a name the user gave wins over the platform's default name, and
// the target set's names win over those of the other sets.
// `only`, when given, limits the index to those BSD names; each entry depends only on the
// services of its own BSD name, so the entries it keeps are the same.
QHash<QString, QString> VLANStore::serviceNameIndex(const QSet<QString>* only) const
{
    return serviceNameIndex(only, nullptr, nullptr);
}

// `everywhere`, when given, also collects every set's names by BSD name in the same walk over
// the sets, limited to `everywhereOnly` when that is given.
QHash<QString, QString> VLANStore::serviceNameIndex(const QSet<QString>* only,
    QHash<QString, QSet<QString>>* everywhere, const QSet<QString>* everywhereOnly) const
{
    const NetworkSetRef target = targetSet();
    const std::optional<QString> targetID = target ? networkSetGetSetID(target) : std::nullopt;
    SetList others;
    SetList own;
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs)))
        (networkSetGetSetID(set) == targetID ? own : others).push_back(set);
    others.insert(others.end(), own.begin(), own.end());

    QHash<QString, QString> index;
    for (const NetworkSetRef& set : others) {
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
            const NetworkInterfaceRef interface = networkServiceGetInterface(service);
            const std::optional<QString> bsd = bsdName(interface);
            if (!bsd)
                continue;
            const bool indexed = !only || only->contains(*bsd);
            const bool collected
                = everywhere && (!everywhereOnly || everywhereOnly->contains(*bsd));
            if (!indexed && !collected)
                continue;
            const std::optional<QString> name = networkServiceGetName(service);
            if (!name || name->isEmpty())
                continue;
            if (collected)
                (*everywhere)[*bsd].insert(*name);
            if (!indexed)
                continue;
            const auto recorded = index.constFind(*bsd);
            if (recorded != index.cend()) {
                const std::optional<QString> display = displayName(interface);
                if (display && *name == *display && recorded.value() != *display)
                    continue;
            }
            index.insert(*bsd, *name);
        }
    }
    return index;
}

// Whether the platform can give the interface a service with a default configuration; the
// probe lives only in this session and is removed again.
bool VLANStore::canHostService(const NetworkInterfaceRef& interface) const
{
    const NetworkServiceRef probe = networkServiceCreate(m_prefs, interface);
    if (!probe)
        return false;
    const bool answer = networkServiceEstablishDefaultConfiguration(probe);
    networkServiceRemove(probe);
    return answer;
}
