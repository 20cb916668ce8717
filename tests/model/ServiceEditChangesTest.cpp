/*
 * Tests how ServiceEdit turns a row's edits into PlannedChange lists, and which typed values it
 * holds back as a single Problem. Each test builds a row from a sample RowSource, calls setters as
 * the user would, then reads changes(), problem() or isDirty(). The three helpers below reduce
 * those results to kinds, a field or a message for comparison. Offers, adapter labels and parent
 * frame ranges are set before the edit they judge. Where tested, a problem leaves changes() empty
 * while the row still counts as dirty.
 */
#include "model/ServiceEdit.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Field = ServiceEdit::Field;
using Kind = PlannedChange::Kind;

// Reduces a change list to its kinds, so a whole sequence, order included, can be compared in one
// assertion.
QList<Kind> kinds(const QList<PlannedChange>& changes)
{
    QList<Kind> result;
    for (const PlannedChange& change : changes)
        result.append(change.kind());
    return result;
}

// Returns the field of the row's problem, or std::nullopt when there is none, so tables can expect
// "no problem" as an empty optional.
std::optional<Field> problemField(const ServiceEdit& row)
{
    const auto problem = row.problem();
    return problem ? std::optional<Field>(problem->field) : std::nullopt;
}

// Returns an empty string when there is no problem, which lets a table's empty message stand for
// "no problem".
QString problemMessage(const ServiceEdit& row)
{
    const auto problem = row.problem();
    return problem ? problem->message : QString();
}

TEST(ServiceEditChanges, SpacesAroundANameAreNoChange)
{
    ServiceEdit row(vlanSource());
    // Leading spaces and a trailing line feed are trimmed before comparison, so the name counts as
    // unchanged and raises no problem.
    row.setName(QStringLiteral("  ") + row.source().name + QStringLiteral("\n"));
    EXPECT_TRUE(row.changes().isEmpty());
    EXPECT_FALSE(row.problem());
}

TEST(ServiceEditChanges, AnEmptiedNameIsAProblemAndNoChange)
{
    ServiceEdit vlan(vlanSource());
    // A space and a line separator trim to nothing: the row is dirty yet plans no change, and the
    // message names the row's kind.
    vlan.setName(QStringLiteral(" \u2028"));
    EXPECT_TRUE(vlan.changes().isEmpty());
    EXPECT_TRUE(vlan.isDirty());
    EXPECT_EQ(vlan.problem(), (ServiceEdit::Problem{Field::name, "A VLAN needs a name."}));
    ServiceEdit adapter(adapterSource());
    adapter.setName(QString());
    EXPECT_EQ(adapter.problem(), (ServiceEdit::Problem{Field::name, "An adapter needs a name."}));
}

TEST(ServiceEditChanges, VlanRenamedMovedAndSwitchedOff)
{
    const RowSource source = vlanSource();
    ServiceEdit row(source);
    // The padded name is planned trimmed, and the three edits come out as rename, reparent and
    // setEnabled, in that order.
    row.setName(QStringLiteral(" 1010 - Lights "));
    row.setParent(QStringLiteral("en7"));
    row.setEnabled(false);
    const QList<PlannedChange> changes = row.changes();
    ASSERT_EQ(kinds(changes), (QList<Kind>{Kind::rename, Kind::reparent, Kind::setEnabled}));
    const auto* rename = changes[0].as<PlannedChange::Rename>();
    EXPECT_EQ(rename->tag, 1010);
    EXPECT_EQ(rename->bsdName, "vlan0");
    EXPECT_EQ(rename->from, source.name);
    EXPECT_EQ(rename->to, "1010 - Lights");
    const auto* reparent = changes[1].as<PlannedChange::Reparent>();
    // The reparent carries the whole stored VLAN record, not only the two parent names.
    EXPECT_EQ(reparent->record, *source.vlan);
    EXPECT_EQ(reparent->from, "en5");
    EXPECT_EQ(reparent->to, "en7");
    const auto* enabled = changes[2].as<PlannedChange::SetEnabled>();
    EXPECT_EQ(enabled->name, source.name); // named as stored, though renamed in the same list
    EXPECT_FALSE(enabled->enabled);
}

