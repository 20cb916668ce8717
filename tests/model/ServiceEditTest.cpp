/*
 * Tests ServiceEdit as an editable row. It covers how the row loads its text fields from a
 * RowSource, how setters mark it touched or dirty and emit signals, how it reports liveness, and
 * how mode and speed changes reshape the fields that depend on them. It also covers how reseeded()
 * and layOver() merge a reload into rows being edited. A touched row differs from its source as
 * typed, while a dirty row would plan a change. Reseeding keeps a touched row's object when its
 * source still matches and rebuilds untouched rows.
 */
#include "model/ServiceEdit.h"

#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

using Liveness = ServiceEdit::Liveness;

TEST(ServiceEdit, StartsFromItsSource)
{
    RowSource source = adapterSource();
    source.ip = dhcpConfig({"8.8.8.8", "1.1.1.1"});
    source.searchDomains = {"show.lan", "venue.lan"};
    source.hardware = HardwareSettings(9000, std::nullopt, {});
    const ServiceEdit row(source);
    // Stored lists are shown joined by a comma and a space, and no stored speed shows as empty.
    EXPECT_EQ(row.dnsServers(), "8.8.8.8, 1.1.1.1");
    EXPECT_EQ(row.searchDomains(), "show.lan, venue.lan");
    EXPECT_EQ(row.mtu(), "9000");
    EXPECT_EQ(row.speed(), "");
    // An adapter row's id is its service ID.
    EXPECT_EQ(row.id(), "SVC-EN5");
    EXPECT_FALSE(row.isTouched());
    EXPECT_FALSE(row.isDirty());
    EXPECT_EQ(row.hardware(), source.hardware);
}

TEST(ServiceEdit, MtuTextStandsForTheStoredMtuWhenItIsNoNumber)
{
    RowSource source = adapterSource();
    source.hardware = HardwareSettings(1500, std::nullopt, {});
    // A text that is no whole number leaves the stored 1500 in hardware() and raises a problem. A
    // leading sign is allowed, surrounding spaces are trimmed, and empty means no MTU.
    const struct {
        const char* text;
        std::optional<qint64> mtu;
        bool problem;
    } cases[] = {
        {" 1500 ", 1500, false},
        {"9000", 9000, false},
        {"+9000", 9000, false},
        {"", std::nullopt, false},
        {"15 00", 1500, true},
        {"1500.0", 1500, true},
        {"big", 1500, true},
    };
    for (const auto& c : cases) {
        ServiceEdit row(source);
        row.setOffers(gigabitOffers());
        row.setMtu(QString::fromUtf8(c.text));
        EXPECT_EQ(row.hardware().mtu, c.mtu) << c.text;
        const auto problem = row.problem();
        EXPECT_EQ(problem.has_value(), c.problem) << c.text;
        if (c.problem) {
            EXPECT_EQ(problem->message, "MTU is a whole number, or empty for the standard size.");
        }
    }
}

TEST(ServiceEdit, DuplexWithoutSpeedIsDropped)
{
    ServiceEdit row(adapterSource());
    // A duplex without a speed is dropped from hardware() and does not count for hasMoreSettings;
    // the row is touched but not dirty.
    row.setDuplex({"full-duplex"});
    EXPECT_EQ(row.hardware(), HardwareSettings(std::nullopt, std::nullopt, {}));
    EXPECT_TRUE(row.isTouched());
    EXPECT_FALSE(row.isDirty());
    EXPECT_FALSE(row.hasMoreSettings());
}

TEST(ServiceEdit, ManualConfigKeepsAnEmptyAddressAndDropsABlankRouter)
{
    ServiceEdit row(adapterSource());
    row.setMode(IPMode::manual);
    // A blank router becomes no router. In a Manual config, an empty address stays an empty
    // string, and the mask is trimmed.
    row.setRouter(QStringLiteral("   "));
    row.setSubnetMask(QStringLiteral(" 255.255.255.0\t"));
    EXPECT_EQ(row.ipConfig(),
        (IPConfig{IPMode::manual, QString(), QStringLiteral("255.255.255.0"), std::nullopt, {}}));
    // Leaving Manual for link-local drops the address, mask and router from the config.
    row.setMode(IPMode::linkLocal);
    EXPECT_EQ(row.ipConfig(),
        (IPConfig{IPMode::linkLocal, std::nullopt, std::nullopt, std::nullopt, {}}));
}

