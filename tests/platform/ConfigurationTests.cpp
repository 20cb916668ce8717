// Sets, services, protocols, VLAN interfaces and driver answers of a session.

#include "PlatformTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

// Tags 10, 20 and 30 on en0 make vlan0 to vlan2. Removing the second listed VLAN frees a number,
// so the next create is expected to reuse vlan1. The create after that takes vlan3 because 0 to 2
// are all in use again.
TEST(VLANInterfaces, NewVLANTakesTheLowestFreeNumber)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto en0 = capableInterface(QStringLiteral("en0"));
    ASSERT_TRUE(prefs && en0);
    for (int tag : {10, 20, 30})
        ASSERT_TRUE(vlanInterfaceCreate(prefs, en0, QVariant(tag)));
    EXPECT_EQ(vlanNames(prefs), (QStringList{"vlan0", "vlan1", "vlan2"}));
    ASSERT_TRUE(vlanInterfaceRemove((*vlanInterfaceCopyAll(prefs))[1]));
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceCreate(prefs, en0, QVariant(40))), "vlan1");
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceCreate(prefs, en0, QVariant(50))), "vlan3");
}

// One create attempt: name becomes the test-name suffix, device is a BSD name, tag is a QVariant
// so that a non-integer can be passed, and created is the expected outcome.
struct TagCase {
    const char* name;
    const char* device;
    QVariant tag;
    bool created;
};

class VLANTags : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(VLANTags, CreateChecksTagAndDevice)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    // Every case starts with a VLAN of tag 10 already on en0, which the duplicate cases collide
    // with.
    ASSERT_TRUE(vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en0")), QVariant(10)));
    const TagCase& c = GetParam();
    // When capableInterface gives nothing for the name, the attached interface is used instead.
    // This way create still receives a real interface and has to refuse it on its own.
    NetworkInterfaceRef device = capableInterface(QString::fromLatin1(c.device));
    if (!device)
        device = attachedInterface(QString::fromLatin1(c.device));
    EXPECT_EQ(vlanInterfaceCreate(prefs, device, c.tag) != nullptr, c.created);
}

// A tag collides only on the same device. Tags 1 to 4094 are accepted, while 0 and 4095 are
// refused. A text tag is refused even though it reads as a number, and en1 is expected to refuse
// carrying a VLAN.
INSTANTIATE_TEST_SUITE_P(Platform, VLANTags,
    ::testing::Values(TagCase{"SameTagSameDevice", "en0", QVariant(10), false},
        TagCase{"SameTagOtherDevice", "en5", QVariant(10), true},
        TagCase{"LowestTag", "en0", QVariant(1), true},
        TagCase{"HighestTag", "en0", QVariant(4094), true},
        TagCase{"TagZero", "en0", QVariant(0), false},
        TagCase{"Tag4095", "en0", QVariant(4095), false},
        TagCase{"TextTag", "en0", QVariant(QStringLiteral("12")), false},
        TagCase{"WiFiCannotCarry", "en1", QVariant(12), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving the first VLAN onto en5 with tag 20 is refused because that device and tag pair is
// already taken, while tag 10 is accepted there. No commit is made, so the fresh copy from the
// same session must already show the new parent, tag, type and display name.
TEST(VLANInterfaces, ReparentRetagAndNameAreStaged)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto vlan
        = vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en0")), QVariant(10));
    ASSERT_TRUE(vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en5")), QVariant(20)));
    EXPECT_FALSE(vlanInterfaceSetPhysicalInterfaceAndTag(
        vlan, capableInterface(QStringLiteral("en5")), QVariant(20)));
    ASSERT_TRUE(vlanInterfaceSetPhysicalInterfaceAndTag(
        vlan, capableInterface(QStringLiteral("en5")), QVariant(10)));
    ASSERT_TRUE(vlanInterfaceSetLocalizedDisplayName(vlan, QStringLiteral("10 - Lab (DOCK)")));
    const auto again = (*vlanInterfaceCopyAll(prefs))[0];
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceGetPhysicalInterface(again)), "en5");
    EXPECT_EQ(vlanInterfaceGetTag(again), QVariant(10));
    EXPECT_EQ(networkInterfaceGetInterfaceType(again), kNetworkInterfaceTypeVLAN);
    EXPECT_EQ(networkInterfaceGetLocalizedDisplayName(again), "10 - Lab (DOCK)");
}

// Two services on one VLAN get distinct IDs, and a new service starts with no protocols. The
// defaults add IPv4 with DHCP, IPv6 set to automatic and an empty DNS configuration. Adding IPv4
// again is refused because it is already present.
TEST(Services, NewServiceGetsAFreshIDAndTheDefaultProtocols)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto vlan
        = vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en0")), QVariant(10));
    const auto a = networkServiceCreate(prefs, vlan);
    const auto b = networkServiceCreate(prefs, vlan);
    ASSERT_TRUE(a && b);
    EXPECT_NE(networkServiceGetServiceID(a), networkServiceGetServiceID(b));
    EXPECT_TRUE(networkServiceCopyProtocols(a)->empty());
    ASSERT_TRUE(networkServiceEstablishDefaultConfiguration(a));
    EXPECT_EQ(
        networkProtocolGetConfiguration(networkServiceCopyProtocol(a, kNetworkProtocolTypeIPv4)),
        (QVariantMap{{kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodDHCP}}));
    EXPECT_EQ(
        networkProtocolGetConfiguration(networkServiceCopyProtocol(a, kNetworkProtocolTypeIPv6)),
        (QVariantMap{{kPropNetIPv6ConfigMethod, kValNetIPv6ConfigMethodAutomatic}}));
    EXPECT_EQ(
        networkProtocolGetConfiguration(networkServiceCopyProtocol(a, kNetworkProtocolTypeDNS)),
        QVariantMap());
    EXPECT_EQ(
        networkInterfaceGetInterfaceType(networkServiceGetInterface(a)), kNetworkInterfaceTypeVLAN);
    EXPECT_FALSE(networkServiceAddProtocolType(a, kNetworkProtocolTypeIPv4));
}

