// The new Location sheet's starts and their details, apart from its widgets.

#include "add/NewLocationSheet.h"

#include "model/AppModelSupport.h"
#include "shell/OutsideText.h"

QList<AppModel::LocationStart> NewLocationSheet::starts(const QList<LocationRecord>& locations)
{
    QList<AppModel::LocationStart> list;
    // One copy per Location plus the adapters-only start, which always comes last, so the picker
    // can treat its last index as adapters only.
    list.reserve(locations.size() + 1);
    for (const LocationRecord& location : locations)
        list.append(AppModel::LocationStart::copy(location.name));
    list.append(AppModel::LocationStart::adaptersOnly());
    return list;
}

QString NewLocationSheet::detail(
    const AppModel::LocationStart& start, const QList<LocationRecord>& locations)
{
    // Adapters only brings in no Location's contents, so its detail is fixed text.
    if (!start.isCopy())
        return QStringLiteral(
            "A service for each attached adapter, on DHCP, and no VLANs. The VLANs on this Mac "
            "can be added to it afterwards, and new ones built into it.");
    qint64 vlans = 0;
    for (const LocationRecord& location : locations) {
        // The first Location with the start's name gives the count; when none matches, the count
        // stays 0.
        if (location.name == start.name) {
            vlans = location.vlanServiceCount;
            break;
        }
    }
    // A count of 0, from an empty or a missing Location, gives the no-VLANs sentence.
    const QString count = vlans > 0 ? QStringLiteral("It has ") + QString::number(vlans)
            + QStringLiteral(" VLAN") + AppModelSupport::plural(vlans) + QStringLiteral(".")
                                    : QStringLiteral("It has no VLANs in it yet.");
    // The Location's name is quoted here, cut to a few lines: the words after it always show.
    return OutsideText::sentence(u"Every adapter and VLAN in %1 comes across with its address, "
                                 u"DNS, IPv6, on or off, and its place in the order. ",
               {start.name})
        + count + QStringLiteral(" A VPN is not copied: its own app adds it.");
}