TEST(ServiceEditChanges, AdapterRenamedAndSwitchedOn)
{
    RowSource source = adapterSource();
    // The service starts switched off, so that setEnabled(true) is a real change.
    source.enabled = false;
    ServiceEdit row(source);
    row.setName(QStringLiteral("Stage"));
    row.setEnabled(true);
    const QList<PlannedChange> changes = row.changes();
    // An adapter gets different kinds than a VLAN: renameAdapter names the device by BSD name, and
    // setServiceEnabled names the service by ID.
    ASSERT_EQ(kinds(changes), (QList<Kind>{Kind::renameAdapter, Kind::setServiceEnabled}));
    const auto* rename = changes[0].as<PlannedChange::RenameAdapter>();
    EXPECT_EQ(rename->bsdName, "en5");
    EXPECT_EQ(rename->from, "DOCK");
    EXPECT_EQ(rename->to, "Stage");
    const auto* enabled = changes[1].as<PlannedChange::SetServiceEnabled>();
    EXPECT_EQ(enabled->serviceID, "SVC-EN5");
    // The enable change names the service as stored, not by the new name planned ahead of it.
    EXPECT_EQ(enabled->name, "DOCK");
}

TEST(ServiceEditChanges, AllSevenStepsInOrder)
{
    ServiceEdit row(adapterSource());
    // Offers go first, so the 9000 MTU falls inside their 1280–9000 range and no problem holds the
    // list back.
    row.setOffers(gigabitOffers());
    row.setName(QStringLiteral("Stage"));
    row.setMode(IPMode::manual);
    row.setAddress(QStringLiteral("10.0.0.5"));
    row.setSubnetMask(QStringLiteral("255.0.0.0"));
    row.setIpv6(IPv6Mode::off);
    row.setSearchDomains(QStringLiteral("show.lan"));
    row.setMtu(QStringLiteral("9000"));
    row.setEnabled(false);
    const QList<PlannedChange> changes = row.changes();
    // The expected order is the order in which changes() plans them, one kind per step.
    ASSERT_EQ(kinds(changes),
        (QList<Kind>{Kind::renameAdapter, Kind::setServiceIP, Kind::setIPv6, Kind::setDNS,
            Kind::setHardware, Kind::setServiceEnabled}));
    const auto* ip = changes[1].as<PlannedChange::SetServiceIP>();
    EXPECT_EQ(ip->from, dhcpConfig());
    EXPECT_EQ(ip->to, manualConfig(QStringLiteral("10.0.0.5"), QStringLiteral("255.0.0.0")));
    const auto* hardware = changes[4].as<PlannedChange::SetHardware>();
    // Only the MTU was typed, so the hardware change carries no speed and no duplex.
    EXPECT_EQ(hardware->to, HardwareSettings(9000, std::nullopt, {}));
    EXPECT_FALSE(row.problem());
}

