#pragma once
// The emulated network-configuration layer of the Mac: preferences sessions on sets,
// services, protocols, interfaces and VLAN interfaces, and authorization. The dynamic store
// (DynamicStore.h) and interface existence (InterfaceIndex.h) stand in headers of their own, so
// that a reader of the running system needs nothing of the preferences. Each call mirrors the
// platform call of the same meaning; handles are shared pointers that stay valid for as long as
// their session lives.
//
// Values travel as Qt variants: dictionaries are QVariantMap, arrays QVariantList, texts
// QString, numbers int/qlonglong/double, flags bool. An absent value is std::nullopt, a null
// handle, or an invalid QVariant. Calls that can be refused return false (or a null handle);
// the reason is then in error() / errorString().

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace platform
{

// Protocol types, interface types and configuration keys.
inline const QString kNetworkProtocolTypeIPv4 = QStringLiteral("IPv4");
inline const QString kNetworkProtocolTypeIPv6 = QStringLiteral("IPv6");
inline const QString kNetworkProtocolTypeDNS = QStringLiteral("DNS");

inline const QString kNetworkInterfaceTypeEthernet = QStringLiteral("Ethernet");
inline const QString kNetworkInterfaceTypeIEEE80211 = QStringLiteral("IEEE80211");
inline const QString kNetworkInterfaceTypeVLAN = QStringLiteral("VLAN");

inline const QString kPropNetIPv4ConfigMethod = QStringLiteral("ConfigMethod");
inline const QString kPropNetIPv4Addresses = QStringLiteral("Addresses");
inline const QString kPropNetIPv4SubnetMasks = QStringLiteral("SubnetMasks");
inline const QString kPropNetIPv4Router = QStringLiteral("Router");
inline const QString kValNetIPv4ConfigMethodDHCP = QStringLiteral("DHCP");
inline const QString kValNetIPv4ConfigMethodManual = QStringLiteral("Manual");
inline const QString kValNetIPv4ConfigMethodLinkLocal = QStringLiteral("LinkLocal");
inline const QString kValNetIPv4ConfigMethodBOOTP = QStringLiteral("BOOTP");
inline const QString kValNetIPv4ConfigMethodINFORM = QStringLiteral("INFORM");

inline const QString kPropNetIPv6ConfigMethod = QStringLiteral("ConfigMethod");
inline const QString kValNetIPv6ConfigMethodAutomatic = QStringLiteral("Automatic");
inline const QString kValNetIPv6ConfigMethodLinkLocal = QStringLiteral("LinkLocal");
inline const QString kValNetIPv6ConfigMethodManual = QStringLiteral("Manual");

inline const QString kPropNetDNSServerAddresses = QStringLiteral("ServerAddresses");
inline const QString kPropNetDNSSearchDomains = QStringLiteral("SearchDomains");

inline const QString kPropNetEthernetMTU = QStringLiteral("MTU");
inline const QString kPropNetEthernetMediaSubType = QStringLiteral("MediaSubType");
inline const QString kPropNetEthernetMediaOptions = QStringLiteral("MediaOptions");

// Error codes of the preferences layer (error()).
enum ErrorCode : int {
    kStatusOK = 0,
    kStatusFailed = 1001,
    kStatusInvalidArgument = 1002,
    kStatusAccessError = 1003,
    kStatusNoKey = 1004,
    kStatusKeyExists = 1005,
    kStatusLocked = 1006,
    kStatusNeedLock = 1007,
    kStatusStale = 3005,
    kStatusNoPrefsSession = 3001,
};

// The code of the last refused call on this thread, and its text.
int error();
QString errorString(int code);

// ---- Authorization ----------------------------------------------------------------------

class AuthorizationObject;
using AuthorizationRef = std::shared_ptr<AuthorizationObject>;

enum AuthorizationStatus : int {
    errAuthorizationSuccess = 0,
    errAuthorizationDenied = -60005,
    errAuthorizationCanceled = -60006,
    errAuthorizationInternal = -60008,
};

enum AuthorizationFlags : unsigned {
    kAuthorizationFlagDefaults = 0,
    kAuthorizationFlagInteractionAllowed = 1u << 0,
    kAuthorizationFlagExtendRights = 1u << 1,
    kAuthorizationFlagPartialRights = 1u << 2,
    kAuthorizationFlagDestroyRights = 1u << 3,
    kAuthorizationFlagPreAuthorize = 1u << 4,
};

// Creates an authorization; `rights` may be empty. On success *out holds it (it may
// stay null even on a zero status, which callers must treat as a failure).
int authorizationCreate(const QStringList& rights, unsigned flags, AuthorizationRef* out);
// Asks for the named rights. The answer comes from the emulated machine.
int authorizationCopyRights(
    const AuthorizationRef& authorization, const QStringList& rights, unsigned flags);
int authorizationFree(const AuthorizationRef& authorization, unsigned flags);

// ---- Preferences sessions ---------------------------------------------------------------

class PreferencesObject;
class NetworkSetObject;
class NetworkServiceObject;
class NetworkProtocolObject;
class NetworkInterfaceObject;
using PreferencesRef = std::shared_ptr<PreferencesObject>;
using NetworkSetRef = std::shared_ptr<NetworkSetObject>;
using NetworkServiceRef = std::shared_ptr<NetworkServiceObject>;
using NetworkProtocolRef = std::shared_ptr<NetworkProtocolObject>;
using NetworkInterfaceRef = std::shared_ptr<NetworkInterfaceObject>;

// A read-only session on the system's preferences, or on the file `prefsFile` when given.
// Null when the preferences cannot be read (error() tells why).
PreferencesRef preferencesCreate(const QString& name, const QString& prefsFile = {});
// A session that may commit: needs an authorization that holds the network right.
PreferencesRef preferencesCreateWithAuthorization(
    const QString& name, const QString& prefsFile, const AuthorizationRef& authorization);
// Writes the session's staged changes. Refused for a read-only session, for a session
// older than the stored preferences (kStatusStale), or on an injected commit fault.
bool preferencesCommitChanges(const PreferencesRef& prefs);
// Brings the running system in line with the committed preferences.
bool preferencesApplyChanges(const PreferencesRef& prefs);
// A number that changes with every change staged in the session (0 without a session), so
// that a caller may keep what it read from the session while the number stays the same.
quint64 preferencesRevision(const PreferencesRef& prefs);

// ---- Sets (Locations) -------------------------------------------------------------------

std::optional<std::vector<NetworkSetRef>> networkSetCopyAll(const PreferencesRef& prefs);
NetworkSetRef networkSetCopyCurrent(const PreferencesRef& prefs);
NetworkSetRef networkSetCreate(const PreferencesRef& prefs);
bool networkSetRemove(const NetworkSetRef& set);
bool networkSetSetCurrent(const NetworkSetRef& set);
std::optional<QString> networkSetGetSetID(const NetworkSetRef& set);
std::optional<QString> networkSetGetName(const NetworkSetRef& set);
bool networkSetSetName(const NetworkSetRef& set, const QString& name);
std::optional<std::vector<NetworkServiceRef>> networkSetCopyServices(const NetworkSetRef& set);
bool networkSetAddService(const NetworkSetRef& set, const NetworkServiceRef& service);
bool networkSetRemoveService(const NetworkSetRef& set, const NetworkServiceRef& service);
// The stored order: normally a list of service-ID texts; absent when the set has none.
std::optional<QVariantList> networkSetGetServiceOrder(const NetworkSetRef& set);
bool networkSetSetServiceOrder(const NetworkSetRef& set, const QVariantList& order);

// ---- Services ---------------------------------------------------------------------------

// A new service on `interface`, with a fresh unique ID, not yet in any set, with no protocols.
NetworkServiceRef networkServiceCreate(
    const PreferencesRef& prefs, const NetworkInterfaceRef& interface);
// Adds the default protocols (IPv4 DHCP, IPv6 automatic, DNS empty); refused when the
// interface cannot host a service.
bool networkServiceEstablishDefaultConfiguration(const NetworkServiceRef& service);
// Removes the service from the preferences and from every set.
bool networkServiceRemove(const NetworkServiceRef& service);
std::optional<QString> networkServiceGetServiceID(const NetworkServiceRef& service);
std::optional<QString> networkServiceGetName(const NetworkServiceRef& service);
bool networkServiceSetName(const NetworkServiceRef& service, const QString& name);
bool networkServiceGetEnabled(const NetworkServiceRef& service);
bool networkServiceSetEnabled(const NetworkServiceRef& service, bool enabled);
// The service's interface, carrying the service's own interface configuration. Null for a
// service without an interface (a VPN).
NetworkInterfaceRef networkServiceGetInterface(const NetworkServiceRef& service);
NetworkProtocolRef networkServiceCopyProtocol(
    const NetworkServiceRef& service, const QString& protocolType);
std::optional<std::vector<NetworkProtocolRef>> networkServiceCopyProtocols(
    const NetworkServiceRef& service);
bool networkServiceAddProtocolType(const NetworkServiceRef& service, const QString& protocolType);

// ---- Protocols --------------------------------------------------------------------------

std::optional<QString> networkProtocolGetProtocolType(const NetworkProtocolRef& protocol);
std::optional<QVariantMap> networkProtocolGetConfiguration(const NetworkProtocolRef& protocol);
// std::nullopt removes the configuration.
bool networkProtocolSetConfiguration(
    const NetworkProtocolRef& protocol, const std::optional<QVariantMap>& configuration);
bool networkProtocolGetEnabled(const NetworkProtocolRef& protocol);
bool networkProtocolSetEnabled(const NetworkProtocolRef& protocol, bool enabled);

// ---- Interfaces -------------------------------------------------------------------------

// Every interface of the running system: the attached adapters, then the committed VLANs
// whose parent is attached. (vlanInterfaceCopyAvailablePhysicalInterfaces() also lists the
// VLAN-capable adapters that are unplugged now.)
std::optional<std::vector<NetworkInterfaceRef>> networkInterfaceCopyAll();
std::optional<QString> networkInterfaceGetBSDName(const NetworkInterfaceRef& interface);
std::optional<QString> networkInterfaceGetInterfaceType(const NetworkInterfaceRef& interface);
std::optional<QString> networkInterfaceGetLocalizedDisplayName(
    const NetworkInterfaceRef& interface);
// The per-service interface configuration (hardware settings); absent for an interface not
// obtained from a service, or when none is stored.
std::optional<QVariantMap> networkInterfaceGetConfiguration(const NetworkInterfaceRef& interface);
bool networkInterfaceSetConfiguration(
    const NetworkInterfaceRef& interface, const std::optional<QVariantMap>& configuration);
// Driver facts of the attached interface.
bool networkInterfaceCopyMTU(
    const NetworkInterfaceRef& interface, int* current, int* minimum, int* maximum);
// Media options: `current` and `active` become dictionaries (kPropNetEthernetMediaSubType,
// kPropNetEthernetMediaOptions), `available` a list of such dictionaries. Pass nullptr to skip.
bool networkInterfaceCopyMediaOptions(const NetworkInterfaceRef& interface, QVariant* current,
    QVariant* active, QVariant* available, bool filter);
// From the `available` list above: the subtypes (list of texts), and for one subtype the
// lists of options it offers (list of lists of texts). Invalid when `available` is not a list.
QVariant networkInterfaceCopyMediaSubTypes(const QVariant& available);
QVariant networkInterfaceCopyMediaSubTypeOptions(const QVariant& available, const QString& subtype);

// ---- VLAN interfaces --------------------------------------------------------------------

std::optional<std::vector<NetworkInterfaceRef>> vlanInterfaceCopyAll(const PreferencesRef& prefs);
std::optional<std::vector<NetworkInterfaceRef>> vlanInterfaceCopyAvailablePhysicalInterfaces();
// A new VLAN interface (lowest free vlanN) on `physical` with `tag` (a whole number).
// Null when the tag is already used on that device or the device cannot carry a VLAN.
NetworkInterfaceRef vlanInterfaceCreate(
    const PreferencesRef& prefs, const NetworkInterfaceRef& physical, const QVariant& tag);
bool vlanInterfaceRemove(const NetworkInterfaceRef& vlan);
NetworkInterfaceRef vlanInterfaceGetPhysicalInterface(const NetworkInterfaceRef& vlan);
QVariant vlanInterfaceGetTag(const NetworkInterfaceRef& vlan);
bool vlanInterfaceSetPhysicalInterfaceAndTag(
    const NetworkInterfaceRef& vlan, const NetworkInterfaceRef& physical, const QVariant& tag);
bool vlanInterfaceSetLocalizedDisplayName(const NetworkInterfaceRef& vlan, const QString& name);

} // namespace platform
