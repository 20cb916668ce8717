// Reading VLANs, services and adapters into records.

#include "StoreTestSupport.h"

#include <tuple>

using namespace storetest;

namespace
{

TEST_F(StoreShow, VLANsComeInTagOrderWithTheirServiceFacts)
{
    // Raising vlan0's tag from 10 to 3000 moves it from first to last place, so the list read back
    // must be sorted by tag value rather than kept in stored order.
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("VLANs"), QStringLiteral("DeviceName"),
            QStringLiteral("vlan0"), [](QJsonObject& v) { v.insert(QStringLiteral("Tag"), 3000); });
    });
    // A fresh store reads the edited file, so the tag change is seen without any session or
    // commit.
    const QList<VLANRecord> vlans = VLANStore().vlans();
    QList<qint64> tags;
    for (const VLANRecord& vlan : vlans)
        tags.append(vlan.tag);
    // The stored tags 10, 20, 30 and 40 become 3000, 20, 30 and 40, which sort to 20, 30, 40,
    // 3000.
    EXPECT_EQ(tags, (QList<qint64>{20, 30, 40, 3000}));

    // After the sort the last record is vlan0, whose expected name and service ID are still the
    // ones it had under tag 10.
    const VLANRecord stage = vlans.last();
    EXPECT_EQ(stage.name, QStringLiteral("10 - Stage (DOCK)"));
    EXPECT_EQ(stage.bsdName, QStringLiteral("vlan0"));
    EXPECT_EQ(stage.parentBSD, QStringLiteral("en5"));
    EXPECT_EQ(stage.parentName, QStringLiteral("USB 10/100/1000 LAN"));
    EXPECT_EQ(stage.serviceID, QStringLiteral("S-V10"));
    EXPECT_TRUE(stage.serviceEnabled);
    EXPECT_EQ(stage.ip,
        manual(QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0"),
            QStringLiteral("192.168.10.1"), {QStringLiteral("192.168.10.1")}));
    EXPECT_EQ(stage.ipv6, IPv6Mode::off); // its IPv6 protocol is disabled
    EXPECT_EQ(stage.searchDomains, QStringList{QStringLiteral("show.lan")});
}

// VLAN 40 has no service in the current Location, so every service-derived field falls back: the
// name is empty, the service is not enabled, both IP modes are unknown and the hardware settings
// are the automatic defaults.
TEST_F(StoreShow, VLANWithoutServiceInTheLocationReadsUnknown)
{
    // byTag yields an optional, so the ASSERT stops the test before any dereference if tag 40 is
    // not listed.
    const std::optional<VLANRecord> internet = byTag(VLANStore().vlans(), 40);
    ASSERT_TRUE(internet);
    EXPECT_FALSE(internet->hasService());
    EXPECT_FALSE(internet->serviceName);
    EXPECT_FALSE(internet->serviceEnabled);
    EXPECT_EQ(internet->ip.mode, IPMode::unknown);
    EXPECT_EQ(internet->ipv6, IPv6Mode::unknown);
    EXPECT_EQ(internet->hardware, HardwareSettings::automatic());
    // Liveness is read apart from the service, so a VLAN with no service can still be live.
    EXPECT_TRUE(internet->live);
}

// VLAN 30 sits on en9, which is not attached. It reads as not live, but its stored MTU of 9000 is
// still reported, and en9 is listed once as an orphaned parent.
TEST_F(StoreShow, UnpluggedParentMakesVLANsOrphans)
{
    VLANStore store;
    const std::optional<VLANRecord> sound = byTag(store.vlans(), 30);
    EXPECT_FALSE(sound->live);
    EXPECT_EQ(sound->hardware.mtu, 9000);
    EXPECT_EQ(store.orphanedParents(), QStringList{QStringLiteral("en9")});
}

// Adds a VLAN with an empty DeviceName, tag 50, on en0. The store must still list it rather than
// drop it.
TEST_F(StoreShow, VLANWithoutBSDNameReadsAsDash)
{
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.append(
            QJsonObject{{QStringLiteral("DeviceName"), QString()}, {QStringLiteral("Tag"), 50},
                {QStringLiteral("PhysicalDevice"), QStringLiteral("en0")}});
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    const std::optional<VLANRecord> nameless = byTag(VLANStore().vlans(), 50);
    ASSERT_TRUE(nameless) << "the platform keeps a VLAN without a BSD name";
    // The empty BSD name is shown as an em dash, the same placeholder services use for a missing
    // interface.
    EXPECT_EQ(nameless->bsdName, QStringLiteral("\u2014"));
    // With no BSD name the VLAN can be neither live nor matched to a service.
    EXPECT_FALSE(nameless->live);
    EXPECT_FALSE(nameless->hasService());
}

