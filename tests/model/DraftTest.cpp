/*
 * Tests Draft, the editable row behind a planned VLAN. They check how its tag and name become an
 * effective name and a tag value, how its IP fields become an IPConfig, and how a Manual address
 * follows an AddressPlan until the user types one. The helpers drive a row the way the row view
 * does: setMode first, then modeChanged. switchMode adds reconcileAddressOwnership only when the
 * switch moved the address. The ownership tests rely on this order: applyPlan and modeChanged
 * write the plan's address, and reconcileAddressOwnership afterwards decides whether the text
 * still belongs to the plan, as autoAddress then reports.
 */
#include "model/Draft.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

AddressPlan tagPlan(const QString& mask = QStringLiteral("255.255.255.0"))
{
    AddressPlan plan;
    plan.octet1 = QStringLiteral("192");
    plan.octet2 = QStringLiteral("168");
    plan.octet3 = QString();
    plan.host = QStringLiteral("5");
    plan.subnetMask = mask;
    return plan;
}

// A Manual row on the tag plan, as the row view leaves it after the mode picker changed.
std::unique_ptr<Draft> manualRow(const QString& tag, const AddressPlan& plan = tagPlan())
{
    // The row starts with no name and off Manual; Manual and its reaction to the plan are then
    // applied in that order.
    auto row = std::make_unique<Draft>(tag, QString());
    row->setMode(IPMode::manual);
    row->modeChanged(plan);
    return row;
}

struct NameCase {
    const char* tag;
    const char* name;
    const char* effective;
};

TEST(Draft, EffectiveNameCarriesTheTagOnce)
{
    // A leading tag followed by a space, a dash or both is replaced by "tag - ". With "012 -
    // Video" the tag reads as 12, "012" is not "12", so the tag is put in front: "12 - 012 -
    // Video". A tag that is not a number leaves the name trimmed alone, and an empty result
    // becomes "VLAN".
    const NameCase cases[] = {
        {"1010", "Control", "1010 - Control"},
        {"1010", "1010 - Control", "1010 - Control"},
        {"1010", "1010 \u2013 Control", "1010 - Control"},
        {"1010", "1010- Control", "1010 - Control"},
        {"1010", "1010-Control", "1010 - Control"},
        {"1010", "1010 Control", "1010 - Control"},
        {"1010", "1010 -Control", "1010 - -Control"},
        {"1010", "1010Control", "1010 - 1010Control"},
        {"1010", "1010", "1010"},
        {"1010", "   ", "1010"},
        {"1010", "1010 - ", "1010 - -"},
        {"", "  Control ", "Control"},
        {"ten", "  Control ", "Control"},
        {"", "", "VLAN"},
        {"ten", "\t", "VLAN"},
        {" +12 ", "12 Video", "12 - Video"},
        {"012", "012 - Video", "12 - 012 - Video"},
        {"-5", "Neg", "-5 - Neg"},
        {"1010", "Line\nbreak", "1010 - Line\nbreak"},
        {"1010", "\u3000Wide space\u00A0", "1010 - Wide space"},
    };
    for (const NameCase& c : cases) {
        const Draft row(QString::fromUtf8(c.tag), QString::fromUtf8(c.name));
        EXPECT_EQ(row.effectiveName(), QString::fromUtf8(c.effective)) << c.tag << " / " << c.name;
    }
}

TEST(Draft, TagValueReadsASignedWholeNumber)
{
    // Spaces around the number and a sign are allowed, an inner space is not, and leading zeros
    // drop away. 9223372036854775807 is the largest qint64, so one more gives nullopt.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {" +12 ", 12},
        {"-5", -5},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"1 0", std::nullopt},
        {"012", 12},
        {"4095", 4095},
        {"ten", std::nullopt},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& [tag, value] : cases)
        EXPECT_EQ(Draft(QString::fromUtf8(tag), QString()).tagValue(), value) << tag;
}

