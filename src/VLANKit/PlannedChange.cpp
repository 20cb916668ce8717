#include "VLANKit/PlannedChange.h"

namespace
{

using C = PlannedChange;

const QString arrow = QStringLiteral(" → ");
const QString gap = QStringLiteral("  ");

QString n(qint64 number)
{
    return QString::number(number);
}

QString quoted(const QString& text)
{
    return u'"' % text % u'"';
}

QString enableVerb(bool enabled)
{
    return enabled ? QStringLiteral("ENABLE  ") : QStringLiteral("DISABLE ");
}

QString turned(const QString& name, bool enabled)
{
    return QStringLiteral("Turned ") % name
        % (enabled ? QStringLiteral(" on.") : QStringLiteral(" off."));
}

// ---- Plan lines: a verb padded to 8 columns, the subject, two spaces, the detail ----------

QString planLine(const C::CreateVLAN& c)
{
    return QStringLiteral("CREATE  ") % n(c.tag) % gap % c.name % QStringLiteral("  →  ")
        % c.ip.summary();
}

QString planLine(const C::Reparent& c)
{
    return QStringLiteral("REPARENT ") % n(c.record.tag) % gap % c.record.name % gap % c.from
        % arrow % c.to;
}

QString planLine(const C::Retag& c)
{
    return QStringLiteral("IP      ") % n(c.tag) % gap % c.name % gap % c.from.summary() % arrow
        % c.to.summary();
}

QString planLine(const C::SetEnabled& c)
{
    return enableVerb(c.enabled) % n(c.tag) % gap % c.name;
}

QString planLine(const C::RemoveVLAN& c)
{
    return QStringLiteral("DELETE  ") % n(c.tag) % gap % c.name % QStringLiteral("  (") % c.bsdName
        % QStringLiteral(") and its service(s)");
}

QString planLine(const C::Rename& c)
{
    return QStringLiteral("RENAME  ") % n(c.tag) % gap % quoted(c.from) % arrow % quoted(c.to);
}

QString planLine(const C::AddService& c)
{
    return QStringLiteral("ADD     ") % n(c.tag) % gap % c.name
        % QStringLiteral("  to this Location");
}

QString planLine(const C::SetServiceIP& c)
{
    return QStringLiteral("IP      ") % c.name % gap % c.from.summary() % arrow % c.to.summary();
}

QString planLine(const C::SetServiceEnabled& c)
{
    return enableVerb(c.enabled) % c.name;
}

QString planLine(const C::SetIPv6& c)
{
    return QStringLiteral("IPV6    ") % c.name % gap % label(c.from) % arrow % label(c.to);
}

QString planLine(const C::SetDNS& c)
{
    QString line = QStringLiteral("DNS     ") % c.name % gap
        % (c.servers.isEmpty() ? QStringLiteral("no servers")
                               : c.servers.join(QStringLiteral(", ")));
    if (!c.searchDomains.isEmpty())
        line += QStringLiteral("  search ") % c.searchDomains.join(QStringLiteral(", "));
    return line;
}

QString planLine(const C::RenameAdapter& c)
{
    return QStringLiteral("NAME    ") % c.bsdName % gap % quoted(c.from) % arrow % quoted(c.to);
}

QString planLine(const C::AddAdapterService& c)
{
    return QStringLiteral("ADD     ") % c.bsdName % gap % c.name
        % QStringLiteral("  to this Location");
}

QString planLine(const C::RemoveService& c)
{
    return QStringLiteral("REMOVE  ") % c.name % QStringLiteral("  from this Location");
}

QString planLine(const C::SetHardware& c)
{
    return QStringLiteral("HARDWARE ") % c.name % gap % c.from.summary() % arrow % c.to.summary();
}

// ---- Result lines: past tense, ending in a full stop ---------------------------------------

QString resultLine(const C::CreateVLAN& c)
{
    return QStringLiteral("Built ") % (c.name.isEmpty() ? n(c.tag) : c.name) % u'.';
}

QString resultLine(const C::Reparent& c)
{
    return QStringLiteral("Moved ") % c.record.name % QStringLiteral(" onto ") % c.to % u'.';
}

QString resultLine(const C::Retag& c)
{
    return QStringLiteral("Set ") % c.name % QStringLiteral(" to ") % c.to.summary() % u'.';
}

QString resultLine(const C::SetEnabled& c)
{
    return turned(c.name, c.enabled);
}

QString resultLine(const C::RemoveVLAN& c)
{
    return QStringLiteral("Deleted ") % c.name % QStringLiteral(" and its network service.");
}

QString resultLine(const C::Rename& c)
{
    return QStringLiteral("Renamed ") % c.from % QStringLiteral(" to ") % c.to % u'.';
}

QString resultLine(const C::AddService& c)
{
    return QStringLiteral("Added ") % c.name % QStringLiteral(" to this Location.");
}

QString resultLine(const C::SetServiceIP& c)
{
    return QStringLiteral("Set ") % c.name % QStringLiteral(" to ") % c.to.summary() % u'.';
}

QString resultLine(const C::SetServiceEnabled& c)
{
    return turned(c.name, c.enabled);
}

QString resultLine(const C::SetIPv6& c)
{
    return QStringLiteral("Set IPv6 on ") % c.name % QStringLiteral(" to ") % label(c.to) % u'.';
}

QString resultLine(const C::SetDNS& c)
{
    const bool cleared = c.servers.isEmpty() && c.searchDomains.isEmpty();
    return (cleared ? QStringLiteral("Cleared the DNS settings on ")
                    : QStringLiteral("Set the DNS settings on "))
        % c.name % u'.';
}

QString resultLine(const C::RenameAdapter& c)
{
    return QStringLiteral("Named ") % c.bsdName % QStringLiteral(" “") % c.to
        % QStringLiteral("”.");
}

QString resultLine(const C::AddAdapterService& c)
{
    return QStringLiteral("Added ") % c.name % QStringLiteral(" to this Location.");
}

QString resultLine(const C::RemoveService& c)
{
    return QStringLiteral("Took ") % c.name % QStringLiteral(" out of this Location.");
}

QString resultLine(const C::SetHardware& c)
{
    // Only the MTU and the speed decide: a stray duplex list is not a setting of its own.
    if (c.to.isAutomatic())
        return QStringLiteral("Set the hardware of ") % c.name
            % QStringLiteral(" back to automatic.");
    return QStringLiteral("Set the hardware of ") % c.name % QStringLiteral(" to ") % c.to.summary()
        % u'.';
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
