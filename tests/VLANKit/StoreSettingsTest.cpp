// Writing a service's IPv4, IPv6, DNS and on/off settings.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// The ID of vlan0's service in the Automatic Location.
const QString stage = QStringLiteral("S-V10"); // manual, DNS 192.168.10.1, search show.lan

TEST_F(StoreShow, ManualAddressesFallBackToPlaceholdersAndKeepDNSUnlessGiven)
{
    VLANStore store;
    // A manual config with no address or mask and a present but empty router.
    IPConfig bare;
    bare.mode = IPMode::manual;
    bare.router = QString();
    // No DNS servers are given, so the stored server and search domain are expected to stay.
    store.setIP(bare, stage, QStringLiteral("Stage"));
    ServiceRecord record = *byServiceID(store.services(), stage);
    EXPECT_EQ(record.ip, manual("0.0.0.0", "255.255.255.0", std::nullopt, {"192.168.10.1"}));
    EXPECT_EQ(record.searchDomains, QStringList{"show.lan"});

    // DNS servers given with the address replace the stored ones, while the search domains, which
    // setIP does not carry, stay.
    store.setIP(manual("10.1.1.1", "255.0.0.0", "10.0.0.1", {"9.9.9.9"}), stage, "Stage");
    record = *byServiceID(store.services(), stage);
    EXPECT_EQ(record.ip, manual("10.1.1.1", "255.0.0.0", "10.0.0.1", {"9.9.9.9"}));
    EXPECT_EQ(record.searchDomains, QStringList{"show.lan"});
}

