/*
 * Checks the plain model types: the exact raw values and labels of the IP modes, and how IPConfig
 * summarises itself and reads and writes JSON. Also covers how HardwareSettings drops stray duplex
 * and summarises itself, the order in which HardwareCapabilities::problem reports a refused
 * setting, and small helpers of the adapter, service and VLAN records.
 */
#include "VLANKit/Models.h"
#include "VLANKit/VLANError.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

TEST(Modes, RawValuesMatchExactly)
{
    EXPECT_EQ(ipModeFromRawValue(QStringLiteral("DHCP")), IPMode::dhcp);
    EXPECT_EQ(ipModeFromRawValue(QStringLiteral("LinkLocal")), IPMode::linkLocal);
    // Matching is exact: a change of case or spelling gives nullopt rather than a near mode.
    EXPECT_EQ(ipModeFromRawValue(QStringLiteral("dhcp")), std::nullopt);
    EXPECT_EQ(ipModeFromRawValue(QStringLiteral("Link-local")), std::nullopt);
    EXPECT_EQ(ipv6ModeFromRawValue(QStringLiteral("Automatic")), IPv6Mode::automatic);
    EXPECT_EQ(ipv6ModeFromRawValue(QStringLiteral("Link-local only")), std::nullopt);
    // Every mode survives rawValue and back. IPMode's five cases are listed by hand, while IPv6
    // uses ipv6ModeAllCases.
    for (IPMode mode :
        {IPMode::dhcp, IPMode::manual, IPMode::linkLocal, IPMode::off, IPMode::unknown})
        EXPECT_EQ(ipModeFromRawValue(rawValue(mode)), mode);
    for (IPv6Mode mode : ipv6ModeAllCases())
        EXPECT_EQ(ipv6ModeFromRawValue(rawValue(mode)), mode);
}

TEST(Modes, IPv6LabelsAndLists)
{
    QStringList labels;
    for (IPv6Mode mode : ipv6ModeAllCases())
        labels.append(label(mode));
    // Labels follow ipv6ModeAllCases order, with the unknown mode shown as a dash.
    // ipv6ModeSettable leaves out manual and unknown.
    EXPECT_EQ(labels, (QStringList{"Automatic", "Link-local only", "Manual", "Off", "—"}));
    EXPECT_EQ(ipv6ModeSettable(),
        (QList<IPv6Mode>{IPv6Mode::automatic, IPv6Mode::linkLocal, IPv6Mode::off}));
}

struct SummaryCase {
    IPConfig config;
    QString summary;
};

TEST(IPConfig, SummaryForms)
{
    const std::optional<QString> none;
    // An absent address or mask prints as ?, an empty one as nothing. A router adds " gw " and its
    // text even when empty, and an absent one adds nothing. The DNS server does not show, and
    // link-local prints without its address.
    const SummaryCase cases[] = {
        {IPConfig::dhcp(), "DHCP"},
        {{IPMode::manual, "192.168.10.69", "255.255.255.0", "192.168.10.1", {"1.1.1.1"}},
            "192.168.10.69/255.255.255.0 gw 192.168.10.1"},
        {{IPMode::manual, "10.0.0.1", "255.0.0.0", none, {}}, "10.0.0.1/255.0.0.0"},
        {{IPMode::manual, none, none, none, {}}, "?/?"},
        {{IPMode::manual, QString(), QString(), none, {}}, "/"},
        {{IPMode::manual, none, "255.0.0.0", QString(), {}}, "?/255.0.0.0 gw "},
        {{IPMode::linkLocal, "169.254.1.1", none, none, {}}, "link-local"},
        {{IPMode::off, none, none, none, {}}, "off"},
        {{IPMode::unknown, none, none, none, {}}, "—"},
    };
    for (const SummaryCase& c : cases)
        EXPECT_EQ(c.config.summary(), c.summary);
}

TEST(IPConfig, StoredFormRoundTripsAndLeavesOutAbsentKeys)
{
    const IPConfig manual{IPMode::manual, "10.1.2.3", "255.255.0.0", std::nullopt, {}};
    const QJsonObject json = manual.toJson();
    // The absent router is left out of the JSON, while dns is written even when empty.
    EXPECT_EQ(json,
        (QJsonObject{{"mode", "Manual"}, {"address", "10.1.2.3"}, {"subnetMask", "255.255.0.0"},
            {"dns", QJsonArray()}}));
    EXPECT_EQ(IPConfig::fromJson(json), manual);
}