TEST(Draft, DhcpRowGivesPlainDhcpWhateverItHolds)
{
    Draft row(QStringLiteral("1010"), QStringLiteral("Control"));
    row.setAddress(QStringLiteral("10.0.0.5"));
    row.setRouter(QStringLiteral("10.0.0.1"));
    row.setDns(QStringLiteral("1.1.1.1"));
    // Text typed into the address, router and DNS fields of a DHCP row is ignored.
    EXPECT_EQ(
        row.ipConfig(), (IPConfig{IPMode::dhcp, std::nullopt, std::nullopt, std::nullopt, {}}));
}

TEST(Draft, ManualRowTrimsAndSplitsDnsAtCommasAndSpaces)
{
    Draft row(QStringLiteral("1010"), QString());
    row.setMode(IPMode::manual);
    row.setAddress(QStringLiteral(" 10.0.0.5 "));
    row.setDns(QStringLiteral("1.1.1.1, 8.8.8.8  9.9.9.9,\t4.4.4.4"));
    const IPConfig expected{IPMode::manual, QStringLiteral("10.0.0.5"), QString(), std::nullopt,
        {"1.1.1.1", "8.8.8.8", "9.9.9.9", "\t4.4.4.4"}};
    EXPECT_EQ(row.ipConfig(), expected);
}

TEST(Draft, ManualAddressFollowsThePlanUntilTheUserTypesOne)
{
    const AddressPlan plan = tagPlan();
    auto row = manualRow(QStringLiteral("1010"), plan);
    EXPECT_EQ(row->subnetMask(), "255.255.255.0");
    EXPECT_EQ(row->address(), "192.168.10.5");
    row->reconcileAddressOwnership(plan); // the row's own write comes back from the view
    EXPECT_TRUE(row->autoAddress());

    // While the address is still the plan's, a new tag plus applyPlan moves it to 192.168.20.5.
    row->setTag(QStringLiteral("1020"));
    row->applyPlan(plan);
    EXPECT_EQ(row->address(), "192.168.20.5");

    row->setAddress(QStringLiteral("10.1.1.9"));
    // A typed address stops the row following the plan: neither a new tag nor a new host changes
    // it.
    row->reconcileAddressOwnership(plan);
    EXPECT_FALSE(row->autoAddress());
    row->setTag(QStringLiteral("1030"));
    row->applyPlan(plan);
    AddressPlan other = plan;
    other.host = QStringLiteral("7");
    row->applyPlan(other);
    EXPECT_EQ(row->address(), "10.1.1.9");

    // Clearing the address to spaces hands it back to the plan, which with tag 1030 and host 7 now
    // gives 192.168.30.7.
    row->setAddress(QStringLiteral("  "));
    row->reconcileAddressOwnership(other);
    EXPECT_TRUE(row->autoAddress());
    EXPECT_EQ(row->address(), "192.168.30.7");
}

TEST(Draft, AnAddressThePlanCannotGiveIsTheUsersOwn)
{
    auto row = manualRow(QStringLiteral("ten"));
    EXPECT_EQ(row->address(), ""); // no tag, so the plan gives nothing
    row->setAddress(QStringLiteral("192.168.10.5"));
    // This address equals what the plan gives for tag 1010, yet it counts as typed, because the
    // plan gives this row nothing.
    row->reconcileAddressOwnership(tagPlan());
    EXPECT_FALSE(row->autoAddress());
}

TEST(Draft, EmptyPlanMaskGivesTheStandardMask)
{
    auto row = manualRow(QStringLiteral("1010"), tagPlan(QString()));
    EXPECT_EQ(row->subnetMask(), "255.255.255.0");
}

