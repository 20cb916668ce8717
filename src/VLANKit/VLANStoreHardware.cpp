// The link side of an interface: what its driver offers, the settings stored for it, writing
// new ones after checking them, and a re-parented VLAN's frame size against its new adapter.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

#include "platform/WholeNumber.h"

using namespace platform;
using namespace storeutil;

namespace
{

// These are the configuration keys for the frame size, the speed (media subtype) and the duplex
// (media options), shared by the reads and writes below.
const QString& mtuKey()
{
    return kPropNetEthernetMTU;
}
const QString& speedKey()
{
    return kPropNetEthernetMediaSubType;
}
const QString& duplexKey()
{
    return kPropNetEthernetMediaOptions;
}
// This subtype stands for automatic: it is never offered as a speed, and when stored it is read
// back as no speed.
const QString kAutoselect = QStringLiteral("autoselect");

// All or nothing: a value that is not a list, or any element that is not a list of texts, gives no
// option lists at all. For example, [["a"], 5] gives an empty result.
QList<QStringList> optionLists(const QVariant& value)
{
    QList<QStringList> lists;
    if (value.typeId() != QMetaType::QVariantList)
        return lists;
    for (const QVariant& element : value.toList()) {
        const std::optional<QStringList> list = textList(element);
        if (!list)
            return {};
        lists.append(*list);
    }
    return lists;
}

// Each subtype except autoselect is offered with its option lists. If the subtypes are not a list
// of texts, no speeds are offered.
QList<HardwareCapabilities::Speed> speedsOffered(const QVariant& available)
{
    QList<HardwareCapabilities::Speed> speeds;
    const QStringList subtypes
        = textList(networkInterfaceCopyMediaSubTypes(available)).value_or(QStringList());
    for (const QString& subtype : subtypes) {
        if (subtype == kAutoselect)
            continue;
        speeds.append(
            {subtype, optionLists(networkInterfaceCopyMediaSubTypeOptions(available, subtype))});
    }
    return speeds;
}

// A null interface, or one that is not Ethernet or VLAN, yields no configuration, so readHardware
// falls back to automatic settings.
std::optional<QVariantMap> storedConfiguration(const NetworkInterfaceRef& interface)
{
    if (!interface || !hasSettableHardware(interface))
        return std::nullopt;
    return networkInterfaceGetConfiguration(interface);
}

} // namespace

bool storeutil::hasSettableHardware(const NetworkInterfaceRef& interface)
{
    const std::optional<QString> type = interfaceType(interface);
    // A null interface has no type, and an absent type equals neither kind.
    return type == kNetworkInterfaceTypeEthernet || type == kNetworkInterfaceTypeVLAN;
}

HardwareSettings storeutil::readHardware(const NetworkInterfaceRef& interface)
{
    const std::optional<QVariantMap> config = storedConfiguration(interface);
    return config ? VLANStore::hardwareSettings(*config) : HardwareSettings::automatic();
}

std::optional<HardwareCapabilities> VLANStore::askDriver(const NetworkInterfaceRef& interface)
{
    // The MTU counts only if the call succeeds with a range that is not inverted. For example, a
    // minimum of 1280, a maximum of 9000 and a current 1500 give the range 1280–9000 and an active
    // MTU of 1500.
    int current = 0, minimum = 0, maximum = 0;
    const bool mtuCounts
        = networkInterfaceCopyMTU(interface, &current, &minimum, &maximum) && maximum >= minimum;
    QVariant active;
    QVariant available;
    const bool media
        = networkInterfaceCopyMediaOptions(interface, nullptr, &active, &available, true);
    // Nothing is known when both calls fail. Either call alone yields an answer with the other
    // half left empty.
    if (!media && !mtuCounts)
        return std::nullopt;
    // A missing or non-map active value leaves the active speed absent and the duplex empty.
    const QVariantMap activeOptions
        = active.typeId() == QMetaType::QVariantMap ? active.toMap() : QVariantMap();
    HardwareCapabilities offers;
    if (media && available.isValid())
        offers.speeds = speedsOffered(available);
    if (mtuCounts) {
        offers.mtuRange = ClosedRange{minimum, maximum};
        offers.activeMTU = current;
    }
    offers.activeSpeed = text(activeOptions.value(speedKey()));
    offers.activeDuplex = textList(activeOptions.value(duplexKey())).value_or(QStringList());
    return offers;
}

