// Reading the configuration into records. Reads never throw and never cache: each one asks
// the session again, so it sees what the same store has staged.

#include "VLANStore.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

// One service as serviceIndex keeps it, keyed by its interface's BSD name; vlanRecords copies
// these fields into the record of the VLAN on that BSD name. The ID and name stay optional because
// the platform getters may give none.
struct VLANStore::ServiceDetails {
    std::optional<QString> id;
    std::optional<QString> name;
    bool enabled = false;
    IPConfig ip;
    IPv6Mode ipv6 = IPv6Mode::off;
    QStringList searchDomains;
    HardwareSettings hardware;
};

namespace
{

// What a service without an IPv4 protocol reads as: mode off, every other field left at its
// default.
IPConfig offConfig()
{
    IPConfig config;
    config.mode = IPMode::off;
    return config;
}

// Absent when the service has no protocol of `type`; otherwise whatever the protocol's
// configuration read gives, which may itself be absent.
std::optional<QVariantMap> protocolConfiguration(
    const NetworkServiceRef& service, const QString& type)
{
    const NetworkProtocolRef protocol = networkServiceCopyProtocol(service, type);
    if (!protocol)
        return std::nullopt;
    return networkProtocolGetConfiguration(protocol);
}

// A missing or non-text method reads as the empty string and so as off. Any text other than the
// three known methods reads as unknown rather than off.
IPMode ipModeOf(const QVariant& method)
{
    const QString value = text(method).value_or(QString());
    if (value == kValNetIPv4ConfigMethodManual)
        return IPMode::manual;
    if (value == kValNetIPv4ConfigMethodDHCP)
        return IPMode::dhcp;
    if (value == kValNetIPv4ConfigMethodLinkLocal)
        return IPMode::linkLocal;
    return value.isEmpty() ? IPMode::off : IPMode::unknown;
}

std::optional<QString> firstText(const QVariant& value)
{
    const std::optional<QStringList> list = textList(value);
    if (!list || list->isEmpty())
        return std::nullopt;
    return list->first();
}

// The texts after the first of a list of texts; none when it is no such list.
QStringList textsAfterFirst(const QVariant& value)
{
    const std::optional<QStringList> list = textList(value);
    return list ? list->mid(1) : QStringList();
}

} // namespace

namespace
{

// DNS servers come from the separate DNS configuration passed in, not from the IPv4 one, and stay
// empty without it. Addresses and masks are split into a first entry and the rest, so a later
// write can put the rest back after a new first. The two lists are split independently and need
// not be the same length.
IPConfig readIP(const NetworkServiceRef& service, const std::optional<QVariantMap>& dns)
{
    const std::optional<QVariantMap> config
        = protocolConfiguration(service, kNetworkProtocolTypeIPv4);
    if (!config)
        return offConfig();
    IPConfig ip;
    ip.mode = ipModeOf(config->value(kPropNetIPv4ConfigMethod));
    if (dns)
        ip.dns = textList(dns->value(kPropNetDNSServerAddresses)).value_or(QStringList());
    ip.address = firstText(config->value(kPropNetIPv4Addresses));
    ip.subnetMask = firstText(config->value(kPropNetIPv4SubnetMasks));
    ip.router = text(config->value(kPropNetIPv4Router));
    ip.moreAddresses = textsAfterFirst(config->value(kPropNetIPv4Addresses));
    ip.moreSubnetMasks = textsAfterFirst(config->value(kPropNetIPv4SubnetMasks));
    return ip;
}

// A disabled IPv6 protocol reads as off whatever method it still stores. So do a missing
// configuration and a missing method. A method other than the three known ones reads as unknown.
IPv6Mode readIPv6(const NetworkServiceRef& service)
{
    const NetworkProtocolRef protocol
        = networkServiceCopyProtocol(service, kNetworkProtocolTypeIPv6);
    if (!protocol || !networkProtocolGetEnabled(protocol))
        return IPv6Mode::off;
    const std::optional<QVariantMap> config = networkProtocolGetConfiguration(protocol);
    if (!config)
        return IPv6Mode::off;
    const std::optional<QString> method = text(config->value(kPropNetIPv6ConfigMethod));
    if (!method)
        return IPv6Mode::off;
    if (*method == kValNetIPv6ConfigMethodAutomatic)
        return IPv6Mode::automatic;
    if (*method == kValNetIPv6ConfigMethodLinkLocal)
        return IPv6Mode::linkLocal;
    if (*method == kValNetIPv6ConfigMethodManual)
        return IPv6Mode::manual;
    return IPv6Mode::unknown;
}

} // namespace