TEST(ServiceEdit, LivenessComesFromTheSnapshotAndTheHeldAddress)
{
    const auto held = [](const char* address) {
        return std::optional<LiveState::Address>(
            LiveState::Address{QString::fromUtf8(address), std::nullopt, std::nullopt});
    };
    RowSource dhcp = adapterSource();
    RowSource manual = adapterSource();
    manual.ip = manualConfig(QStringLiteral("169.254.3.4"), QStringLiteral("255.255.0.0"));
    RowSource off = adapterSource();
    off.enabled = false;
    RowSource noService = vlanSource(1010, QStringLiteral("vlan0"), std::nullopt);
    // A DHCP row holding a 169.254 address is self-assigned, while a Manual row set to that
    // address counts as connected. An empty or missing address is not connected. A switched-off or
    // service-less source decides the state whatever address is held.
    const struct {
        RowSource source;
        std::optional<LiveState::Address> holds;
        Liveness liveness;
    } cases[] = {
        {dhcp, held("169.254.3.4"), Liveness::selfAssigned},
        {dhcp, held("192.168.1.20"), Liveness::connected},
        {manual, held("169.254.3.4"), Liveness::connected},
        {dhcp, held(""), Liveness::notConnected},
        {dhcp, std::nullopt, Liveness::notConnected},
        {off, held("192.168.1.20"), Liveness::inactive},
        {noService, held("192.168.1.20"), Liveness::notInLocation},
    };
    for (const auto& c : cases) {
        ServiceEdit row(c.source);
        row.setHolds(c.holds);
        EXPECT_EQ(row.liveness(), c.liveness) << ServiceEdit::label(c.liveness).toStdString();
    }
    // The edits do not count: a row switched on but not saved is still inactive.
    ServiceEdit row(off);
    row.setEnabled(true);
    EXPECT_EQ(row.liveness(), Liveness::inactive);
}

TEST(ServiceEdit, LivenessLabels)
{
    EXPECT_EQ(ServiceEdit::label(Liveness::connected), "Connected");
    EXPECT_EQ(ServiceEdit::label(Liveness::selfAssigned), "Self-assigned IP");
    EXPECT_EQ(ServiceEdit::label(Liveness::notConnected), "Not connected");
    EXPECT_EQ(ServiceEdit::label(Liveness::inactive), "Inactive");
    EXPECT_EQ(ServiceEdit::label(Liveness::notInLocation), "Not in this Location");
}