// Here addInterface is expected to return false, and the test then uses bridge0 as an attached
// interface. Creating a service on an interface that cannot host one still succeeds; only
// establishing the defaults fails.
TEST(Services, AnInterfaceThatCannotHostAServiceRefusesTheDefaults)
{
    TempRoot root;
    HardwareInterfaceFacts bridge = ethernet(QStringLiteral("bridge0"));
    bridge.type = QStringLiteral("Bridge");
    bridge.canHostService = false;
    ASSERT_FALSE(SystemRoot().addInterface(bridge));
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto service = networkServiceCreate(prefs, attachedInterface(QStringLiteral("bridge0")));
    ASSERT_TRUE(service);
    EXPECT_FALSE(networkServiceEstablishDefaultConfiguration(service));
}

// The seeded current set holds five services in a fixed order: index 2 is DOCK, index 3 sits on
// the USB adapter, and index 4 is VPN with no interface.
TEST(Services, TheVPNServiceHasNoInterface)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto services = *networkSetCopyServices(networkSetCopyCurrent(prefs));
    ASSERT_EQ(services.size(), 5u);
    EXPECT_EQ(networkServiceGetName(services[4]), "VPN");
    EXPECT_EQ(networkServiceGetInterface(services[4]), nullptr);
    EXPECT_EQ(networkServiceGetName(services[2]), "DOCK");
    EXPECT_EQ(networkInterfaceGetLocalizedDisplayName(networkServiceGetInterface(services[3])),
        "USB 10/100/1000 LAN");
}

// The same service is placed in two sets, and a second add to the same set is refused. Removal
// takes it out of both sets, so the current set drops from 5 to 4, and the removed reference no
// longer yields an ID.
TEST(Services, RemovingAServiceTakesItOutOfEverySet)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto current = networkSetCopyCurrent(prefs);
    const auto other = networkSetCreate(prefs);
    const auto service = (*networkSetCopyServices(current))[0];
    ASSERT_TRUE(networkSetAddService(other, service));
    EXPECT_FALSE(networkSetAddService(other, service)); // already there
    ASSERT_TRUE(networkServiceRemove(service));
    EXPECT_EQ(networkSetCopyServices(current)->size(), 4u);
    EXPECT_TRUE(networkSetCopyServices(other)->empty());
    EXPECT_FALSE(networkServiceGetServiceID(service));
}