// The DNS configuration is read once and serves both the IPv4 record's servers and the search
// domains. The hardware settings come from the interface, not from the service.
ServiceSettings storeutil::readSettings(
    const NetworkServiceRef& service, const NetworkInterfaceRef& interface)
{
    const std::optional<QVariantMap> dns = protocolConfiguration(service, kNetworkProtocolTypeDNS);
    ServiceSettings settings;
    settings.ip = readIP(service, dns);
    settings.ipv6 = readIPv6(service);
    if (dns)
        settings.searchDomains
            = textList(dns->value(kPropNetDNSSearchDomains)).value_or(QStringList());
    settings.hardware = readHardware(interface);
    return settings;
}

namespace
{

// A service's settings; with `read`, each service's (by ID) are read once and kept there for
// the rest of one read of the Location.
ServiceSettings settingsOf(const NetworkServiceRef& service, const NetworkInterfaceRef& interface,
    QHash<QString, ServiceSettings>* read)
{
    // Without `read`, or for a service without an ID, the settings are read afresh and nothing is
    // kept. Keying by ID lets vlanRecords and serviceRecords share one read of each service within
    // readLocation.
    const std::optional<QString> id = read ? networkServiceGetServiceID(service) : std::nullopt;
    if (!id)
        return readSettings(service, interface);
    auto found = read->constFind(*id);
    if (found == read->cend())
        found = read->insert(*id, readSettings(service, interface));
    return found.value();
}

} // namespace

// The target set's services by interface BSD name. A Location holding two services on one
// interface gives the last the platform lists (the newest), the one writes by BSD name act
// on too.
QHash<QString, VLANStore::ServiceDetails> VLANStore::serviceIndex(SettingsRead* read) const
{
    // Without a target set the index is empty, so every VLAN record falls back to unknown
    // settings.
    QHash<QString, ServiceDetails> index;
    const NetworkSetRef set = targetSet();
    if (!set)
        return index;
    // Services whose interface has no BSD name are skipped. insert overwrites, so of two services
    // on one BSD name the later-listed one stays.
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        const NetworkInterfaceRef interface = networkServiceGetInterface(service);
        const std::optional<QString> bsd = bsdName(interface);
        if (!bsd)
            continue;
        const ServiceSettings settings = settingsOf(service, interface, read);
        ServiceDetails details;
        details.id = networkServiceGetServiceID(service);
        details.name = networkServiceGetName(service);
        details.enabled = networkServiceGetEnabled(service);
        details.ip = settings.ip;
        details.ipv6 = settings.ipv6;
        details.searchDomains = settings.searchDomains;
        details.hardware = settings.hardware;
        index.insert(*bsd, details);
    }
    return index;
}

// No shared SettingsRead: each service's settings are read for this call alone.
QList<VLANRecord> VLANStore::vlans() const
{
    return vlanRecords(nullptr);
}

// One SettingsRead spans the VLAN and service walks, so no service is read twice. The VLANs are
// read first because their parents decide which names adapterRecords collects, and both
// renamesFrom and labelsFrom work from those same adapters, parents and names.
LocationRead VLANStore::readLocation() const
{
    LocationRead read;
    SettingsRead settings;
    read.vlans = vlanRecords(&settings);
    read.services = serviceRecords(true, &settings, &read.offers);
    const QSet<QString> parents = parentsOf(read.vlans);
    QHash<QString, QSet<QString>> parentNames;
    read.adapters = adapterRecords(&parents, &parentNames);
    read.adapterNameSync
        = renamesFrom(std::nullopt, read.vlans, read.adapters, parents, parentNames);
    read.adapterLabels = labelsFrom(read.adapters, parents, parentNames);
    return read;
}