TEST(IPConfig, ReadingNullGivesAbsentAndIgnoresUnknownKeys)
{
    // A null router reads as absent, as do the missing address and mask, and the extra key is
    // ignored.
    const QJsonObject json{{"mode", "DHCP"}, {"router", QJsonValue::Null},
        {"dns", QJsonArray{"9.9.9.9"}}, {"extra", 5}};
    const IPConfig config = IPConfig::fromJson(json);
    EXPECT_EQ(
        config, (IPConfig{IPMode::dhcp, std::nullopt, std::nullopt, std::nullopt, {"9.9.9.9"}}));
}

TEST(IPConfig, ReadingFailsNamingTheKey)
{
    struct Case {
        QJsonObject json;
        QString message;
    };
    // Each message names the failing key under the prefix passed to fromJson, with an array index
    // in brackets. mode and dns are required, and a missing key, a wrong type and an unknown mode
    // text each have their own wording.
    const Case cases[] = {
        {{{"mode", "DHCP"}}, "No value for the key “ip.dns”."},
        {{{"dns", QJsonArray()}}, "No value for the key “ip.mode”."},
        {{{"mode", "dhcp"}, {"dns", QJsonArray()}},
            "The value for the key “ip.mode” is not one of DHCP, Manual, LinkLocal, Off, Unknown."},
        {{{"mode", 1}, {"dns", QJsonArray()}}, "The value for the key “ip.mode” is not a string."},
        {{{"mode", "DHCP"}, {"dns", "1.1.1.1"}}, "The value for the key “ip.dns” is not an array."},
        {{{"mode", "DHCP"}, {"dns", QJsonArray{"1.1.1.1", 2}}},
            "The value for the key “ip.dns[1]” is not a string."},
        {{{"mode", "Manual"}, {"address", true}, {"dns", QJsonArray()}},
            "The value for the key “ip.address” is not a string."},
    };
    for (const Case& c : cases) {
        try {
            IPConfig::fromJson(c.json, "ip");
            // Reached only when fromJson did not throw; the JSON is printed to show which case was
            // read.
            ADD_FAILURE() << "read " << QJsonDocument(c.json).toJson().toStdString();
        } catch (const VLANError& error) {
            EXPECT_EQ(error.localizedDescription(), c.message);
        }
    }
}

TEST(HardwareSettings, InitDropsDuplexWithoutSpeed)
{
    // Duplex without a speed is dropped by the constructor, so the result equals automatic().
    const HardwareSettings settings(std::nullopt, std::nullopt, {"full-duplex"});
    EXPECT_TRUE(settings.duplex.isEmpty());
    EXPECT_TRUE(settings.isAutomatic());
    EXPECT_EQ(settings, HardwareSettings::automatic());
    EXPECT_EQ(settings.summary(), "automatic");
}

TEST(HardwareSettings, SummaryForms)
{
    // Speed and duplex words are joined by spaces. An MTU follows as ", MTU n", or stands alone as
    // "MTU n".
    EXPECT_EQ(HardwareSettings(9000, "1000baseT", {}).summary(), "1000baseT, MTU 9000");
    EXPECT_EQ(
        HardwareSettings(std::nullopt, "1000baseT", {"full-duplex", "flow-control"}).summary(),
        "1000baseT full-duplex flow-control");
    EXPECT_EQ(HardwareSettings(1500, std::nullopt, {}).summary(), "MTU 1500");
    // Assigning duplex after construction skips the constructor's rule, yet summary and
    // isAutomatic still treat these settings as automatic.
    HardwareSettings stray;
    stray.duplex = {"full-duplex"};
    EXPECT_EQ(stray.summary(), "automatic");
    EXPECT_TRUE(stray.isAutomatic());
}

