/*
 * Checks the two texts a PlannedChange gives: summary, the line shown in a plan, and completed,
 * the sentence shown once the change is done. lineCases holds one exact pair per case and feeds a
 * parameterised suite named by each label. Further tests cover kind() and as<T>(), Plan::isEmpty,
 * and the VLANError messages. Names from outside go through each line via expectWholeLine, which
 * requires the name as TextRules::quotedInSentence renders it, with no line split and the words
 * after the name kept.
 */
#include "VLANKit/PlannedChange.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

const IPConfig manualIP{IPMode::manual, QStringLiteral("192.168.10.69"),
    QStringLiteral("255.255.255.0"), QStringLiteral("192.168.10.1"), {}};

// Set up by another tool with addresses after the first: `more` with the masks `moreMasks`.
IPConfig withFurtherAddresses(QStringList more, QStringList moreMasks)
{
    // Starts from manualIP. moreSubnetMasks may be shorter than moreAddresses, and an address
    // without a mask then prints as /?.
    IPConfig ip = manualIP;
    ip.moreAddresses = std::move(more);
    ip.moreSubnetMasks = std::move(moreMasks);
    return ip;
}

// 10.0.0.1, 10.0.0.2, …: as many addresses as another tool may store.
QStringList manyAddresses(int count)
{
    QStringList addresses;
    for (int i = 1; i <= count; ++i)
        addresses.append(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256));
    return addresses;
}

VLANRecord controlRecord()
{
    // A VLAN whose whole name, brackets included, the reparent lines quote.
    VLANRecord record;
    record.name = QStringLiteral("1010 - Control (DONGLE)");
    record.tag = 1010;
    record.bsdName = QStringLiteral("vlan0");
    return record;
}

struct LineCase {
    // label names the generated test; summary and completed must match exactly.
    const char* label;
    PlannedChange change;
    QString summary;
    QString completed;
};