QList<VLANRecord> VLANStore::vlanRecords(SettingsRead* read) const
{
    const QHash<QString, ServiceDetails> index = serviceIndex(read);
    // The running system looked at once for all the VLANs.
    const QHash<QString, unsigned> running = interfaceIndexesNow();
    // A VLAN without a BSD name gets "—" as its BSD name and as its display name.
    QList<VLANRecord> records;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        const NetworkInterfaceRef parent = vlanInterfaceGetPhysicalInterface(vlan);
        VLANRecord record;
        record.bsdName = bsdName(vlan).value_or(kDash);
        record.parentBSD = bsdName(parent).value_or(kDash);
        record.name = displayName(vlan).value_or(record.bsdName);
        record.tag = tagOf(vlan).value_or(0);
        record.parentName = displayName(parent).value_or(kDash);
        // A VLAN counts as live only with a real BSD name that the running system gives a nonzero
        // interface index.
        record.live = record.bsdName != kDash && running.value(record.bsdName) != 0;
        // A VLAN recorded under "—" is never matched to a service.
        const auto details
            = record.bsdName == kDash ? index.cend() : index.constFind(record.bsdName);
        if (details != index.cend()) {
            record.serviceName = details->name;
            record.serviceEnabled = details->enabled;
            record.ip = details->ip;
            record.serviceID = details->id;
            record.ipv6 = details->ipv6;
            record.searchDomains = details->searchDomains;
            record.hardware = details->hardware;
        } else {
            // A VLAN with no service in the target set reads IPv4 and IPv6 as unknown, never as
            // off. For such a VLAN planApply compares against mode unknown, not against the
            // project's entry.
            record.ip = IPConfig();
            record.ip.mode = IPMode::unknown;
            record.ipv6 = IPv6Mode::unknown;
            record.hardware = HardwareSettings::automatic();
        }
        records.append(record);
    }
    // A stable sort keeps the platform's order among VLANs that share a tag; planApply's "first
    // found" for a shared tag is the first in this order.
    std::stable_sort(records.begin(), records.end(),
        [](const VLANRecord& a, const VLANRecord& b) { return a.tag < b.tag; });
    return records;
}

QList<ServiceRecord> VLANStore::services() const
{
    // Full settings, but without a shared read: each call reads every service again.
    return serviceRecords(true);
}

