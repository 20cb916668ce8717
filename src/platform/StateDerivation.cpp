// The emulated configuration daemon: what the running system holds, given the committed
// preferences and the hardware.

#include "HardwareData.h"
#include "NetworkPreferences.h"

#include <QJsonArray>

namespace platform::detail
{

namespace
{

// The interfaces that exist, in the order found, with each one's link state; names and active hold
// the same entries.
struct Links {
    QJsonArray names;
    QHash<QString, bool> active; // existing interface -> link up
};

Links existingInterfaces(const PreferencesData& prefs, const HardwareData& hardware)
{
    Links links;
    for (const HardwareInterfaceFacts& f : hardware.interfaces) {
        // Detached hardware is left out, and a repeated BSD name keeps its first entry.
        if (!f.attached || links.active.contains(f.bsdName))
            continue;
        links.names.append(f.bsdName);
        links.active.insert(f.bsdName, f.linkUp);
    }
    // A VLAN exists while its parent is attached; its link is the parent's.
    for (const VLANData& v : prefs.vlans) {
        const HardwareInterfaceFacts* parent = hardware.find(v.physical);
        // A VLAN is left out if its parent is missing or detached, or if its name is already
        // taken.
        if (!parent || !parent->attached || links.active.contains(v.bsdName))
            continue;
        links.names.append(v.bsdName);
        links.active.insert(v.bsdName, parent->linkUp);
    }
    return links;
}

QString quad(int a, int b, int c, int d)
{
    return QString::number(a) + QLatin1Char('.') + QString::number(b) + QLatin1Char('.')
        + QString::number(c) + QLatin1Char('.') + QString::number(d);
}

QJsonObject addressValue(
    const QString& address, const QString& mask, const std::optional<QString>& router)
{
    QJsonObject o{
        {kPropNetIPv4Addresses, QJsonArray{address}}, {kPropNetIPv4SubnetMasks, QJsonArray{mask}}};
    if (router)
        o.insert(kPropNetIPv4Router, *router);
    return o;
}

QJsonObject selfAssigned(const QString& serviceID)
{
    const quint32 h = stableHash(serviceID);
    return addressValue(quad(169, 254, int(1 + h % 254), int(1 + (h >> 8) % 254)),
        QStringLiteral("255.255.0.0"), std::nullopt);
}

// A lease from the DHCP server of a link (tag 0) or of one VLAN tag on it.
QJsonObject lease(const QString& link, int tag, const QString& serviceID)
{
    // The host octet is 10..249, taken from the service ID. On an untagged link the third octet is
    // 1..250, taken from the link name, giving 192.168.c.host.
    const int host = int(10 + stableHash(serviceID) % 240);
    int a = 192, b = 168, c = int(1 + stableHash(link) % 250);
    // A tagged VLAN splits its tag across the second and third octets. Tag 300 gives b = 1 and c =
    // 44, so the address is 10.1.44.host with router 10.1.44.1.
    if (tag > 0) {
        a = 10;
        b = tag >> 8;
        c = tag & 0xff;
    }
    return addressValue(quad(a, b, c, host), QStringLiteral("255.255.255.0"), quad(a, b, c, 1));
}

bool dhcpAnswers(const PreferencesData& prefs, const HardwareData& hardware, const QString& bsd,
    QString* link, int* tag)
{
    // A name that is a VLAN is checked first. Link and tag are filled in even when the answer is
    // false.
    if (const VLANData* v = prefs.vlan(bsd)) {
        const HardwareInterfaceFacts* parent = hardware.find(v->physical);
        *link = v->physical;
        *tag = v->tag;
        return parent && parent->dhcpTags.contains(v->tag);
    }
    const HardwareInterfaceFacts* f = hardware.find(bsd);
    *link = bsd;
    *tag = 0;
    return f && f->dhcpOnLink;
}

std::optional<QJsonObject> serviceAddress(const PreferencesData& prefs,
    const HardwareData& hardware, const Links& links, const ServiceData& s)
{
    // Nothing is derived for a disabled service, one without an interface, or one whose interface
    // is absent or down; value defaults to false for an absent interface.
    if (!s.enabled || !s.interfaceBSD || !links.active.value(*s.interfaceBSD, false))
        return std::nullopt;
    const ProtocolData* ipv4 = nullptr;
    // There is no break, so if several IPv4 protocols exist, the last one counts.
    for (const ProtocolData& p : s.protocols)
        if (p.type == kNetworkProtocolTypeIPv4)
            ipv4 = &p;
    if (!ipv4 || !ipv4->enabled || !ipv4->configuration)
        return std::nullopt;
    const QJsonObject config = ipv4->configuration->object();
    const QString method = config.value(kPropNetIPv4ConfigMethod).toString();
    if (method == kValNetIPv4ConfigMethodManual) {
        const QJsonArray addresses = config.value(kPropNetIPv4Addresses).toArray();
        // Manual addresses are copied as configured; masks and router are copied only when they
        // have the right JSON type.
        if (addresses.isEmpty() || !addresses.at(0).isString())
            return std::nullopt;
        QJsonObject o{{kPropNetIPv4Addresses, addresses}};
        if (config.value(kPropNetIPv4SubnetMasks).isArray())
            o.insert(kPropNetIPv4SubnetMasks, config.value(kPropNetIPv4SubnetMasks));
        if (config.value(kPropNetIPv4Router).isString())
            o.insert(kPropNetIPv4Router, config.value(kPropNetIPv4Router));
        return o;
    }
    if (method == kValNetIPv4ConfigMethodDHCP || method == kValNetIPv4ConfigMethodBOOTP
        || method == kValNetIPv4ConfigMethodINFORM) {
        QString link;
        int tag = 0;
        // DHCP, BOOTP and INFORM share one rule: a lease when the link or VLAN tag answers,
        // otherwise a self-assigned address.
        if (dhcpAnswers(prefs, hardware, *s.interfaceBSD, &link, &tag))
            return lease(link, tag, s.id);
        return selfAssigned(s.id);
    }
    if (method == kValNetIPv4ConfigMethodLinkLocal)
        return selfAssigned(s.id);
    return std::nullopt;
}

} // namespace

QJsonObject deriveState(const PreferencesData& prefs, const HardwareData& hardware)
{
    const Links links = existingInterfaces(prefs, hardware);
    QJsonObject state;
    state.insert(QStringLiteral("State:/Network/Interface"),
        QJsonObject{{QStringLiteral("Interfaces"), links.names}});
    // Every existing interface gets a Link key with its Active flag, even when no service uses it.
    for (const QJsonValue& name : links.names) {
        const QString bsd = name.toString();
        state.insert(QStringLiteral("State:/Network/Interface/") + bsd + QStringLiteral("/Link"),
            QJsonObject{{QStringLiteral("Active"), links.active.value(bsd)}});
    }
    // Only the current set's services are active.
    const SetData* current = prefs.currentSetID ? prefs.set(*prefs.currentSetID) : nullptr;
    if (!current)
        return state;
    for (const QString& id : current->services) {
        const auto it = prefs.services.constFind(id);
        if (it == prefs.services.constEnd())
            continue;
        // Services that yield no address get no IPv4 key at all.
        if (auto address = serviceAddress(prefs, hardware, links, *it))
            state.insert(
                QStringLiteral("State:/Network/Service/") + id + QStringLiteral("/IPv4"), *address);
    }
    return state;
}

} // namespace platform::detail
