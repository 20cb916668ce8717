#include "VLANKit/PlannedChange.h"

#include "VLANKit/Overloaded.h"

namespace
{

using C = PlannedChange;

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

QString dnsDetail(const C::SetDNS& c)
{
    QString line
        = c.servers.isEmpty() ? QStringLiteral("no servers") : c.servers.join(QStringLiteral(", "));
    if (!c.searchDomains.isEmpty())
        line += QStringLiteral("  search ") % c.searchDomains.join(QStringLiteral(", "));
    return line;
}

} // namespace

QString PlannedChange::summary() const
{
    const QString arrow = QStringLiteral(" → ");
    return std::visit(
        Overloaded{
            [&](const CreateVLAN& c) -> QString {
                return QStringLiteral("CREATE  ") % n(c.tag) % QStringLiteral("  ") % c.name
                    % QStringLiteral("  →  ") % c.ip.summary();
            },
            [&](const Reparent& c) -> QString {
                return QStringLiteral("REPARENT ") % n(c.record.tag) % QStringLiteral("  ")
                    % c.record.name % QStringLiteral("  ") % c.from % arrow % c.to;
            },
            [&](const Retag& c) -> QString {
                return QStringLiteral("IP      ") % n(c.tag) % QStringLiteral("  ") % c.name
                    % QStringLiteral("  ") % c.from.summary() % arrow % c.to.summary();
            },
            [&](const SetEnabled& c) -> QString {
                return enableVerb(c.enabled) % n(c.tag) % QStringLiteral("  ") % c.name;
            },
            [&](const RemoveVLAN& c) -> QString {
                return QStringLiteral("DELETE  ") % n(c.tag) % QStringLiteral("  ") % c.name
                    % QStringLiteral("  (") % c.bsdName % QStringLiteral(") and its service(s)");
            },
            [&](const Rename& c) -> QString {
                return QStringLiteral("RENAME  ") % n(c.tag) % QStringLiteral("  ") % quoted(c.from)
                    % arrow % quoted(c.to);
            },
            [&](const AddService& c) -> QString {
                return QStringLiteral("ADD     ") % n(c.tag) % QStringLiteral("  ") % c.name
                    % QStringLiteral("  to this Location");
            },
            [&](const SetServiceIP& c) -> QString {
                return QStringLiteral("IP      ") % c.name % QStringLiteral("  ") % c.from.summary()
                    % arrow % c.to.summary();
            },
            [&](const SetServiceEnabled& c) -> QString { return enableVerb(c.enabled) % c.name; },
            [&](const SetIPv6& c) -> QString {
                return QStringLiteral("IPV6    ") % c.name % QStringLiteral("  ") % label(c.from)
                    % arrow % label(c.to);
            },
            [&](const SetDNS& c) -> QString {
                return QStringLiteral("DNS     ") % c.name % QStringLiteral("  ") % dnsDetail(c);
            },
            [&](const RenameAdapter& c) -> QString {
                return QStringLiteral("NAME    ") % c.bsdName % QStringLiteral("  ")
                    % quoted(c.from) % arrow % quoted(c.to);
            },
            [&](const AddAdapterService& c) -> QString {
                return QStringLiteral("ADD     ") % c.bsdName % QStringLiteral("  ") % c.name
                    % QStringLiteral("  to this Location");
            },
            [&](const RemoveService& c) -> QString {
                return QStringLiteral("REMOVE  ") % c.name % QStringLiteral("  from this Location");
            },
            [&](const SetHardware& c) -> QString {
                return QStringLiteral("HARDWARE ") % c.name % QStringLiteral("  ")
                    % c.from.summary() % arrow % c.to.summary();
            },
        },
        value);
}

QString PlannedChange::completed() const
{
    return std::visit(
        Overloaded{
            [](const CreateVLAN& c) -> QString {
                return QStringLiteral("Built ") % (c.name.isEmpty() ? n(c.tag) : c.name) % u'.';
            },
            [](const Reparent& c) -> QString {
                return QStringLiteral("Moved ") % c.record.name % QStringLiteral(" onto ") % c.to
                    % u'.';
            },
            [](const Retag& c) -> QString {
                return QStringLiteral("Set ") % c.name % QStringLiteral(" to ") % c.to.summary()
                    % u'.';
            },
            [](const SetEnabled& c) -> QString { return turned(c.name, c.enabled); },
            [](const RemoveVLAN& c) -> QString {
                return QStringLiteral("Deleted ") % c.name
                    % QStringLiteral(" and its network service.");
            },
            [](const Rename& c) -> QString {
                return QStringLiteral("Renamed ") % c.from % QStringLiteral(" to ") % c.to % u'.';
            },
            [](const AddService& c) -> QString {
                return QStringLiteral("Added ") % c.name % QStringLiteral(" to this Location.");
            },
            [](const SetServiceIP& c) -> QString {
                return QStringLiteral("Set ") % c.name % QStringLiteral(" to ") % c.to.summary()
                    % u'.';
            },
            [](const SetServiceEnabled& c) -> QString { return turned(c.name, c.enabled); },
            [](const SetIPv6& c) -> QString {
                return QStringLiteral("Set IPv6 on ") % c.name % QStringLiteral(" to ")
                    % label(c.to) % u'.';
            },
            [](const SetDNS& c) -> QString {
                const bool cleared = c.servers.isEmpty() && c.searchDomains.isEmpty();
                return (cleared ? QStringLiteral("Cleared the DNS settings on ")
                                : QStringLiteral("Set the DNS settings on "))
                    % c.name % u'.';
            },
            [](const RenameAdapter& c) -> QString {
                return QStringLiteral("Named ") % c.bsdName % QStringLiteral(" “") % c.to
                    % QStringLiteral("”.");
            },
            [](const AddAdapterService& c) -> QString {
                return QStringLiteral("Added ") % c.name % QStringLiteral(" to this Location.");
            },
            [](const RemoveService& c) -> QString {
                return QStringLiteral("Took ") % c.name % QStringLiteral(" out of this Location.");
            },
            [](const SetHardware& c) -> QString {
                if (c.to.isAutomatic())
                    return QStringLiteral("Set the hardware of ") % c.name
                        % QStringLiteral(" back to automatic.");
                return QStringLiteral("Set the hardware of ") % c.name % QStringLiteral(" to ")
                    % c.to.summary() % u'.';
            },
        },
        value);
}
