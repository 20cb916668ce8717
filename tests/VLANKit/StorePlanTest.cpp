// Planning a project against what exists, executing a plan all or nothing, and capturing.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

ProfileEntry entry(qint64 tag, const QString& name, const IPConfig& ip, bool enabled)
{
    ProfileEntry e;
    e.tag = tag;
    e.name = name;
    e.ip = ip;
    e.enabled = enabled;
    return e;
}

// Wraps the entries in a Profile with a fixed name and every other field left at its default.
Profile project(QList<ProfileEntry> entries)
{
    Profile profile;
    profile.name = QStringLiteral("Kestrune build");
    profile.entries = entries;
    return profile;
}

QList<PlannedChange::Kind> kindsOf(const Plan& plan)
{
    QList<PlannedChange::Kind> kinds;
    for (const PlannedChange& change : plan.changes)
        kinds.append(change.kind());
    return kinds;
}

// Collects the tags of the CreateVLAN changes in plan order; changes of any other kind are
// skipped.
QList<qint64> createdTags(const Plan& plan)
{
    QList<qint64> tags;
    for (const PlannedChange& change : plan.changes) {
        if (const auto* create = change.as<PlannedChange::CreateVLAN>())
            tags.append(create->tag);
    }
    return tags;
}

IPConfig dhcp()
{
    return IPConfig::dhcp();
}

using K = PlannedChange::Kind;

TEST_F(StoreSample, ProjectEntriesArePlannedInTagOrder)
{
    VLANStore store;
    // An empty project yields an empty plan that still records the target adapter.
    const Plan empty = store.planApply(project({}), QStringLiteral("en5"));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.adapterBSD, QStringLiteral("en5"));
    const Plan plan
        = store.planApply(project({entry(30, "C", dhcp(), true), entry(10, "A", dhcp(), true),
                              entry(20, "B", dhcp(), true), entry(10, "A2", dhcp(), true)}),
            QStringLiteral("en5"));
    // Entries are sorted by tag, and the two tag-10 entries keep their input order, so the second
    // change creates A2.
    EXPECT_EQ(createdTags(plan), (QList<qint64>{10, 10, 20, 30}));
    EXPECT_EQ(plan.changes[1].as<PlannedChange::CreateVLAN>()->name, QStringLiteral("A2"));
}

// target is the adapter planned onto, ip and enabled form the project entry for tag 20, and kinds
// is the expected change list in order.
struct ExistingCase {
    QString target;
    IPConfig ip;
    bool enabled;
    QList<K> kinds;
};

class PlanAgainstExisting : public StoreShow, public ::testing::WithParamInterface<ExistingCase>
{
};

// vlan1: tag 20 on en5, DHCP, its service off.
TEST_P(PlanAgainstExisting, ComparesParentAddressesAndOnOffButNotTheName)
{
    const ExistingCase& c = GetParam();
    // The entry's name differs from vlan1's, yet no case below plans a rename.
    const Plan plan
        = VLANStore().planApply(project({entry(20, "Other name", c.ip, c.enabled)}), c.target);
    EXPECT_EQ(kindsOf(plan), c.kinds);
}

// A matching adapter, DHCP and off plans nothing. Each difference adds one kind, always in the
// order reparent, retag, setEnabled, and an address change is planned as retag.
INSTANTIATE_TEST_SUITE_P(Store, PlanAgainstExisting,
    ::testing::Values(ExistingCase{"en5", IPConfig::dhcp(), false, {}},
        ExistingCase{"en0", IPConfig::dhcp(), false, {K::reparent}},
        ExistingCase{"en0", manual("10.0.20.5"), false, {K::reparent, K::retag}},
        ExistingCase{"en0", manual("10.0.20.5"), true, {K::reparent, K::retag, K::setEnabled}},
        ExistingCase{"en5", IPConfig::dhcp(), true, {K::setEnabled}}));

