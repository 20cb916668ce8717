// Hardware: what drivers offer, stored link settings, writing them after a check.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

using Offer = std::optional<HardwareCapabilities>;

// An offer with the MTU range lower to upper inclusive, an active MTU of 1500, and one speed,
// 1000baseT, with two duplex choices: none, or full-duplex.
HardwareCapabilities offerWithRange(qint64 lower, qint64 upper)
{
    HardwareCapabilities offer;
    offer.mtuRange = ClosedRange{lower, upper};
    offer.activeMTU = 1500;
    offer.speeds = {{QStringLiteral("1000baseT"), {{}, {QStringLiteral("full-duplex")}}}};
    return offer;
}

// Answers by BSD name; adapters not listed answer nothing.
std::function<Offer(const platform::NetworkInterfaceRef&)> driverAnswering(
    const QHash<QString, HardwareCapabilities>& answers)
{
    // The hash is captured by value, so the driver outlives the caller's map.
    return [answers](const platform::NetworkInterfaceRef& interface) -> Offer {
        const QString bsd = platform::networkInterfaceGetBSDName(interface).value_or(QString());
        // An unlisted adapter answers nothing, as an adapter without a driver answer would.
        if (!answers.contains(bsd))
            return std::nullopt;
        return answers.value(bsd);
    };
}

// This uses the fixture's own driver, not `driverAnswering`. The active speed is reported even
// though only three named speeds are offered.
TEST_F(StoreShow, DriverOffersSpeedsWithoutAutoselect)
{
    VLANStore store;
    const Offer ethernet = store.hardwareCapabilities(QStringLiteral("S-EN0"));
    ASSERT_TRUE(ethernet);
    EXPECT_EQ(ethernet->mtuRange, (ClosedRange{1280, 9000}));
    EXPECT_EQ(ethernet->activeMTU, 1500);
    EXPECT_EQ(ethernet->activeSpeed, QStringLiteral("1000baseT"));
    EXPECT_EQ(ethernet->activeDuplex, QStringList{"full-duplex"});
    QStringList speeds;
    for (const HardwareCapabilities::Speed& speed : ethernet->speeds)
        speeds.append(speed.name);
    EXPECT_EQ(speeds, (QStringList{"10baseT/UTP", "100baseTX", "1000baseT"}));
    EXPECT_EQ(ethernet->speeds.last().duplexes,
        (QList<QStringList>{{"full-duplex"}, {"full-duplex", "flow-control"}}));
}

// Only Ethernet and VLAN services in the current Location, Automatic, get an offer. Studio's
// service gets none even though it is a VLAN.
TEST_F(StoreShow, OnlyEthernetAndVLANServicesHaveCapabilities)
{
    VLANStore store;
    EXPECT_FALSE(store.hardwareCapabilities(QStringLiteral("S-WIFI")));
    EXPECT_FALSE(store.hardwareCapabilities(QStringLiteral("S-VPN")));
    EXPECT_FALSE(store.hardwareCapabilities(QStringLiteral("S-NONE")));
    EXPECT_FALSE(store.hardwareCapabilities(QStringLiteral("S-STUDIO-V10"))); // not in Automatic
}

// A VLAN is limited to its parent's range, en5's 1280–1600, rather than its own 1280–9000, and it
// offers no speeds.
TEST_F(StoreShow, VLANOffersItsParentsRangeAndNoSpeeds)
{
    VLANStore store;
    store.driverCapabilities = driverAnswering(
        {{"vlan0", offerWithRange(1280, 9000)}, {"en5", offerWithRange(1280, 1600)}});
    const Offer stage = store.hardwareCapabilities(QStringLiteral("S-V10"));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->mtuRange, (ClosedRange{1280, 1600}));
    EXPECT_TRUE(stage->speeds.isEmpty());
    EXPECT_EQ(stage->activeMTU, 1500);

    // A range of 0 to 0 is then removed, so that the parent answers without any range.
    HardwareCapabilities noRange = offerWithRange(0, 0);
    noRange.mtuRange.reset();
    store.driverCapabilities
        = driverAnswering({{"vlan0", offerWithRange(1280, 9000)}, {"en5", noRange}});
    // With no parent range, the VLAN falls back to its own driver's range.
    EXPECT_EQ(
        store.hardwareCapabilities(QStringLiteral("S-V10"))->mtuRange, (ClosedRange{1280, 9000}));
}