TEST(ServiceEditChanges, VlanIPv4ChangeIsARetagWithoutDns)
{
    RowSource source = vlanSource();
    // A stored DNS server is given so the test can show that the retag's configurations leave it
    // out.
    source.ip.dns = {"9.9.9.9"};
    ServiceEdit row(source);
    row.setMode(IPMode::dhcp);
    const QList<PlannedChange> changes = row.changes();
    // On a VLAN, an IPv4 change is planned as a retag rather than a setServiceIP.
    ASSERT_EQ(kinds(changes), QList<Kind>{Kind::retag});
    const auto* retag = changes[0].as<PlannedChange::Retag>();
    EXPECT_EQ(
        retag->from, manualConfig(QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0")));
    // Neither end of the retag carries DNS servers, though the stored config holds 9.9.9.9.
    EXPECT_EQ(retag->to, dhcpConfig());
}

TEST(ServiceEditChanges, VlanWithoutServiceOnlyRenamesOrMoves)
{
    ServiceEdit row(vlanSource(1010, QStringLiteral("vlan0"), std::nullopt));
    // Without a service, the mode and enable edits plan nothing; only the rename below does.
    row.setMode(IPMode::dhcp);
    row.setEnabled(true);
    EXPECT_TRUE(row.changes().isEmpty());
    row.setName(QStringLiteral("1010 - Lights"));
    EXPECT_EQ(kinds(row.changes()), QList<Kind>{Kind::rename});
}

TEST(ServiceEditChanges, ADnsChangeCarriesBothLists)
{
    RowSource source = adapterSource();
    source.ip = dhcpConfig({"8.8.8.8", "1.1.1.1"});
    ServiceEdit row(source);
    row.setSearchDomains(QStringLiteral("show.lan venue.lan"));
    const QList<PlannedChange> changes = row.changes();
    ASSERT_EQ(kinds(changes), QList<Kind>{Kind::setDNS});
    const auto* dns = changes[0].as<PlannedChange::SetDNS>();
    EXPECT_EQ(dns->servers, (QStringList{"8.8.8.8", "1.1.1.1"}));
    EXPECT_EQ(dns->searchDomains, (QStringList{"show.lan", "venue.lan"}));
}

TEST(ServiceEditChanges, AnUnreadableMtuIsAProblemNotAChange)
{
    ServiceEdit row(adapterSource());
    // "9k" is no whole number, so the row is dirty but plans nothing and points at the MTU field.
    row.setMtu(QStringLiteral("9k"));
    EXPECT_TRUE(row.changes().isEmpty());
    EXPECT_TRUE(row.isDirty());
    EXPECT_EQ(problemField(row), Field::mtu);
}

TEST(ServiceEditChanges, RemoveFromLocationOnlyForAnAdapterWithAService)
{
    ServiceEdit adapter(adapterSource());
    // The rename shows that the removal still names the service by its stored name, DOCK.
    adapter.setName(QStringLiteral("Renamed"));
    const auto change = adapter.removeFromLocationChange();
    ASSERT_TRUE(change);
    const auto* remove = change->as<PlannedChange::RemoveService>();
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->serviceID, "SVC-EN5");
    EXPECT_EQ(remove->name, "DOCK");
    // A VLAN row, and an adapter row without a service ID, offer no removal.
    EXPECT_FALSE(ServiceEdit(vlanSource()).removeFromLocationChange());
    RowSource noService = adapterSource();
    noService.serviceID.reset();
    EXPECT_FALSE(ServiceEdit(noService).removeFromLocationChange());
}

TEST(ServiceEditProblems, BracketsOnlyClashInANewAdapterName)
{
    ServiceEdit adapter(adapterSource());
    // Brackets in a new adapter name would clash with the " (adapter)" suffix that VLAN names end
    // with, as in "1010 - Control (DOCK)". A VLAN name may hold brackets.
    adapter.setName(QStringLiteral("Dock (left)"));
    EXPECT_EQ(adapter.problem(),
        (ServiceEdit::Problem{
            Field::name, "Brackets clash with the adapter suffix in VLAN names."}));
    ServiceEdit vlan(vlanSource());
    vlan.setName(QStringLiteral("1010 - Lights (left)"));
    EXPECT_FALSE(vlan.problem());
}

TEST(ServiceEditProblems, ANewNameWithAControlCharacterIsRefused)
{
    const Field name = Field::name;
    const char* message = "Name can't contain control characters.";
    // Each typed name carries a character the rule refuses: an escape character, a line feed, or a
    // bidirectional override. U+0085 in the adapter name below is a C1 control.
    for (const char* typed : {"1010 - A\x1b[2J", "1010 - Two\nLines", "1010 - \u202Eevil"}) {
        ServiceEdit vlan(vlanSource());
        vlan.setName(QString::fromUtf8(typed));
        EXPECT_EQ(vlan.problem(), (ServiceEdit::Problem{name, message})) << typed;
    }
    ServiceEdit adapter(adapterSource());
    adapter.setName(QStringLiteral("Do\u0085ck"));
    EXPECT_EQ(adapter.problem(), (ServiceEdit::Problem{name, message}));

    // A name already on the Mac is only shown; the row's other edits can still be saved.
    RowSource stored = vlanSource();
    stored.name = QStringLiteral("1010 - Old\u0001");
    ServiceEdit kept(stored);
    // Toggling enabled gives the row a real change to plan beside the stored, unchecked name.
    kept.setEnabled(!kept.enabled());
    EXPECT_FALSE(kept.problem());
    EXPECT_FALSE(kept.changes().isEmpty());
}

// A VLAN moved onto another adapter is stored under its name with that adapter's label: the
// name rule applies to it as stored, so the row refuses a move the store would refuse.
TEST(ServiceEditProblems, AMoveIsRefusedWhenTheNewLabelCarriesTheNamePastTheRule)
{
    const ServiceEdit::Problem tooLong{Field::name, "Name can't be longer than 255 characters."};
    const ServiceEdit::Problem control{Field::name, "Name can't contain control characters."};
    // 255 characters as stored on the dock; "(RACKS)" is one more, "(en7)" one fewer.
    const QString full = QStringLiteral("1010 - ") + QString(241, u'n') + QStringLiteral(" (DOCK)");
    const auto adapter = [](const char* bsd, std::optional<QString> name) {
        return AdapterRecord{QString::fromLatin1(bsd), QStringLiteral("USB LAN"), name, true};
    };
    // en7 has no name of its own, so its label is its BSD name, which the 254-character en7 case
    // relies on.
    const ServiceEdit::AdapterLabels labels{
        {{QStringLiteral("en5"), adapter("en5", QStringLiteral("DOCK"))},
            {QStringLiteral("en7"), adapter("en7", std::nullopt)},
            {QStringLiteral("en9"), adapter("en9", QStringLiteral("RACKS"))}},
        {QStringLiteral("DOCK"), QStringLiteral("en7"), QStringLiteral("RACKS")}, {}};
    // A typed 250-character name moved under RACKS composes to 250 + 8 = 258 characters and is
    // refused. "1010 - Short" composes to 20 characters and passes.
    const struct {
        QString stored;
        QString typed; // empty: the name is kept
        QString to;
        std::optional<ServiceEdit::Problem> problem;
    } cases[] = {
        {full, {}, QStringLiteral("en9"), tooLong},
        {full, {}, QStringLiteral("en7"), std::nullopt},
        // A new name typed with the move is the one composed.
        {full, QStringLiteral("1010 - Short"), QStringLiteral("en9"), std::nullopt},
        {QStringLiteral("1010 - x"), QString(250, u'n'), QStringLiteral("en9"), tooLong},
        // A name already on the Mac with a control character is written anew by the move.
        {QStringLiteral("1010 - Old\u0001 (DOCK)"), {}, QStringLiteral("en7"), control},
    };
    for (const auto& c : cases) {
        RowSource source = vlanSource();
        source.name = c.stored;
        if (source.vlan)
            source.vlan->name = c.stored;
        ServiceEdit row(source);
        // Labels are set before the move, so setParent can compose the name under the new adapter.
        row.setAdapterLabels(labels);
        // An empty typed name means the stored name is composed with the new label.
        if (!c.typed.isEmpty())
            row.setName(c.typed);
        row.setParent(c.to);
        EXPECT_EQ(row.problem(), c.problem) << c.to.toStdString() << " " << c.typed.size();
    }
}

TEST(ServiceEditProblems, ANewNameLongerThanANameCanBeIsRefused)
{
    const ServiceEdit::Problem tooLong{Field::name, "Name can't be longer than 255 characters."};
    // The emoji is one character but two UTF-16 units, so its 510-QChar row is still allowed,
    // which shows the limit counts characters. The 10 MiB name shows a huge input is refused just
    // like the 256-character one.
    const struct {
        RowSource source;
        QString name;
        bool refused;
    } cases[] = {
        {vlanSource(), QString(255, u'n'), false},
        {vlanSource(), QString(256, u'n'), true},
        {vlanSource(), QStringLiteral("🎛").repeated(255), false},
        {adapterSource(), QString(256, u'n'), true},
        {adapterSource(), QString(10 * 1024 * 1024, u'n'), true},
    };
    for (const auto& c : cases) {
        ServiceEdit row(c.source);
        row.setName(c.name);
        EXPECT_EQ(row.problem(), c.refused ? std::optional(tooLong) : std::nullopt)
            << c.name.size();
    }

    // A long name already on the Mac is only shown; the row's other edits can still be saved.
    RowSource stored = vlanSource();
    // A 1000-character stored name is not rechecked, because only new names are judged.
    stored.name = QString(1000, u'n');
    ServiceEdit kept(stored);
    kept.setEnabled(!kept.enabled());
    EXPECT_FALSE(kept.problem());
    EXPECT_FALSE(kept.changes().isEmpty());
}

TEST(ServiceEditProblems, ManualAddressesAreCheckedInOrder)
{
    // Address, mask and router are checked in that order, and the first failing field is reported.
    // Missing parts, leading zeros and signs fail; surrounding spaces are trimmed.
    const struct {
        const char* address;
        const char* mask;
        const char* router;
        std::optional<Field> field;
    } cases[] = {
        {"192.168.10", "255.255.255.0", "", Field::address},
        {"192.168..5", "255.255.255.0", "", Field::address},
        {"192.168.10.0005", "255.255.255.0", "", Field::address},
        {"192.168.10.256", "255.255.255.0", "", Field::address},
        {"", "255.255.255.0", "", Field::address},
        {" 192.168.10.5 ", "", "", Field::subnetMask},
        {"192.168.10.5", "255.255.255.0", "gateway", Field::router},
        {"+92.168.10.5", "255.255.255.0", "", Field::address},
        {"-0.0.0.1", "255.255.255.0", "", Field::address},
        {"010.001.002.003", "255.255.255.0", "", Field::address},
        {"192.168.10.5", "255.255.255.00", "", Field::subnetMask},
        {"192.168.10.5", "255.255.255.0", "+192.168.10.1", Field::router},
        // The subnet's own ends are no host's address.
        {"192.168.10.0", "255.255.255.0", "", Field::address},
        {"192.168.10.255", "255.255.255.0", "", Field::address},
        {"192.168.10.255", "255.255.0.0", "", std::nullopt},
        {"192.168.10.5", "255.255.255.0", "", std::nullopt},
        {"192.168.10.5", "255.255.255.0", " 192.168.10.1 ", std::nullopt},
    };
    for (const auto& c : cases) {
        ServiceEdit row(vlanSource());
        row.setAddress(QString::fromUtf8(c.address));
        row.setSubnetMask(QString::fromUtf8(c.mask));
        row.setRouter(QString::fromUtf8(c.router));
        EXPECT_EQ(problemField(row), c.field) << c.address << " " << c.mask << " " << c.router;
    }
    ServiceEdit dhcp(adapterSource());
    dhcp.setAddress(QStringLiteral("nonsense"));
    EXPECT_FALSE(dhcp.problem()); // only Manual rows check their addresses
}

TEST(ServiceEditProblems, DnsServersMustLookLikeAddresses)
{
    ServiceEdit row(adapterSource());
    // Commas and spaces both separate servers, and an IPv6 address with a zone index passes; a
    // host name does not.
    row.setDnsServers(QStringLiteral("192.168.10.1, fe80::1%en0"));
    EXPECT_FALSE(row.problem());
    row.setDnsServers(QStringLiteral("192.168.10.1 dns.example.org fe80::1"));
    EXPECT_EQ(problemField(row), Field::dns);
    EXPECT_EQ(problemMessage(row), "DNS server \u201Cdns.example.org\u201D isn't a valid address.");
}

// What the store would refuse is held back in the row first, with the store's sentence.
TEST(ServiceEditProblems, DnsTextsTheStoreWouldRefuseAreProblems)
{
    // The longest an address reads (45 characters), and a valid one with a zone past it.
    const QString longestServer = QStringLiteral("ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255");
    // "fe80::1%" is 8 characters, so 38 more make 46, one past the limit. longestServer is 6 × 5 +
    // 15 = 45.
    const QString longServer = QStringLiteral("fe80::1%") + QString(38, u'a');
    const struct {
        QString servers;
        QString domains;
        std::optional<Field> field;
        QString message;
    } cases[] = {
        {longestServer, QString(253, u'd'), std::nullopt, {}},
        {longServer, {}, Field::dns,
            QStringLiteral("DNS server \u201C") + longServer
                + QStringLiteral("\u201D can't be longer than 45 characters.")},
        {{}, QStringLiteral("show.lan ex\u202Eample.com"), Field::searchDomains,
            QStringLiteral("Search domain \u201Cex\\u{202e}ample.com\u201D can't contain control "
                           "characters.")},
        {{}, QStringLiteral("corp\r.example"), Field::searchDomains,
            QStringLiteral("Search domain \u201Ccorp\\x0d.example\u201D can't contain control "
                           "characters.")},
        {{}, QString(254, u'd'), Field::searchDomains,
            QStringLiteral("Search domain \u201C") + QString(119, u'd')
                + QStringLiteral("\u2026\u201D can't be longer than 253 characters.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ServiceEdit row(adapterSource());
        row.setDnsServers(c.servers);
        row.setSearchDomains(c.domains);
        EXPECT_EQ(problemField(row), c.field);
        EXPECT_EQ(c.field ? problemMessage(row) : QString(), c.message);
    }
}

TEST(ServiceEditProblems, LooksLikeIPAddress)
{
    // "::" passes, but ":" and "::::" do not; a prefix length, a port, a sign or a space makes the
    // text fail.
    const std::pair<const char*, bool> cases[] = {
        {"10.0.0.1", true},
        {"fe80::1%en0", true},
        {"::", true},
        {":", false},
        {"2001:db8::1", true},
        {"host", false},
        {"a:b c", false},
        {"10.0.0", false},
        {"fe80::1/64", false},
        {"zz:top", false},
        {"::::", false},
        {"1.1.1.1:53", false},
        {"+1.1.1.1", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ServiceEdit::looksLikeIPAddress(QString::fromUtf8(text)), expected) << text;
}

TEST(ServiceEditProblems, MovingAVlanChecksItsMtuAgainstTheNewParent)
{
    RowSource source = vlanSource(1010, QStringLiteral("vlan0"), std::nullopt);
    // A 9000 MTU stored on a service-less VLAN is judged against each new parent's frame range.
    source.hardware = HardwareSettings(9000, std::nullopt, {});
    ServiceEdit row(source);
    row.setParentFrameRanges({{QStringLiteral("en7"), ClosedRange{1280, 1500}},
        {QStringLiteral("en5"), ClosedRange{1280, 9000}}});
    row.setParent(QStringLiteral("en7"));
    EXPECT_EQ(row.problem(),
        (ServiceEdit::Problem{Field::mtu,
            "MTU 9000 is outside what en7 takes (1280\u20131500). Under "
            "More\u2026, empty it for the standard size or type one en7 "
            "takes."}));
    row.setParent(QStringLiteral("en9")); // no range known: not checked
    EXPECT_FALSE(row.problem());
}

TEST(ServiceEditProblems, HardwareIsCheckedAgainstWhatTheInterfaceOffers)
{
    // Without offers, a set speed is reported on the MTU field with the not-attached message,
    // while an empty MTU and speed raise nothing. With offers, an unoffered speed and an
    // out-of-range MTU are each named.
    const struct {
        const char* mtu;
        const char* speed;
        bool offers;
        std::optional<Field> field;
        const char* message;
    } cases[] = {
        {"", "1000baseT", false, Field::mtu,
            "Not attached, so there is no telling what its hardware takes."},
        {"", "", false, std::nullopt, ""},
        {"1500", "10GbaseT", true, Field::speed, "This interface doesn't offer 10GbaseT."},
        {"9600", "1000baseT", true, Field::mtu,
            "MTU 9600 is outside what this interface takes (1280\u20139000)."},
        {"9000", "1000baseT", true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        ServiceEdit row(adapterSource());
        if (c.offers)
            row.setOffers(gigabitOffers());
        row.setMtu(QString::fromUtf8(c.mtu));
        row.setSpeed(QString::fromUtf8(c.speed));
        // speedChanged() follows the speed setter before the problem is read.
        row.speedChanged();
        EXPECT_EQ(problemField(row), c.field) << c.mtu << " " << c.speed;
        EXPECT_EQ(problemMessage(row), QString::fromUtf8(c.message)) << c.mtu << " " << c.speed;
    }
}

TEST(ServiceEditProblems, NewParentRangeReplacesTheOffersRange)
{
    RowSource source = vlanSource();
    source.hardware = HardwareSettings(1500, std::nullopt, {});
    ServiceEdit row(source);
    HardwareCapabilities offers = gigabitOffers();
    // The offers alone would refuse a 9000 MTU; after the move, en7's 1280–9000 range replaces
    // theirs.
    offers.mtuRange = ClosedRange{1280, 1500};
    row.setOffers(offers);
    row.setParentFrameRanges({{QStringLiteral("en7"), ClosedRange{1280, 9000}}});
    row.setParent(QStringLiteral("en7"));
    row.setMtu(QStringLiteral("9000"));
    EXPECT_FALSE(row.problem());
}

} // namespace