TEST_F(StoreShow, SameTagOnTwoAdaptersComparesTheOneOnTheTarget)
{
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        // Adds a second tag-20 VLAN, vlan4 on en0, with no service and no display name.
        vlans.append(QJsonObject{{"DeviceName", "vlan4"}, {"Tag", 20}, {"PhysicalDevice", "en0"}});
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    VLANStore store;
    const Profile lights = project({entry(20, "Lights", dhcp(), false)});
    // On en5 the entry is compared with vlan1, which already matches.
    EXPECT_EQ(kindsOf(store.planApply(lights, "en5")), QList<K>{});
    const Plan onEn0 = store.planApply(lights, "en0");
    EXPECT_EQ(kindsOf(onEn0), (QList<K>{K::retag})); // vlan4 has no service, reads unknown
    const Plan onEn7 = store.planApply(lights, "en7");
    // No tag-20 VLAN sits on en7, so the plan moves one there, and the record it moves is vlan1
    // rather than vlan4.
    ASSERT_EQ(kindsOf(onEn7), QList<K>{K::reparent});
    EXPECT_EQ(onEn7.changes[0].as<PlannedChange::Reparent>()->record.bsdName, "vlan1");
}

// A VLAN another tool gave two addresses: a project entry equal in its first address plans
// nothing; one that changes it keeps the second; one for DHCP names both on its line.
TEST_F(StoreShow, AProjectChangesOnlyTheFirstOfAVLANsAddresses)
{
    const QString stageID = QStringLiteral("S-V10");
    const QStringList dns{QStringLiteral("192.168.10.1")};
    storeIPv4(root, stageID, stageTwoAddresses());
    // Plans tag 10 on en5, each time against a fresh read of the two-address service.
    const auto planned = [](const IPConfig& ip) {
        return VLANStore().planApply(project({entry(10, "Stage", ip, true)}), "en5");
    };
    // The entry equals the first stored address, mask, router and DNS, so the second address is no
    // reason to change anything.
    EXPECT_TRUE(planned(manual("10.5.5.5", "255.255.255.0", "10.5.5.1", dns)).isEmpty());

    // A new first address: the summary shows only the first address on each side of the arrow.
    const Plan moved = planned(manual("10.5.5.9", "255.255.255.0", "10.5.5.1", dns));
    ASSERT_EQ(kindsOf(moved), QList<K>{K::retag});
    EXPECT_EQ(moved.changes[0].summary(),
        QStringLiteral("IP      10  Stage  10.5.5.5/255.255.255.0 gw 10.5.5.1 → "
                       "10.5.5.9/255.255.255.0 gw 10.5.5.1"));
    // Going to DHCP drops both addresses, so the summary lists both old ones.
    const Plan toDHCP
        = planned(IPConfig{IPMode::dhcp, std::nullopt, std::nullopt, std::nullopt, dns});
    ASSERT_EQ(kindsOf(toDHCP), QList<K>{K::retag});
    EXPECT_EQ(toDHCP.changes[0].summary(),
        QStringLiteral("IP      10  Stage  10.5.5.5/255.255.255.0, 10.5.6.5/255.255.255.0 gw "
                       "10.5.5.1 → DHCP"));

    // Executing the move writes the new first address and keeps the second, with every other
    // stored IPv4 key unchanged.
    Writable store;
    store->execute(moved);
    QJsonObject written = stageTwoAddresses();
    written.insert("Addresses", QJsonArray{"10.5.5.9", "10.5.6.5"});
    EXPECT_EQ(storedIPv4(root, stageID), written);
}

TEST_F(StoreShow, VLANWithoutServicePlansChangesThatFailToStage)
{
    // Tag 40 is vlan3, which has no service. Planning still proposes retag and setEnabled, and
    // execute fails with the tag and BSD name in the message.
    const Plan plan = VLANStore().planApply(project({entry(40, "Internet", dhcp(), true)}), "en0");
    EXPECT_EQ(kindsOf(plan), (QList<K>{K::retag, K::setEnabled}));
    Writable store;
    EXPECT_EQ(errorOf([&] { store->execute(plan); }),
        QStringLiteral("No network service found for VLAN 40 (vlan3)."));
}

