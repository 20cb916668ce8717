/*
 * Checks how a Profile keeps its roster of host claims, and how a MachineIdentity decides which
 * claims this machine made. The roster sorts by the number each host reads as. It suggests a free
 * host from 1 to 254, and records this machine's claim by replacing whoever holds the asked host.
 * It also rebuilds manual IPv4 addresses around a new host octet. The helpers build the entries,
 * and `hosts` turns a roster into "host/machine" strings, so order and ownership compare as one
 * list.
 */
#include "VLANKit/MachineIdentity.h"
#include "VLANKit/Profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// A claim for `host`, by machine "m" unless told otherwise, with no machine ID by default, so it
// tests the name-only rules.
HostAssignment entry(const QString& host, const QString& machine = QStringLiteral("m"),
    std::optional<QString> machineID = std::nullopt)
{
    return HostAssignment{host, machine, std::move(machineID)};
}

// A Profile named "Show" holding `roster` as is, so each test controls the order and spelling of
// every stored host.
Profile withRoster(QList<HostAssignment> roster, std::optional<QString> hostOctet = std::nullopt)
{
    Profile profile;
    profile.name = QStringLiteral("Show");
    profile.hostOctet = std::move(hostOctet);
    profile.assignments = std::move(roster);
    return profile;
}

QStringList hosts(const QList<HostAssignment>& list)
{
    QStringList result;
    for (const HostAssignment& a : list)
        result.append(a.host + QLatin1Char('/') + a.machine);
    return result;
}

// A manual-IP entry with a fixed mask, router and DNS, named from its tag, so tag 20 gives "V20".
ProfileEntry manualEntry(qint64 tag, std::optional<QString> address)
{
    return ProfileEntry{tag, QStringLiteral("V%1").arg(tag),
        IPConfig{IPMode::manual, std::move(address), QStringLiteral("255.255.255.0"),
            QStringLiteral("10.0.0.1"), {QStringLiteral("1.1.1.1")}},
        true};
}

TEST(ProfileRoster, IdJoinsNameAndTags)
{
    Profile profile;
    profile.name = QStringLiteral("Show");
    // With no entries the id is the name and "#" alone.
    EXPECT_EQ(profile.id(), "Show#");
    profile.entries = {manualEntry(1010, {}), manualEntry(20, {})};
    // Tags join in entry order, not sorted: 1010 stays before 20.
    EXPECT_EQ(profile.id(), "Show#1010,20");
}

TEST(ProfileRoster, OrderIsNumericAndStable)
{
    // "05" and "5" both read as 5 and keep their file order (a before b). "x" and " 4" read as 0
    // and come before 3.
    const Profile profile = withRoster({entry("12"), entry("3"), entry("x"), entry("7"),
        entry("05", "a"), entry("5", "b"), entry(" 4")});
    // " 4" is not a number (no trimming) and counts as 0, after "x" in file order.
    EXPECT_EQ(
        hosts(profile.roster()), (QStringList{"x/m", " 4/m", "3/m", "05/a", "5/b", "7/m", "12/m"}));
    EXPECT_TRUE(Profile().roster().isEmpty());
}