TEST(ServiceEdit, ListSplitsAtCommasSpacesLineFeedsAndTabs)
{
    // Commas, spaces, line feeds and tabs split the text; a carriage return or a semicolon does
    // not, so "a\r\nb" keeps the "\r" on its first piece.
    const std::pair<const char*, QStringList> cases[] = {
        {"8.8.8.8, 1.1.1.1", {"8.8.8.8", "1.1.1.1"}},
        {" ,\t, \n", {}},
        {"a\r\nb", {"a\r", "b"}},
        {"a;b\rc", {"a;b\rc"}},
        {"one\ttwo\nthree four", {"one", "two", "three", "four"}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(ServiceEdit::list(QString::fromUtf8(text)), pieces) << text;
}

TEST(ServiceEdit, TouchedIsNotDirty)
{
    RowSource source = adapterSource();
    source.ip = dhcpConfig({"8.8.8.8", "1.1.1.1"});
    ServiceEdit row(source);
    // A trailing space marks the row touched, but the name trims to the stored one, so the row is
    // not dirty.
    row.setName(QStringLiteral("DOCK "));
    EXPECT_TRUE(row.isTouched());
    EXPECT_FALSE(row.isDirty());
    row.setName(QStringLiteral("DOCK"));
    EXPECT_FALSE(row.isTouched()); // typed and deleted again
    // The same servers with a different separator leave the row touched but not dirty.
    row.setDnsServers(QStringLiteral("8.8.8.8,1.1.1.1"));
    EXPECT_TRUE(row.isTouched());
    EXPECT_FALSE(row.isDirty());
    row.setDnsServers(QStringLiteral("1.1.1.1, 8.8.8.8"));
    EXPECT_TRUE(row.isDirty()); // the order of servers matters
}

TEST(ServiceEdit, CanonicallyEquivalentNamesAreTheSame)
{
    RowSource source = adapterSource();
    source.name = QStringLiteral("Caf\u00E9");
    ServiceEdit row(source);
    // An e with a combining acute accent is canonically equivalent to the precomposed é, so the
    // row counts as neither touched nor renamed.
    row.setName(QStringLiteral("Cafe\u0301"));
    EXPECT_FALSE(row.isTouched());
    EXPECT_FALSE(row.nameChanged());
    EXPECT_TRUE(row.changes().isEmpty());
}

TEST(ServiceEdit, RowWithoutServiceIsDirtyOnlyThroughNameOrParent)
{
    ServiceEdit row(vlanSource(1010, QStringLiteral("vlan0"), std::nullopt));
    // Without a service, only name and parent edits count, so these four leave the row touched but
    // clean.
    row.setMode(IPMode::dhcp);
    row.setEnabled(true);
    row.setMtu(QStringLiteral("9000"));
    row.setIpv6(IPv6Mode::off);
    EXPECT_TRUE(row.isTouched());
    EXPECT_FALSE(row.isDirty());
    row.setParent(QStringLiteral("en7"));
    EXPECT_TRUE(row.isDirty());
}

TEST(ServiceEdit, MoreSettingsCountListsMtuAndSpeed)
{
    ServiceEdit row(adapterSource());
    EXPECT_FALSE(row.hasMoreSettings());
    // A list made only of separators is empty, so it does not count as a further setting.
    row.setSearchDomains(QStringLiteral(" , "));
    EXPECT_FALSE(row.hasMoreSettings());
    row.setSearchDomains(QStringLiteral("show.lan"));
    EXPECT_TRUE(row.hasMoreSettings());
    row.setSearchDomains(QString());
    row.setSpeed(QStringLiteral("1000baseT"));
    EXPECT_TRUE(row.hasMoreSettings());
}

TEST(ServiceEdit, LeavingManualStashesAndReturningRestores)
{
    RowSource source = adapterSource();
    source.ip = manualConfig(QStringLiteral("10.0.0.5"), QStringLiteral("255.0.0.0"),
        QStringLiteral("10.0.0.1"), {"9.9.9.9"});
    ServiceEdit row(source);
    AddressPlan plan;
    row.setMode(IPMode::dhcp);
    // modeChanged() after setMode is where the Manual fields are stashed or restored; leaving
    // Manual clears the address and the router.
    row.modeChanged(plan);
    EXPECT_EQ(row.address(), "");
    EXPECT_EQ(row.router(), "");
    EXPECT_EQ(row.dnsServers(), "9.9.9.9"); // never touched by the mode

    // Leaving Manual again with nothing typed keeps the older stash.
    row.setMode(IPMode::manual);
    row.setMode(IPMode::off);
    row.modeChanged(plan);
    row.setMode(IPMode::manual);
    row.modeChanged(plan);
    EXPECT_EQ(row.address(), "10.0.0.5");
    EXPECT_EQ(row.subnetMask(), "255.0.0.0");
    EXPECT_EQ(row.router(), "10.0.0.1");
    // Restoring the stash brings every field back to the source's values, so the row ends
    // untouched.
    EXPECT_FALSE(row.isTouched());
}

TEST(ServiceEdit, ApplyPlanFillsOnlyEmptyFieldsAndNeverTheRouter)
{
    AddressPlan plan;
    plan.host = QStringLiteral("5");
    plan.subnetMask = QString();
    ServiceEdit vlan(vlanSource(1020, QStringLiteral("vlan1"), QStringLiteral("SVC-1020")));
    vlan.setAddress(QString());
    vlan.setSubnetMask(QStringLiteral("255.0.0.0"));
    vlan.applyPlan(plan);
    EXPECT_EQ(vlan.address(), "192.168.20.5");
    EXPECT_EQ(vlan.subnetMask(), "255.0.0.0");
    EXPECT_EQ(vlan.router(), "");
    vlan.setAddress(QStringLiteral("10.0.0.9"));
    vlan.setSubnetMask(QString());
    vlan.applyPlan(plan);
    EXPECT_EQ(vlan.address(), "10.0.0.9");
    EXPECT_EQ(vlan.subnetMask(), "255.255.255.0");

    ServiceEdit adapter(adapterSource());
    adapter.setMode(IPMode::manual);
    adapter.modeChanged(plan);
    EXPECT_EQ(adapter.address(), ""); // no tag and no third octet in the plan
    EXPECT_EQ(adapter.subnetMask(), "255.255.255.0");
    // With third octet 7 and host 5, the adapter gets 192.168.7.5.
    plan.octet3 = QStringLiteral("7");
    adapter.applyPlan(plan);
    EXPECT_EQ(adapter.address(), "192.168.7.5");
}

TEST(ServiceEdit, SpeedChangeKeepsTheDuplexOnOffer)
{
    const QStringList full{"full-duplex"};
    const QStringList flow{"full-duplex", "flow-control"};
    // After a speed change, the duplex is kept if the new speed offers that set, and otherwise
    // becomes the speed's first offered set. An unoffered speed, no offers, or no speed clears it.
    const struct {
        const char* speed;
        QStringList before;
        QStringList after;
        bool offers;
    } cases[] = {
        {"1000baseT", {}, full, true},
        {"1000baseT", flow, flow, true},
        {"1000baseT", {"half-duplex"}, full, true},
        {"10GbaseT", flow, {}, true},
        {"1000baseT", flow, {}, false},
        {"", flow, {}, true},
    };
    for (const auto& c : cases) {
        ServiceEdit row(adapterSource());
        if (c.offers)
            row.setOffers(gigabitOffers());
        row.setSpeed(QString::fromUtf8(c.speed));
        row.setDuplex(c.before);
        row.speedChanged();
        EXPECT_EQ(row.duplex(), c.after) << c.speed;
    }
}

TEST(ServiceEdit, RevertedKeepsWhatTheReloadSetButNotTheEdits)
{
    ServiceEdit row(adapterSource());
    row.setOffers(gigabitOffers());
    row.setHolds(LiveState::Address{QStringLiteral("10.0.0.5"), std::nullopt, std::nullopt});
    row.setParentFrameRanges({{QStringLiteral("en5"), ClosedRange{1280, 9000}}});
    row.setName(QStringLiteral("Stage"));
    // reverted() gives a new row from the source that keeps the reload's offers, holds and frame
    // ranges, and leaves this row's edits in place.
    const ServiceEditPtr fresh = row.reverted();
    EXPECT_EQ(fresh->name(), "DOCK");
    EXPECT_EQ(fresh->offers(), row.offers());
    EXPECT_EQ(fresh->holds(), row.holds());
    EXPECT_EQ(fresh->parentFrameRanges(), row.parentFrameRanges());
    EXPECT_EQ(row.name(), "Stage");
}

TEST(ServiceEdit, SettersSignalOnlyRealChanges)
{
    ServiceEdit row(adapterSource());
    QSignalSpy name(&row, &ServiceEdit::nameValueChanged);
    QSignalSpy offers(&row, &ServiceEdit::offersChanged);
    QSignalSpy any(&row, &ServiceEdit::changed);
    // Setting the current name, no offers again, or an empty duplex emits nothing, and equal
    // offers set twice signal only once.
    row.setName(QStringLiteral("DOCK"));
    row.setOffers(std::nullopt);
    row.setDuplex({});
    EXPECT_EQ(any.count(), 0);
    row.setName(QStringLiteral("Stage"));
    row.setOffers(gigabitOffers());
    row.setOffers(gigabitOffers());
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(offers.count(), 1);
    EXPECT_EQ(any.count(), 2);
}

// ---- Reseeding ------------------------------------------------------------------------------

TEST(ServiceEditReseed, KeepsATouchedRowWhoseSettingsAreUnchanged)
{
    const RowSource source = vlanSource();
    auto row = std::make_shared<ServiceEdit>(source);
    row->setName(QStringLiteral("1010 - Lights"));
    QSignalSpy sourceSpy(row.get(), &ServiceEdit::sourceChanged);

    RowSource unplugged = source;
    unplugged.attached = false;
    unplugged.vlan->live = false;
    // Unplugging changes only attached and the record's live flag, which sameSettings ignores, so
    // the touched row and its rename survive with the new source.
    const auto rows = ServiceEdit::reseeded({row}, {unplugged});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], row);
    EXPECT_EQ(rows[0]->name(), "1010 - Lights");
    EXPECT_EQ(rows[0]->source(), unplugged);
    EXPECT_EQ(sourceSpy.count(), 1);

    ServiceEdit::reseeded(rows, {unplugged});
    EXPECT_EQ(sourceSpy.count(), 1); // the same source tells nobody
}