// A service left behind on vlan3 after its VLAN went, in both Locations: the next VLAN built
// receives that BSD name and must start with its own service only.
TEST_F(StoreShow, NewVLANTakesOverNoServiceLeftOnItsName)
{
    // Removes vlan3's VLAN entry and adds S-LEFT, a copy of the S-V20 service pointed at vlan3 and
    // listed in both Locations' service lists and orders.
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.removeAt(3); // vlan3
        prefs.insert(QStringLiteral("VLANs"), vlans);
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        QJsonObject left = services.at(6).toObject(); // S-V20: DHCP, off
        left.insert(QStringLiteral("ServiceID"), QStringLiteral("S-LEFT"));
        left.insert(
            QStringLiteral("Interface"), QJsonObject{{"DeviceName", "vlan3"}, {"Type", "VLAN"}});
        services.append(left);
        prefs.insert(QStringLiteral("Services"), services);
        for (const char* setID : {"SET-AUTO", "SET-STUDIO"}) {
            editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), setID,
                [](QJsonObject& set) {
                    for (const char* key : {"Services", "ServiceOrder"}) {
                        QJsonArray ids = set.value(key).toArray();
                        ids.append(QStringLiteral("S-LEFT"));
                        set.insert(key, ids);
                    }
                });
        }
    });
    const Profile video = project({entry(50, "50 - Video", manual("192.168.50.5"), true)});
    const Plan plan = VLANStore().planApply(video, "en0");
    // Nothing on en0 has tag 50, so the only change is the creation.
    ASSERT_EQ(kindsOf(plan), QList<K>{K::createVLAN});
    Writable writer;
    writer->execute(plan);

    VLANStore store;
    const VLANRecord built = *byTag(store.vlans(), 50);
    // The created VLAN takes the name vlan3, the one S-LEFT still points at.
    ASSERT_EQ(built.bsdName, QStringLiteral("vlan3"));
    EXPECT_NE(built.serviceID, QStringLiteral("S-LEFT"));
    EXPECT_EQ(built.ip, manual("192.168.50.5"));
    EXPECT_TRUE(built.serviceEnabled);
    // Re-planning finds the built VLAN, its address and its on state already as asked.
    EXPECT_TRUE(store.planApply(video, "en0").changes.isEmpty());
    // S-LEFT is gone from Automatic and, after switching Locations, from Studio too.
    EXPECT_FALSE(byServiceID(store.services(), QStringLiteral("S-LEFT")));
    store.selectLocation(QStringLiteral("Studio"));
    EXPECT_FALSE(byServiceID(store.services(), QStringLiteral("S-LEFT")));
    const QByteArray stored = fileBytes(root.file(QStringLiteral("preferences.json")));
    EXPECT_EQ(stored.count("\"vlan3\""), 2) << "the VLAN and its one service";
}

TEST_F(StoreShow, ExecuteNeedsAWritableStore)
{
    // A store not opened through Writable refuses to execute even an empty plan.
    VLANStore store;
    EXPECT_EQ(errorOf([&] {
        store.execute(Plan{"\u2014", {}});
    }),
        QStringLiteral("This session is read-only \u2014 acquire authorization first."));
}

TEST_F(StoreShow, FailingChangeInTheMiddleCommitsNothing)
{
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    // The middle Rename targets a VLAN that does not exist, so execution stops there, after
    // staging the first creation.
    Plan plan{QStringLiteral("en5"),
        {PlannedChange::CreateVLAN{50, "Video", dhcp(), true},
            PlannedChange::Rename{99, "vlan9", "Gone", "Still gone"},
            PlannedChange::CreateVLAN{60, "Audio", dhcp(), true}}};
    Writable store;
    EXPECT_EQ(errorOf([&] { store->execute(plan); }), QStringLiteral("No VLAN 99 on vlan9."));
    EXPECT_TRUE(byTag(store->vlans(), 50)); // staged, never committed
    // The third change is never reached, and the file keeps its exact bytes.
    EXPECT_FALSE(byTag(store->vlans(), 60));
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
}

TEST_F(StoreSample, PlanFromAReadOnlyStoreRunsOnAFreshWritableOne)
{
    // The plan is made on a read-only store and executed by a separate writable one. The created
    // VLANs get the adapter label DOCK appended, and tag 20's entry leaves its service off.
    const Plan plan
        = VLANStore().planApply(project({entry(10, "10 - Stage", manual("192.168.10.7"), true),
                                    entry(20, "20 - Lights", dhcp(), false)}),
            QStringLiteral("en5"));
    Writable store;
    store->execute(plan);
    const QList<VLANRecord> vlans = VLANStore().vlans();
    ASSERT_EQ(vlans.size(), 2);
    EXPECT_EQ(vlans[0].name, QStringLiteral("10 - Stage (DOCK)"));
    EXPECT_EQ(vlans[0].ip, manual("192.168.10.7"));
    EXPECT_TRUE(vlans[0].live);
    EXPECT_FALSE(vlans[1].serviceEnabled);
}