std::vector<LineCase> lineCases()
{
    using C = PlannedChange;
    // Sets speed, duplex and MTU, so its summary shows all three parts.
    const HardwareSettings jumbo(9000, QStringLiteral("1000baseT"),
        {QStringLiteral("full-duplex"), QStringLiteral("flow-control")});
    // Built through the constructor, so its duplex is dropped and the old side of
    // setHardwareMTUOnly reads automatic.
    const HardwareSettings duplexOnly(std::nullopt, std::nullopt, {QStringLiteral("full-duplex")});
    HardwareSettings strayDuplex; // duplex without speed, as a caller may build by hand
    // Assigned after construction so the duplex stays. setHardwareBackToAutomatic shows these
    // settings still read as automatic, with the sentence saying "back to automatic".
    strayDuplex.duplex = {QStringLiteral("full-duplex")};
    // An empty name or the turned-off flag changes the create line. Retag and SetServiceIP lines
    // both start with IP. A rename from an empty name quotes "" and leaves a double space in its
    // sentence. DNS with neither servers nor search domains reads "Cleared", while search domains
    // alone still read "Set". The completed sentences here leave further addresses out. Of 3000
    // further addresses the summary shows the first four, then "…and 2996 more" for the 3000 − 4
    // left.
    return {
        {"create", C::CreateVLAN{1010, QStringLiteral("1010 - Control"), IPConfig::dhcp(), true},
            QStringLiteral("CREATE  1010  1010 - Control  →  DHCP"),
            QStringLiteral("Built 1010 - Control.")},
        {"createUnnamedOff", C::CreateVLAN{7, QString(), manualIP, false},
            // Built off, the line says so.
            QStringLiteral(
                "CREATE  7    →  192.168.10.69/255.255.255.0 gw 192.168.10.1  (turned off)"),
            QStringLiteral("Built 7.")},
        {"reparent", C::Reparent{controlRecord(), QStringLiteral("en5"), QStringLiteral("en7")},
            QStringLiteral("REPARENT 1010  1010 - Control (DONGLE)  en5 → en7"),
            QStringLiteral("Moved 1010 - Control (DONGLE) onto en7.")},
        {"retag",
            C::Retag{1010, QStringLiteral("vlan0"), QStringLiteral("Control"), IPConfig::dhcp(),
                manualIP},
            QStringLiteral(
                "IP      1010  Control  DHCP → 192.168.10.69/255.255.255.0 gw 192.168.10.1"),
            QStringLiteral("Set Control to 192.168.10.69/255.255.255.0 gw 192.168.10.1.")},
        {"setEnabledOn", C::SetEnabled{20, QStringLiteral("vlan1"), QStringLiteral("Audio"), true},
            QStringLiteral("ENABLE  20  Audio"), QStringLiteral("Turned Audio on.")},
        {"setEnabledOff",
            C::SetEnabled{20, QStringLiteral("vlan1"), QStringLiteral("Audio"), false},
            QStringLiteral("DISABLE 20  Audio"), QStringLiteral("Turned Audio off.")},
        {"removeVLAN", C::RemoveVLAN{30, QStringLiteral("Video"), QStringLiteral("vlan2")},
            QStringLiteral("DELETE  30  Video  (vlan2) and its service(s)"),
            QStringLiteral("Deleted Video and its network service.")},
        {"rename",
            C::Rename{30, QStringLiteral("vlan2"), QStringLiteral("Old"), QStringLiteral("New")},
            QStringLiteral("RENAME  30  \"Old\" → \"New\""), QStringLiteral("Renamed Old to New.")},
        {"renameFromEmpty",
            C::Rename{30, QStringLiteral("vlan2"), QString(), QStringLiteral("New")},
            QStringLiteral("RENAME  30  \"\" → \"New\""), QStringLiteral("Renamed  to New.")},
        {"addService", C::AddService{40, QStringLiteral("vlan3"), QStringLiteral("Lights")},
            QStringLiteral("ADD     40  Lights  to this Location"),
            QStringLiteral("Added Lights to this Location.")},
        {"setServiceIP",
            C::SetServiceIP{QStringLiteral("S1"), QStringLiteral("Ethernet"), manualIP,
                IPConfig{IPMode::linkLocal, {}, {}, {}, {}}},
            QStringLiteral(
                "IP      Ethernet  192.168.10.69/255.255.255.0 gw 192.168.10.1 → link-local"),
            QStringLiteral("Set Ethernet to link-local.")},
        // Further addresses show only on a line that changes them, on both of its sides.
        {"retagKeepingFurtherAddresses",
            C::Retag{1010, QStringLiteral("vlan0"), QStringLiteral("Control"),
                withFurtherAddresses({QStringLiteral("10.5.6.5")}, {QStringLiteral("255.0.0.0")}),
                IPConfig{IPMode::manual, QStringLiteral("192.168.10.70"),
                    QStringLiteral("255.255.255.0"), std::nullopt, {}}
                    .keepingMoreAddressesOf(withFurtherAddresses(
                        {QStringLiteral("10.5.6.5")}, {QStringLiteral("255.0.0.0")}))},
            QStringLiteral("IP      1010  Control  192.168.10.69/255.255.255.0 gw 192.168.10.1 → "
                           "192.168.10.70/255.255.255.0"),
            QStringLiteral("Set Control to 192.168.10.70/255.255.255.0.")},
        {"setServiceIPDroppingFurtherAddresses",
            C::SetServiceIP{QStringLiteral("S1"), QStringLiteral("Ethernet"),
                withFurtherAddresses({QStringLiteral("10.5.6.5")}, {QStringLiteral("255.0.0.0")}),
                IPConfig::dhcp()},
            QStringLiteral("IP      Ethernet  192.168.10.69/255.255.255.0, 10.5.6.5/255.0.0.0 gw "
                           "192.168.10.1 → DHCP"),
            QStringLiteral("Set Ethernet to DHCP.")},
        {"retagDroppingAnAddressWithoutMask",
            C::Retag{1010, QStringLiteral("vlan0"), QStringLiteral("Control"),
                withFurtherAddresses({QStringLiteral("10.5.6.5"), QStringLiteral("10.5.7.5")},
                    {QStringLiteral("255.0.0.0")}),
                withFurtherAddresses({QStringLiteral("10.5.6.5")}, {QStringLiteral("255.0.0.0")})},
            QStringLiteral(
                "IP      1010  Control  192.168.10.69/255.255.255.0, 10.5.6.5/255.0.0.0, "
                "10.5.7.5/? gw 192.168.10.1 → 192.168.10.69/255.255.255.0, "
                "10.5.6.5/255.0.0.0 gw 192.168.10.1"),
            QStringLiteral("Set Control to 192.168.10.69/255.255.255.0 gw 192.168.10.1.")},
        {"setServiceIPDroppingThousandsOfAddresses",
            C::SetServiceIP{QStringLiteral("S1"), QStringLiteral("Ethernet"),
                withFurtherAddresses(manyAddresses(3000), {}), IPConfig::dhcp()},
            QStringLiteral("IP      Ethernet  192.168.10.69/255.255.255.0, 10.0.0.1/?, "
                           "10.0.0.2/?, 10.0.0.3/?, 10.0.0.4/?, …and 2996 more gw 192.168.10.1 → "
                           "DHCP"),
            QStringLiteral("Set Ethernet to DHCP.")},
        {"setServiceEnabledOn",
            C::SetServiceEnabled{QStringLiteral("S1"), QStringLiteral("Wi-Fi"), true},
            QStringLiteral("ENABLE  Wi-Fi"), QStringLiteral("Turned Wi-Fi on.")},
        {"setServiceEnabledOff",
            C::SetServiceEnabled{QStringLiteral("S1"), QStringLiteral("Wi-Fi"), false},
            QStringLiteral("DISABLE Wi-Fi"), QStringLiteral("Turned Wi-Fi off.")},
        {"setIPv6",
            C::SetIPv6{QStringLiteral("S1"), QStringLiteral("DOCK"), IPv6Mode::unknown,
                IPv6Mode::linkLocal},
            QStringLiteral("IPV6    DOCK  — → Link-local only"),
            QStringLiteral("Set IPv6 on DOCK to Link-local only.")},
        {"setDNSCleared", C::SetDNS{QStringLiteral("S1"), QStringLiteral("DOCK"), {}, {}},
            QStringLiteral("DNS     DOCK  no servers"),
            QStringLiteral("Cleared the DNS settings on DOCK.")},
        {"setDNSSearchOnly",
            C::SetDNS{
                QStringLiteral("S1"), QStringLiteral("DOCK"), {}, {QStringLiteral("show.lan")}},
            QStringLiteral("DNS     DOCK  no servers  search show.lan"),
            QStringLiteral("Set the DNS settings on DOCK.")},
        {"setDNSBoth",
            C::SetDNS{QStringLiteral("S1"), QStringLiteral("DOCK"),
                {QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")},
                {QStringLiteral("a.lan"), QStringLiteral("b.lan")}},
            QStringLiteral("DNS     DOCK  1.1.1.1, 8.8.8.8  search a.lan, b.lan"),
            QStringLiteral("Set the DNS settings on DOCK.")},
        {"renameAdapter",
            C::RenameAdapter{QStringLiteral("en5"), QStringLiteral("USB 10/100/1000 LAN"),
                QStringLiteral("DONGLE")},
            QStringLiteral("NAME    en5  \"USB 10/100/1000 LAN\" → \"DONGLE\""),
            QStringLiteral("Named en5 “DONGLE”.")},
        {"addAdapterService",
            C::AddAdapterService{QStringLiteral("en7"), QStringLiteral("USB LAN")},
            QStringLiteral("ADD     en7  USB LAN  to this Location"),
            QStringLiteral("Added USB LAN to this Location.")},
        {"removeService", C::RemoveService{QStringLiteral("S9"), QStringLiteral("VPN")},
            QStringLiteral("REMOVE  VPN  from this Location"),
            QStringLiteral("Took VPN out of this Location.")},
        {"setHardware",
            C::SetHardware{
                QStringLiteral("S1"), QStringLiteral("DOCK"), HardwareSettings::automatic(), jumbo},
            QStringLiteral(
                "HARDWARE DOCK  automatic → 1000baseT full-duplex flow-control, MTU 9000"),
            QStringLiteral(
                "Set the hardware of DOCK to 1000baseT full-duplex flow-control, MTU 9000.")},
        {"setHardwareBackToAutomatic",
            C::SetHardware{QStringLiteral("S1"), QStringLiteral("DOCK"), jumbo, strayDuplex},
            QStringLiteral(
                "HARDWARE DOCK  1000baseT full-duplex flow-control, MTU 9000 → automatic"),
            QStringLiteral("Set the hardware of DOCK back to automatic.")},
        {"setHardwareMTUOnly",
            C::SetHardware{QStringLiteral("S1"), QStringLiteral("DOCK"), duplexOnly,
                HardwareSettings(1500, std::nullopt, {})},
            QStringLiteral("HARDWARE DOCK  automatic → MTU 1500"),
            QStringLiteral("Set the hardware of DOCK to MTU 1500.")},
    };
}

// Holds no state; it exists only so TEST_P can take each LineCase.
class PlannedChangeLines : public testing::TestWithParam<LineCase>
{
};

TEST_P(PlannedChangeLines, PlanAndResultLinesAreExact)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(c.change.summary(), c.summary);
    EXPECT_EQ(c.change.completed(), c.completed);
}