TEST(ServiceEditReseed, LaysTheEditsOfATouchedRowOverItsChangedSourceAndRebuildsUntouchedRows)
{
    const RowSource adapter = adapterSource();
    const RowSource vlan = vlanSource();
    auto touched = std::make_shared<ServiceEdit>(vlan);
    touched->setEnabled(false);
    touched->setDnsServers(QStringLiteral("9.9.9.9"));
    auto untouched = std::make_shared<ServiceEdit>(adapter);

    RowSource retagged = vlan;
    retagged.ip = manualConfig(QStringLiteral("192.168.10.6"), QStringLiteral("255.255.255.0"));
    retagged.name = QStringLiteral("1010 - Renamed");
    // The untouched row is rebuilt. The touched one keeps its enable and DNS edits, while its
    // unedited fields follow the retagged source.
    const auto rows = ServiceEdit::reseeded({untouched, touched}, {adapter, retagged});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[0], untouched);
    // The same object: a field being typed in keeps its widget and its focus.
    ASSERT_EQ(rows[1], touched);
    EXPECT_EQ(rows[1]->source(), retagged);
    EXPECT_FALSE(rows[1]->enabled());
    EXPECT_EQ(rows[1]->dnsServers(), "9.9.9.9");
    EXPECT_EQ(rows[1]->mode(), IPMode::manual);
    EXPECT_EQ(rows[1]->address(), "192.168.10.6");
    EXPECT_EQ(rows[1]->name(), "1010 - Renamed");
    // The row stays dirty because its enable and DNS edits still differ from the new source.
    EXPECT_TRUE(rows[1]->isDirty());
}

