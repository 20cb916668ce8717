/*
 * Turns the IP modes to and from their stored text and their labels, and gives IPConfig,
 * HardwareSettings, HardwareCapabilities and the adapter records their summaries, JSON form and
 * checks. Each mode's texts live in a table in case order, so a mode's integer value indexes the
 * table and a position found in it becomes the mode again. IPConfig reads JSON through JsonRead,
 * so a bad file fails with the key's path. HardwareCapabilities::problem checks settings against
 * what the interface offers and returns one problem as a sentence.
 */
#include "VLANKit/Models.h"

#include "VLANKit/JsonRead.h"
#include "VLANKit/TextRules.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace
{

// Each mode's raw value and label, in the order of its cases.
const std::array<QString, 5> ipModeRaw = {QStringLiteral("DHCP"), QStringLiteral("Manual"),
    QStringLiteral("LinkLocal"), QStringLiteral("Off"), QStringLiteral("Unknown")};
// The stored text and the shown label differ for the link-local and unknown modes; toJson writes
// only the raw text.
const std::array<QString, 5> ipModeLabel = {QStringLiteral("DHCP"), QStringLiteral("Manual"),
    QStringLiteral("Link-local"), QStringLiteral("Off"), QStringLiteral("Other")};
const std::array<QString, 5> ipv6ModeRaw
    = {QStringLiteral("Automatic"), QStringLiteral("LinkLocal"), QStringLiteral("Manual"),
        QStringLiteral("Off"), QStringLiteral("Unknown")};
const std::array<QString, 5> ipv6ModeLabel
    = {QStringLiteral("Automatic"), QStringLiteral("Link-local only"), QStringLiteral("Manual"),
        QStringLiteral("Off"), QStringLiteral("\u2014")};

template <typename Mode>
std::optional<Mode> modeFromRaw(const std::array<QString, 5>& raws, const QString& raw)
{
    for (size_t i = 0; i < raws.size(); ++i) {
        // Mode(i) relies on each table following the enum's case order. The match is exact and
        // case-sensitive: an unlisted text gives none, while "Unknown" itself maps to the unknown
        // case.
        if (raws[i] == raw)
            return Mode(i);
    }
    return std::nullopt;
}

} // namespace

QString rawValue(IPMode mode)
{
    return ipModeRaw[size_t(mode)];
}

std::optional<IPMode> ipModeFromRawValue(const QString& raw)
{
    return modeFromRaw<IPMode>(ipModeRaw, raw);
}

QString label(IPMode mode)
{
    return ipModeLabel[size_t(mode)];
}

QString rawValue(IPv6Mode mode)
{
    return ipv6ModeRaw[size_t(mode)];
}

std::optional<IPv6Mode> ipv6ModeFromRawValue(const QString& raw)
{
    return modeFromRaw<IPv6Mode>(ipv6ModeRaw, raw);
}

QString label(IPv6Mode mode)
{
    return ipv6ModeLabel[size_t(mode)];
}

const QList<IPv6Mode>& ipv6ModeAllCases()
{
    static const QList<IPv6Mode> all = {IPv6Mode::automatic, IPv6Mode::linkLocal, IPv6Mode::manual,
        IPv6Mode::off, IPv6Mode::unknown};
    return all;
}

const QList<IPv6Mode>& ipv6ModeSettable()
{
    // Manual and unknown are left out of this list of IPv6 modes that may be chosen as a setting.
    static const QList<IPv6Mode> settable
        = {IPv6Mode::automatic, IPv6Mode::linkLocal, IPv6Mode::off};
    return settable;
}

// ---- IPConfig ---------------------------------------------------------------------------

IPConfig::IPConfig(IPMode mode, const std::optional<QString>& address,
    const std::optional<QString>& subnetMask, const std::optional<QString>& router,
    const QStringList& dns)
    : mode(mode)
    , address(address)
    , subnetMask(subnetMask)
    , router(router)
    , dns(dns)
{
}

const IPConfig& IPConfig::dhcp()
{
    // One shared default-constructed value, built on first use.
    static const IPConfig value;
    return value;
}

QString IPConfig::summary() const
{
    switch (mode) {
    case IPMode::dhcp:
        return QStringLiteral("DHCP");
    case IPMode::manual: {
        // In manual mode, addressLines holds at least the line for the first address.
        QString line = addressLines().first();
        if (router)
            line += QStringLiteral(" gw ") % *router;
        return line;
    }
    case IPMode::linkLocal:
        return QStringLiteral("link-local");
    case IPMode::off:
        return QStringLiteral("off");
    case IPMode::unknown:
        break;
    }
    return QStringLiteral("—");
}

QStringList IPConfig::addressLines() const
{
    if (mode != IPMode::manual)
        return {};
    const QString missing = QStringLiteral("?");
    // Missing parts show as "?": with two more addresses but only one more mask, the last line
    // ends in "/?".
    QStringList lines{address.value_or(missing) % u'/' % subnetMask.value_or(missing)};
    const qsizetype count = std::max(moreAddresses.size(), moreSubnetMasks.size());
    for (qsizetype i = 0; i < count; ++i)
        lines.append(moreAddresses.value(i, missing) % u'/' % moreSubnetMasks.value(i, missing));
    return lines;
}