// The label becomes the test name, so each label must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(AllKinds, PlannedChangeLines, testing::ValuesIn(lineCases()),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

TEST(PlannedChange, KindFollowsDeclarationOrder)
{
    // kind() reports the enumerator matching the alternative each change was built from.
    EXPECT_EQ(PlannedChange(PlannedChange::CreateVLAN{}).kind(), PlannedChange::Kind::createVLAN);
    EXPECT_EQ(PlannedChange(PlannedChange::SetHardware{}).kind(), PlannedChange::Kind::setHardware);
    EXPECT_EQ(PlannedChange(PlannedChange::AddAdapterService{}).kind(),
        PlannedChange::Kind::addAdapterService);
    const PlannedChange change
        = PlannedChange::RemoveVLAN{5, QStringLiteral("x"), QStringLiteral("vlan9")};
    // as<T>() gives a pointer to the held RemoveVLAN, or nullptr when the change holds another
    // kind.
    ASSERT_NE(change.as<PlannedChange::RemoveVLAN>(), nullptr);
    EXPECT_EQ(change.as<PlannedChange::RemoveVLAN>()->bsdName, QStringLiteral("vlan9"));
    EXPECT_EQ(change.as<PlannedChange::Rename>(), nullptr);
}

TEST(Plan, IsEmptyLooksAtChangesOnly)
{
    // Only the change list counts; the adapter text, even a dash, plays no part.
    EXPECT_TRUE((Plan{QStringLiteral("en5"), {}}).isEmpty());
    EXPECT_FALSE((Plan{QStringLiteral("—"), {PlannedChange::RemoveService{}}}).isEmpty());
}

