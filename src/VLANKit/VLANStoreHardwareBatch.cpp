// What the drivers offer for every service of the target set in one pass: a reload asks this
// once instead of once per row, which would scan the set and the VLAN list for each row.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

QHash<QString, std::optional<HardwareCapabilities>> VLANStore::hardwareCapabilitiesByService() const
{
    QHash<QString, std::optional<HardwareCapabilities>> result;
    const NetworkSetRef set = targetSet();
    if (!set)
        return result;
    // The parent's frame-size range of each VLAN, asked of each parent's driver once.
    QHash<QString, std::optional<ClosedRange>> parentRanges;
    QHash<QString, std::optional<ClosedRange>> vlanRanges;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        const std::optional<QString> vlanBSD = bsdName(vlan);
        if (!vlanBSD || vlanRanges.contains(*vlanBSD))
            continue;
        const NetworkInterfaceRef parent = vlanInterfaceGetPhysicalInterface(vlan);
        std::optional<ClosedRange> range;
        if (parent) {
            const QString parentBSD = bsdName(parent).value_or(QString());
            auto known = parentRanges.constFind(parentBSD);
            if (parentBSD.isEmpty() || known == parentRanges.cend()) {
                const std::optional<HardwareCapabilities> answer = driverCapabilities(parent);
                known = parentRanges.insert(parentBSD, answer ? answer->mtuRange : std::nullopt);
            }
            range = *known;
        }
        vlanRanges.insert(*vlanBSD, range);
    }
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        const std::optional<QString> serviceID = networkServiceGetServiceID(service);
        if (!serviceID || result.contains(*serviceID))
            continue;
        const NetworkInterfaceRef interface = networkServiceGetInterface(service);
        std::optional<HardwareCapabilities> answer;
        if (interface && hasSettableHardware(interface))
            answer = driverCapabilities(interface);
        const std::optional<QString> bsd = answer ? bsdName(interface) : std::nullopt;
        if (bsd && (isVLAN(interface) || isVLANBSDName(*bsd))) {
            answer->speeds.clear();
            if (const std::optional<ClosedRange> range = vlanRanges.value(*bsd))
                answer->mtuRange = range;
        }
        result.insert(*serviceID, answer);
    }
    return result;
}