std::optional<HardwareCapabilities> VLANStore::offers(const NetworkInterfaceRef& interface) const
{
    std::optional<HardwareCapabilities> answer = driverCapabilities(interface);
    if (!answer)
        return std::nullopt;
    const std::optional<QString> bsd = bsdName(interface);
    // Without a BSD name, the driver's answer is returned unchanged, even for a VLAN.
    if (!bsd)
        return answer;
    // A VLAN gets no speed choices. Its frame range becomes its parent adapter's range when
    // frameRange finds one; otherwise the driver's own range stays.
    if (isVLAN(interface) || isVLANBSDName(*bsd)) {
        answer->speeds.clear();
        if (const std::optional<ClosedRange> range = frameRange(*bsd))
            answer->mtuRange = range;
    }
    return answer;
}

std::optional<ClosedRange> VLANStore::frameRange(const QString& vlanBSD) const
{
    // The first VLAN with this BSD name decides. A missing parent, or a parent whose driver gives
    // no MTU range, yields no range.
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        if (bsdName(vlan) != vlanBSD)
            continue;
        const NetworkInterfaceRef parent = vlanInterfaceGetPhysicalInterface(vlan);
        if (!parent)
            return std::nullopt;
        const std::optional<HardwareCapabilities> answer = driverCapabilities(parent);
        return answer ? answer->mtuRange : std::nullopt;
    }
    return std::nullopt;
}

std::optional<HardwareCapabilities> VLANStore::hardwareCapabilities(const QString& serviceID) const
{
    // Only the target set is searched, and the first service with the ID decides. Each call scans
    // the set again.
    const NetworkSetRef set = targetSet();
    if (!set)
        return std::nullopt;
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        if (networkServiceGetServiceID(service) != serviceID)
            continue;
        const NetworkInterfaceRef interface = networkServiceGetInterface(service);
        if (!interface || !hasSettableHardware(interface))
            return std::nullopt;
        return offers(interface);
    }
    return std::nullopt;
}

QMap<QString, ClosedRange> VLANStore::adapterFrameRanges() const
{
    QMap<QString, ClosedRange> ranges;
    // Adapters without a BSD name or without an MTU range are left out. If a BSD name repeats, the
    // last range found is kept.
    for (const NetworkInterfaceRef& interface : vlanCapableInterfaces()) {
        const std::optional<QString> bsd = bsdName(interface);
        if (!bsd)
            continue;
        const std::optional<HardwareCapabilities> answer = driverCapabilities(interface);
        if (answer && answer->mtuRange)
            ranges.insert(*bsd, *answer->mtuRange);
    }
    return ranges;
}

HardwareSettings VLANStore::hardwareSettings(const QVariantMap& configuration)
{
    HardwareSettings settings;
    // A stored autoselect reads as no speed, the same as having no subtype at all.
    const std::optional<QString> speed = text(configuration.value(speedKey()));
    if (speed && *speed != kAutoselect)
        settings.speed = speed;
    const QVariant mtu = configuration.value(mtuKey());
    // A number that is not a whole one (or too large to be exact) is no frame size.
    settings.mtu = wholeNumber(mtu);
    // Duplex is read only when a speed is set, so options stored without a subtype are ignored. A
    // duplex that is not a list of texts reads as empty.
    if (settings.speed)
        settings.duplex = textList(configuration.value(duplexKey())).value_or(QStringList());
    return settings;
}

std::optional<QVariantMap> VLANStore::configuration(
    const std::optional<QVariantMap>& current, const HardwareSettings& settings)
{
    // Starting from the stored configuration lets keys that are not managed here survive the
    // write.
    QVariantMap config = current.value_or(QVariantMap());
    if (settings.mtu)
        config.insert(mtuKey(), *settings.mtu);
    else
        config.remove(mtuKey());
    // Speed and duplex are always written together or removed together.
    if (settings.speed) {
        config.insert(speedKey(), *settings.speed);
        config.insert(duplexKey(), variantList(settings.duplex));
    } else {
        config.remove(speedKey());
        config.remove(duplexKey());
    }
    // For example, a configuration holding only an MTU, written with automatic settings, ends up
    // empty and is passed on as no configuration at all.
    if (config.isEmpty())
        return std::nullopt;
    return config;
}