// The expected IDs follow the Location's service order, not the order services are stored in the
// file.
TEST_F(StoreShow, ServicesFollowTheServiceOrder)
{
    const QList<ServiceRecord> services = VLANStore().services();
    EXPECT_EQ(serviceIDsOf(services),
        (QStringList{"S-V10", "S-EN0", "S-WIFI", "S-EN5", "S-V20", "S-EN7", "S-VPN", "S-V30"}));
    // The VPN service has no device, so its interface name and type read as em dashes, it is not a
    // VLAN, and its IPv4 mode reads off.
    const ServiceRecord vpn = *byServiceID(services, QStringLiteral("S-VPN"));
    EXPECT_EQ(vpn.interfaceBSD, QStringLiteral("\u2014"));
    EXPECT_EQ(vpn.interfaceType, QStringLiteral("\u2014"));
    EXPECT_FALSE(vpn.hasDevice);
    EXPECT_FALSE(vpn.isVLAN);
    EXPECT_EQ(vpn.ip.mode, IPMode::off);
    // A service whose interface is a listed VLAN carries that VLAN's tag, here 10.
    const ServiceRecord stage = *byServiceID(services, QStringLiteral("S-V10"));
    EXPECT_TRUE(stage.isVLAN);
    EXPECT_EQ(stage.vlanTag, 10);
    // The Wi-Fi service counts both as Wi-Fi and as an adapter service, and it reports its
    // hardware name.
    const ServiceRecord wifi = *byServiceID(services, QStringLiteral("S-WIFI"));
    EXPECT_TRUE(wifi.isWiFi);
    EXPECT_TRUE(wifi.isAdapter());
    EXPECT_EQ(wifi.hardwareName, QStringLiteral("Wi-Fi"));
}

// Removes the second entry of the VLANs array, vlan1, but leaves its service S-V20 in place.
TEST_F(StoreShow, ServiceLeftOnAVanishedVLANIsNoVLANService)
{
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.removeAt(1); // vlan1, whose service S-V20 stays behind
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    // The service still names vlan1 as its interface, but because no VLAN by that name exists it
    // is neither a VLAN service nor tagged.
    const ServiceRecord lights = *byServiceID(VLANStore().services(), QStringLiteral("S-V20"));
    EXPECT_FALSE(lights.isVLAN);
    EXPECT_FALSE(lights.vlanTag);
    EXPECT_EQ(lights.interfaceBSD, QStringLiteral("vlan1"));
}

// Pairs the ConfigMethod stored for each protocol with the modes the store must read. An undefined
// QJsonValue means the key is left out altogether.
struct MethodCase {
    QJsonValue ipv4Method;
    IPMode mode;
    QJsonValue ipv6Method;
    IPv6Mode ipv6;
};

class ConfigurationMethods : public StoreShow, public ::testing::WithParamInterface<MethodCase>
{
};

// Rewrites every protocol of S-EN0. A protocol whose Type is IPv4 gets ipv4Method, and any other
// protocol gets ipv6Method. Each Configuration object is replaced whole, so no other key in it
// survives.
TEST_P(ConfigurationMethods, MapToModes)
{
    const MethodCase& c = GetParam();
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-EN0"), [&](QJsonObject& s) {
                QJsonArray protocols = s.value(QStringLiteral("Protocols")).toArray();
                for (qsizetype i = 0; i < protocols.size(); ++i) {
                    QJsonObject p = protocols.at(i).toObject();
                    const QJsonValue method
                        = p.value(QStringLiteral("Type")) == QStringLiteral("IPv4") ? c.ipv4Method
                                                                                    : c.ipv6Method;
                    QJsonObject config;
                    // Leaving the key out when the method is undefined keeps a missing
                    // ConfigMethod distinct from an empty string.
                    if (!method.isUndefined())
                        config.insert(QStringLiteral("ConfigMethod"), method);
                    p.insert(QStringLiteral("Configuration"), config);
                    // toObject hands back a copy, so the edited protocol must be written back into
                    // the array, and the array back into the service.
                    protocols[i] = p;
                }
                s.insert(QStringLiteral("Protocols"), protocols);
            });
    });
    const ServiceRecord ethernet = *byServiceID(VLANStore().services(), QStringLiteral("S-EN0"));
    EXPECT_EQ(ethernet.ip.mode, c.mode);
    EXPECT_EQ(ethernet.ipv6, c.ipv6);
}

