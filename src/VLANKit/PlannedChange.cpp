#include "VLANKit/PlannedChange.h"

#include "VLANKit/TextRules.h"

namespace
{

using C = PlannedChange;

const QString arrow = QStringLiteral(" → ");
const QString gap = QStringLiteral("  ");

QString n(qint64 number)
{
    return QString::number(number);
}

// A name, device or typed text inside a line: escaped and cut where the line is composed, so
// a line break in it cannot split the line and a long one cannot push the words after it away.
QString q(const QString& text)
{
    return TextRules::quotedInSentence(text);
}

QString inQuotes(const QString& text)
{
    return u'"' % q(text) % u'"';
}

QString joined(const QStringList& texts)
{
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts)
        shown.append(q(text));
    return shown.join(QStringLiteral(", "));
}

// One side of an IPv4 change. When the change alters the addresses after the first (drops
// them, as a change to DHCP does), each side names all of its own, so the line says what goes.
QString ipSide(const IPConfig& ip, const IPConfig& other)
{
    const QStringList addresses = ip.addressLines();
    if (addresses.size() < 2 || addresses.mid(1) == other.addressLines().mid(1))
        return q(ip.summary());
    // Another tool may have stored thousands: the first five and a count keep the arrow and
    // what comes after it on the line.
    const qsizetype shown = addresses.size() < 7 ? addresses.size() : 5;
    QString side = joined(addresses.first(shown));
    if (shown < addresses.size())
        side += QStringLiteral(", …and ") % n(addresses.size() - shown) % QStringLiteral(" more");
    if (ip.router)
        side += QStringLiteral(" gw ") % q(*ip.router);
    return side;
}

QString enableVerb(bool enabled)
{
    return enabled ? QStringLiteral("ENABLE  ") : QStringLiteral("DISABLE ");
}

QString turned(const QString& name, bool enabled)
{
    return QStringLiteral("Turned ") % q(name)
        % (enabled ? QStringLiteral(" on.") : QStringLiteral(" off."));
}

// ---- Plan lines: a verb padded to 8 columns, the subject, two spaces, the detail ----------

QString planLine(const C::CreateVLAN& c)
{
    // A VLAN built off (as a project may have it) says so: its line is all the sheet shows.
    return QStringLiteral("CREATE  ") % n(c.tag) % gap % q(c.name) % QStringLiteral("  →  ")
        % q(c.ip.summary()) % (c.enabled ? QString() : QStringLiteral("  (turned off)"));
}

QString planLine(const C::Reparent& c)
{
    return QStringLiteral("REPARENT ") % n(c.record.tag) % gap % q(c.record.name) % gap % q(c.from)
        % arrow % q(c.to);
}

QString planLine(const C::Retag& c)
{
    return QStringLiteral("IP      ") % n(c.tag) % gap % q(c.name) % gap % ipSide(c.from, c.to)
        % arrow % ipSide(c.to, c.from);
}

QString planLine(const C::SetEnabled& c)
{
    return enableVerb(c.enabled) % n(c.tag) % gap % q(c.name);
}

QString planLine(const C::RemoveVLAN& c)
{
    return QStringLiteral("DELETE  ") % n(c.tag) % gap % q(c.name) % QStringLiteral("  (")
        % q(c.bsdName) % QStringLiteral(") and its service(s)");
}

QString planLine(const C::Rename& c)
{
    return QStringLiteral("RENAME  ") % n(c.tag) % gap % inQuotes(c.from) % arrow % inQuotes(c.to);
}

QString planLine(const C::AddService& c)
{
    return QStringLiteral("ADD     ") % n(c.tag) % gap % q(c.name)
        % QStringLiteral("  to this Location");
}

QString planLine(const C::SetServiceIP& c)
{
    return QStringLiteral("IP      ") % q(c.name) % gap % ipSide(c.from, c.to) % arrow
        % ipSide(c.to, c.from);
}

QString planLine(const C::SetServiceEnabled& c)
{
    return enableVerb(c.enabled) % q(c.name);
}

QString planLine(const C::SetIPv6& c)
{
    return QStringLiteral("IPV6    ") % q(c.name) % gap % label(c.from) % arrow % label(c.to);
}