// Without settings, a record carries only the service's identity, interface and on/off state
// (enough for the internet candidates, which need no addresses).
// With `offers`, the same walk fills in hardwareCapabilitiesByService().
QList<ServiceRecord> VLANStore::serviceRecords(bool withSettings, SettingsRead* read,
    QHash<QString, std::optional<HardwareCapabilities>>* offers) const
{
    QList<ServiceRecord> records;
    const NetworkSetRef set = targetSet();
    if (!set)
        return records;
    // A map from each VLAN's BSD name to its tag, used below to mark which services sit on a VLAN.
    // Frame ranges are gathered only when offers are wanted.
    QHash<QString, qint64> tags;
    VLANFrameRanges ranges;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        const std::optional<QString> bsd = bsdName(vlan);
        const std::optional<qint64> tag = tagOf(vlan);
        if (bsd && tag)
            tags.insert(*bsd, *tag);
        if (offers)
            noteFrameRange(vlan, ranges);
    }
    const ServiceList ordered = orderedServices(set);
    records.reserve(qsizetype(ordered.size()));
    // Records follow orderedServices' order, not the order networkSetCopyServices lists.
    for (const NetworkServiceRef& service : ordered) {
        const NetworkInterfaceRef interface = networkServiceGetInterface(service);
        const std::optional<QString> bsd = bsdName(interface);
        const std::optional<QString> type = interfaceType(interface);
        const std::optional<QString> id = networkServiceGetServiceID(service);
        ServiceRecord record;
        record.name = networkServiceGetName(service).value_or(kDash);
        record.serviceID = id.value_or(kDash);
        record.interfaceBSD = bsd.value_or(kDash);
        record.interfaceType = type.value_or(kDash);
        record.enabled = networkServiceGetEnabled(service);
        if (withSettings) {
            const ServiceSettings settings = settingsOf(service, interface, read);
            record.ip = settings.ip;
            record.ipv6 = settings.ipv6;
            record.searchDomains = settings.searchDomains;
            record.hardware = settings.hardware;
        }
        // A service with no BSD name is never marked as a VLAN.
        const auto tag = bsd ? tags.constFind(*bsd) : tags.cend();
        record.isVLAN = tag != tags.cend();
        if (record.isVLAN)
            record.vlanTag = tag.value();
        // A missing interface type compares unequal, so it is not Wi-Fi.
        record.isWiFi = type == kNetworkInterfaceTypeIEEE80211;
        record.hasDevice = bsd.has_value();
        record.hardwareName = displayName(interface);
        records.append(record);
        // Offers are keyed by service ID. A service without an ID gets none, and a repeated ID
        // keeps its first entry.
        if (offers && id && !offers->contains(*id))
            offers->insert(*id, serviceOffers(interface, ranges));
    }
    return records;
}

QList<AdapterRecord> VLANStore::availableAdapters() const
{
    return adapterRecords(nullptr, nullptr);
}

// With `parentNames`, the walk over every set that names the adapters also collects every
// set's service names on the BSD names of `parents` (all of them when `parents` is null).
QList<AdapterRecord> VLANStore::adapterRecords(
    const QSet<QString>* parents, QHash<QString, QSet<QString>>* parentNames) const
{
    // Interfaces without a BSD name all fall under "—", both in `wanted` and in their records.
    const InterfaceList interfaces = vlanCapableInterfaces();
    QSet<QString> wanted;
    for (const NetworkInterfaceRef& interface : interfaces)
        wanted.insert(bsdName(interface).value_or(kDash));
    // The names are looked up only for these adapters' BSD names; `parentNames` is filled in the
    // same walk.
    const QHash<QString, QString> names = serviceNameIndex(&wanted, parentNames, parents);
    QList<AdapterRecord> records;
    for (const NetworkInterfaceRef& interface : interfaces) {
        AdapterRecord record;
        record.bsdName = bsdName(interface).value_or(kDash);
        record.displayName = displayName(interface).value_or(record.bsdName);
        const auto name = names.constFind(record.bsdName);
        if (name != names.cend())
            record.serviceName = name.value();
        record.present = attachedNow(record.bsdName);
        records.append(record);
    }
    // Sorted by BSD name, whatever order vlanCapableInterfaces gives.
    sortByText(records, [](const AdapterRecord& record) { return record.bsdName; });
    return records;
}

QList<AdapterRecord> VLANStore::adaptersWithoutService() const
{
    // An empty list without a target set.
    QList<AdapterRecord> records;
    const NetworkSetRef set = targetSet();
    if (!set)
        return records;
    QSet<QString> used;
    // Every BSD name some service of the target set already uses; those adapters are left out.
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        if (const std::optional<QString> bsd = serviceBSDName(service))
            used.insert(*bsd);
    }
    QSet<QString> seen;
    // Only attached, non-VLAN interfaces with a BSD name are taken, each BSD name once. It is
    // marked seen before the canHostService test, so a repeat of a rejected one is not tested
    // again.
    for (const NetworkInterfaceRef& interface : attachedInterfaces()) {
        if (isVLAN(interface))
            continue;
        const std::optional<QString> bsd = bsdName(interface);
        if (!bsd || used.contains(*bsd) || seen.contains(*bsd))
            continue;
        seen.insert(*bsd);
        if (!canHostService(interface))
            continue;
        AdapterRecord record;
        record.bsdName = *bsd;
        record.displayName = displayName(interface).value_or(*bsd);
        record.present = true;
        records.append(record);
    }
    // The names they carry in other Locations, looked up only for the adapters kept.
    QSet<QString> kept;
    for (const AdapterRecord& record : records)
        kept.insert(record.bsdName);
    // With no adapters kept, the name lookup is skipped altogether.
    const QHash<QString, QString> names
        = kept.isEmpty() ? QHash<QString, QString>() : serviceNameIndex(&kept);
    for (AdapterRecord& record : records) {
        const auto name = names.constFind(record.bsdName);
        if (name != names.cend())
            record.serviceName = name.value();
    }
    sortByText(records, [](const AdapterRecord& record) { return record.bsdName; });
    return records;
}