// Unrecognised methods (BOOTP, 6to4) read as unknown. An empty IPv4 method reads off but an empty
// IPv6 method reads unknown. A missing method reads off for both protocols.
INSTANTIATE_TEST_SUITE_P(Store, ConfigurationMethods,
    ::testing::Values(MethodCase{"Manual", IPMode::manual, "Manual", IPv6Mode::manual},
        MethodCase{"DHCP", IPMode::dhcp, "Automatic", IPv6Mode::automatic},
        MethodCase{"LinkLocal", IPMode::linkLocal, "LinkLocal", IPv6Mode::linkLocal},
        MethodCase{"BOOTP", IPMode::unknown, "6to4", IPv6Mode::unknown},
        MethodCase{"", IPMode::off, "", IPv6Mode::unknown},
        MethodCase{QJsonValue(), IPMode::off, QJsonValue(), IPv6Mode::off}));

// A DHCP configuration that stores an address keeps its mode as dhcp and still reports that
// address, here 10.0.0.9.
TEST_F(StoreShow, DHCPConfigurationHoldingAnAddressKeepsIt)
{
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-V20"), [](QJsonObject& s) {
                QJsonArray protocols = s.value(QStringLiteral("Protocols")).toArray();
                // Protocol 0 of S-V20 is taken to be its IPv4 protocol. Its whole Configuration is
                // replaced.
                QJsonObject ipv4 = protocols.at(0).toObject();
                ipv4.insert(QStringLiteral("Configuration"),
                    QJsonObject{{"ConfigMethod", "DHCP"}, {"Addresses", QJsonArray{"10.0.0.9"}}});
                protocols[0] = ipv4;
                s.insert(QStringLiteral("Protocols"), protocols);
            });
    });
    const std::optional<VLANRecord> lights = byTag(VLANStore().vlans(), 20);
    EXPECT_EQ(lights->ip.mode, IPMode::dhcp);
    EXPECT_EQ(lights->ip.address, QStringLiteral("10.0.0.9"));
}

// Attaches en2 and en10 next to the machine's own adapters, then checks the order and presence of
// the listed adapters.
TEST_F(StoreShow, AdaptersSortAsPlainText)
{
    for (const char* bsd : {"en2", "en10"}) {
        platform::HardwareInterfaceFacts facts;
        facts.bsdName = QString::fromLatin1(bsd);
        facts.displayName = QStringLiteral("Ethernet");
        ASSERT_FALSE(system.addInterface(facts));
    }
    QStringList names;
    QList<bool> present;
    for (const AdapterRecord& adapter : VLANStore().availableAdapters()) {
        names.append(adapter.bsdName);
        present.append(adapter.present);
    }
    // The comparison is plain text, so "en10" sorts before "en2" because '1' is less than '2'. en9
    // is listed even though it is not attached.
    EXPECT_EQ(names, (QStringList{"en0", "en10", "en2", "en5", "en7", "en9"}));
    // Only en9, the orphaned VLAN parent, reads as not present.
    EXPECT_EQ(present, (QList<bool>{true, true, true, true, true, false}));
}

// Removing one service frees its adapter. en5 is then the only adapter without a service, and with
// a single Location there is no other name to carry.
TEST_F(StoreSample, AdaptersWithoutServiceAreAttachedAndNotYetInTheLocation)
{
    Writable store;
    // The third service in order is removed. The second argument passes the label DOCK to the
    // removal.
    store->removeService(store->services()[2].serviceID, QStringLiteral("DOCK"));
    const QList<AdapterRecord> adapters = store->adaptersWithoutService();
    ASSERT_EQ(adapters.size(), 1);
    EXPECT_EQ(adapters[0].bsdName, QStringLiteral("en5"));
    EXPECT_EQ(adapters[0].serviceName, std::nullopt); // removed from the only Location
    EXPECT_TRUE(adapters[0].present);
}