// The one-pass read a reload uses answers as asking service by service does.
TEST_F(StoreShow, CapabilitiesOfAllServicesMatchOneByOne)
{
    VLANStore store;
    store.driverCapabilities
        = driverAnswering({{"en0", offerWithRange(1280, 9000)}, {"en5", offerWithRange(1280, 1600)},
            {"vlan0", offerWithRange(1000, 2000)}, {"vlan2", offerWithRange(1000, 2000)}});
    // There is one key per service, and each value equals what the single-service query returns,
    // including the services that have no offer.
    const QHash<QString, Offer> all = store.hardwareCapabilitiesByService();
    const QList<ServiceRecord> services = store.services();
    EXPECT_EQ(all.size(), services.size());
    for (const ServiceRecord& service : services)
        EXPECT_EQ(all.value(service.serviceID), store.hardwareCapabilities(service.serviceID))
            << service.serviceID.toStdString();
}

TEST_F(StoreShow, AdapterFrameRangesCoverAdaptersThatAnswer)
{
    VLANStore store;
    store.driverCapabilities = driverAnswering(
        {{"en0", offerWithRange(1280, 9000)}, {"en5", offerWithRange(1500, 1500)}});
    // Only adapters whose driver answers appear, keyed by BSD name in sorted order.
    const QMap<QString, ClosedRange> ranges = store.adapterFrameRanges();
    EXPECT_EQ(ranges.keys(), (QStringList{"en0", "en5"}));
    EXPECT_EQ(ranges.value("en5"), (ClosedRange{1500, 1500}));
}

// The error text expected from setHardware, where the text "no error" stands for success.
struct WriteCase {
    QString serviceID;
    HardwareSettings settings;
    QString error;
};

class HardwareWrites : public StoreShow, public ::testing::WithParamInterface<WriteCase>
{
};

// en7's driver answers nothing here, as for an unplugged adapter.
TEST_P(HardwareWrites, AreCheckedAgainstTheOffer)
{
    const WriteCase& c = GetParam();
    Writable store;
    store->driverCapabilities = driverAnswering({{"en0", offerWithRange(1280, 9000)}});
    EXPECT_EQ(errorOf([&] { store->setHardware(c.settings, c.serviceID, QStringLiteral("Port")); }),
        c.error);
    if (c.error == QStringLiteral("no error")) {
        // On success the stored hardware reads back exactly as written.
        EXPECT_EQ(byServiceID(store->services(), c.serviceID)->hardware, c.settings);
    }
}

// Empty settings succeed on unattached en7 because there is nothing to check. Any MTU there is
// refused, since no offer exists to check it against.
INSTANTIATE_TEST_SUITE_P(Store, HardwareWrites,
    ::testing::Values(WriteCase{"S-WIFI", {}, "Port has no hardware settings this app can change."},
        WriteCase{"S-EN7", {}, "no error"},
        WriteCase{"S-EN7", {9000, {}, {}},
            "Port isn't attached, so there is no telling what its hardware takes."},
        WriteCase{"S-EN0", {9500, {}, {}},
            "Port: MTU 9500 is outside what this interface takes (1280\u20139000)."},
        WriteCase{"S-EN0", {9000, QStringLiteral("1000baseT"), {}}, "no error"},
        WriteCase{"S-NONE", {}, "Port has no service in this Location."}));