TEST(Draft, LeavingManualStashesTheTextsAndReturningBringsThemBack)
{
    const AddressPlan plan = tagPlan(QStringLiteral("255.255.0.0"));
    auto row = manualRow(QStringLiteral("1010"), plan);
    row->setAddress(QStringLiteral("10.1.1.9"));
    row->reconcileAddressOwnership(plan);
    row->setSubnetMask(QString());
    row->setRouter(QStringLiteral("10.1.1.1"));
    row->setDns(QStringLiteral("9.9.9.9"));

    row->setMode(IPMode::dhcp);
    row->modeChanged(plan);
    // Leaving Manual for DHCP empties all four fields.
    EXPECT_EQ(row->address(), "");
    EXPECT_EQ(row->subnetMask(), "");
    EXPECT_EQ(row->router(), "");
    EXPECT_EQ(row->dns(), "");

    row->setMode(IPMode::manual);
    row->modeChanged(plan);
    EXPECT_EQ(row->address(), "10.1.1.9"); // the user's own address, not the plan's
    EXPECT_EQ(row->subnetMask(), "255.255.0.0"); // the empty stashed mask, filled after
    EXPECT_EQ(row->router(), "10.1.1.1");
    EXPECT_EQ(row->dns(), "9.9.9.9");
}

TEST(Draft, ASecondSwitchAwayFromManualKeepsWhatTheFirstPutAside)
{
    const AddressPlan plan = tagPlan();
    auto row = manualRow(QStringLiteral("1010"), plan);
    row->setSubnetMask(QStringLiteral("255.255.0.0"));
    row->setRouter(QStringLiteral("192.168.10.1"));
    row->setDns(QStringLiteral("9.9.9.9"));

    // The handler of one switch may run again (DHCP, then another mode that is not Manual).
    row->setMode(IPMode::dhcp);
    row->modeChanged(plan);
    // modeChanged runs twice for the same switch and again for link-local, yet returning to Manual
    // still restores what the first switch put aside.
    row->modeChanged(plan);
    row->setMode(IPMode::linkLocal);
    row->modeChanged(plan);

    row->setMode(IPMode::manual);
    row->modeChanged(plan);
    // The address was never typed, so it comes back as the plan's.
    EXPECT_EQ(row->address(), "192.168.10.5");
    EXPECT_EQ(row->subnetMask(), "255.255.0.0");
    EXPECT_EQ(row->router(), "192.168.10.1");
    EXPECT_EQ(row->dns(), "9.9.9.9");

    // Running the return twice brings nothing stale back either.
    row->modeChanged(plan);
    EXPECT_EQ(row->router(), "192.168.10.1");
}

// A switch of the mode picker as the row view makes it: the mode, its reaction, and the
// reaction to the address that moved.
void switchMode(Draft& row, IPMode mode, const AddressPlan& plan)
{
    const QString before = row.address();
    row.setMode(mode);
    row.modeChanged(plan);
    // Ownership is reconciled only when the mode switch actually moved the address.
    if (row.address() != before)
        row.reconcileAddressOwnership(plan);
}

struct RoundTrip {
    const char* name;
    // The address typed over the plan's, or none to leave the plan's.
    const char* typed;
    // The tag while the row is on DHCP.
    const char* tagMeanwhile;
    const char* address;
    bool follows;
};

TEST(Draft, DhcpAndBackBringsTheTypedAddressBackWholeAndOnlyThePlansFollowsThePlan)
{
    // Each trip gives an optional typed address, the tag set while on DHCP, the address expected
    // back in Manual, and whether it still follows the plan. For example, the plan's address with
    // the tag changed to 1020 returns as 192.168.20.5.
    const RoundTrip trips[] = {
        {"typed", "10.1.1.7", "1010", "10.1.1.7", false},
        {"typed, tag changed meanwhile", "10.1.1.7", "1020", "10.1.1.7", false},
        {"the plan's", nullptr, "1010", "192.168.10.5", true},
        {"the plan's, tag changed meanwhile", nullptr, "1020", "192.168.20.5", true},
    };
    const AddressPlan plan = tagPlan();
    for (const RoundTrip& trip : trips) {
        SCOPED_TRACE(trip.name);
        Draft row(QStringLiteral("1010"), QStringLiteral("Lights"));
        switchMode(row, IPMode::manual, plan);
        if (trip.typed) {
            row.setAddress(QString::fromUtf8(trip.typed));
            row.reconcileAddressOwnership(plan);
        }
        row.setRouter(QStringLiteral("10.1.1.1"));

        switchMode(row, IPMode::dhcp, plan);
        row.setTag(QString::fromUtf8(trip.tagMeanwhile));
        // applyPlan runs while the row is on DHCP, as after a tag edit.
        row.applyPlan(plan);
        switchMode(row, IPMode::manual, plan);
        EXPECT_EQ(row.address(), QString::fromUtf8(trip.address));
        EXPECT_EQ(row.router(), QStringLiteral("10.1.1.1"));
        EXPECT_EQ(row.autoAddress(), trip.follows);
        // ipConfig carries the same restored address.
        EXPECT_EQ(row.ipConfig().address, QString::fromUtf8(trip.address));
    }
}