// In the show Location every adapter has a service, so the list starts empty. The Studio Location
// leaves three adapters without one, and each takes its name from a service in another Location.
TEST_F(StoreShow, AdaptersWithoutServiceCarryTheirNameFromOtherLocations)
{
    VLANStore store;
    EXPECT_TRUE(store.adaptersWithoutService().isEmpty());
    store.selectLocation(QStringLiteral("Studio"));
    const QList<AdapterRecord> adapters = store.adaptersWithoutService();
    QStringList names;
    for (const AdapterRecord& adapter : adapters)
        names.append(adapter.bsdName + QLatin1Char('=') + adapter.serviceName.value_or("-"));
    EXPECT_EQ(names, (QStringList{"en1=Wi-Fi", "en5=DOCK", "en7=USB 10/100/1000 LAN"}));
}

struct LabelCase {
    QString serviceName;
    QString label;
};

class AdapterLabels : public StoreShow, public ::testing::WithParamInterface<LabelCase>
{
};

// The label is the first word of the service's name, but a name that equals the adapter's display
// name ("USB 10/100/1000 LAN"), is blank, or is empty falls back to the BSD name en5.
TEST_P(AdapterLabels, FirstWordOfAGivenNameElseTheBSDName)
{
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-EN5"),
            [&](QJsonObject& s) { s.insert(QStringLiteral("Name"), GetParam().serviceName); });
    });
    EXPECT_EQ(VLANStore().adapterLabel(QStringLiteral("en5")), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Store, AdapterLabels,
    ::testing::Values(LabelCase{"DONGLE USB", "DONGLE"}, LabelCase{"USB 10/100/1000 LAN", "en5"},
        LabelCase{"   ", "en5"}, LabelCase{"", "en5"}));

// The known labels gather the adapters' labels (DOCK, Ethernet), BSD-name labels (en5), VLAN
// parents that are not attached (en9) and labels that were replaced. Wi-Fi is not among them.
TEST_F(StoreShow, KnownLabelsHoldEveryAdapterParentAndRetiredLabel)
{
    Writable store;
    const QSet<QString> before = store->knownAdapterLabels();
    EXPECT_TRUE(before.contains(QStringLiteral("DOCK")));
    EXPECT_TRUE(before.contains(QStringLiteral("en5")));
    EXPECT_TRUE(before.contains(QStringLiteral("en9")));
    EXPECT_TRUE(before.contains(QStringLiteral("Ethernet"))); // en0's service, vlan3's parent
    EXPECT_FALSE(before.contains(QStringLiteral("Wi-Fi")));
    // Renaming en5 to "RACK A" gives it the label RACK, while its old label DOCK stays known.
    store->renameAdapter(QStringLiteral("en5"), QStringLiteral("RACK A"));
    const QSet<QString> after = store->knownAdapterLabels();
    EXPECT_TRUE(after.contains(QStringLiteral("RACK")));
    EXPECT_TRUE(after.contains(QStringLiteral("DOCK")));
    EXPECT_EQ(store->adapterLabel(QStringLiteral("en5")), QStringLiteral("RACK"));
}

// One VLAN with two services in a Location: reads and writes both use the one the platform
// lists last, wherever the service order ranks it.
class TwoServicesOnOneVLAN : public StoreShow, public ::testing::WithParamInterface<bool>
{
};

