// The sample machine seeded into an empty system root.

#include "HardwareData.h"
#include "NetworkPreferences.h"

#include <QFile>
#include <QJsonArray>
#include <QSysInfo>
#include <QUuid>

namespace platform::detail
{

namespace
{

// Lists each media subtype with the option sets it accepts. Autoselect has a single empty option
// set; 10baseT/UTP and 100baseTX each take half or full duplex. Gigabit adds 1000baseT, with full
// duplex alone or with flow control.
QList<MediaChoice> ethernetMedia(bool gigabit)
{
    const QList<QStringList> both{{QStringLiteral("half-duplex")}, {QStringLiteral("full-duplex")}};
    QList<MediaChoice> media{{QStringLiteral("autoselect"), {{}}},
        {QStringLiteral("10baseT/UTP"), both}, {QStringLiteral("100baseTX"), both}};
    if (gigabit)
        media.append({QStringLiteral("1000baseT"),
            {{QStringLiteral("full-duplex")},
                {QStringLiteral("full-duplex"), QStringLiteral("flow-control")}}});
    return media;
}

// Facts for a wired port: MTU 1500 within 1280..maxMTU, the gigabit media list, and 1000baseT full
// duplex as the active medium. Callers override fields afterwards, as en7 does to look unplugged.
HardwareInterfaceFacts ethernet(const QString& bsd, const QString& name, int maxMTU)
{
    HardwareInterfaceFacts f;
    f.bsdName = bsd;
    f.type = kNetworkInterfaceTypeEthernet;
    f.displayName = name;
    f.mtuCurrent = 1500;
    f.mtuMinimum = 1280;
    f.mtuMaximum = maxMTU;
    f.media = ethernetMedia(true);
    f.activeSubType = QStringLiteral("1000baseT");
    f.activeOptions = {QStringLiteral("full-duplex")};
    return f;
}

ProtocolData protocol(const QString& type, const std::optional<QJsonObject>& config)
{
    ProtocolData p;
    p.type = type;
    p.configuration = config;
    return p;
}

// Builds a new, dirty service under a fresh ID. With an interface it gets IPv4 by DHCP, automatic
// IPv6 and an empty DNS configuration. Without one it gets an IPv4 protocol with no configuration
// plus DNS, so state derivation gives it no address.
ServiceData service(const QString& name, const HardwareInterfaceFacts* iface)
{
    ServiceData s;
    s.id = freshID();
    s.name = name;
    s.dirty = true;
    if (iface) {
        s.interfaceBSD = iface->bsdName;
        s.interfaceType = iface->type;
        s.protocols = {protocol(kNetworkProtocolTypeIPv4,
                           QJsonObject{{kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodDHCP}}),
            protocol(kNetworkProtocolTypeIPv6,
                QJsonObject{{kPropNetIPv6ConfigMethod, kValNetIPv6ConfigMethodAutomatic}}),
            protocol(kNetworkProtocolTypeDNS, QJsonObject{})};
    } else {
        s.protocols = {protocol(kNetworkProtocolTypeIPv4, std::nullopt),
            protocol(kNetworkProtocolTypeDNS, QJsonObject{})};
    }
    return s;
}

} // namespace

MachineFacts hostMachineFacts()
{
    MachineFacts facts;
    facts.hostName = QSysInfo::machineHostName();
    facts.computerName = facts.hostName;
    QFile file(QStringLiteral("/etc/machine-id"));
    QString id;
    if (file.open(QIODevice::ReadOnly))
        id = QString::fromLatin1(file.readAll().trimmed());
    // A readable /etc/machine-id of exactly 32 hex digits becomes an uppercase UUID in 8-4-4-4-12
    // groups. For example, 0123456789abcdef0123456789abcdef gives
    // 01234567-89AB-CDEF-0123-456789ABCDEF. A missing, unreadable or malformed file falls back to
    // freshID().
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    if (hex32.match(id).hasMatch()) {
        id = id.toUpper();
        facts.platformUUID = id.left(8) + QLatin1Char('-') + id.mid(8, 4) + QLatin1Char('-')
            + id.mid(12, 4) + QLatin1Char('-') + id.mid(16, 4) + QLatin1Char('-') + id.mid(20);
    } else {
        facts.platformUUID = freshID();
    }
    return facts;
}

HardwareData sampleHardware()
{
    HardwareData data;
    data.machine = hostMachineFacts();
    // en0 allows jumbo frames up to 9000, and like en1 gets a DHCP answer on its untagged link.
    HardwareInterfaceFacts en0 = ethernet(QStringLiteral("en0"), QStringLiteral("Ethernet"), 9000);
    en0.dhcpOnLink = true;
    en0.internet = true;
    HardwareInterfaceFacts en1;
    en1.bsdName = QStringLiteral("en1");
    en1.type = kNetworkInterfaceTypeIEEE80211;
    en1.displayName = QStringLiteral("Wi-Fi");
    en1.canCarryVLAN = false;
    en1.dhcpOnLink = true;
    en1.internet = true;
    en1.mtuCurrent = 1500;
    en1.mtuMinimum = 1280;
    en1.mtuMaximum = 1500;
    const QString usbName = QStringLiteral("USB 10/100/1000 LAN");
    HardwareInterfaceFacts en5 = ethernet(QStringLiteral("en5"), usbName, 1500);
    // DHCP on en5 answers VLANs tagged 10 or 20.
    en5.dhcpTags = {10, 20};
    HardwareInterfaceFacts en7 = ethernet(QStringLiteral("en7"), usbName, 1500);
    // en7 looks unplugged: its link is down and it has no active medium or options.
    en7.linkUp = false;
    en7.activeSubType.reset();
    en7.activeOptions.clear();
    data.interfaces = {en0, en1, en5, en7};
    data.reindex();
    return data;
}

PreferencesData samplePreferences(const HardwareData& hardware)
{
    PreferencesData prefs;
    SetData set;
    set.id = freshID();
    set.name = QStringLiteral("Automatic");
    set.dirty = true;
    const QList<std::pair<QString, QString>> services{
        {QStringLiteral("en0"), QStringLiteral("Ethernet")},
        {QStringLiteral("en1"), QStringLiteral("Wi-Fi")},
        {QStringLiteral("en5"), QStringLiteral("DOCK")},
        {QStringLiteral("en7"), QStringLiteral("USB 10/100/1000 LAN")},
        {QString(), QStringLiteral("VPN")}};
    QJsonArray order;
    for (const auto& [bsd, name] : services) {
        // The VPN entry has no BSD name, so it is built without an interface.
        ServiceData s = service(name, bsd.isEmpty() ? nullptr : hardware.find(bsd));
        // Each service ID goes into the set's list, its member set, its order and the global
        // sequence, so all four follow the same order.
        set.services.append(s.id);
        set.members.insert(s.id);
        order.append(s.id);
        prefs.serviceSequence.append(s.id);
        // The ID is copied first because s is moved into the table on the next line.
        const QString id = s.id;
        prefs.services.insert(id, std::move(s));
    }
    set.serviceOrder = order.toVariantList();
    prefs.currentSetID = set.id;
    prefs.sets.push_back(std::move(set));
    return prefs;
}

} // namespace platform::detail