// A run of creations composes names as creating each VLAN on its own would.
TEST_F(StoreSample, CreationsInAPlanNameVLANsAsSingleCreationsDo)
{
    const QStringList names{"A (en5)", "B (DOCK)", "C (USB)", "D (en7)"};
    // Builds one CreateVLAN per name, tags 10 to 13, all on en5.
    Plan plan{QStringLiteral("en5"), {}};
    for (qsizetype i = 0; i < names.size(); ++i)
        plan.changes.append(PlannedChange::CreateVLAN{10 + i, names[i], dhcp(), true});
    Writable staged;
    staged->stage(plan);
    Writable single;
    for (qsizetype i = 0; i < names.size(); ++i)
        single->createVLAN(10 + i, names[i], QStringLiteral("en5"), dhcp(), true);
    // The suffixes "(en5)" and "(en7)" become "(DOCK)", "B (DOCK)" stays as it is, and "(USB)" is
    // kept with "(DOCK)" added after it.
    EXPECT_EQ(namesOf(staged->vlans()), namesOf(single->vlans()));
    EXPECT_EQ(namesOf(staged->vlans()),
        (QStringList{"A (DOCK)", "B (DOCK)", "C (USB) (DOCK)", "D (DOCK)"}));
}

// A run of moves composes names as moving each VLAN on its own would.
TEST_F(StoreShow, MovesInAPlanNameVLANsAsSingleMovesDo)
{
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "VLANs", "DeviceName", "vlan3",
            [](QJsonObject& v) { v.insert("DisplayName", "40 - Internet (DOCK) (en0)"); });
    });
    const QList<VLANRecord> before = VLANStore().vlans();
    const QList<std::pair<qint64, QString>> moves{
        {10, "en0"}, {30, "en0"}, {40, "en5"}, {20, "en7"}};
    // Each move is built from the record read before any move, with its current parent as the
    // source.
    Plan plan{QStringLiteral("\u2014"), {}};
    for (const auto& [tag, to] : moves) {
        const VLANRecord record = *byTag(before, tag);
        plan.changes.append(PlannedChange::Reparent{record, record.parentBSD, to});
    }
    Writable staged;
    staged->stage(plan);
    Writable single;
    for (const auto& [tag, to] : moves)
        single->reparent(*byTag(before, tag), to);
    EXPECT_EQ(namesOf(staged->vlans()), namesOf(single->vlans()));
    // Only the final label is replaced: tag 40 keeps its inner "(DOCK)" and swaps "(en0)" for
    // "(DOCK)".
    EXPECT_EQ(namesOf(staged->vlans()),
        (QStringList{"10 - Stage (en0)", "20 - Lights (en7)", "30 - Sound (en0)",
            "40 - Internet (DOCK) (DOCK)"}));
}

TEST_F(StoreSample, ApplyFailureOfAnExecutedPlanKeepsTheCommit)
{
    // Makes the platform's apply step fail with the given message.
    ASSERT_FALSE(system.setFault(platform::FaultPoint::Apply, QStringLiteral("daemon gone")));
    const Plan plan = VLANStore().planApply(project({entry(10, "A", dhcp(), true)}), "en5");
    Writable store;
    // The error is reported as applyFailed, yet a fresh store reads the created VLAN, so the
    // commit stands.
    EXPECT_EQ(kindOf([&] { store->execute(plan); }), VLANError::Kind::applyFailed);
    EXPECT_EQ(VLANStore().vlans().size(), 1);
}

