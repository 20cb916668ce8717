// Services and their protocols in a preferences session.

#include "PlatformObjects.h"

#include <utility>

namespace platform
{

namespace
{

// Returns null for a null handle, a handle without a session, or a service no longer in its
// session. Every service call goes through here first, so handles to removed services are refused.
const detail::ServiceData* readService(const NetworkServiceRef& service)
{
    if (!service || !service->prefs)
        return nullptr;
    return service->prefs->service(service->id, service->slot);
}

// Sets the error code and returns false, so callers can return this directly.
bool refuse(int code)
{
    detail::setError(code);
    return false;
}

// Clears the error so that error() after a success reads kStatusOK.
bool succeed()
{
    detail::clearError();
    return true;
}

// Returns the first match. Adding protocols refuses or skips repeated types, so it is the only
// match.
const detail::ProtocolData* findProtocol(const detail::ServiceData& s, const QString& type)
{
    for (const detail::ProtocolData& p : s.protocols)
        if (p.type == type)
            return &p;
    return nullptr;
}

// Confirms the service and protocol through the read lookup before touching the mutable service.
// So a stale handle, or a protocol not present, gives null rather than reaching mutableService.
detail::ProtocolData* mutableProtocol(const NetworkProtocolRef& protocol)
{
    if (!protocol || !protocol->prefs)
        return nullptr;
    const detail::ServiceData* s = protocol->prefs->service(protocol->serviceID, protocol->slot);
    if (!s || !findProtocol(*s, protocol->type))
        return nullptr;
    for (detail::ProtocolData& p : protocol->prefs->mutableService(protocol->serviceID)->protocols)
        if (p.type == protocol->type)
            return &p;
    return nullptr;
}

const detail::ProtocolData* readProtocol(const NetworkProtocolRef& protocol)
{
    if (!protocol || !protocol->prefs)
        return nullptr;
    const detail::ServiceData* s = protocol->prefs->service(protocol->serviceID, protocol->slot);
    return s ? findProtocol(*s, protocol->type) : nullptr;
}

// Needs a non-null service with a session; callers check it through readService first.
NetworkProtocolRef protocolHandle(const NetworkServiceRef& service, const QString& type)
{
    auto p = std::make_shared<NetworkProtocolObject>();
    p->prefs = service->prefs;
    p->serviceID = service->id;
    p->type = type;
    p->slot = service->slot; // found just now through the same service
    return p;
}

// Skips a type already present, so running the defaults again keeps what the user set. A service
// with IPv4 Manual keeps it and gains IPv6 Automatic and an empty DNS.
void addProtocol(detail::ServiceData& s, const QString& type, const QJsonObject& config)
{
    if (findProtocol(s, type))
        return;
    detail::ProtocolData p;
    p.type = type;
    p.configuration = config;
    s.protocols.append(p);
}

} // namespace

// ---- Services ---------------------------------------------------------------------------

NetworkServiceRef networkServiceCreate(
    const PreferencesRef& prefs, const NetworkInterfaceRef& interface)
{
    // A null session, a null interface or an empty BSD name is refused with
    // kStatusInvalidArgument.
    if (!prefs || !interface || interface->bsdName.isEmpty()) {
        detail::setError(kStatusInvalidArgument);
        return nullptr;
    }
    // An interface counts as a VLAN by its type or its origin. A VLAN must be staged in this
    // session's data, otherwise kStatusNoKey.
    const bool isVLAN = interface->type == kNetworkInterfaceTypeVLAN
        || interface->origin == NetworkInterfaceObject::Origin::SessionVLAN;
    if (isVLAN && !prefs->data.vlan(interface->bsdName)) {
        detail::setError(kStatusNoKey);
        return nullptr;
    }
    detail::ServiceData s;
    s.id = detail::freshID();
    // The name starts as the interface's display name, and is absent when there is none.
    s.name = detail::displayNameFor(prefs.get(), interface->bsdName);
    s.interfaceBSD = interface->bsdName;
    // A non-VLAN interface without a type is stored with an empty type.
    s.interfaceType = isVLAN ? kNetworkInterfaceTypeVLAN : interface->type.value_or(QString());
    s.dirty = true;
    const QString id = s.id;
    // The service ID is appended to the sequence, so creation order is kept. Raising the revision
    // tells preferencesRevision readers that what they read is out of date. The new service joins
    // no set.
    prefs->data.serviceSequence.append(id);
    prefs->data.services.insert(id, std::move(s));
    ++prefs->revision;
    prefs->relayout();
    auto service = std::make_shared<NetworkServiceObject>();
    service->prefs = prefs;
    service->id = id;
    detail::clearError();
    return service;
}

bool networkServiceEstablishDefaultConfiguration(const NetworkServiceRef& service)
{
    const detail::ServiceData* s = readService(service);
    if (!s)
        return refuse(kStatusInvalidArgument);
    // A service without an interface, or on one that cannot host a service, gives kStatusFailed.
    // This is distinct from kStatusInvalidArgument for a bad handle.
    if (!s->interfaceBSD || !detail::canHostServiceOn(service->prefs.get(), *s->interfaceBSD))
        return refuse(kStatusFailed);
    detail::ServiceData* m = service->prefs->mutableService(service->id);
    addProtocol(*m, kNetworkProtocolTypeIPv4,
        QJsonObject{{kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodDHCP}});
    addProtocol(*m, kNetworkProtocolTypeIPv6,
        QJsonObject{{kPropNetIPv6ConfigMethod, kValNetIPv6ConfigMethodAutomatic}});
    addProtocol(*m, kNetworkProtocolTypeDNS, QJsonObject{});
    return succeed();
}

bool networkServiceRemove(const NetworkServiceRef& service)
{
    if (!readService(service))
        return refuse(kStatusInvalidArgument);
    PreferencesObject& prefs = *service->prefs;
    // Every set's order lets go of the service too, held or not, so that orders do not grow
    // with every service ever made.
    for (detail::SetData& set : prefs.data.sets) {
        if (set.members.contains(service->id))
            prefs.mutableSet(set.id)->takeOut(service->id);
        else
            set.dropFromOrder(service->id);
    }
    // The service is erased after every set lets go of it. From then on, its handles fail
    // readService and are refused.
    prefs.data.services.remove(service->id);
    ++prefs.revision;
    prefs.relayout();
    return succeed();
}

std::optional<QString> networkServiceGetServiceID(const NetworkServiceRef& service)
{
    if (!readService(service))
        return std::nullopt;
    return service->id;
}

std::optional<QString> networkServiceGetName(const NetworkServiceRef& service)
{
    const detail::ServiceData* s = readService(service);
    return s ? s->name : std::nullopt;
}

bool networkServiceSetName(const NetworkServiceRef& service, const QString& name)
{
    if (!readService(service))
        return refuse(kStatusInvalidArgument);
    service->prefs->mutableService(service->id)->name = name;
    return succeed();
}

bool networkServiceGetEnabled(const NetworkServiceRef& service)
{
    const detail::ServiceData* s = readService(service);
    return s && s->enabled;
}

bool networkServiceSetEnabled(const NetworkServiceRef& service, bool enabled)
{
    if (!readService(service))
        return refuse(kStatusInvalidArgument);
    service->prefs->mutableService(service->id)->enabled = enabled;
    return succeed();
}

// Returns null, without setting an error, for a service without an interface.
NetworkInterfaceRef networkServiceGetInterface(const NetworkServiceRef& service)
{
    const detail::ServiceData* s = readService(service);
    if (!s || !s->interfaceBSD)
        return nullptr;
    // A service keeps its interface for life: one handle serves every request.
    if (service->interface)
        return service->interface;
    // The interface handle is made once and cached on the service handle. It keeps the service ID
    // and slot, so its configuration is read live from the session.
    auto iface = std::make_shared<NetworkInterfaceObject>();
    iface->origin = NetworkInterfaceObject::Origin::Service;
    iface->prefs = service->prefs;
    iface->bsdName = *s->interfaceBSD;
    if (!s->interfaceType.isEmpty())
        iface->type = s->interfaceType;
    iface->serviceID = service->id;
    iface->slot = service->slot;
    service->interface = iface;
    return iface;
}

NetworkProtocolRef networkServiceCopyProtocol(
    const NetworkServiceRef& service, const QString& protocolType)
{
    const detail::ServiceData* s = readService(service);
    // Gives kStatusNoKey both for a missing protocol and for an invalid service handle.
    // networkServiceCopyProtocols instead reports kStatusInvalidArgument for the latter.
    if (!s || !findProtocol(*s, protocolType)) {
        detail::setError(kStatusNoKey);
        return nullptr;
    }
    return protocolHandle(service, protocolType);
}

std::optional<std::vector<NetworkProtocolRef>> networkServiceCopyProtocols(
    const NetworkServiceRef& service)
{
    const detail::ServiceData* s = readService(service);
    if (!s) {
        detail::setError(kStatusInvalidArgument);
        return std::nullopt;
    }
    std::vector<NetworkProtocolRef> protocols;
    // Makes a fresh handle for each protocol, in stored order, on every call.
    for (const detail::ProtocolData& p : s->protocols)
        protocols.push_back(protocolHandle(service, p.type));
    return protocols;
}

bool networkServiceAddProtocolType(const NetworkServiceRef& service, const QString& protocolType)
{
    const detail::ServiceData* s = readService(service);
    // An empty protocol type is refused, and a repeated one gives kStatusKeyExists. The new
    // protocol has no configuration until one is set, unlike those added by the defaults.
    if (!s || protocolType.isEmpty())
        return refuse(kStatusInvalidArgument);
    if (findProtocol(*s, protocolType))
        return refuse(kStatusKeyExists);
    detail::ProtocolData p;
    p.type = protocolType;
    service->prefs->mutableService(service->id)->protocols.append(p);
    return succeed();
}

// ---- Protocols --------------------------------------------------------------------------

std::optional<QString> networkProtocolGetProtocolType(const NetworkProtocolRef& protocol)
{
    if (!readProtocol(protocol))
        return std::nullopt;
    return protocol->type;
}

std::optional<QVariantMap> networkProtocolGetConfiguration(const NetworkProtocolRef& protocol)
{
    // Returns absent both for a stale handle and for a protocol with no configuration.
    const detail::ProtocolData* p = readProtocol(protocol);
    if (!p || !p->configuration)
        return std::nullopt;
    return p->configuration->toVariantMap();
}

bool networkProtocolSetConfiguration(
    const NetworkProtocolRef& protocol, const std::optional<QVariantMap>& configuration)
{
    detail::ProtocolData* p = mutableProtocol(protocol);
    if (!p)
        return refuse(kStatusInvalidArgument);
    // Passing std::nullopt clears the configuration, leaving the protocol in place.
    if (configuration)
        p->configuration = QJsonObject::fromVariantMap(*configuration);
    else
        p->configuration.reset();
    return succeed();
}

bool networkProtocolGetEnabled(const NetworkProtocolRef& protocol)
{
    // Returns false both for a stale handle and for a disabled protocol; error() does not tell
    // them apart here.
    const detail::ProtocolData* p = readProtocol(protocol);
    return p && p->enabled;
}

bool networkProtocolSetEnabled(const NetworkProtocolRef& protocol, bool enabled)
{
    detail::ProtocolData* p = mutableProtocol(protocol);
    if (!p)
        return refuse(kStatusInvalidArgument);
    p->enabled = enabled;
    return succeed();
}

} // namespace platform