// Reads the available adapters and every service name afresh on each call; the staging code in
// VLANStorePlan.cpp passes cached ones to the overload below instead.
QString VLANStore::adapterLabel(const QString& bsd) const
{
    return adapterLabel(bsd, availableAdapters(), serviceNameIndex());
}

// An available adapter's own label comes first. Otherwise the first word of the service name on
// `bsd` is used, when that name is not just the BSD name. Otherwise the BSD name is the label
// itself. For "en7" with no adapter record and service name "Dock Ethernet" the label is "Dock";
// with name "en7" it is "en7".
QString VLANStore::adapterLabel(const QString& bsd, const QList<AdapterRecord>& adapters,
    const QHash<QString, QString>& names) const
{
    for (const AdapterRecord& adapter : adapters) {
        if (adapter.bsdName == bsd)
            return AdapterNaming::label(adapter);
    }
    const auto name = names.constFind(bsd);
    if (name != names.cend() && name.value() != bsd) {
        if (const std::optional<QString> word = firstWord(name.value()))
            return *word;
    }
    return bsd;
}

// The same set LabelCache::recompute builds, here read afresh each time; capture strips these from
// the VLAN names.
QSet<QString> VLANStore::knownAdapterLabels() const
{
    // Only the parents' names make labels.
    const QSet<QString> parents = vlanParents();
    QHash<QString, QSet<QString>> everywhere;
    const QList<AdapterRecord> adapters = adapterRecords(&parents, &everywhere);
    return labelsFrom(adapters, parents, everywhere);
}

// The VLANs' parents, read straight from the VLAN interfaces: the BSD names the records of
// vlans() carry, without reading every service's settings.
QSet<QString> VLANStore::vlanParents() const
{
    // A VLAN whose parent has no BSD name adds "—".
    QSet<QString> parents;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs)))
        parents.insert(bsdName(vlanInterfaceGetPhysicalInterface(vlan)).value_or(kDash));
    return parents;
}

// Takes in every adapter's label, every parent's BSD name, the first word of each name any set
// gives a parent, and the labels retired in this session. Names on adapters that carry no VLAN add
// nothing beyond the adapter's own label.
QSet<QString> VLANStore::labelsFrom(const QList<AdapterRecord>& adapters,
    const QSet<QString>& parents, const QHash<QString, QSet<QString>>& everywhere) const
{
    QSet<QString> labels;
    for (const AdapterRecord& adapter : adapters)
        labels.insert(AdapterNaming::label(adapter));
    for (const QString& parent : parents) {
        labels.insert(parent);
        for (const QString& name : everywhere.value(parent)) {
            if (const std::optional<QString> word = firstWord(name))
                labels.insert(*word);
        }
    }
    labels.unite(m_retiredLabels);
    return labels;
}

// The parents of the VLANs that are not live, each once and sorted; a parent with both live and
// non-live VLANs is still listed.
QStringList VLANStore::orphanedParents() const
{
    QSet<QString> parents;
    for (const VLANRecord& record : vlans()) {
        if (!record.live)
            parents.insert(record.parentBSD);
    }
    return TextRules::sortedByScalars(QStringList(parents.begin(), parents.end()));
}