TEST(ServiceEditReseed, AnEditOfAFieldAnotherWriterChangedStaysAnEdit)
{
    const RowSource vlan = vlanSource();
    auto row = std::make_shared<ServiceEdit>(vlan);
    row->setMode(IPMode::manual);
    row->setAddress(QStringLiteral("10.0.0.5"));
    row->setSubnetMask(QStringLiteral("255.255.255.128"));
    RowSource changed = vlan;
    changed.ip = manualConfig(QStringLiteral("10.9.9.9"), QStringLiteral("255.255.0.0"));
    // Another writer changed the address and mask, yet the row's own values for them win.
    const auto rows = ServiceEdit::reseeded({row}, {changed});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->address(), "10.0.0.5");
    EXPECT_EQ(rows[0]->subnetMask(), "255.255.255.128");
    EXPECT_TRUE(rows[0]->isDirty());
    // A write the user confirmed drops the edits it changed; the others stay.
    row->setDnsServers(QStringLiteral("9.9.9.9"));
    RowSource written = changed;
    written.ip.address = QStringLiteral("10.8.8.8");
    // The written source differs from the row's current source only in its address, so only the
    // address edit is dropped.
    row->layOver(written, row->editsOverwrittenBy(written));
    EXPECT_EQ(row->address(), "10.8.8.8");
    EXPECT_EQ(row->subnetMask(), "255.255.255.128");
    EXPECT_EQ(row->dnsServers(), "9.9.9.9");
}