// The suggestion is one above the highest numeric host in the roster. A host octet is used only
// when no roster host is a number, and 69 when there is neither. Past 254 it wraps to the lowest
// free host from 1, and when all of 1 to 254 are taken it is empty.
TEST(ProfileRoster, SuggestedHost)
{
    QList<HostAssignment> all;
    // Every host from 1 to 254, so the wrap has nowhere to go.
    for (int h = 1; h <= 254; ++h)
        all.append(entry(QString::number(h)));
    QList<HostAssignment> allButSeven = all;
    // Index 6 holds host "7", the one gap left.
    allButSeven.removeAt(6);
    struct Case {
        const char* label;
        Profile profile;
        QString suggested;
    };
    const Case cases[] = {
        {"nothing", Profile(), "69"},
        {"roster", withRoster({entry("10"), entry("20")}), "21"},
        {"highestOf", withRoster({entry("12"), entry("3")}, QStringLiteral("100")), "13"},
        {"hostOctet", withRoster({}, QStringLiteral("100")), "101"},
        {"hostOctetNotNumber", withRoster({}, QStringLiteral("x")), "69"},
        {"onlyNonNumbers", withRoster({entry("x"), entry(" 9")}, QStringLiteral("40")), "41"},
        {"wrapToLowestFree", withRoster({entry("254"), entry("1"), entry("2"), entry("4")}), "3"},
        {"aboveRange", withRoster({entry("300")}), "1"},
        {"huge", withRoster({entry("9223372036854775807"), entry("1")}), "2"},
        {"wrapSkipsTaken", withRoster(allButSeven), "7"},
        {"allTaken", withRoster(all), ""},
        {"hostOctet254", withRoster({}, QStringLiteral("254")), "1"},
        // A negative base would give a negative (or zero) host octet: it wraps instead.
        {"negativeBase", withRoster({entry("-5"), entry("1")}), "2"},
        {"negativeHostOctet", withRoster({}, QStringLiteral("-1")), "1"},
    };
    // The label is streamed so that a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.profile.suggestedHost(), c.suggested) << c.label;
}

// With an ID, a matching ID alone decides "made", whatever the name. A claim with another ID is
// never this machine's, even under its name. Only a name match without an ID is uncertain.
TEST(MachineRules, WithAnID)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    struct Case {
        HostAssignment claim;
        bool made, mayHaveMade, didNotMake;
    };
    // Exactly one of the three flags is true in each row. The last row shows that a claim with an
    // empty ID counts as carrying a different ID, not as having none.
    const Case cases[] = {
        {entry("1", "Other", QStringLiteral("aaaaaaaaaaaa")), true, false, false},
        {entry("1", "Stage Left", QStringLiteral("bbbbbbbbbbbb")), false, false, true},
        {entry("1", "Stage Left"), false, true, false},
        {entry("1", "Other"), false, false, true},
        {entry("1", "Stage Left", QString()), false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(me.made(c.claim), c.made) << c.claim.machine.toStdString();
        EXPECT_EQ(me.mayHaveMade(c.claim), c.mayHaveMade) << c.claim.machine.toStdString();
        EXPECT_EQ(me.didNotMake(c.claim), c.didNotMake) << c.claim.machine.toStdString();
    }
}

// With no ID of its own, the machine goes by name alone: a same-name claim is "made" even when it
// carries an ID, and is never merely "may have made".
TEST(MachineRules, WithoutAnIDByNameOnly)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QString()};
    const HostAssignment mineWithID = entry("1", "Stage Left", QStringLiteral("cccccccccccc"));
    const HostAssignment other = entry("1", "Other", QStringLiteral("cccccccccccc"));
    EXPECT_TRUE(me.made(mineWithID));
    EXPECT_FALSE(me.didNotMake(mineWithID));
    EXPECT_FALSE(me.mayHaveMade(entry("1", "Stage Left")));
    EXPECT_FALSE(me.made(other));
    EXPECT_TRUE(me.didNotMake(other));
}