// An edit of the first address, mask or router, planned from the setting as read, keeps the
// addresses after it; a change that drops them names them on its "before" side.
TEST_F(StoreShow, AnIPv4EditKeepsTheAddressesAfterTheFirstAndADropNamesThem)
{
    // The summary of both stored addresses, which is the before side of each change that drops
    // them.
    const QString both
        = QStringLiteral("10.5.5.5/255.255.255.0, 10.5.6.5/255.255.255.0 gw 10.5.5.1");
    const QJsonObject tool = stageTwoAddresses();
    // Builds the expected stored object from the tool's object by overlaying changed keys and
    // dropping removed ones, so keys the edit does not touch, such as ToolNote, must survive.
    const auto with = [&tool](const QJsonObject& changes, const QStringList& removed = {}) {
        QJsonObject written = tool;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            written.insert(it.key(), it.value());
        for (const QString& key : removed)
            written.remove(key);
        return written;
    };
    struct Case {
        const char* what;
        std::function<void(IPConfig&)> edit;
        QString detail; // the plan line after the VLAN's name
        QJsonValue stored;
    };
    const QList<Case> cases = {
        {"router", [](IPConfig& ip) { ip.router = QStringLiteral("10.5.5.254"); },
            QStringLiteral("10.5.5.5/255.255.255.0 gw 10.5.5.1 → 10.5.5.5/255.255.255.0 gw "
                           "10.5.5.254"),
            with({{"Router", "10.5.5.254"}})},
        {"first address and mask",
            [](IPConfig& ip) {
                ip.address = QStringLiteral("10.5.5.9");
                ip.subnetMask = QStringLiteral("255.255.0.0");
            },
            QStringLiteral("10.5.5.5/255.255.255.0 gw 10.5.5.1 → 10.5.5.9/255.255.0.0 gw 10.5.5.1"),
            with({{"Addresses", QJsonArray{"10.5.5.9", "10.5.6.5"}},
                {"SubnetMasks", QJsonArray{"255.255.0.0", "255.255.255.0"}}})},
        {"router taken away", [](IPConfig& ip) { ip.router.reset(); },
            QStringLiteral("10.5.5.5/255.255.255.0 gw 10.5.5.1 → 10.5.5.5/255.255.255.0"),
            with({}, {"Router"})},
        {"DHCP", [](IPConfig& ip) { ip = IPConfig::dhcp(); }, both + QStringLiteral(" → DHCP"),
            with({{"ConfigMethod", "DHCP"}}, {"Addresses", "SubnetMasks", "Router"})},
        {"link-local", [](IPConfig& ip) { ip.mode = IPMode::linkLocal; },
            both + QStringLiteral(" → link-local"),
            with({{"ConfigMethod", "LinkLocal"}}, {"Addresses", "SubnetMasks", "Router"})},
        {"off", [](IPConfig& ip) { ip.mode = IPMode::off; }, both + QStringLiteral(" → off"),
            QJsonValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the two-address setting, written before the store of that
        // case reads the file.
        storeIPv4(root, stage, tool);
        Writable store;
        const IPConfig from = byTag(store->vlans(), 10)->ip;
        EXPECT_EQ(from.address, QStringLiteral("10.5.5.5")) << "the first address is the one shown";
        IPConfig to = from;
        c.edit(to);
        // The plan's before side is the IPConfig exactly as read, so the store can tell which
        // stored addresses follow the first.
        const Plan plan{QStringLiteral("—"),
            {PlannedChange::Retag{10, QStringLiteral("vlan0"), QStringLiteral("Stage"), from, to}}};
        // The summary reads "IP", the tag, the VLAN's name, then before → after; an edit shows
        // only the first address, a drop shows both.
        EXPECT_EQ(plan.changes.first().summary(), QStringLiteral("IP      10  Stage  ") + c.detail);
        store->execute(plan);
        // storedIPv4 reads the file, so execute must have written the change to disk.
        EXPECT_EQ(storedIPv4(root, stage), c.stored);
    }
}

// What another tool left after the first address is kept exactly: lists of unequal length,
// and a text the store would not write of its own, which holds back no edit. A further
// address the store is asked to put there anew passes the setting rule.
TEST_F(StoreShow, FurtherAddressesAreKeptAsStoredWhateverTheyHold)
{
    // Three addresses and a single mask, with a newline in the third address: lists of unequal
    // length and a text the rule would refuse.
    const QJsonObject odd{{"ConfigMethod", "Manual"},
        {"Addresses", QJsonArray{"10.5.5.5", "10.5.6.5", "10.5.7.5\n(x)"}},
        {"SubnetMasks", QJsonArray{"255.255.255.0"}}};
    storeIPv4(root, stage, odd);
    {
        Writable store;
        const IPConfig from = byTag(store->vlans(), 10)->ip;
        EXPECT_EQ(from.moreAddresses, (QStringList{"10.5.6.5", "10.5.7.5\n(x)"}));
        // The one stored mask belongs to the first address, so none is left for the further
        // addresses.
        EXPECT_TRUE(from.moreSubnetMasks.isEmpty());
        IPConfig to = from;
        to.router = QStringLiteral("10.5.5.254");
        // A router edit goes through although a further address holds a newline, because that
        // address was already stored and is only carried over.
        store->execute(Plan{QStringLiteral("\u2014"),
            {PlannedChange::Retag{
                10, QStringLiteral("vlan0"), QStringLiteral("Stage"), from, to}}});
    }
    // The expected result is the odd object plus the router: no mask is added to even out the
    // lists, and the third address is kept as it was.
    QJsonObject written = odd;
    written.insert("Router", "10.5.5.254");
    EXPECT_EQ(storedIPv4(root, stage), written);

    // The same kind of text, put there anew, is refused.
    IPConfig anew = manual("10.5.5.5");
    anew.moreAddresses = QStringList{"10.5.8.5\n"};
    Writable store;
    EXPECT_TRUE(errorOf([&] {
        store->setIPForVLANTag(anew, 10, QStringLiteral("vlan0"));
    }).contains(QStringLiteral("control characters")));
}

TEST_F(StoreShow, OffRemovesTheIPv4ConfigurationButKeepsTheProtocol)
{
    VLANStore store;
    // Both off and unknown end as off, and DHCP can then be set again, showing that the IPv4
    // protocol entry was kept.
    for (const IPMode mode : {IPMode::off, IPMode::unknown}) {
        IPConfig ip;
        ip.mode = mode;
        store.setIPForVLANTag(ip, 10, QStringLiteral("vlan0"));
        EXPECT_EQ(byTag(store.vlans(), 10)->ip.mode, IPMode::off);
        store.setIPForVLANTag(IPConfig::dhcp(), 10, QStringLiteral("vlan0"));
        EXPECT_EQ(byTag(store.vlans(), 10)->ip.mode, IPMode::dhcp);
    }
}

TEST_F(StoreShow, ServiceWithoutIPv4ProtocolRefusesAddresses)
{
    VLANStore store;
    // S-VPN has an IPv4 protocol, so the write succeeds there.
    store.setIP(IPConfig::dhcp(), QStringLiteral("S-VPN"), QStringLiteral("VPN")); // has one
    // Drops the first protocol entry of S-EN7, which this test takes to be its IPv4 one.
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "Services", "ServiceID", "S-EN7", [](QJsonObject& s) {
            QJsonArray protocols = s.value("Protocols").toArray();
            protocols.removeAt(0);
            s.insert("Protocols", protocols);
        });
    });
    // A new store that reads the edited file.
    VLANStore later;
    EXPECT_EQ(errorOf([&] { later.setIP(IPConfig::dhcp(), "S-EN7", "USB"); }),
        QStringLiteral("Service has no IPv4 protocol."));
}