// The file is edited directly before any session opens, adding a top-level key and a key inside
// the first service record.
TEST(Preferences, SettingsAndUnknownKeysSurviveACommit)
{
    TempRoot root;
    ASSERT_TRUE(preferencesCreate(QStringLiteral("seed")));
    { // someone else's key, in a service and at the top
        QFile file(root.file(QStringLiteral("preferences.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        o.insert(QStringLiteral("Future"), 1);
        QJsonArray services = o.value(QStringLiteral("Services")).toArray();
        QJsonObject first = services.at(0).toObject();
        first.insert(QStringLiteral("Vendor"), QStringLiteral("kept"));
        services[0] = first;
        o.insert(QStringLiteral("Services"), services);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(o).toJson());
    }
    const auto prefs = writableSession();
    const auto set = networkSetCopyCurrent(prefs);
    const auto service = (*networkSetCopyServices(set))[0];
    // The configuration mixes known Ethernet keys with an unknown Other key, and all of them must
    // come back after the commit.
    const QVariantMap hardware{{kPropNetEthernetMTU, 9000},
        {kPropNetEthernetMediaSubType, QStringLiteral("1000baseT")},
        {kPropNetEthernetMediaOptions, QStringList{"full-duplex"}},
        {QStringLiteral("Other"), QStringLiteral("x")}};
    ASSERT_TRUE(networkInterfaceSetConfiguration(networkServiceGetInterface(service), hardware));
    // The order names a service ID that does not exist; after rereading, it is expected to come
    // back exactly as set.
    const QVariantList order{networkServiceGetServiceID(service).value(), QStringLiteral("gone")};
    ASSERT_TRUE(networkSetSetServiceOrder(set, order));
    ASSERT_TRUE(preferencesCommitChanges(prefs));

    // The new session reads only what the commit wrote to disk.
    const auto reread = preferencesCreate(QStringLiteral("r"));
    const auto again = (*networkSetCopyServices(networkSetCopyCurrent(reread)))[0];
    const auto stored = networkInterfaceGetConfiguration(networkServiceGetInterface(again));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(kPropNetEthernetMTU).toInt(), 9000);
    EXPECT_EQ(stored->value(kPropNetEthernetMediaSubType), QStringLiteral("1000baseT"));
    EXPECT_EQ(
        stored->value(kPropNetEthernetMediaOptions).toStringList(), QStringList{"full-duplex"});
    EXPECT_EQ(stored->value(QStringLiteral("Other")), QStringLiteral("x"));
    EXPECT_EQ(networkSetGetServiceOrder(networkSetCopyCurrent(reread)), order);

    // The keys planted earlier must still be in the file after a commit that rewrote the service.
    QFile file(root.file(QStringLiteral("preferences.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(o.value(QStringLiteral("Future")).toInt(), 1);
    EXPECT_EQ(o.value(QStringLiteral("Services"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("Vendor")),
        QStringLiteral("kept"));
}

// en0 reports an MTU of 1500 within 1280 to 9000 and offers four media subtypes. For 100baseTX
// there are two option lists, the first being half-duplex alone. An invalid available value gives
// an invalid subtype list.
TEST(Drivers, AnswerWhileAttached)
{
    TempRoot root;
    const auto en0 = capableInterface(QStringLiteral("en0"));
    int current = 0, minimum = 0, maximum = 0;
    ASSERT_TRUE(networkInterfaceCopyMTU(en0, &current, &minimum, &maximum));
    EXPECT_EQ((std::array{current, minimum, maximum}), (std::array{1500, 1280, 9000}));
    QVariant active, available;
    ASSERT_TRUE(networkInterfaceCopyMediaOptions(en0, nullptr, &active, &available, true));
    EXPECT_EQ(active.toMap().value(kPropNetEthernetMediaSubType), QStringLiteral("1000baseT"));
    EXPECT_EQ(networkInterfaceCopyMediaSubTypes(available).toStringList(),
        (QStringList{"autoselect", "10baseT/UTP", "100baseTX", "1000baseT"}));
    const QVariantList options
        = networkInterfaceCopyMediaSubTypeOptions(available, QStringLiteral("100baseTX")).toList();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].toStringList(), QStringList{"half-duplex"});
    EXPECT_FALSE(networkInterfaceCopyMediaSubTypes(QVariant()).isValid());

    // setAttached is expected to return false here. The en0 reference taken earlier is kept, and
    // after detaching, both driver queries on it fail.
    ASSERT_FALSE(SystemRoot().setAttached(QStringLiteral("en0"), false));
    EXPECT_FALSE(networkInterfaceCopyMTU(en0, &current, &minimum, &maximum));
    EXPECT_FALSE(networkInterfaceCopyMediaOptions(en0, nullptr, &active, &available, true));
}

// A VLAN on en0 reports a maximum MTU of 9000, its parent's maximum, and it answers no media
// query.
TEST(Drivers, AVLANFitsInsideItsParentAndOffersNoMedia)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    const auto vlan
        = vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en0")), QVariant(10));
    int current = 0, minimum = 0, maximum = 0;
    ASSERT_TRUE(networkInterfaceCopyMTU(vlan, &current, &minimum, &maximum));
    EXPECT_EQ(maximum, 9000);
    QVariant available;
    EXPECT_FALSE(networkInterfaceCopyMediaOptions(vlan, nullptr, nullptr, &available, true));
}