// Claim prefers an entry with this machine's ID, even a renamed one. Failing that, it takes a
// same-name entry without an ID. A same-name entry with a foreign ID gives no claim.
TEST(ProfileRoster, Claim)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    const MachineIdentity noIDMe{QStringLiteral("Stage Left"), QString()};
    const HostAssignment mine = entry("20", "Renamed", QStringLiteral("aaaaaaaaaaaa"));
    const HostAssignment sameName = entry("10", "Stage Left");
    const HostAssignment impostor = entry("5", "Stage Left", QStringLiteral("bbbbbbbbbbbb"));

    const Profile profile = withRoster({mine, sameName, impostor});
    EXPECT_EQ(profile.claim(me), Profile::Claim{Profile::Claim::Own{mine}});
    EXPECT_EQ(withRoster({sameName, impostor}).claim(me),
        Profile::Claim{Profile::Claim::SameName{sameName}});
    EXPECT_EQ(withRoster({impostor}).claim(me), Profile::Claim{});
    // Without an id, the first roster entry (roster order) under this name is its own.
    EXPECT_EQ(profile.claim(noIDMe), Profile::Claim{Profile::Claim::Own{impostor}});
    EXPECT_EQ(Profile().claim(me).kind(), Profile::Claim::Kind::none);
    // assignment() gives the claimed entry whatever the kind.
    EXPECT_EQ(*profile.claim(me).assignment(), mine);
}

// otherMachine trims the asked host but not the stored one. It returns the holder only when that
// holder is not this machine. A same-name claim without an ID (10) and this machine's own claim
// (13) both give nothing.
TEST(ProfileRoster, OtherMachineAndMachineTakingHost)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    const Profile profile = withRoster(
        {entry("10", "Stage Left"), entry("11", "Stage Left", QStringLiteral("bbbbbbbbbbbb")),
            entry("12 ", "Far"), entry("13", "Stage Left", QStringLiteral("aaaaaaaaaaaa"))});
    EXPECT_EQ(profile.otherMachine(QStringLiteral("10"), me), std::nullopt);
    EXPECT_EQ(profile.otherMachine(QStringLiteral(" 11\t"), me),
        entry("11", "Stage Left", QStringLiteral("bbbbbbbbbbbb")));
    EXPECT_EQ(profile.otherMachine(QStringLiteral("12"), me), std::nullopt); // stored "12 "
    EXPECT_EQ(profile.otherMachine(QStringLiteral("13"), me), std::nullopt);
    // machine() names whoever holds the host, this machine included, and gives nothing for an
    // unheld host or a stored "12 ".
    EXPECT_EQ(profile.machine(QStringLiteral(" 13 ")), QStringLiteral("Stage Left"));
    EXPECT_EQ(profile.machine(QStringLiteral("12")), std::nullopt);
    EXPECT_EQ(profile.machine(QStringLiteral("99")), std::nullopt);
}