TEST(HardwareCapabilities, ProblemChecksInOrder)
{
    // The MTU range 1280–9000 is inclusive, and each speed lists the exact duplex lists it
    // accepts. 100baseTX also accepts an empty one.
    const HardwareCapabilities caps{ClosedRange{1280, 9000}, 1500,
        {{"1000baseT", {{"full-duplex"}, {"full-duplex", "flow-control"}}},
            {"100baseTX", {{}, {"half-duplex"}}}},
        "1000baseT", {"full-duplex"}};
    HardwareCapabilities noRange = caps;
    noRange.mtuRange.reset();
    struct Case {
        const HardwareCapabilities* caps;
        HardwareSettings settings;
        std::optional<QString> problem;
    };
    const Case cases[] = {
        {&caps, HardwareSettings(1280, std::nullopt, {}), std::nullopt},
        {&caps, HardwareSettings(9000, std::nullopt, {}), std::nullopt},
        {&caps, HardwareSettings(9001, std::nullopt, {}),
            QStringLiteral("MTU 9001 is outside what this interface takes (1280–9000).")},
        {&caps, HardwareSettings(9500, std::nullopt, {}),
            QStringLiteral("MTU 9500 is outside what this interface takes (1280–9000).")},
        {&noRange, HardwareSettings(1500, "10GbaseT", {}),
            QStringLiteral("The frame size can't be set on this interface.")},
        {&noRange, HardwareSettings(std::nullopt, std::nullopt, {}), std::nullopt},
        {&caps, HardwareSettings(std::nullopt, "10GbaseT", {}),
            QStringLiteral("This interface doesn't offer 10GbaseT.")},
        {&caps, HardwareSettings(std::nullopt, "1000baseT", {"full-duplex", "flow-control"}),
            std::nullopt},
        {&caps, HardwareSettings(std::nullopt, "1000baseT", {"flow-control", "full-duplex"}),
            QStringLiteral(
                "This interface doesn't offer 1000baseT with flow-control, full-duplex.")},
        {&caps, HardwareSettings(std::nullopt, "1000baseT", {}),
            QStringLiteral("This interface doesn't offer 1000baseT with no duplex.")},
        {&caps, HardwareSettings(std::nullopt, "100baseTX", {}), std::nullopt},
        // Names another tool wrote reach the sentence escaped, and a long one cut.
        {&caps, HardwareSettings(std::nullopt, QStringLiteral("10G\u202EbaseT\n"), {}),
            QStringLiteral("This interface doesn't offer 10G\\u{202e}baseT\\x0a.")},
        {&caps, HardwareSettings(std::nullopt, "1000baseT", {QStringLiteral("full\u2028duplex")}),
            QStringLiteral("This interface doesn't offer 1000baseT with full\\u{2028}duplex.")},
        {&caps, HardwareSettings(std::nullopt, QString(5000, u'x'), {}),
            QStringLiteral("This interface doesn't offer ") % QString(119, u'x')
                % QStringLiteral("….")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.caps->problem(c.settings), c.problem) << c.settings.summary().toStdString();
}

TEST(Records, AdapterNamesAndServiceKinds)
{
    // A service name equal to "Ethernet" or empty does not count as named, and friendlyName falls
    // back to "Ethernet"; DOCK makes it named.
    AdapterRecord adapter{"en5", "Ethernet", QStringLiteral("Ethernet"), true};
    EXPECT_FALSE(adapter.isNamed());
    EXPECT_EQ(adapter.friendlyName(), "Ethernet");
    adapter.serviceName = QString();
    EXPECT_FALSE(adapter.isNamed());
    EXPECT_EQ(adapter.friendlyName(), "Ethernet");
    adapter.serviceName = QStringLiteral("DOCK");
    EXPECT_TRUE(adapter.isNamed());
    EXPECT_EQ(adapter.friendlyName(), "DOCK");

    ServiceRecord service;
    service.serviceID = "S1";
    service.hasDevice = true;
    service.isVLAN = true;
    // A service with a device is an adapter only when it is not a VLAN.
    EXPECT_FALSE(service.isAdapter());
    service.isVLAN = false;
    EXPECT_TRUE(service.isAdapter());
    EXPECT_EQ(service.id(), "S1");
}

TEST(Records, VLANRecordComparesEveryField)
{
    VLANRecord a;
    a.tag = 10;
    VLANRecord b = a;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.hasService());
    // Equality covers the nested hardware settings and the service ID, and setting serviceID makes
    // hasService true.
    b.hardware.mtu = 9000;
    EXPECT_NE(a, b);
    b = a;
    b.serviceID = QStringLiteral("S");
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.hasService());
}

} // namespace