// vlan2 (tag 30, on the unplugged en9) stores MTU 9000; en5 takes 1280–1500.
TEST_F(StoreShow, FrameSizesAreCheckedAfterEverythingIsStaged)
{
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    // Tag 30 moves from en9 to en5; automatic clears its hardware settings, and mtu1500 sets only
    // the MTU, to 1500.
    const VLANRecord sound = *byTag(VLANStore().vlans(), 30);
    const PlannedChange move = PlannedChange::Reparent{sound, "en9", "en5"};
    const PlannedChange automatic
        = PlannedChange::SetHardware{"S-V30", sound.name, sound.hardware, HardwareSettings()};
    const PlannedChange mtu1500
        = PlannedChange::SetHardware{"S-V30", sound.name, sound.hardware, {1500, {}, {}}};
    {
        Writable store;
        // The move alone would leave MTU 9000 on en5, so execution fails and nothing is written.
        EXPECT_EQ(errorOf([&] {
            store->execute(Plan{"\u2014", {move}});
        }),
            QStringLiteral("30 - Sound (DOCK) has an MTU of 9000, and en5 takes "
                           "1280\u20131500. Set its MTU as well: empty for the standard "
                           "size, or one en5 takes."));
    }
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
    {
        Writable store;
        // With the hardware reset in the same plan, the move goes through and is committed, as the
        // next check reads.
        EXPECT_EQ(errorOf([&] {
            store->execute(Plan{"\u2014", {automatic, move}});
        }),
            QStringLiteral("no error"));
    }
    EXPECT_EQ(byTag(VLANStore().vlans(), 30)->parentBSD, QStringLiteral("en5"));
    Writable store;
    const VLANRecord moved = *byTag(store->vlans(), 30);
    // Here the MTU change comes after the move and still passes, because frame sizes are checked
    // only once both changes are staged.
    EXPECT_EQ(errorOf([&] {
        store->execute(Plan{"\u2014", {PlannedChange::Reparent{moved, "en5", "en0"}, mtu1500}});
    }),
        QStringLiteral("no error"));
}

TEST_F(StoreShow, AdapterRenameBringsItsVLANNamesInLineInTheSamePlan)
{
    // Renaming adapter en5 from DOCK to "RACK A" turns the "(DOCK)" label into "(RACK)" in both
    // the VLAN and service names of the VLANs on en5. VLAN 40, on en0, ends with "(en0)".
    Writable store;
    store->execute(Plan{"\u2014", {PlannedChange::RenameAdapter{"en5", "DOCK", "RACK A"}}});
    VLANStore fresh;
    EXPECT_EQ(byTag(fresh.vlans(), 10)->name, QStringLiteral("10 - Stage (RACK)"));
    EXPECT_EQ(byTag(fresh.vlans(), 10)->serviceName, QStringLiteral("10 - Stage (RACK)"));
    EXPECT_EQ(byTag(fresh.vlans(), 20)->name, QStringLiteral("20 - Lights (RACK)"));
    EXPECT_EQ(byTag(fresh.vlans(), 40)->name, QStringLiteral("40 - Internet (en0)"));
}

TEST_F(StoreShow, RemovingAnAdaptersServiceRenamesItsVLANsButAVLANsDoesNot)
{
    // Removing VLAN 20's service renames nothing. Removing en5's own service, named DOCK, drops
    // that label, so both VLANs on en5 fall back to "(en5)".
    Writable store;
    store->execute(Plan{"\u2014",
        {PlannedChange::RemoveService{"S-V20", "20 - Lights (DOCK)"},
            PlannedChange::RemoveService{"S-EN5", "DOCK"}}});
    VLANStore fresh;
    EXPECT_EQ(byTag(fresh.vlans(), 10)->name, QStringLiteral("10 - Stage (en5)"));
    EXPECT_EQ(byTag(fresh.vlans(), 20)->name, QStringLiteral("20 - Lights (en5)"));
    EXPECT_FALSE(byTag(fresh.vlans(), 20)->hasService());
}