// A host octet is the number it reads as: a stored "012" and a typed "+12" are both host 12,
// and a claim is recorded as the number alone.
TEST(ProfileRoster, HostsAreComparedAndClaimedAsNumbers)
{
    const MachineIdentity me{QStringLiteral("Stage Right"), QStringLiteral("bbbbbbbbbbbb")};
    const struct {
        const char* stored; // Stage Left's claim, as the file holds it
        const char* asked; // the host this Mac asks for
        bool held;
        const char* recorded; // this Mac's claim as written
    } cases[] = {
        {"12", "012", true, "12"}, {"12", "+12", true, "12"}, {"12", " 0012\t", true, "12"},
        {"012", "12", true, "12"}, {"+12", "12", true, "12"}, {"012", "+012", true, "12"},
        {"0", "-0", true, "0"}, {"-0", "000", true, "0"}, {"12", "120", false, "120"},
        {"12", "13", false, "13"},
        {"12 ", "12", false, "12"}, // a stored space is no number and never matches
        {"x", "x", true, "x"}, // texts that are no number match as they are
    };
    // Each row starts from a fresh roster: Stage Left holds `stored` with its own ID, and FOH
    // holds 40 as a bystander.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
        const Profile profile = withRoster(
            {entry(c.stored, "Stage Left", QStringLiteral("aaaaaaaaaaaa")), entry("40", "FOH")});
        const QString asked = QString::fromUtf8(c.asked);
        const std::optional<HostAssignment> other = profile.otherMachine(asked, me);
        EXPECT_EQ(other.has_value(), c.held);
        EXPECT_EQ(profile.machine(asked),
            c.held ? std::optional<QString>(QStringLiteral("Stage Left")) : std::nullopt);
        // When the asked host is held, recording drops the holder's entry. Otherwise Stage Left's
        // claim stays beside the new one, which is written as the number, so " 0012\t" gives "12".
        const Profile recorded = profile.recording(me, asked);
        QStringList expected;
        if (!c.held)
            expected.append(QString::fromUtf8(c.stored) + QStringLiteral("/Stage Left"));
        expected.append(QString::fromUtf8(c.recorded) + QStringLiteral("/Stage Right"));
        expected.append(QStringLiteral("40/FOH"));
        // Both lists are sorted because only the set of claims is checked here, not the roster
        // order.
        QStringList got = hosts(*recorded.assignments);
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

// Recording " 20 " drops Near, which held 20, and this machine's ID-matched claim on 12. It keeps
// the ID-less same-name claim on 8, and sorts the result 8, 20, 30.
TEST(ProfileRoster, RecordingReplacesHolderAndOwnEarlierClaim)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    const Profile profile = withRoster({entry("30", "Far", QStringLiteral("bbbbbbbbbbbb")),
        entry("12", "Stage Left", QStringLiteral("aaaaaaaaaaaa")), entry("8", "Stage Left"),
        entry("20", "Near")});
    const Profile recorded = profile.recording(me, QStringLiteral(" 20 "));
    ASSERT_TRUE(recorded.assignments);
    EXPECT_EQ(*recorded.assignments,
        (QList<HostAssignment>{entry("8", "Stage Left"),
            entry("20", "Stage Left", QStringLiteral("aaaaaaaaaaaa")),
            entry("30", "Far", QStringLiteral("bbbbbbbbbbbb"))}));
    EXPECT_EQ(recorded.name, profile.name);

    const MachineIdentity noID{QStringLiteral("Booth"), QString()};
    // Without an ID, Booth's claim on 7 counts as its own by name, so recording 9 replaces it.
    const Profile again = Profile().recording(noID, QStringLiteral("7")).recording(noID, "9");
    EXPECT_EQ(*again.assignments, (QList<HostAssignment>{entry("9", "Booth")}));
    // A new entry goes after kept entries with the same number.
    const Profile tie = withRoster({entry("x", "Far")}).recording(noID, QStringLiteral("0"));
    EXPECT_EQ(hosts(*tie.assignments), (QStringList{"x/Far", "0/Booth"}));
}

