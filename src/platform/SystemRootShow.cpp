// The readable description of an emulated machine (kestrune-system show).

#include "HardwareData.h"
#include "NetworkPreferences.h"
#include "TerminalText.h"

#include <QJsonArray>

namespace platform
{

using namespace detail;

namespace
{

// An absent value shows the fallback exactly as given; a present one always goes through
// terminalText, so an empty name shows as empty rather than as the fallback.
QString shown(const std::optional<QString>& text, const QString& otherwise)
{
    return text ? terminalText(*text) : otherwise;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Builds two lines per adapter. The first holds the name padded to 7, the type padded to 10 and
// the quoted display name; the second, indented six spaces, holds the flags. leftJustified pads
// but does not cut, so a longer name pushes the later columns right.
QString adapterLine(const HardwareInterfaceFacts& f)
{
    QString line = QStringLiteral("  ") + terminalText(f.bsdName).leftJustified(7)
        + QLatin1Char(' ') + terminalText(f.type).leftJustified(10) + QStringLiteral(" \"")
        + terminalText(f.displayName) + QStringLiteral("\"\n      ");
    line += f.attached ? QStringLiteral("attached") : QStringLiteral("detached");
    line += QStringLiteral(", link ") + (f.linkUp ? QStringLiteral("up") : QStringLiteral("down"));
    line += QStringLiteral(", carries VLANs: ") + yesNo(f.canCarryVLAN);
    // Lists "link" first, then each tag in its stored order. With dhcpOnLink set and tags {10, 20}
    // this reads "DHCP: link, tag 10, tag 20"; with neither it reads "none".
    QStringList dhcp;
    if (f.dhcpOnLink)
        dhcp << QStringLiteral("link");
    for (int tag : f.dhcpTags)
        dhcp << QStringLiteral("tag ") + QString::number(tag);
    line += QStringLiteral(", DHCP: ")
        + (dhcp.isEmpty() ? QStringLiteral("none") : dhcp.join(QStringLiteral(", ")));
    if (f.internet)
        line += QStringLiteral(", internet");
    // The MTU appears only when the driver gave all three answers, e.g. "MTU 1500 (1280–9000)". A
    // current value alone shows nothing.
    if (f.mtuCurrent && f.mtuMinimum && f.mtuMaximum)
        line += QStringLiteral(", MTU ") + QString::number(*f.mtuCurrent) + QStringLiteral(" (")
            + QString::number(*f.mtuMinimum) + QStringLiteral("–") + QString::number(*f.mtuMaximum)
            + QLatin1Char(')');
    // Media appears only with an active subtype. The options are joined with commas before
    // terminalText sees them, e.g. "media 1000baseT <full-duplex>".
    if (f.activeSubType)
        line += QStringLiteral(", media ") + terminalText(*f.activeSubType)
            + (f.activeOptions.isEmpty() ? QString()
                                         : QStringLiteral(" <")
                        + terminalText(f.activeOptions.join(QLatin1Char(','))) + QLatin1Char('>'));
    return line + QLatin1Char('\n');
}

// The first IPv4 protocol of the service decides the summary. No configuration, or an empty
// method, reads "off". Only the first address is shown, and a service with no IPv4 protocol reads
// "no IPv4".
QString ipv4Summary(const ServiceData& s)
{
    for (const ProtocolData& p : s.protocols) {
        if (p.type != kNetworkProtocolTypeIPv4)
            continue;
        if (!p.configuration)
            return QStringLiteral("IPv4 off");
        const QJsonObject configuration = p.configuration->object();
        const QString method = configuration.value(kPropNetIPv4ConfigMethod).toString();
        QString text = QStringLiteral("IPv4 ")
            + (method.isEmpty() ? QStringLiteral("off") : terminalText(method));
        const QJsonArray addresses = configuration.value(kPropNetIPv4Addresses).toArray();
        if (!addresses.isEmpty())
            text += QLatin1Char(' ') + terminalText(addresses.at(0).toString());
        return text;
    }
    return QStringLiteral("no IPv4");
}

// Takes the serviceOrder entries that are members, each once and in that order, then the rest of
// set.services in their own order. With order [B, X, B], members {A, B} and services [A, B], the
// result is B, then A: X is not a member and the second B is already placed.
QStringList orderedServiceIDs(const SetData& set)
{
    QStringList ordered;
    QSet<QString> placed;
    if (set.serviceOrder) {
        for (const QVariant& v : *set.serviceOrder) {
            const QString id = v.toString();
            if (set.members.contains(id) && !placed.contains(id)) {
                ordered << id;
                placed.insert(id);
            }
        }
    }
    for (const QString& id : set.services)
        if (!placed.contains(id))
            ordered << id;
    return ordered;
}

// The current Location is marked twice, by "* " and by "(current)".
QString locationsText(const PreferencesData& prefs)
{
    QString text = QStringLiteral("Locations:\n");
    for (const SetData& set : prefs.sets) {
        const bool current = prefs.currentSetID == set.id;
        text += QStringLiteral("  ") + (current ? QStringLiteral("* ") : QStringLiteral("  "))
            + shown(set.name, QStringLiteral("—"))
            + (current ? QStringLiteral(" (current)") : QString()) + QStringLiteral("  [")
            + terminalText(set.id) + QStringLiteral("]\n");
        // The rank counts only services found in prefs.services, so numbering skips no number for
        // an id with no service. A set whose ids all miss still gets "(no services)".
        int rank = 0;
        for (const QString& id : orderedServiceIDs(set)) {
            const auto it = prefs.services.constFind(id);
            if (it == prefs.services.constEnd())
                continue;
            text += QStringLiteral("      ") + QString::number(++rank) + QStringLiteral(". ")
                + shown(it->name, QStringLiteral("—")).leftJustified(24) + QLatin1Char(' ')
                + shown(it->interfaceBSD, QStringLiteral("(no interface)")).leftJustified(14)
                + (it->enabled ? QStringLiteral(" on   ") : QStringLiteral(" off  "))
                + ipv4Summary(*it) + QStringLiteral("  [") + terminalText(id)
                + QStringLiteral("]\n");
        }
        if (rank == 0)
            text += QStringLiteral("      (no services)\n");
    }
    return text;
}

// Pads the columns to 8, 5 and 6 characters. An absent display name shows as empty quotes.
QString vlansText(const PreferencesData& prefs)
{
    QString text = QStringLiteral("VLANs:\n");
    for (const VLANData& v : prefs.vlans)
        text += QStringLiteral("  ") + terminalText(v.bsdName).leftJustified(8)
            + QStringLiteral(" tag ") + QString::number(v.tag).leftJustified(5)
            + QStringLiteral(" on ") + terminalText(v.physical).leftJustified(6)
            + QStringLiteral(" \"") + shown(v.displayName, QString()) + QStringLiteral("\"\n");
    // The "(none)" line stands in for an empty list, so the heading is never left bare.
    if (prefs.vlans.empty())
        text += QStringLiteral("  (none)\n");
    return text;
}

QString stateText(const StateData& state, const PreferencesData& prefs)
{
    QString text = QStringLiteral("Live state:\n  interfaces:");
    QStringList names;
    for (auto it = state.interfaceIndex.constBegin(); it != state.interfaceIndex.constEnd(); ++it)
        names << it.key();
    // Names are ordered by their interfaceIndex value, not alphabetically.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return state.interfaceIndex.value(a) < state.interfaceIndex.value(b);
    });
    for (const QString& name : names) {
        // A missing Link key, or one without a true Active, reads as down, since the undefined
        // value becomes an empty object and then false.
        const bool active = state.keys
                                .value(QStringLiteral("State:/Network/Interface/") + name
                                    + QStringLiteral("/Link"))
                                .toObject()
                                .value(QStringLiteral("Active"))
                                .toBool();
        text += QLatin1Char(' ') + terminalText(name)
            + (active ? QStringLiteral(" (up)") : QStringLiteral(" (down)"));
    }
    text += QLatin1Char('\n');
    // Live addresses in the current Location's order.
    const SetData* current = prefs.currentSetID ? prefs.set(*prefs.currentSetID) : nullptr;
    // Without a current Location no address lines follow the interface line.
    const QStringList ids = current ? orderedServiceIDs(*current) : QStringList();
    for (const QString& id : ids) {
        const QJsonValue value = state.keys.value(
            QStringLiteral("State:/Network/Service/") + id + QStringLiteral("/IPv4"));
        // Services without an IPv4 object in the live state are left out, so only configured ones
        // appear.
        if (!value.isObject())
            continue;
        const QJsonObject v = value.toObject();
        const auto service = prefs.services.constFind(id);
        // Falls back to the id when the service is unknown or has no name.
        const QString name = service == prefs.services.constEnd() ? id : service->name.value_or(id);
        // Only the first address and the first mask are shown. An absent array yields empty text,
        // giving a bare "/".
        text += QStringLiteral("  ") + terminalText(name).leftJustified(24) + QLatin1Char(' ')
            + terminalText(v.value(kPropNetIPv4Addresses).toArray().at(0).toString())
            + QLatin1Char('/')
            + terminalText(v.value(kPropNetIPv4SubnetMasks).toArray().at(0).toString());
        if (v.contains(kPropNetIPv4Router))
            text += QStringLiteral(" router ")
                + terminalText(v.value(kPropNetIPv4Router).toString());
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

// Checks the files as ensureMachineFiles does, then loads hardware, preferences and state in that
// order. Each load runs only when the one before it succeeded, so `problem` holds the reason of
// the first failure.
std::optional<QString> SystemRoot::showText(QString* error) const
{
    QString problem;
    if (auto e = ensureMachineFiles(m_path))
        problem = *e;
    const auto hardware = problem.isEmpty() ? loadHardware(m_path, &problem) : nullptr;
    const auto prefs = hardware ? loadCommittedPreferences(m_path, &problem) : nullptr;
    const auto state = prefs ? loadState(m_path, &problem) : nullptr;
    // Testing the state alone covers every earlier failure, because each later pointer stays null
    // once one before it is null.
    if (!state) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    const MachineFacts& m = hardware->machine;
    QString text = QStringLiteral("Machine: ")
        + (m.computerName.isEmpty() ? QStringLiteral("—") : terminalText(m.computerName))
        + QStringLiteral(" (host ") + terminalText(m.hostName)
        + QStringLiteral(")\n  platform UUID: ")
        + (m.platformUUID.isEmpty() ? QStringLiteral("none") : terminalText(m.platformUUID))
        + QStringLiteral("\n  root: ") + terminalText(m_path)
        + QStringLiteral("\n  authorization: ") + authorizationAnswerText(hardware->authorization)
        + QStringLiteral("\n  faults: commit ")
        + shown(hardware->commitFault, QStringLiteral("none")) + QStringLiteral(", apply ")
        + shown(hardware->applyFault, QStringLiteral("none")) + QStringLiteral("\n\nAdapters:\n");
    // Adapters appear in the order hardware.json holds them.
    for (const HardwareInterfaceFacts& f : hardware->interfaces)
        text += adapterLine(f);
    if (hardware->interfaces.isEmpty())
        text += QStringLiteral("  (none)\n");
    // Blank lines separate the machine, Locations, VLANs and live-state sections.
    text += QLatin1Char('\n') + locationsText(*prefs) + QLatin1Char('\n') + vlansText(*prefs)
        + QLatin1Char('\n') + stateText(*state, *prefs);
    return text;
}

} // namespace platform
