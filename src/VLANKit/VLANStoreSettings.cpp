// Writers of a service's IPv4, IPv6, DNS and on/off settings. They stage and never commit.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

namespace
{

// The error when no service sits on a VLAN's BSD name.
VLANError noVLANService(qint64 tag, const QString& bsdName)
{
    return storeerr::failed(QStringLiteral("No network service found for VLAN ")
        % QString::number(tag) % QStringLiteral(" (") % storeerr::named(bsdName)
        % QStringLiteral(")."));
}

// The IPv4 keys this writer sets or takes away; any other key of the stored configuration
// (another tool's) stays as it is.
const QStringList ownIPv4Keys{
    kPropNetIPv4ConfigMethod, kPropNetIPv4Addresses, kPropNetIPv4SubnetMasks, kPropNetIPv4Router};

// The stored configuration with `ip` written over it; empty for off and unknown, which take
// the configuration away altogether.
QVariantMap ipv4Configuration(const IPConfig& ip, QVariantMap config)
{
    // The keys this writer owns are removed first. Going from manual to DHCP therefore drops the
    // old addresses, masks and router, while keys of other tools stay.
    for (const QString& key : ownIPv4Keys)
        config.remove(key);
    switch (ip.mode) {
    case IPMode::dhcp:
        config.insert(kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodDHCP);
        break;
    case IPMode::manual:
        // The further addresses and masks follow the first, as they were stored.
        config.insert(kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodManual);
        config.insert(kPropNetIPv4Addresses,
            variantList(
                QStringList{ip.address.value_or(QStringLiteral("0.0.0.0"))} + ip.moreAddresses));
        config.insert(kPropNetIPv4SubnetMasks,
            variantList(QStringList{ip.subnetMask.value_or(kDefaultSubnetMask.toString())}
                + ip.moreSubnetMasks));
        // An empty or missing router leaves no router key at all.
        if (ip.router && !ip.router->isEmpty())
            config.insert(kPropNetIPv4Router, *ip.router);
        break;
    case IPMode::linkLocal:
        config.insert(kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodLinkLocal);
        break;
    case IPMode::off:
    case IPMode::unknown:
        // The empty map tells applyIP to write no configuration at all.
        return {};
    }
    return config;
}

// The texts after the first of a stored list, as the reading takes them.
QStringList storedAfterFirst(const QVariantMap& config, const QString& key)
{
    // Takes the tail the same way the reading's textsAfterFirst does, so an unchanged tail
    // compares equal.
    return textList(config.value(key)).value_or(QStringList()).mid(1);
}

// The texts applyIP writes: the manual address, mask and router, further addresses and
// masks other than the ones stored, and the DNS servers. Those kept as they were are not
// looked at again: they are not the app's to mend.
void requireWritableIP(const IPConfig& ip, const QVariantMap& stored)
{
    using TextRules::Setting;
    // Address, mask and router texts are checked only in manual mode, since no other mode writes
    // them. DNS servers are checked in every mode.
    if (ip.mode == IPMode::manual) {
        if (ip.address)
            storeerr::requireWritableSetting(Setting::address, *ip.address);
        if (ip.subnetMask)
            storeerr::requireWritableSetting(Setting::subnetMask, *ip.subnetMask);
        if (ip.router)
            storeerr::requireWritableSetting(Setting::router, *ip.router);
        if (ip.moreAddresses != storedAfterFirst(stored, kPropNetIPv4Addresses))
            storeerr::requireWritableSettings(Setting::address, ip.moreAddresses);
        if (ip.moreSubnetMasks != storedAfterFirst(stored, kPropNetIPv4SubnetMasks))
            storeerr::requireWritableSettings(Setting::subnetMask, ip.moreSubnetMasks);
    }
    storeerr::requireWritableSettings(Setting::dnsServer, ip.dns);
}

// The protocol of a type, added first when the service has none.
NetworkProtocolRef protocolAdding(const NetworkServiceRef& service, const QString& type)
{
    if (!networkServiceCopyProtocol(service, type))
        networkServiceAddProtocolType(service, type);
    return networkServiceCopyProtocol(service, type);
}

} // namespace

// The stored configuration is read so that keys of other tools survive and the further addresses
// can be compared. Validation runs before the missing-protocol check and before any write, so a
// rejected text stages nothing.
void VLANStore::applyIP(const IPConfig& ip, const NetworkServiceRef& service)
{
    const NetworkProtocolRef protocol
        = networkServiceCopyProtocol(service, kNetworkProtocolTypeIPv4);
    const QVariantMap stored = protocol
        ? networkProtocolGetConfiguration(protocol).value_or(QVariantMap())
        : QVariantMap();
    requireWritableIP(ip, stored);
    if (!protocol)
        throw storeerr::failed(QStringLiteral("Service has no IPv4 protocol."));
    const QVariantMap config = ipv4Configuration(ip, stored);
    const std::optional<QVariantMap> written
        = config.isEmpty() ? std::nullopt : std::optional<QVariantMap>(config);
    // An empty configuration is written as none, which takes the IPv4 configuration away for off
    // and unknown.
    if (!networkProtocolSetConfiguration(protocol, written))
        throw storeerr::failed(QStringLiteral("Could not set the IPv4 configuration."));
    // An empty DNS list leaves the stored servers as they are, and the search domains are never
    // touched here. writeDNS's result is not checked on this path.
    if (!ip.dns.isEmpty())
        writeDNS(ip.dns, std::nullopt, service);
}