TEST_F(StoreShow, VLANKeyedWritersNeedTheVLANsServiceInTheLocation)
{
    VLANStore store;
    // vlan3 (tag 40) has no service in Automatic, so the tag-keyed writer finds nothing to change.
    EXPECT_EQ(errorOf([&] { store.setEnabledForVLANTag(true, 40, QStringLiteral("vlan3")); }),
        QStringLiteral("No network service found for VLAN 40 (vlan3)."));
    store.setEnabledForVLANTag(true, 20, QStringLiteral("vlan1"));
    EXPECT_TRUE(byTag(store.vlans(), 20)->serviceEnabled);
    // The tag-keyed and the service-keyed writers reach the same service, S-V20.
    store.setEnabled(false, QStringLiteral("S-V20"), QStringLiteral("Lights"));
    EXPECT_FALSE(byTag(store.vlans(), 20)->serviceEnabled);
}

TEST_F(StoreShow, EmptyDNSListsRemoveBothKeys)
{
    VLANStore store;
    // Empty lists remove both keys rather than storing empty arrays; setting servers alone
    // afterwards leaves the search domains empty.
    store.setDNS({}, {}, stage, QStringLiteral("Stage"));
    const ServiceRecord record = *byServiceID(store.services(), stage);
    EXPECT_TRUE(record.ip.dns.isEmpty());
    EXPECT_TRUE(record.searchDomains.isEmpty());
    store.setDNS({"1.1.1.1"}, {}, stage, QStringLiteral("Stage"));
    EXPECT_EQ(byServiceID(store.services(), stage)->ip.dns, QStringList{"1.1.1.1"});
}

TEST_F(StoreShow, IPv6TakesAutomaticLinkLocalOrOff)
{
    VLANStore store;
    // Only Automatic, Link-local only and Off are accepted; the message names the service by the
    // display name passed in.
    EXPECT_EQ(errorOf([&] { store.setIPv6(IPv6Mode::manual, "S-VPN", "VPN"); }),
        QStringLiteral("IPv6 on VPN can be set to Automatic, Link-local only or Off."));
    store.setIPv6(IPv6Mode::linkLocal, QStringLiteral("S-VPN"), QStringLiteral("VPN"));
    EXPECT_EQ(byServiceID(store.services(), "S-VPN")->ipv6, IPv6Mode::linkLocal);
    store.setIPv6(IPv6Mode::off, QStringLiteral("S-VPN"), QStringLiteral("VPN"));
    EXPECT_EQ(byServiceID(store.services(), "S-VPN")->ipv6, IPv6Mode::off);
    // Off keeps the method: enabling again reads it back; a new mode replaces it.
    EXPECT_EQ(byTag(store.vlans(), 10)->ipv6, IPv6Mode::off);
    // Setting a new mode on Stage replaces the stored method.
    store.setIPv6(IPv6Mode::automatic, stage, QStringLiteral("Stage"));
    EXPECT_EQ(byTag(store.vlans(), 10)->ipv6, IPv6Mode::automatic);
    // unknown is refused just like manual.
    EXPECT_EQ(errorOf([&] { store.setIPv6(IPv6Mode::unknown, stage, "Stage"); }),
        QStringLiteral("IPv6 on Stage can be set to Automatic, Link-local only or Off."));
}

} // namespace