// Names a plan or an error may quote: one that would reorder and split the line and hold a
// backslash, and one of a megabyte.
struct OutsideName {
    const char* label;
    QString name;
};

// hostile holds a right-to-left override, a newline and a backslash; megabyte is 1024 × 1024 =
// 1,048,576 characters.
const OutsideName kOutsideNames[] = {
    {"hostile", QStringLiteral("Show\u202E\n\\Shows")},
    {"megabyte", QString(1024 * 1024, u'x')},
};

// A line quoting `name`: one line, no raw control character, bounded, the name escaped once,
// and the app's words after the name still there.
void expectWholeLine(const QString& line, const QString& name, const QString& wordsAfter)
{
    // Only the first 300 characters go into the trace, so a failing megabyte line does not flood
    // the output.
    SCOPED_TRACE(line.left(300).toStdString());
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_FALSE(TextRules::hasControlCharacters(line));
    // Allows three times kMostQuotedInSentence plus 100 characters, so the megabyte name passes
    // only if it was cut.
    EXPECT_LE(line.size(), 3 * TextRules::kMostQuotedInSentence + 100);
    // Ties the line to quotedInSentence's own escaping and cutting of the name.
    EXPECT_TRUE(line.contains(TextRules::quotedInSentence(name)));
    // Shows that cutting the name kept the fixed words that follow it.
    EXPECT_TRUE(line.endsWith(wordsAfter));
}

struct OutsideLineCase {
    const char* label;
    // Each captureless lambda in the table converts to this pointer and wraps the given name into
    // one change.
    PlannedChange (*change)(const QString& name);
    // An empty summaryEnd, as for setEnabled, passes endsWith every time, so that summary's tail
    // goes unchecked.
    QString summaryEnd;
    QString completedEnd;
};