// saving takes its roster from the file being saved over: a blank host keeps that roster
// untouched, and a real host records this machine into it. With no file at all, the new profile's
// own roster is kept.
TEST(ProfileRoster, SavingOverKeepsTheFilesRoster)
{
    const MachineIdentity me{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    Profile fresh = withRoster({entry("1", "Stale")});
    const Profile existing = withRoster({entry("30", "Far", QStringLiteral("bbbbbbbbbbbb"))});

    const Profile kept = fresh.saving(existing, me, QStringLiteral("  "));
    EXPECT_EQ(kept.assignments, existing.assignments);

    const Profile claimed = fresh.saving(existing, me, QStringLiteral("12"));
    EXPECT_EQ(*claimed.assignments,
        (QList<HostAssignment>{entry("12", "Stage Left", QStringLiteral("aaaaaaaaaaaa")),
            entry("30", "Far", QStringLiteral("bbbbbbbbbbbb"))}));

    Profile noRosterFile;
    // A file without a roster stays without one when no host is given.
    EXPECT_EQ(fresh.saving(noRosterFile, me, QString()).assignments, std::nullopt);
    EXPECT_EQ(fresh.saving(std::nullopt, me, QString()).assignments, fresh.assignments);
}

// The detected host octet is the last part shared by every manual address, with DHCP entries
// ignored. When the addresses disagree, or one is missing or empty, it falls back to the stored
// host octet. An empty address still counts as manual, but an absent one does not.
TEST(ProfileRoster, DetectedHostOctetAndManualAddresses)
{
    Profile profile;
    profile.hostOctet = QStringLiteral("40");
    EXPECT_FALSE(profile.hasManualAddresses());
    EXPECT_EQ(profile.detectedHostOctet(), QStringLiteral("40"));
    profile.entries = {manualEntry(10, QStringLiteral("10.1.10.7")),
        manualEntry(20, QStringLiteral("10.1.20.7")),
        ProfileEntry{30, "D", IPConfig::dhcp(), true}};
    EXPECT_TRUE(profile.hasManualAddresses());
    EXPECT_EQ(profile.detectedHostOctet(), QStringLiteral("7"));
    profile.entries[1].ip.address = QStringLiteral("10.1.20.8");
    EXPECT_EQ(profile.detectedHostOctet(), QStringLiteral("40"));
    profile.entries = {manualEntry(10, std::nullopt)};
    EXPECT_FALSE(profile.hasManualAddresses());
    EXPECT_EQ(profile.detectedHostOctet(), QStringLiteral("40"));
    profile.entries = {manualEntry(10, QString())};
    EXPECT_TRUE(profile.hasManualAddresses());
    EXPECT_EQ(profile.detectedHostOctet(), QStringLiteral("40"));
}

TEST(ProfileRoster, Rehosted)
{
    Profile profile;
    profile.hostOctet = QStringLiteral("5");
    profile.assignments = QList<HostAssignment>{entry("5")};
    profile.entries = {manualEntry(10, QStringLiteral("192.168.10.5")),
        manualEntry(20, QStringLiteral("192.168..20.5")),
        manualEntry(30, QStringLiteral("192.168.30")),
        ProfileEntry{40, "D", IPConfig::dhcp(), false}};
    // "-" marks an absent address, so absent and empty stay apart.
    const auto addresses = [](const Profile& p) {
        QStringList list;
        for (const ProfileEntry& e : p.entries)
            list.append(e.ip.address.value_or(QStringLiteral("-")));
        return list;
    };
    const Profile moved = profile.rehosted(QStringLiteral(" 12\t"));
    EXPECT_EQ(moved.hostOctet, QStringLiteral("12"));
    EXPECT_EQ(addresses(moved), (QStringList{"192.168.10.12", "192.168.20.12", "192.168.30", "-"}));
    EXPECT_EQ(moved.entries[0].ip.router, profile.entries[0].ip.router);
    EXPECT_EQ(moved.entries[3].ip, IPConfig::dhcp());
    EXPECT_EQ(moved.assignments, profile.assignments);

    // The host goes into the address, and the project, as the number alone.
    EXPECT_EQ(profile.rehosted(QStringLiteral("07")).entries[0].ip.address, "192.168.10.7");
    EXPECT_EQ(profile.rehosted(QStringLiteral("07")).hostOctet, QStringLiteral("7"));
    EXPECT_EQ(profile.rehosted(QStringLiteral("010")).entries[2].ip.address, "192.168.30");
    EXPECT_EQ(profile.rehosted(QStringLiteral("010")).entries[1].ip.address, "192.168.20.10");
    EXPECT_EQ(profile.rehosted(QStringLiteral("+12")).hostOctet, QStringLiteral("12"));
    // A sign is not carried into the address.
    EXPECT_EQ(profile.rehosted(QStringLiteral("+12")).entries[0].ip.address, "192.168.10.12");
    EXPECT_EQ(profile.rehosted(QStringLiteral("-0")).entries[0].ip.address, "192.168.10.0");
    // Each refused host leaves both the addresses and the stored host octet as they were.
    for (const char* refused : {"256", "-1", "", "  ", "x", "1 2"}) {
        const Profile same = profile.rehosted(QString::fromLatin1(refused));
        EXPECT_EQ(addresses(same), addresses(profile)) << refused;
        EXPECT_EQ(same.hostOctet, profile.hostOctet) << refused;
    }
}

} // namespace
