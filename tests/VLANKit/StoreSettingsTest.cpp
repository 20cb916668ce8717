// Writing a service's IPv4, IPv6, DNS and on/off settings.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

const QString stage = QStringLiteral("S-V10"); // manual, DNS 192.168.10.1, search show.lan

TEST_F(StoreShow, ManualAddressesFallBackToPlaceholdersAndKeepDNSUnlessGiven)
{
    VLANStore store;
    IPConfig bare;
    bare.mode = IPMode::manual;
    bare.router = QString();
    store.setIP(bare, stage, QStringLiteral("Stage"));
    ServiceRecord record = *byServiceID(store.services(), stage);
    EXPECT_EQ(record.ip, manual("0.0.0.0", "255.255.255.0", std::nullopt, {"192.168.10.1"}));
    EXPECT_EQ(record.searchDomains, QStringList{"show.lan"});

    store.setIP(manual("10.1.1.1", "255.0.0.0", "10.0.0.1", {"9.9.9.9"}), stage, "Stage");
    record = *byServiceID(store.services(), stage);
    EXPECT_EQ(record.ip, manual("10.1.1.1", "255.0.0.0", "10.0.0.1", {"9.9.9.9"}));
    EXPECT_EQ(record.searchDomains, QStringList{"show.lan"});
}

TEST_F(StoreShow, OffRemovesTheIPv4ConfigurationButKeepsTheProtocol)
{
    VLANStore store;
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
    store.setIP(IPConfig::dhcp(), QStringLiteral("S-VPN"), QStringLiteral("VPN")); // has one
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "Services", "ServiceID", "S-EN7", [](QJsonObject& s) {
            QJsonArray protocols = s.value("Protocols").toArray();
            protocols.removeAt(0);
            s.insert("Protocols", protocols);
        });
    });
    VLANStore later;
    EXPECT_EQ(errorOf([&] { later.setIP(IPConfig::dhcp(), "S-EN7", "USB"); }),
        QStringLiteral("Service has no IPv4 protocol."));
}

TEST_F(StoreShow, VLANKeyedWritersNeedTheVLANsServiceInTheLocation)
{
    VLANStore store;
    EXPECT_EQ(errorOf([&] { store.setEnabledForVLANTag(true, 40, QStringLiteral("vlan3")); }),
        QStringLiteral("No network service found for VLAN 40 (vlan3)."));
    store.setEnabledForVLANTag(true, 20, QStringLiteral("vlan1"));
    EXPECT_TRUE(byTag(store.vlans(), 20)->serviceEnabled);
    store.setEnabled(false, QStringLiteral("S-V20"), QStringLiteral("Lights"));
    EXPECT_FALSE(byTag(store.vlans(), 20)->serviceEnabled);
}

TEST_F(StoreShow, EmptyDNSListsRemoveBothKeys)
{
    VLANStore store;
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
    EXPECT_EQ(errorOf([&] { store.setIPv6(IPv6Mode::manual, "S-VPN", "VPN"); }),
        QStringLiteral("IPv6 on VPN can be set to Automatic, Link-local only or Off."));
    store.setIPv6(IPv6Mode::linkLocal, QStringLiteral("S-VPN"), QStringLiteral("VPN"));
    EXPECT_EQ(byServiceID(store.services(), "S-VPN")->ipv6, IPv6Mode::linkLocal);
    store.setIPv6(IPv6Mode::off, QStringLiteral("S-VPN"), QStringLiteral("VPN"));
    EXPECT_EQ(byServiceID(store.services(), "S-VPN")->ipv6, IPv6Mode::off);
    // Off keeps the method: enabling again reads it back; a new mode replaces it.
    EXPECT_EQ(byTag(store.vlans(), 10)->ipv6, IPv6Mode::off);
    store.setIPv6(IPv6Mode::automatic, stage, QStringLiteral("Stage"));
    EXPECT_EQ(byTag(store.vlans(), 10)->ipv6, IPv6Mode::automatic);
    EXPECT_EQ(errorOf([&] { store.setIPv6(IPv6Mode::unknown, stage, "Stage"); }),
        QStringLiteral("IPv6 on Stage can be set to Automatic, Link-local only or Off."));
}

} // namespace