// Each case puts the outside name where its kind quotes one, with the tail that follows the name
// in the line and in the sentence.
const OutsideLineCase kOutsideLineCases[] = {
    {"create",
        [](const QString& name) {
            return PlannedChange(PlannedChange::CreateVLAN{10, name, IPConfig::dhcp(), true});
        },
        QStringLiteral("  →  DHCP"), QStringLiteral(".")},
    {"reparent",
        [](const QString& name) {
            // Reparent quotes the record's name, so the outside name goes into a copy of
            // controlRecord.
            VLANRecord record = controlRecord();
            record.name = name;
            return PlannedChange(
                PlannedChange::Reparent{record, QStringLiteral("en5"), QStringLiteral("en7")});
        },
        QStringLiteral("  en5 → en7"), QStringLiteral(" onto en7.")},
    {"retag",
        [](const QString& name) {
            return PlannedChange(PlannedChange::Retag{
                10, QStringLiteral("vlan0"), name, IPConfig::dhcp(), manualIP});
        },
        QStringLiteral(" → 192.168.10.69/255.255.255.0 gw 192.168.10.1"),
        QStringLiteral(" to 192.168.10.69/255.255.255.0 gw 192.168.10.1.")},
    {"setEnabled",
        [](const QString& name) {
            return PlannedChange(
                PlannedChange::SetEnabled{20, QStringLiteral("vlan1"), name, false});
        },
        QString(), QStringLiteral(" off.")},
    {"removeVLAN",
        [](const QString& name) {
            return PlannedChange(PlannedChange::RemoveVLAN{30, name, QStringLiteral("vlan2")});
        },
        QStringLiteral("  (vlan2) and its service(s)"),
        QStringLiteral(" and its network service.")},
    {"rename",
        [](const QString& name) {
            return PlannedChange(
                PlannedChange::Rename{40, QStringLiteral("vlan3"), name, QStringLiteral("Plain")});
        },
        QStringLiteral("\" → \"Plain\""), QStringLiteral(" to Plain.")},
    {"addService",
        [](const QString& name) {
            return PlannedChange(PlannedChange::AddService{50, QStringLiteral("vlan4"), name});
        },
        QStringLiteral("  to this Location"), QStringLiteral(" to this Location.")},
    {"removeService",
        [](const QString& name) {
            return PlannedChange(PlannedChange::RemoveService{QStringLiteral("S1"), name});
        },
        QStringLiteral("  from this Location"), QStringLiteral(" out of this Location.")},
    {"setHardware",
        [](const QString& name) {
            // Going from MTU 1500 to default-built settings yields the "back to automatic"
            // sentence.
            return PlannedChange(PlannedChange::SetHardware{
                QStringLiteral("S2"), name, HardwareSettings(1500, std::nullopt, {}), {}});
        },
        QStringLiteral(" → automatic"), QStringLiteral(" back to automatic.")},
};

TEST(PlannedChangeWithOutsideNames, AnOutsideNameKeepsEachLineWholeAndItsWordsAfterIt)
{
    // Every kind meets every name, and the trace names the pair when a line fails.
    for (const OutsideLineCase& c : kOutsideLineCases) {
        for (const OutsideName& outside : kOutsideNames) {
            SCOPED_TRACE(std::string(c.label) + " / " + outside.label);
            const PlannedChange change = c.change(outside.name);
            expectWholeLine(change.summary(), outside.name, c.summaryEnd);
            expectWholeLine(change.completed(), outside.name, c.completedEnd);
        }
    }
}

TEST(VLANErrorWithOutsideNames, AnOutsideNameKeepsTheMessageWholeAndItsWordsAfterIt)
{
    for (const OutsideName& outside : kOutsideNames) {
        SCOPED_TRACE(outside.label);
        // With an empty list of known Locations the message still ends in ". Known Locations: ."
        // after the quoted name.
        expectWholeLine(VLANError::locationNotFound(outside.name, QString()).localizedDescription(),
            outside.name, QStringLiteral(". Known Locations: ."));
        expectWholeLine(VLANError::adapterNotFound(outside.name).localizedDescription(),
            outside.name, QStringLiteral("' is attached to this Mac."));
        // The outside name sits in the interface slot of the long nameRefused form, so the reason
        // and closing words after it must survive the cut.
        expectWholeLine(VLANError::nameRefused(
                            QStringLiteral("Too long."), 7, outside.name, QStringLiteral("en5"))
                            .localizedDescription(),
            outside.name,
            QStringLiteral(") on en5, named with its adapter\u2019s label: Too long. "
                           "Nothing was written."));
    }
}

// label names the test; kind and message are what the built error must report.
struct ErrorCase {
    const char* label;
    VLANError error;
    VLANError::Kind kind;
    QString message;
};