// Copies S-V10 as S-V10-B on the same VLAN, adds it to SET-AUTO, and ranks it either first or last
// in the order. In both cases reads and writes must reach the copy.
TEST_P(TwoServicesOnOneVLAN, ReadAndWriteTheOneListedLast)
{
    const bool rankedFirst = GetParam();
    editPreferences(root, [rankedFirst](QJsonObject& prefs) {
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        // The loop breaks right after the append, so it never walks the array it has just grown.
        for (const QJsonValue& value : services) {
            QJsonObject copy = value.toObject();
            if (copy.value(QStringLiteral("ServiceID")) != QStringLiteral("S-V10"))
                continue;
            copy.insert(QStringLiteral("ServiceID"), QStringLiteral("S-V10-B"));
            copy.insert(QStringLiteral("Name"), QStringLiteral("Stage spare"));
            services.append(copy);
            break;
        }
        prefs.insert(QStringLiteral("Services"), services);
        editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), QStringLiteral("SET-AUTO"),
            [rankedFirst](QJsonObject& set) {
                QJsonArray members = set.value(QStringLiteral("Services")).toArray();
                members.append(QStringLiteral("S-V10-B"));
                set.insert(QStringLiteral("Services"), members);
                QJsonArray order = set.value(QStringLiteral("ServiceOrder")).toArray();
                // When rankedFirst is false the copy is appended, so it is last both in the file
                // and in the order.
                if (rankedFirst)
                    order.prepend(QStringLiteral("S-V10-B"));
                else
                    order.append(QStringLiteral("S-V10-B"));
                set.insert(QStringLiteral("ServiceOrder"), order);
            });
    });
    Writable store;
    EXPECT_EQ(byTag(store->vlans(), 10)->serviceID, QStringLiteral("S-V10-B"));
    // Both writes find the service by tag and BSD name, so they reach S-V10-B.
    store->setEnabledForVLANTag(false, 10, QStringLiteral("vlan0"));
    store->renameVLAN(10, QStringLiteral("vlan0"), QStringLiteral("Stage main"));
    const VLANRecord stage = *byTag(store->vlans(), 10);
    EXPECT_EQ(stage.serviceID, QStringLiteral("S-V10-B"));
    EXPECT_FALSE(stage.serviceEnabled);
    EXPECT_EQ(stage.serviceName, QStringLiteral("Stage main"));
    // The original service must keep its enabled flag and its name, which shows the writes went
    // only to the copy.
    const ServiceRecord other = *byServiceID(store->services(), QStringLiteral("S-V10"));
    EXPECT_TRUE(other.enabled);
    EXPECT_EQ(other.name, QStringLiteral("10 - Stage (DOCK)"));
}

// Bool runs the test once with the copy ranked first and once with it ranked last.
INSTANTIATE_TEST_SUITE_P(Store, TwoServicesOnOneVLAN, ::testing::Bool());

// A reload reads the Location at once; each part must be what the store's own read of it
// gives, on machines whose services, VLANs and names make the reads differ.
struct LocationReadCase {
    // A label for SCOPED_TRACE, so a failure names the machine layout that caused it.
    const char* what;
    QString location; // empty: the current one
    // An empty function leaves the show file unchanged.
    std::function<void(QJsonObject&)> edit;
};

class ReadingTheLocationAtOnce : public StoreShow,
                                 public ::testing::WithParamInterface<LocationReadCase>
{
};

// Copies service `of` under a new ID named "Spare" and adds it to SET-AUTO's services. Unlike the
// test above, when rankedFirst is false the copy is left out of the ServiceOrder entirely.
void addServiceCopy(QJsonObject& prefs, const QString& of, const QString& id, bool rankedFirst)
{
    QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
    for (const QJsonValue& value : services) {
        QJsonObject copy = value.toObject();
        if (copy.value(QStringLiteral("ServiceID")) != of)
            continue;
        copy.insert(QStringLiteral("ServiceID"), id);
        copy.insert(QStringLiteral("Name"), QStringLiteral("Spare"));
        services.append(copy);
        break;
    }
    prefs.insert(QStringLiteral("Services"), services);
    editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), QStringLiteral("SET-AUTO"),
        [&](QJsonObject& set) {
            QJsonArray members = set.value(QStringLiteral("Services")).toArray();
            members.append(id);
            set.insert(QStringLiteral("Services"), members);
            QJsonArray order = set.value(QStringLiteral("ServiceOrder")).toArray();
            if (rankedFirst)
                order.prepend(id);
            set.insert(QStringLiteral("ServiceOrder"), order);
        });
}