IPConfig IPConfig::keepingMoreAddressesOf(const IPConfig& stored) const
{
    IPConfig kept = *this;
    // The extra addresses carry over only from manual to manual; if either side is another mode,
    // this config's own lists are kept.
    if (mode == IPMode::manual && stored.mode == IPMode::manual) {
        kept.moreAddresses = stored.moreAddresses;
        kept.moreSubnetMasks = stored.moreSubnetMasks;
    }
    return kept;
}

IPConfig IPConfig::withoutMoreAddresses() const
{
    IPConfig first = *this;
    first.moreAddresses.clear();
    first.moreSubnetMasks.clear();
    return first;
}

QJsonObject IPConfig::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("mode"), rawValue(mode));
    if (address)
        object.insert(QStringLiteral("address"), *address);
    if (subnetMask)
        object.insert(QStringLiteral("subnetMask"), *subnetMask);
    if (router)
        object.insert(QStringLiteral("router"), *router);
    // dns is always written, even when empty, because fromJson requires it; the extra addresses
    // are not part of this form.
    object.insert(QStringLiteral("dns"), QJsonArray::fromStringList(dns));
    return object;
}

IPConfig IPConfig::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonRead::Reader in(object, path);
    IPConfig config;
    // mode is required and must match one of the raw texts exactly.
    const QString modeText = in.string(QStringLiteral("mode"));
    const auto parsed = ipModeFromRawValue(modeText);
    if (!parsed)
        JsonRead::fail(in.keyPath(QStringLiteral("mode")),
            QStringLiteral("is not one of DHCP, Manual, LinkLocal, Off, Unknown"));
    config.mode = *parsed;
    config.address = in.optionalString(QStringLiteral("address"));
    config.subnetMask = in.optionalString(QStringLiteral("subnetMask"));
    config.router = in.optionalString(QStringLiteral("router"));
    // dns is required: an absent key fails, but an empty array is accepted.
    config.dns = in.stringList(QStringLiteral("dns"));
    return config;
}

// ---- Hardware ---------------------------------------------------------------------------

HardwareSettings::HardwareSettings(
    std::optional<qint64> mtu, std::optional<QString> speed, QStringList duplex)
    : mtu(mtu)
    , speed(std::move(speed))
    , duplex(this->speed ? std::move(duplex) : QStringList())
{
}

const HardwareSettings& HardwareSettings::automatic()
{
    static const HardwareSettings value;
    return value;
}

QString HardwareSettings::summary() const
{
    QStringList parts;
    // Speed S with duplex D and MTU 1500 gives "S D, MTU 1500"; with nothing set, the result is
    // "automatic".
    if (speed)
        parts.append((QStringList{*speed} + duplex).join(u' '));
    if (mtu)
        parts.append(QStringLiteral("MTU ") % QString::number(*mtu));
    if (parts.isEmpty())
        return QStringLiteral("automatic");
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> HardwareCapabilities::problem(const HardwareSettings& settings) const
{
    if (settings.mtu) {
        // A set MTU needs a range from the interface. The MTU is checked before the speed, so an
        // MTU problem is the only one reported.
        if (!mtuRange)
            return QStringLiteral("The frame size can't be set on this interface.");
        if (!mtuRange->contains(*settings.mtu)) {
            return QStringLiteral("MTU ") % QString::number(*settings.mtu)
                % QStringLiteral(" is outside what this interface takes (")
                % QString::number(mtuRange->lowerBound) % u'–'
                % QString::number(mtuRange->upperBound) % QStringLiteral(").");
        }
    }
    if (!settings.speed)
        return std::nullopt;
    const QString& speed = *settings.speed;
    // The speed and duplex names come from the driver or from another tool's file: quoted,
    // so that none can turn the sentence around or run it over many lines.
    const auto offered = std::find_if(
        speeds.begin(), speeds.end(), [&](const Speed& entry) { return entry.name == speed; });
    // The speed name must match an offered name exactly.
    if (offered == speeds.end())
        return QStringLiteral("This interface doesn't offer ") % TextRules::quotedInSentence(speed)
            % u'.';
    // The duplex list must equal, as a whole, one of the entries offered for that speed.
    if (offered->duplexes.contains(settings.duplex))
        return std::nullopt;
    // An empty duplex list is named "no duplex" in the message.
    const QString options = settings.duplex.isEmpty() ? QStringLiteral("no duplex")
                                                      : settings.duplex.join(QStringLiteral(", "));
    return QStringLiteral("This interface doesn't offer ") % TextRules::quotedInSentence(speed)
        % QStringLiteral(" with ") % TextRules::quotedInSentence(options) % u'.';
}

// ---- Records ----------------------------------------------------------------------------

bool AdapterRecord::isNamed() const
{
    // The adapter counts as named only when the service name is set, non-empty and different from
    // the display name.
    return serviceName && !serviceName->isEmpty() && *serviceName != displayName;
}

QString AdapterRecord::friendlyName() const
{
    // An empty service name falls back to the display name, the same as an absent one.
    return serviceName && !serviceName->isEmpty() ? *serviceName : displayName;
}