class VLANErrorMessages : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(VLANErrorMessages, DescriptionIsExact)
{
    const ErrorCase& c = GetParam();
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(c.error.localizedDescription(), c.message);
    // what() must carry the same text as UTF-8, dashes and curly apostrophes included.
    EXPECT_EQ(QString::fromUtf8(c.error.what()), c.message);
}

// nameRefused has a short form, the reason alone, and a long form with tag, interface and adapter.
// The long form puts the VLAN before the reason and adds "Nothing was written." after it.
INSTANTIATE_TEST_SUITE_P(AllCases, VLANErrorMessages,
    testing::Values(ErrorCase{"authorizationFailed", VLANError::authorizationFailed(-60008),
                        VLANError::Kind::authorizationFailed,
                        QStringLiteral("Authorization could not be created (OSStatus -60008).")},
        ErrorCase{"locationNotFound",
            VLANError::locationNotFound(QStringLiteral("Show"), QStringLiteral("Automatic, Venue")),
            VLANError::Kind::locationNotFound,
            QStringLiteral("No network Location named 'Show'. Known Locations: Automatic, Venue.")},
        ErrorCase{"adapterNotFound", VLANError::adapterNotFound(QStringLiteral("en9")),
            VLANError::Kind::adapterNotFound,
            QStringLiteral("No interface named 'en9' is attached to this Mac.")},
        ErrorCase{"adapterCannotHostVLAN", VLANError::adapterCannotHostVLAN(QStringLiteral("en1")),
            VLANError::Kind::adapterCannotHostVLAN,
            QStringLiteral("Interface 'en1' cannot host a VLAN.")},
        ErrorCase{"tagOutOfRange", VLANError::tagOutOfRange(0), VLANError::Kind::tagOutOfRange,
            QStringLiteral("VLAN tag 0 is out of range (must be 1–4094).")},
        ErrorCase{"commitFailed", VLANError::commitFailed(QStringLiteral("Stale (3005)")),
            VLANError::Kind::commitFailed,
            QStringLiteral("Committing the configuration failed: Stale (3005)")},
        ErrorCase{"applyFailed", VLANError::applyFailed(QStringLiteral("Failed (1001)")),
            VLANError::Kind::applyFailed,
            QStringLiteral("Applying the configuration failed: Failed (1001)")},
        ErrorCase{"operationFailed",
            VLANError::operationFailed(QStringLiteral("Couldn't create VLAN 10 on en5.")),
            VLANError::Kind::operationFailed, QStringLiteral("Couldn't create VLAN 10 on en5.")},
        ErrorCase{"prefsUnavailable", VLANError::prefsUnavailable(),
            VLANError::Kind::prefsUnavailable,
            QStringLiteral("Could not open the system network preferences.")},
        ErrorCase{"authorizationDenied", VLANError::authorizationDenied(),
            VLANError::Kind::authorizationDenied,
            QStringLiteral("Authorization was denied or cancelled — no changes were made.")},
        ErrorCase{"noCurrentSet", VLANError::noCurrentSet(), VLANError::Kind::noCurrentSet,
            QStringLiteral("No current network location (set) is active.")},
        ErrorCase{"nameRefused",
            VLANError::nameRefused(QStringLiteral("Name can't contain control characters.")),
            VLANError::Kind::nameRefused, QStringLiteral("Name can't contain control characters.")},
        ErrorCase{"nameRefusedForAVLAN",
            VLANError::nameRefused(QStringLiteral("Name can't be longer than 255 characters."),
                1010, QStringLiteral("vlan3"), QStringLiteral("en5")),
            VLANError::Kind::nameRefused,
            QStringLiteral("VLAN 1010 (vlan3) on en5, named with its adapter\u2019s label: Name "
                           "can't be longer than 255 characters. Nothing was written.")},
        ErrorCase{"settingRefused",
            VLANError::settingRefused(QStringLiteral("Router can't contain control characters.")),
            VLANError::Kind::settingRefused,
            QStringLiteral("Router can't contain control characters.")}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST(VLANError, IsCaughtAsStdException)
{
    try {
        // VLANError is thrown by value and caught through std::exception, so code that only knows
        // the standard type still gets the message.
        throw VLANError::tagOutOfRange(5000);
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "VLAN tag 5000 is out of range (must be 1–4094).");
    }
}

} // namespace