bool VLANStore::writeDNS(const std::optional<QStringList>& servers,
    const std::optional<QStringList>& searchDomains, const NetworkServiceRef& service)
{
    storeerr::requireWritableSettings(
        TextRules::Setting::dnsServer, servers.value_or(QStringList()));
    storeerr::requireWritableSettings(
        TextRules::Setting::searchDomain, searchDomains.value_or(QStringList()));
    // A service without a DNS protocol gets one added first.
    const NetworkProtocolRef protocol = protocolAdding(service, kNetworkProtocolTypeDNS);
    if (!protocol)
        return false;
    QVariantMap config = networkProtocolGetConfiguration(protocol).value_or(QVariantMap());
    const auto put = [&config](const QString& key, const std::optional<QStringList>& list) {
        if (!list)
            return;
        if (list->isEmpty())
            config.remove(key);
        else
            config.insert(key, variantList(*list));
    };
    put(kPropNetDNSServerAddresses, servers);
    put(kPropNetDNSSearchDomains, searchDomains);
    return networkProtocolSetConfiguration(protocol, config);
}

void VLANStore::setIPForVLANTag(const IPConfig& ip, qint64 tag, const QString& bsd)
{
    // The service is found by the VLAN's BSD name; the tag only names the VLAN in the error.
    const NetworkServiceRef service = findService(bsd);
    if (!service)
        throw noVLANService(tag, bsd);
    applyIP(ip, service);
}

void VLANStore::setEnabledForVLANTag(bool enabled, qint64 tag, const QString& bsd)
{
    const NetworkServiceRef service = findService(bsd);
    if (!service)
        throw noVLANService(tag, bsd);
    if (!networkServiceSetEnabled(service, enabled)) {
        throw storeerr::failed(QStringLiteral("Could not change enabled state for VLAN tag ")
            % QString::number(tag) % QLatin1Char('.'));
    }
}

void VLANStore::setIP(const IPConfig& ip, const QString& serviceID, const QString& name)
{
    // Here the service is found by ID, and `name` is used for the error when none is found.
    applyIP(ip, requireService(serviceID, name));
}

void VLANStore::setEnabled(bool enabled, const QString& serviceID, const QString& name)
{
    const NetworkServiceRef service = requireService(serviceID, name);
    if (!networkServiceSetEnabled(service, enabled)) {
        throw storeerr::failed(QStringLiteral("Could not turn ") % storeerr::named(name)
            % (enabled ? QStringLiteral(" on.") : QStringLiteral(" off.")));
    }
}

void VLANStore::setIPv6(IPv6Mode mode, const QString& serviceID, const QString& name)
{
    const NetworkServiceRef service = requireService(serviceID, name);
    // The IPv6 protocol is added when missing before the mode is looked at, so for manual and
    // unknown it is added and then the call throws.
    const NetworkProtocolRef protocol = protocolAdding(service, kNetworkProtocolTypeIPv6);
    if (!protocol)
        throw storeerr::failed(
            storeerr::named(name) % QStringLiteral(" has no IPv6 settings to change."));
    switch (mode) {
    case IPv6Mode::automatic:
    case IPv6Mode::linkLocal: {
        const QString method = mode == IPv6Mode::automatic ? kValNetIPv6ConfigMethodAutomatic
                                                           : kValNetIPv6ConfigMethodLinkLocal;
        // Automatic and link-local replace the whole stored configuration with just the method,
        // then enable the protocol.
        const QVariantMap config{{kPropNetIPv6ConfigMethod, method}};
        if (!networkProtocolSetConfiguration(protocol, config)
            || !networkProtocolSetEnabled(protocol, true)) {
            throw storeerr::failed(QStringLiteral("Could not set IPv6 on ") % storeerr::named(name)
                % QLatin1Char('.'));
        }
        return;
    }
    case IPv6Mode::off:
        // Off only disables the protocol and keeps its configuration; readIPv6 reads a disabled
        // protocol as off.
        if (!networkProtocolSetEnabled(protocol, false)) {
            throw storeerr::failed(QStringLiteral("Could not turn IPv6 off on ")
                % storeerr::named(name) % QLatin1Char('.'));
        }
        return;
    case IPv6Mode::manual:
    case IPv6Mode::unknown:
        break;
    }
    // Reached only for manual and unknown, which this writer does not set.
    throw storeerr::failed(QStringLiteral("IPv6 on ") % storeerr::named(name)
        % QStringLiteral(" can be set to Automatic, Link-local only or Off."));
}

void VLANStore::setDNS(const QStringList& servers, const QStringList& searchDomains,
    const QString& serviceID, const QString& name)
{
    const NetworkServiceRef service = requireService(serviceID, name);
    // Both lists are always given here, so an empty list clears its key, unlike in applyIP, which
    // leaves the DNS settings alone when its list is empty.
    if (!writeDNS(servers, searchDomains, service)) {
        throw storeerr::failed(QStringLiteral("Could not set the DNS settings on ")
            % storeerr::named(name) % QLatin1Char('.'));
    }
}