TEST_F(StoreShow, EveryKindOfEditStagesInOnePlan)
{
    Writable store;
    const QStringList servers{"192.168.10.2"};
    store->execute(Plan{"\u2014",
        {PlannedChange::Retag{20, "vlan1", "Lights", dhcp(), manual("10.0.20.9")},
            PlannedChange::SetEnabled{20, "vlan1", "Lights", true},
            PlannedChange::SetServiceIP{"S-EN7", "USB", dhcp(), manual("10.7.0.2")},
            PlannedChange::SetServiceEnabled{"S-EN7", "USB", false},
            PlannedChange::SetIPv6{"S-EN7", "USB", IPv6Mode::automatic, IPv6Mode::linkLocal},
            PlannedChange::SetDNS{"S-EN7", "USB", servers, {"lan"}},
            PlannedChange::AddService{40, "vlan3", "Internet"},
            PlannedChange::SetHardware{"S-EN0", "Ethernet", {}, {9000, {}, {}}}}});
    VLANStore fresh;
    const VLANRecord lights = *byTag(fresh.vlans(), 20);
    EXPECT_EQ(lights.ip, manual("10.0.20.9"));
    EXPECT_TRUE(lights.serviceEnabled);
    const ServiceRecord usb = *byServiceID(fresh.services(), "S-EN7");
    EXPECT_EQ(usb.ip, manual("10.7.0.2", "255.255.255.0", std::nullopt, servers));
    EXPECT_FALSE(usb.enabled);
    EXPECT_EQ(usb.ipv6, IPv6Mode::linkLocal);
    EXPECT_EQ(usb.searchDomains, QStringList{"lan"});
    EXPECT_TRUE(byTag(fresh.vlans(), 40)->hasService());
    EXPECT_EQ(byServiceID(fresh.services(), "S-EN0")->hardware.mtu, 9000);
}

// Later changes find what earlier ones created, added or removed in the same session.
TEST_F(StoreShow, ChangesSeeWhatEarlierChangesStaged)
{
    Writable store;
    // Later changes address VLAN 50 as vlan4, a name it gets only from the CreateVLAN earlier in
    // this plan, and vlan3's service exists only after AddService.
    store->execute(Plan{"en5",
        {PlannedChange::CreateVLAN{50, "Video", dhcp(), true},
            PlannedChange::Rename{50, "vlan4", "Video (DOCK)", "Video wall"},
            PlannedChange::Retag{50, "vlan4", "Video wall", dhcp(), manual("10.0.50.2")},
            PlannedChange::SetEnabled{50, "vlan4", "Video wall", false},
            PlannedChange::RemoveVLAN{20, "20 - Lights (DOCK)", "vlan1"},
            PlannedChange::AddService{40, "vlan3", "Internet"},
            PlannedChange::SetEnabled{40, "vlan3", "Internet", false},
            PlannedChange::Retag{40, "vlan3", "Internet", dhcp(), manual("10.0.40.2")}}});
    VLANStore fresh;
    const VLANRecord video = *byTag(fresh.vlans(), 50);
    EXPECT_EQ(video.name, QStringLiteral("Video wall"));
    // The Rename changed the service's name along with the VLAN's.
    EXPECT_EQ(video.serviceName, QStringLiteral("Video wall"));
    EXPECT_EQ(video.ip, manual("10.0.50.2"));
    EXPECT_FALSE(video.serviceEnabled);
    EXPECT_FALSE(byTag(fresh.vlans(), 20));
    const VLANRecord internet = *byTag(fresh.vlans(), 40);
    EXPECT_FALSE(internet.serviceEnabled);
    EXPECT_EQ(internet.ip, manual("10.0.40.2"));
    Writable again;
    // In a new session, RemoveVLAN takes vlan4's service with it, so the SetEnabled after it
    // fails.
    EXPECT_EQ(errorOf([&] {
        again->execute(Plan{"\u2014",
            {PlannedChange::RemoveVLAN{50, "Video wall", "vlan4"},
                PlannedChange::SetEnabled{50, "vlan4", "Video", true}}});
    }),
        QStringLiteral("No network service found for VLAN 50 (vlan4)."));
}

TEST_F(StoreShow, CaptureStripsKnownAdapterLabels)
{
    // Gives vlan1 a label, "spare", that names no adapter.
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "VLANs", "DeviceName", "vlan1",
            [](QJsonObject& v) { v.insert("DisplayName", "20 - Lights (spare)"); });
    });
    // The DOCK label is stripped from the captured names while "(spare)" is kept. The host octet
    // and assignments stay unset, and tag 20's entry is captured as off.
    const Profile profile = VLANStore().capture(QStringLiteral("Show"));
    EXPECT_EQ(profile.name, QStringLiteral("Show"));
    EXPECT_EQ(profile.note, QStringLiteral("Captured by Kestrune"));
    EXPECT_EQ(profile.capturedFrom, QStringLiteral("en5"));
    EXPECT_FALSE(profile.hostOctet);
    EXPECT_FALSE(profile.assignments);
    QStringList names;
    for (const ProfileEntry& e : profile.entries)
        names.append(e.name);
    EXPECT_EQ(
        names, (QStringList{"10 - Stage", "20 - Lights (spare)", "30 - Sound", "40 - Internet"}));
    EXPECT_EQ(profile.entries[0].ip,
        manual("192.168.10.5", "255.255.255.0", "192.168.10.1", {"192.168.10.1"}));
    EXPECT_FALSE(profile.entries[1].enabled);
}