// readLocation gathers every part in one pass. Each part is compared with the matching single read
// on the same store, after the same Location has been selected.
TEST_P(ReadingTheLocationAtOnce, GivesWhatEachReadGives)
{
    const LocationReadCase& c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.edit)
        editPreferences(root, c.edit);
    VLANStore store;
    if (!c.location.isEmpty())
        store.selectLocation(c.location);
    const LocationRead read = store.readLocation();

    // VLANRecord compares with ==, so the whole lists are compared at once.
    EXPECT_EQ(read.vlans, store.vlans());
    // Records that do not compare, field by field.
    const auto serviceFields = [](const ServiceRecord& s) {
        // std::tie builds tuples of references, so == compares the listed fields one by one.
        return std::tie(s.name, s.serviceID, s.interfaceBSD, s.interfaceType, s.enabled, s.ip,
            s.isVLAN, s.vlanTag, s.isWiFi, s.hasDevice, s.ipv6, s.searchDomains, s.hardwareName,
            s.hardware);
    };
    const QList<ServiceRecord> services = store.services();
    // The ID lists must match first, which keeps the index loop below within both lists.
    ASSERT_EQ(serviceIDsOf(read.services), serviceIDsOf(services));
    for (qsizetype i = 0; i < services.size(); ++i)
        EXPECT_TRUE(serviceFields(read.services[i]) == serviceFields(services[i]))
            << services[i].serviceID.toStdString();
    const auto adapterFields = [](const AdapterRecord& a) {
        return std::tie(a.bsdName, a.displayName, a.serviceName, a.present);
    };
    const QList<AdapterRecord> adapters = store.availableAdapters();
    // Checking the sizes first keeps read.adapters[i] in range.
    ASSERT_EQ(read.adapters.size(), adapters.size());
    for (qsizetype i = 0; i < adapters.size(); ++i)
        EXPECT_TRUE(adapterFields(read.adapters[i]) == adapterFields(adapters[i]))
            << adapters[i].bsdName.toStdString();
    EXPECT_EQ(read.offers, store.hardwareCapabilitiesByService());
    QStringList renames;
    // Planned renames are compared through their completed() text.
    for (const PlannedChange& change : read.adapterNameSync.changes)
        renames.append(change.completed());
    QStringList expected;
    for (const PlannedChange& change : store.planSyncAdapterNames().changes)
        expected.append(change.completed());
    EXPECT_EQ(renames, expected);
    // The static overload, fed the read's own services and VLANs, must pick the same candidates as
    // the store's own read.
    EXPECT_EQ(VLANStore::internetCandidates(read.services, read.vlans), store.internetCandidates());
}

// The cases cover the current and another Location, a duplicated VLAN service ranked first, a
// duplicated adapter service outside the order, VLAN names that call for their adapter's label,
// and a nameless VLAN with a service left on a removed one.
INSTANTIATE_TEST_SUITE_P(Store, ReadingTheLocationAtOnce,
    ::testing::Values(LocationReadCase{"the show machine", {}, {}},
        LocationReadCase{"another Location", QStringLiteral("Studio"), {}},
        LocationReadCase{"two services on a VLAN, the later ranked first", {},
            [](QJsonObject& prefs) {
                // Copies S-V10 as S-V10-B and ranks the copy first in the service order.
                addServiceCopy(prefs, QStringLiteral("S-V10"), QStringLiteral("S-V10-B"), true);
            }},
        LocationReadCase{"an adapter's service twice, the copy in no order", {},
            [](QJsonObject& prefs) {
                // Copies S-EN5 as S-EN5-B and leaves the copy out of the service order.
                addServiceCopy(prefs, QStringLiteral("S-EN5"), QStringLiteral("S-EN5-B"), false);
            }},
        LocationReadCase{"VLAN names that want their adapter's label", {},
            [](QJsonObject& prefs) {
                editEach(prefs, QStringLiteral("VLANs"), QStringLiteral("DeviceName"),
                    QStringLiteral("vlan0"), [](QJsonObject& v) {
                        // Gives vlan0 the display name "10 - Stage", without any adapter label.
                        v.insert(QStringLiteral("DisplayName"), QStringLiteral("10 - Stage"));
                    });
                editEach(prefs, QStringLiteral("VLANs"), QStringLiteral("DeviceName"),
                    QStringLiteral("vlan3"), [](QJsonObject& v) {
                        // Gives vlan3 the display name "Net (DOCK)", which carries an adapter
                        // label.
                        v.insert(QStringLiteral("DisplayName"), QStringLiteral("Net (DOCK)"));
                    });
            }},
        LocationReadCase{"a VLAN without a BSD name and a service left on a vanished one", {},
            [](QJsonObject& prefs) {
                QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
                // Removes vlan1 while its service S-V20 stays, then appends a VLAN with an empty
                // BSD name, tag 50, on en0.
                vlans.removeAt(1); // vlan1, whose service S-V20 stays behind
                vlans.append(QJsonObject{{QStringLiteral("DeviceName"), QString()},
                    {QStringLiteral("Tag"), 50},
                    {QStringLiteral("PhysicalDevice"), QStringLiteral("en0")}});
                prefs.insert(QStringLiteral("VLANs"), vlans);
            }}));

} // namespace