TEST(ServiceEditReseed, AnotherVLANOfTheSameBSDNameOrAGoneServiceTakesNoEditsOver)
{
    const RowSource vlan = vlanSource(1010, QStringLiteral("vlan0"));
    auto row = std::make_shared<ServiceEdit>(vlan);
    row->setName(QStringLiteral("1010 - Mine"));
    row->setEnabled(false);

    const RowSource other = vlanSource(1020, QStringLiteral("vlan0"));
    // Same BSD name with a different tag yields a new row from the other source. Against it, the
    // old edits count as overwritten in full, just as against no source at all.
    const auto rows = ServiceEdit::reseeded({row}, {other});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NE(rows[0], row);
    EXPECT_EQ(rows[0]->name(), other.name);
    EXPECT_EQ(row->editsOverwrittenBy(other), row->editsOverwrittenBy(std::nullopt));
    EXPECT_NE(row->editsOverwrittenBy(std::nullopt), 0u);

    // Without its service the row keeps its own name; the service's settings go with it.
    RowSource serviceless = vlan;
    serviceless.serviceID.reset();
    const auto kept = ServiceEdit::reseeded({row}, {serviceless});
    ASSERT_EQ(kept[0], row);
    EXPECT_EQ(row->name(), "1010 - Mine");
    // enabled follows the serviceless source, because the enable edit goes with the service.
    EXPECT_EQ(row->enabled(), serviceless.enabled);
}

TEST(ServiceEditReseed, FollowsTheSourcesOrderAndDropsVanishedRows)
{
    auto first = std::make_shared<ServiceEdit>(vlanSource(1010, QStringLiteral("vlan0")));
    auto second = std::make_shared<ServiceEdit>(vlanSource(1020, QStringLiteral("vlan1")));
    auto gone = std::make_shared<ServiceEdit>(vlanSource(1030, QStringLiteral("vlan2")));
    for (const auto& row : {first, second, gone})
        row->setName(row->name() + QStringLiteral("!"));
    // Rows follow the order of the sources, and the vlan2 row, which has no source left, is
    // dropped.
    const auto rows = ServiceEdit::reseeded({first, second, gone},
        {vlanSource(1020, QStringLiteral("vlan1")), vlanSource(1010, QStringLiteral("vlan0"))});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], second);
    EXPECT_EQ(rows[1], first);
    EXPECT_TRUE(ServiceEdit::reseeded({first}, {}).isEmpty());
}

TEST(ServiceEditReseed, OfTwoTouchedRowsWithOneIdTheLaterWinsAndStandsOnce)
{
    const RowSource source = vlanSource();
    auto earlier = std::make_shared<ServiceEdit>(source);
    auto later = std::make_shared<ServiceEdit>(source);
    earlier->setName(QStringLiteral("earlier"));
    later->setName(QStringLiteral("later"));
    // Both rows match both sources. The later touched row takes the first slot, and the second
    // source gets a fresh row.
    const auto rows = ServiceEdit::reseeded({earlier, later}, {source, source});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], later);
    EXPECT_NE(rows[1], later);
    EXPECT_EQ(rows[1]->name(), source.name);
}

TEST(ServiceEditReseed, SameSettingsIgnoresOnlyAttachedAndTheRecord)
{
    const RowSource base = vlanSource();
    RowSource other = base;
    other.attached = false;
    other.vlan->parentName = QStringLiteral("USB 10/100/1000 LAN");
    // sameSettings ignores attached and the VLAN record, though == does not; search domains and
    // hardware do count.
    EXPECT_TRUE(base.sameSettings(other));
    EXPECT_NE(base, other);
    other = base;
    other.searchDomains = {"show.lan"};
    EXPECT_FALSE(base.sameSettings(other));
    other = base;
    other.hardware = HardwareSettings(9000, std::nullopt, {});
    EXPECT_FALSE(base.sameSettings(other));
}

} // namespace