void VLANStore::setHardware(
    const HardwareSettings& settings, const QString& serviceID, const QString& name)
{
    const NetworkServiceRef service = requireService(serviceID, name);
    const NetworkInterfaceRef interface = networkServiceGetInterface(service);
    if (!interface || !hasSettableHardware(interface)) {
        throw storeerr::failed(storeerr::named(name)
            % QStringLiteral(" has no hardware settings this app can change."));
    }
    // Automatic settings skip the driver check, so they can be written while the adapter is not
    // attached. Any other settings are checked against offers() before anything is written.
    if (!settings.isAutomatic()) {
        const std::optional<HardwareCapabilities> offered = offers(interface);
        if (!offered) {
            throw storeerr::failed(storeerr::named(name)
                % QStringLiteral(" isn't attached, so there is no telling "
                                 "what its hardware takes."));
        }
        if (const std::optional<QString> problem = offered->problem(settings))
            throw storeerr::failed(storeerr::named(name) % QStringLiteral(": ") % *problem);
    }
    const std::optional<QVariantMap> current = networkInterfaceGetConfiguration(interface);
    // configuration() may return nullopt, and in that case nullopt is what reaches the platform
    // call.
    if (!networkInterfaceSetConfiguration(interface, configuration(current, settings))) {
        throw storeerr::failed(QStringLiteral("Could not set the hardware settings of ")
            % storeerr::named(name) % QLatin1Char('.'));
    }
}

VLANStore::FrameCheckIndex VLANStore::frameCheckIndex() const
{
    FrameCheckIndex index;
    // The first VLAN seen with a given BSD name is kept, the same one that frameRange would pick.
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        const std::optional<QString> bsd = bsdName(vlan);
        if (bsd && !index.vlans.contains(*bsd))
            index.vlans.insert(*bsd, vlan);
    }
    // Services from every set are gathered, not only the target set's, but only those on a known
    // VLAN's BSD name. The index is built once so that several checks can share it.
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs))) {
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
            const std::optional<QString> bsd = serviceBSDName(service);
            if (bsd && index.vlans.contains(*bsd))
                index.services[*bsd].push_back(service);
        }
    }
    return index;
}

void VLANStore::checkFrameSizes(const QString& vlanBSD) const
{
    // Builds a fresh index for a single check. Callers checking several VLANs pass one shared
    // index to the overload instead.
    checkFrameSizes(vlanBSD, frameCheckIndex());
}

void VLANStore::checkFrameSizes(const QString& vlanBSD, const FrameCheckIndex& index) const
{
    const NetworkInterfaceRef vlan = index.vlans.value(vlanBSD);
    // An unknown VLAN, a missing parent, or a parent without an MTU range leaves nothing to check.
    if (!vlan)
        return;
    const NetworkInterfaceRef parentInterface = vlanInterfaceGetPhysicalInterface(vlan);
    const std::optional<HardwareCapabilities> answer
        = parentInterface ? driverCapabilities(parentInterface) : std::nullopt;
    const std::optional<ClosedRange> range = answer ? answer->mtuRange : std::nullopt;
    if (!range)
        return;
    const QString vlanName = storeutil::displayName(vlan).value_or(vlanBSD);
    // The parent exists here because a range was found; the fallback text covers a parent that has
    // no BSD name.
    const QString parent = bsdName(parentInterface).value_or(QStringLiteral("its adapter"));
    for (const NetworkServiceRef& service : index.services.value(vlanBSD)) {
        const std::optional<qint64> mtu = readHardware(networkServiceGetInterface(service)).mtu;
        // A service with no stored MTU uses the standard size and passes. The first service out of
        // range throws: with a range of 1280–1500 and a stored 9000, the message names 9000 and
        // 1280–1500.
        if (!mtu || range->contains(*mtu))
            continue;
        const QString lower = QString::number(range->lowerBound);
        const QString upper = QString::number(range->upperBound);
        throw storeerr::failed(storeerr::named(vlanName) % QStringLiteral(" has an MTU of ")
            % QString::number(*mtu) % QStringLiteral(", and ") % storeerr::named(parent)
            % QStringLiteral(" takes ") % lower % QStringLiteral("\u2013") % upper
            % QStringLiteral(". Set its MTU as well: empty for the standard size, or one ")
            % storeerr::named(parent) % QStringLiteral(" takes."));
    }
}