TEST_F(StoreSample, CaptureOfAMacWithoutVLANs)
{
    // With no VLANs, the entries are empty and no adapter is recorded.
    const Profile profile = VLANStore().capture(QStringLiteral("Empty"));
    EXPECT_TRUE(profile.entries.isEmpty());
    EXPECT_FALSE(profile.capturedFrom);
}

TEST_F(StoreShow, PlanDeleteAsksWhichAdapterForASharedTag)
{
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.append(QJsonObject{{"DeviceName", "vlan4"}, {"Tag", 20}, {"PhysicalDevice", "en0"},
            {"DisplayName", "20 - House"}});
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    VLANStore store;
    // Without an adapter, a tag held by two VLANs is refused, and both VLANs are listed in the
    // error.
    EXPECT_EQ(errorOf([&] { store.planDelete({20}, std::nullopt); }),
        QStringLiteral("Tag 20 is on 2 VLANs: 20 - Lights (DOCK) on en5, 20 - House on "
                       "en0. Say which adapter's with --on."));
    // On en5, tag 77 matches nothing and is skipped. The removals come out in tag order, 10 before
    // 20, though the tags are given as 20, 10.
    const Plan plan = store.planDelete({20, 10, 77}, QStringLiteral("en5"));
    ASSERT_EQ(plan.changes.size(), 2);
    EXPECT_EQ(plan.changes[0].as<PlannedChange::RemoveVLAN>()->bsdName, "vlan0");
    EXPECT_EQ(plan.changes[1].as<PlannedChange::RemoveVLAN>()->bsdName, "vlan1");
    // Moving everything to en5 plans one reparent for each VLAN not already there: vlan2, vlan3
    // and the added vlan4.
    const Plan moves = store.planReparentAll(QStringLiteral("en5"));
    EXPECT_EQ(moves.adapterBSD, QStringLiteral("en5"));
    EXPECT_EQ(kindsOf(moves), (QList<K>{K::reparent, K::reparent, K::reparent}));
}

} // namespace

// A plan's changes go in as one transaction, on one look at the machine's adapters however
// many VLANs it makes; a change made after it looks again.
TEST_F(StoreSample, APlanLooksAtTheAdaptersOnceAndALaterChangeLooksAgain)
{
    // Plans the entries onto en0, then executes with vlanCapableInterfaces wrapped so that it
    // counts its calls before returning the original result.
    const auto looksToExecute = [](const QList<ProfileEntry>& entries) {
        const Plan plan = VLANStore().planApply(project(entries), QStringLiteral("en0"));
        EXPECT_EQ(createdTags(plan).size(), entries.size());
        Writable writer;
        int looks = 0;
        const auto capable = writer->vlanCapableInterfaces;
        writer->vlanCapableInterfaces = [&looks, capable] {
            ++looks;
            return capable();
        };
        writer->execute(plan);
        const int afterPlan = looks;
        // A change made after the plan's commit asks for the adapters again.
        writer->createVLAN(99, QStringLiteral("Later"), QStringLiteral("en0"), dhcp(), true);
        EXPECT_GT(looks, afterPlan);
        EXPECT_EQ(writer->vlans().size(), entries.size() + 1);
        return afterPlan;
    };
    const int one = looksToExecute({entry(10, "A", dhcp(), true)});
    // Returns the platform to its sample state, so the second plan starts from the same point as
    // the first.
    ASSERT_FALSE(system.reset().has_value());
    const int three = looksToExecute({entry(10, "A", dhcp(), true), entry(20, "B", dhcp(), true),
        entry(30, "C", dhcp(), false)});
    // One VLAN or three, the plan looks at the adapters the same number of times.
    EXPECT_EQ(three, one);
}
