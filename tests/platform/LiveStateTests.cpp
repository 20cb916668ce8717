// The emulated configuration daemon: live addresses and interface existence.

#include "PlatformTestSupport.h"

#include "platform/Machine.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

// What the service's live IPv4 state should be: absent, the manual address, a leased address with
// a router, or a self-assigned address without a router.
enum class Expect { None, Manual, Lease, SelfAssigned };

struct LiveCase {
    const char* name;
    // For "tagN" the digits after "tag" give the VLAN tag.
    const char* device; // "en0", "en1", or "tagN" for a VLAN with tag N on en0
    // The configuration method written to the service; the "Off" case passes an empty one.
    const char* method;
    bool enabled;
    const char* hardwareChange; // "", "linkdown" or "detach" (of en0)
    Expect expect;
    // Text the first live address must start with; unused when expect is None.
    const char* prefix;
};

class LiveState : public ::testing::TestWithParam<LiveCase>
{
};

QVariantMap liveIPv4()
{
    // One call fetches every key matching the pattern, one per service; a failed copy gives an
    // empty map, so a missing key reads as no live state.
    const auto store = dynamicStoreCreate(QStringLiteral("t"));
    return dynamicStoreCopyMultiple(
        store, {}, {QStringLiteral("State:/Network/Service/[^/]+/IPv4")})
        .value_or(QVariantMap());
}

} // namespace

TEST_P(LiveState, FollowsConfigurationAndHardware)
{
    TempRoot root;
    const SystemRoot system;
    ASSERT_FALSE(system.makeBlankMachine());
    // The cases expect a lease on en0 and on tag 10 over it, and self-assignment on en1 and on tag
    // 20.
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en0"), true, {10})));
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en1"))));
    const LiveCase& c = GetParam();
    const auto prefs = writableSession();
    const QString device = QString::fromLatin1(c.device);
    NetworkInterfaceRef iface;
    // "tag10".mid(3) is "10", so a VLAN with tag 10 is made on en0; any other device is looked up
    // among attached interfaces.
    if (device.startsWith(QLatin1String("tag")))
        iface = vlanInterfaceCreate(
            prefs, capableInterface(QStringLiteral("en0")), QVariant(device.mid(3).toInt()));
    else
        iface = attachedInterface(device);
    const auto service = addService(prefs, iface, QStringLiteral("S"));
    ASSERT_TRUE(service);
    QVariantMap config{{kPropNetIPv4ConfigMethod, QString::fromLatin1(c.method)}};
    // Only manual cases get an address, mask and router; the others carry the method alone.
    if (c.expect == Expect::Manual)
        config.insert({{kPropNetIPv4Addresses, QStringList{"10.1.2.3"}},
            {kPropNetIPv4SubnetMasks, QStringList{"255.255.255.0"}},
            {kPropNetIPv4Router, QStringLiteral("10.1.2.1")}});
    ASSERT_TRUE(setIPv4(service, config));
    ASSERT_TRUE(networkServiceSetEnabled(service, c.enabled));
    // Committed and applied before any hardware change, so the live state must follow hardware
    // changed after the apply.
    ASSERT_TRUE(commitAndApply(prefs));
    if (QByteArray(c.hardwareChange) == "linkdown") {
        ASSERT_FALSE(system.setLinkUp(QStringLiteral("en0"), false));
    }
    if (QByteArray(c.hardwareChange) == "detach") {
        ASSERT_FALSE(system.setAttached(QStringLiteral("en0"), false));
    }

    // The live key is built from the service's ID.
    const QString key = QStringLiteral("State:/Network/Service/")
        + *networkServiceGetServiceID(service) + QStringLiteral("/IPv4");
    const QVariantMap live = liveIPv4();
    // An expected None means the key must be absent, not present and empty.
    if (c.expect == Expect::None) {
        EXPECT_FALSE(live.contains(key));
        return;
    }
    ASSERT_TRUE(live.contains(key));
    const QVariantMap value = live.value(key).toMap();
    // The first address, or an empty string when there is none, which only an empty prefix would
    // match.
    const QString address = value.value(kPropNetIPv4Addresses).toStringList().value(0);
    EXPECT_TRUE(address.startsWith(QString::fromLatin1(c.prefix))) << address.toStdString();
    // A router is expected for manual and leased addresses and none for self-assigned ones.
    EXPECT_EQ(value.contains(kPropNetIPv4Router), c.expect != Expect::SelfAssigned);
}