TEST(Draft, ApplyPlanLeavesDhcpRowsAlone)
{
    Draft row(QStringLiteral("1010"), QString());
    // A row that was never put on Manual keeps its address and mask empty.
    row.applyPlan(tagPlan());
    EXPECT_EQ(row.address(), "");
    EXPECT_EQ(row.subnetMask(), "");
}

TEST(Draft, SignalsOnlyRealChanges)
{
    Draft row(QStringLiteral("1010"), QStringLiteral("Control"));
    QSignalSpy tag(&row, &Draft::tagChanged);
    QSignalSpy mode(&row, &Draft::modeValueChanged);
    QSignalSpy any(&row, &Draft::changed);
    row.setTag(QStringLiteral("1010"));
    row.setMode(IPMode::dhcp);
    EXPECT_EQ(tag.count(), 0);
    EXPECT_EQ(mode.count(), 0);
    // Assigning the current tag and DHCP signals nothing, which also shows the row starts on DHCP.
    EXPECT_EQ(any.count(), 0);
    row.setTag(QStringLiteral("1020"));
    row.setMode(IPMode::manual);
    EXPECT_EQ(tag.count(), 1);
    EXPECT_EQ(mode.count(), 1);
    // Each real change gives its own signal once and one changed signal.
    EXPECT_EQ(any.count(), 2);
}

TEST(Draft, BlankMeansNoTagNameOrAddressAfterTrimmingSpacesAndTabs)
{
    Draft row(QStringLiteral(" \t"), QStringLiteral(" "));
    row.setSubnetMask(QStringLiteral("255.255.255.0"));
    // The subnet mask does not count against being blank.
    EXPECT_TRUE(row.isBlank());
    row.setName(QStringLiteral("\n"));
    EXPECT_FALSE(row.isBlank()); // line breaks are not trimmed here
}

TEST(Draft, EveryRowHasItsOwnId)
{
    // Two rows built alike still get different ids.
    EXPECT_NE(Draft(QString(), QString()).id(), Draft(QString(), QString()).id());
}

} // namespace

// A row filled from a project builds the entry as the project has it: on or off, IPv4 Off
// kept; the modes a row cannot hold become DHCP. A row typed by hand is built on.
TEST(Draft, ARowFromAProjectKeepsItsOnOffAndIPv4Off)
{
    struct Case {
        IPMode mode;
        bool enabled;
        IPMode built;
    };
    // Off is kept whether the entry is on or off, link-local and unknown become DHCP, and the
    // on/off flag is kept in every case.
    const Case cases[] = {{IPMode::dhcp, false, IPMode::dhcp}, {IPMode::off, true, IPMode::off},
        {IPMode::off, false, IPMode::off}, {IPMode::linkLocal, false, IPMode::dhcp},
        {IPMode::unknown, true, IPMode::dhcp}};
    for (const Case& c : cases) {
        const ProfileEntry entry{20, QStringLiteral("Dark"),
            IPConfig{c.mode, std::nullopt, std::nullopt, std::nullopt, {}}, c.enabled};
        // The row rebuilt from the entry must give an entry back.
        const std::optional<ProfileEntry> built = Draft::fromEntry(entry)->entry();
        ASSERT_TRUE(built);
        EXPECT_EQ(built->enabled, c.enabled) << rawValue(c.mode).toStdString();
        EXPECT_EQ(built->ip.mode, c.built) << rawValue(c.mode).toStdString();
    }
    // A typed row with a tag and a name builds an entry that is on.
    EXPECT_TRUE(Draft(QStringLiteral("30"), QStringLiteral("Typed")).entry()->enabled);
}
