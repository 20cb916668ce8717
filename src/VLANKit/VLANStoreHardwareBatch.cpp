// What the drivers offer for every service of the target set in one pass: a reload asks this
// once instead of once per row, which would scan the set and the VLAN list for each row.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

// Each VLAN's frame range is read once up front, so no service needs its own scan. A service
// without an ID is left out, and a repeated ID keeps its first answer.
QHash<QString, std::optional<HardwareCapabilities>> VLANStore::hardwareCapabilitiesByService() const
{
    QHash<QString, std::optional<HardwareCapabilities>> result;
    const NetworkSetRef set = targetSet();
    if (!set)
        return result;
    VLANFrameRanges ranges;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs)))
        noteFrameRange(vlan, ranges);
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        const std::optional<QString> serviceID = networkServiceGetServiceID(service);
        if (!serviceID || result.contains(*serviceID))
            continue;
        result.insert(*serviceID, serviceOffers(networkServiceGetInterface(service), ranges));
    }
    return result;
}

void VLANStore::noteFrameRange(const NetworkInterfaceRef& vlan, VLANFrameRanges& ranges) const
{
    const std::optional<QString> vlanBSD = bsdName(vlan);
    // A VLAN without a BSD name is skipped, and a repeated name keeps its first range, as
    // frameRange does.
    if (!vlanBSD || ranges.byVLAN.contains(*vlanBSD))
        return;
    const NetworkInterfaceRef parent = vlanInterfaceGetPhysicalInterface(vlan);
    std::optional<ClosedRange> range;
    if (parent) {
        const QString parentBSD = bsdName(parent).value_or(QString());
        auto known = ranges.byParent.constFind(parentBSD);
        // Each parent's driver is asked only once, and a parent with no range is remembered as
        // having none. A parent without a BSD name is asked every time, since the empty key could
        // stand for unrelated adapters.
        if (parentBSD.isEmpty() || known == ranges.byParent.cend()) {
            const std::optional<HardwareCapabilities> answer = driverCapabilities(parent);
            known = ranges.byParent.insert(parentBSD, answer ? answer->mtuRange : std::nullopt);
        }
        range = *known;
    }
    // A VLAN without a parent is recorded with no range.
    ranges.byVLAN.insert(*vlanBSD, range);
}

std::optional<HardwareCapabilities> VLANStore::serviceOffers(
    const NetworkInterfaceRef& interface, const VLANFrameRanges& ranges) const
{
    std::optional<HardwareCapabilities> answer;
    // Gives the same answer as hardwareCapabilities() would for this service, but takes the
    // parent's range from the table instead of scanning. A VLAN missing from the table keeps its
    // driver's own range.
    if (interface && hasSettableHardware(interface))
        answer = driverCapabilities(interface);
    const std::optional<QString> bsd = answer ? bsdName(interface) : std::nullopt;
    if (bsd && (isVLAN(interface) || isVLANBSDName(*bsd))) {
        answer->speeds.clear();
        if (const std::optional<ClosedRange> range = ranges.byVLAN.value(*bsd))
            answer->mtuRange = range;
    }
    return answer;
}
