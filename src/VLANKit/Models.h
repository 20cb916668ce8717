#pragma once
// The value records of the network picture and the two IP configuration methods. Plain
// copyable values: a copy never changes when the configuration changes.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// ---- Modes ------------------------------------------------------------------------------

// The IPv4 configuration method; stored as its raw value.
enum class IPMode { dhcp, manual, linkLocal, off, unknown };

QString rawValue(IPMode mode);
// Exact, case-sensitive match of a raw value ("DHCP", "Manual", "LinkLocal", "Off", "Unknown").
std::optional<IPMode> ipModeFromRawValue(const QString& raw);
// "DHCP", "Manual", "Link-local", "Off", "Other".
QString label(IPMode mode);

// The IPv6 configuration method.
enum class IPv6Mode { automatic, linkLocal, manual, off, unknown };

QString rawValue(IPv6Mode mode);
std::optional<IPv6Mode> ipv6ModeFromRawValue(const QString& raw);
// "Automatic", "Link-local only", "Manual", "Off", "—".
QString label(IPv6Mode mode);
// All five cases, in declaration order.
const QList<IPv6Mode>& ipv6ModeAllCases();
// The modes offered for setting: automatic, linkLocal, off.
const QList<IPv6Mode>& ipv6ModeSettable();

// ---- IPv4 settings ----------------------------------------------------------------------

// The subnet mask taken wherever none is given: by a plan, a stored manual setting or a
// manual row whose mask is empty.
inline constexpr QStringView kDefaultSubnetMask = u"255.255.255.0";

struct IPConfig {
    IPMode mode = IPMode::dhcp;
    std::optional<QString> address;
    std::optional<QString> subnetMask;
    std::optional<QString> router;
    QStringList dns;
    // The stored addresses after the first and the masks after the first, as another tool
    // may give a service several: a manual write keeps them, though no row shows them.
    QStringList moreAddresses;
    QStringList moreSubnetMasks;

    IPConfig() = default;
    // A setting of one address (or none), as every writer of the app's own makes it.
    IPConfig(IPMode mode, const std::optional<QString>& address,
        const std::optional<QString>& subnetMask, const std::optional<QString>& router,
        const QStringList& dns);

    static const IPConfig& dhcp();
    // "DHCP", "192.168.10.69/255.255.255.0 gw 192.168.10.1", "link-local", "off", "—".
    QString summary() const;

    // Each address with its mask, the first as the summary shows it, then the further ones
    // ("10.5.6.5/255.255.255.0", "?" for one missing); none unless manual.
    QStringList addressLines() const;
    // This setting with the further addresses of `stored` when both are manual: an edit of
    // the first address, mask or router keeps the others as they were.
    IPConfig keepingMoreAddressesOf(const IPConfig& stored) const;
    // The setting without further addresses: what a project holds of it.
    IPConfig withoutMoreAddresses() const;

    // The stored form of project files. Reading throws VLANError naming the key (relative to
    // `path`, a coding path such as "entries[2].ip").
    QJsonObject toJson() const;
    static IPConfig fromJson(const QJsonObject& object, const QString& path = {});

    bool operator==(const IPConfig&) const = default;
};

// ---- Hardware ---------------------------------------------------------------------------

struct HardwareSettings {
    std::optional<qint64> mtu;
    std::optional<QString> speed;
    QStringList duplex;

    HardwareSettings() = default;
    // The duplex list is kept only with a speed.
    HardwareSettings(std::optional<qint64> mtu, std::optional<QString> speed, QStringList duplex);
    static const HardwareSettings& automatic();
    // No MTU and no speed (the duplex list is not looked at).
    bool isAutomatic() const { return !mtu && !speed; }
    // "automatic", "1000baseT full-duplex, MTU 9000" …
    QString summary() const;

    bool operator==(const HardwareSettings&) const = default;
};

// A closed range of whole numbers, lowest to highest inclusive.
struct ClosedRange {
    qint64 lowerBound = 0;
    qint64 upperBound = 0;

    bool contains(qint64 value) const { return value >= lowerBound && value <= upperBound; }
    bool operator==(const ClosedRange&) const = default;
};

struct HardwareCapabilities {
    struct Speed {
        QString name;
        QList<QStringList> duplexes;

        bool operator==(const Speed&) const = default;
    };

    std::optional<ClosedRange> mtuRange;
    std::optional<qint64> activeMTU;
    QList<Speed> speeds;
    std::optional<QString> activeSpeed;
    QStringList activeDuplex;

    // None when the settings fit what the driver offers, else the first failing check.
    std::optional<QString> problem(const HardwareSettings& settings) const;

    bool operator==(const HardwareCapabilities&) const = default;
};

// ---- Records read from the configuration ------------------------------------------------

struct VLANRecord {
    QString name;
    qint64 tag = 0;
    QString bsdName;
    QString parentBSD;
    QString parentName;
    bool live = false;
    std::optional<QString> serviceName;
    bool serviceEnabled = false;
    IPConfig ip;
    std::optional<QString> serviceID;
    IPv6Mode ipv6 = IPv6Mode::unknown;
    QStringList searchDomains;
    HardwareSettings hardware;

    bool hasService() const { return serviceID.has_value(); }
    bool operator==(const VLANRecord&) const = default;
};

// Identified by serviceID; not compared.
struct ServiceRecord {
    QString name;
    QString serviceID;
    QString interfaceBSD;
    QString interfaceType;
    bool enabled = false;
    IPConfig ip;
    bool isVLAN = false;
    std::optional<qint64> vlanTag;
    bool isWiFi = false;
    bool hasDevice = false;
    IPv6Mode ipv6 = IPv6Mode::unknown;
    QStringList searchDomains;
    std::optional<QString> hardwareName;
    HardwareSettings hardware;

    const QString& id() const { return serviceID; }
    bool isAdapter() const { return hasDevice && !isVLAN; }
};

struct AdapterRecord {
    QString bsdName;
    QString displayName;
    std::optional<QString> serviceName;
    bool present = false;

    // The user has named the adapter's service: present, not empty, differs from displayName.
    bool isNamed() const;
    // serviceName when present and not empty, otherwise displayName.
    QString friendlyName() const;
};

struct LocationRecord {
    QString name;
    QString setID;
    bool isCurrent = false;
    qint64 serviceCount = 0;
    qint64 vlanServiceCount = 0;
};

struct LocationCopy {
    QString setID;
    // Old service ID → new service ID.
    QMap<QString, QString> serviceIDs;
};