INSTANTIATE_TEST_SUITE_P(Platform, LiveState,
    ::testing::Values(LiveCase{"Manual", "en0", "Manual", true, "", Expect::Manual, "10.1.2.3"},
        LiveCase{"DHCPLease", "en0", "DHCP", true, "", Expect::Lease, "192.168."},
        LiveCase{"DHCPWithoutServer", "en1", "DHCP", true, "", Expect::SelfAssigned, "169.254."},
        LiveCase{"LinkLocal", "en0", "LinkLocal", true, "", Expect::SelfAssigned, "169.254."},
        LiveCase{"DHCPOnServedTag", "tag10", "DHCP", true, "", Expect::Lease, "10.0.10."},
        LiveCase{"DHCPOnUnservedTag", "tag20", "DHCP", true, "", Expect::SelfAssigned, "169.254."},
        LiveCase{"Disabled", "en0", "DHCP", false, "", Expect::None, ""},
        LiveCase{"LinkDown", "en0", "Manual", true, "linkdown", Expect::None, ""},
        LiveCase{"VLANParentDetached", "tag10", "DHCP", true, "detach", Expect::None, ""},
        LiveCase{"Off", "en0", "", true, "", Expect::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterfaceExistence, FollowsAttachDetachAndCommittedVLANs)
{
    TempRoot root;
    const SystemRoot system;
    // Without a blank machine the root starts with its default machine, which has en7 and no en9.
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en7")), 0u);
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en9")), 0u);
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("—")), 0u);

    const auto prefs = writableSession();
    ASSERT_TRUE(vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en7")), QVariant(10)));
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("vlan0")), 0u); // staged only
    ASSERT_TRUE(commitAndApply(prefs));
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("vlan0")), 0u);

    // Detaching en7 must drop it and the VLAN over it from the lookup, while en7 stays known as a
    // capable interface.
    ASSERT_FALSE(system.setAttached(QStringLiteral("en7"), false));
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en7")), 0u);
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("vlan0")), 0u);
    EXPECT_FALSE(attachedInterface(QStringLiteral("en7")));
    EXPECT_TRUE(capableInterface(QStringLiteral("en7"))); // still known, not present

    ASSERT_FALSE(system.setAttached(QStringLiteral("en7"), true));
    // Reattaching en7 brings vlan0 back without another commit.
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("vlan0")), 0u);
    const auto vlan = attachedInterface(QStringLiteral("vlan0"));
    ASSERT_TRUE(vlan);
    EXPECT_EQ(networkInterfaceGetInterfaceType(vlan), kNetworkInterfaceTypeVLAN);
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceGetPhysicalInterface(vlan)), "en7");
}

TEST(LiveStateKeys, ListInterfacesAndLinks)
{
    TempRoot root;
    // en5's link is set down before any state is read.
    ASSERT_FALSE(SystemRoot().setLinkUp(QStringLiteral("en5"), false));
    const auto store = dynamicStoreCreate(QStringLiteral("t"));
    const auto values
        = dynamicStoreCopyMultiple(store, {QStringLiteral("State:/Network/Interface")},
            {QStringLiteral("State:/Network/Interface/[^/]+/Link")});
    ASSERT_TRUE(values);
    // The default machine lists these four interfaces in this order.
    EXPECT_EQ(values->value(QStringLiteral("State:/Network/Interface"))
                  .toMap()
                  .value(QStringLiteral("Interfaces"))
                  .toStringList(),
        (QStringList{"en0", "en1", "en5", "en7"}));
    EXPECT_EQ(values->value(QStringLiteral("State:/Network/Interface/en5/Link")).toMap(),
        (QVariantMap{{QStringLiteral("Active"), false}}));
    EXPECT_EQ(values->value(QStringLiteral("State:/Network/Interface/en0/Link")).toMap(),
        (QVariantMap{{QStringLiteral("Active"), true}}));
    // The Interface list key plus one Link key for each of the four interfaces gives 5.
    EXPECT_EQ(values->size(), 5);
}
TEST(Fixture, ARootFromFilesGetsItsLiveStateDerived)
{
    // A root loaded from fixture files, whose live state must be derived from them without any
    // commit.
    TempRoot root(QStringLiteral("platform/sample-vlans"));
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("vlan2")), 0u);
    const auto store = dynamicStoreCreate(QStringLiteral("t"));
    const auto live = dynamicStoreCopyMultiple(
        store, {QStringLiteral("State:/Network/Service/S-VLAN20/IPv4")}, {});
    ASSERT_TRUE(live);
    EXPECT_EQ(live->value(QStringLiteral("State:/Network/Service/S-VLAN20/IPv4"))
                  .toMap()
                  .value(kPropNetIPv4Addresses)
                  .toStringList(),
        QStringList{"10.0.20.5"});
    // The platform UUID comes from the fixture's files.
    EXPECT_EQ(platformUUID(), QStringLiteral("12345678-90AB-CDEF-1234-567890ABCDEF"));
}