QString planLine(const C::SetDNS& c)
{
    QString line = QStringLiteral("DNS     ") % q(c.name) % gap
        % (c.servers.isEmpty() ? QStringLiteral("no servers") : joined(c.servers));
    if (!c.searchDomains.isEmpty())
        line += QStringLiteral("  search ") % joined(c.searchDomains);
    return line;
}

QString planLine(const C::RenameAdapter& c)
{
    return QStringLiteral("NAME    ") % q(c.bsdName) % gap % inQuotes(c.from) % arrow
        % inQuotes(c.to);
}

QString planLine(const C::AddAdapterService& c)
{
    return QStringLiteral("ADD     ") % q(c.bsdName) % gap % q(c.name)
        % QStringLiteral("  to this Location");
}

QString planLine(const C::RemoveService& c)
{
    return QStringLiteral("REMOVE  ") % q(c.name) % QStringLiteral("  from this Location");
}

QString planLine(const C::SetHardware& c)
{
    return QStringLiteral("HARDWARE ") % q(c.name) % gap % q(c.from.summary()) % arrow
        % q(c.to.summary());
}

// ---- Result lines: past tense, ending in a full stop ---------------------------------------

QString resultLine(const C::CreateVLAN& c)
{
    return QStringLiteral("Built ") % (c.name.isEmpty() ? n(c.tag) : q(c.name)) % u'.';
}

QString resultLine(const C::Reparent& c)
{
    return QStringLiteral("Moved ") % q(c.record.name) % QStringLiteral(" onto ") % q(c.to) % u'.';
}

QString resultLine(const C::Retag& c)
{
    return QStringLiteral("Set ") % q(c.name) % QStringLiteral(" to ") % q(c.to.summary()) % u'.';
}

QString resultLine(const C::SetEnabled& c)
{
    return turned(c.name, c.enabled);
}

QString resultLine(const C::RemoveVLAN& c)
{
    return QStringLiteral("Deleted ") % q(c.name) % QStringLiteral(" and its network service.");
}

QString resultLine(const C::Rename& c)
{
    return QStringLiteral("Renamed ") % q(c.from) % QStringLiteral(" to ") % q(c.to) % u'.';
}

QString resultLine(const C::AddService& c)
{
    return QStringLiteral("Added ") % q(c.name) % QStringLiteral(" to this Location.");
}

QString resultLine(const C::SetServiceIP& c)
{
    return QStringLiteral("Set ") % q(c.name) % QStringLiteral(" to ") % q(c.to.summary()) % u'.';
}

QString resultLine(const C::SetServiceEnabled& c)
{
    return turned(c.name, c.enabled);
}

QString resultLine(const C::SetIPv6& c)
{
    return QStringLiteral("Set IPv6 on ") % q(c.name) % QStringLiteral(" to ") % label(c.to) % u'.';
}

QString resultLine(const C::SetDNS& c)
{
    const bool cleared = c.servers.isEmpty() && c.searchDomains.isEmpty();
    return (cleared ? QStringLiteral("Cleared the DNS settings on ")
                    : QStringLiteral("Set the DNS settings on "))
        % q(c.name) % u'.';
}

QString resultLine(const C::RenameAdapter& c)
{
    return QStringLiteral("Named ") % q(c.bsdName) % QStringLiteral(" “") % q(c.to)
        % QStringLiteral("”.");
}

QString resultLine(const C::AddAdapterService& c)
{
    return QStringLiteral("Added ") % q(c.name) % QStringLiteral(" to this Location.");
}

QString resultLine(const C::RemoveService& c)
{
    return QStringLiteral("Took ") % q(c.name) % QStringLiteral(" out of this Location.");
}

QString resultLine(const C::SetHardware& c)
{
    // Only the MTU and the speed decide: a stray duplex list is not a setting of its own.
    if (c.to.isAutomatic())
        return QStringLiteral("Set the hardware of ") % q(c.name)
            % QStringLiteral(" back to automatic.");
    return QStringLiteral("Set the hardware of ") % q(c.name) % QStringLiteral(" to ")
        % q(c.to.summary()) % u'.';
}

} // namespace

QString PlannedChange::summary() const
{
    return std::visit([](const auto& change) { return planLine(change); }, value);
}

QString PlannedChange::completed() const
{
    return std::visit([](const auto& change) { return resultLine(change); }, value);
}