TEST_F(StoreShow, WritingAutomaticClearsOnlyTheLinkKeys)
{
    // An extra key "Keep" is added to show which keys a write leaves alone.
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "Services", "ServiceID", "S-EN0", [](QJsonObject& s) {
            s.insert("InterfaceConfiguration",
                QJsonObject{{"MTU", 9000}, {"MediaSubType", "1000baseT"}, {"Keep", "me"}});
        });
    });
    Writable store;
    // Default settings on a service with no stored configuration must leave none behind.
    store->setHardware(HardwareSettings(), QStringLiteral("S-V30"), QStringLiteral("Sound"));
    store->setHardware(HardwareSettings(), QStringLiteral("S-EN0"), QStringLiteral("Ethernet"));
    // Only the committed file is read back, so the changes must be committed first.
    store->commit();
    const QJsonArray services = QJsonDocument::fromJson(fileBytes(root.file("preferences.json")))
                                    .object()
                                    .value("Services")
                                    .toArray();
    for (const QJsonValue& value : services) {
        const QJsonObject service = value.toObject();
        const QJsonValue config = service.value("InterfaceConfiguration");
        if (service.value("ServiceID") == "S-V30") {
            EXPECT_TRUE(config.isUndefined() || config.isNull());
        } else if (service.value("ServiceID") == "S-EN0") {
            // MTU and MediaSubType go, and the unrelated key stays.
            EXPECT_EQ(config.toObject(), (QJsonObject{{"Keep", "me"}}));
        }
    }
}

TEST(StoreHardwareSettings, ReadFromAStoredConfiguration)
{
    using S = HardwareSettings;
    // "autoselect" reads as default settings. An MTU given as text is ignored, and so are options
    // without a subtype.
    const QList<std::pair<QVariantMap, S>> cases{
        {{{"MediaSubType", "autoselect"}, {"MediaOptions", QStringList{"full-duplex"}}}, S()},
        {{{"MTU", 9000}}, S(9000, std::nullopt, {})},
        {{{"MediaSubType", "100baseTX"}, {"MediaOptions", QStringList{"half-duplex"}}},
            S(std::nullopt, QStringLiteral("100baseTX"), {"half-duplex"})},
        {{{"MediaOptions", QStringList{"full-duplex"}}, {"MTU", "9000"}}, S()},
    };
    for (const auto& [config, expected] : cases)
        EXPECT_EQ(VLANStore::hardwareSettings(config), expected);
}

TEST(StoreHardwareSettings, ConfigurationKeepsOtherKeysAndEmptiesToNothing)
{
    const HardwareSettings fast(std::nullopt, QStringLiteral("1000baseT"), {});
    const std::optional<QVariantMap> written
        = VLANStore::configuration(QVariantMap{{"X", 1}}, fast);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value("MediaSubType").toString(), QStringLiteral("1000baseT"));
    // With no duplex options given, MediaOptions is written as an empty list rather than left out.
    EXPECT_EQ(written->value("MediaOptions").toList(), QVariantList());
    EXPECT_EQ(written->value("X").toInt(), 1);
    // Clearing the link keys from a map that holds nothing else gives no configuration at all.
    EXPECT_FALSE(VLANStore::configuration(QVariantMap{{"MTU", 9000}}, HardwareSettings()));
}

// vlan2's service has an MTU of 9000 on en9. A range ending at exactly 9000 passes, one ending at
// 8999 fails, and an adapter that gives no answer is not checked.
TEST_F(StoreShow, FrameSizeBoundsAreInclusive)
{
    Writable store;
    store->driverCapabilities = driverAnswering({{"en9", offerWithRange(9000, 9000)}});
    EXPECT_EQ(errorOf([&] { store->checkFrameSizes(QStringLiteral("vlan2")); }),
        QStringLiteral("no error"));
    store->driverCapabilities = driverAnswering({{"en9", offerWithRange(1280, 8999)}});
    EXPECT_EQ(errorOf([&] { store->checkFrameSizes(QStringLiteral("vlan2")); }),
        QStringLiteral("30 - Sound (en9) has an MTU of 9000, and en9 takes 1280\u20138999. "
                       "Set its MTU as well: empty for the standard size, or one en9 "
                       "takes."));
    store->driverCapabilities = driverAnswering({});
    EXPECT_EQ(errorOf([&] { store->checkFrameSizes(QStringLiteral("vlan2")); }),
        QStringLiteral("no error"));
}

} // namespace
