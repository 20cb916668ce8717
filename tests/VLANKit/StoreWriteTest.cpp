// Writing VLANs and services: creating, moving, renaming and removing, and the names of VLANs
// following their adapters' labels.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// The parameter is a tag and whether createVLAN should accept it.
class CreateTags : public StoreShow, public ::testing::WithParamInterface<std::pair<qint64, bool>>
{
};

TEST_P(CreateTags, OnlyOneTo4094)
{
    const auto [tag, accepted] = GetParam();
    VLANStore store;
    // The init-capture tag = tag copies the value into the lambda, because a C++17 lambda cannot
    // capture a structured binding.
    const QString error = errorOf(
        [&, tag = tag] { store.createVLAN(tag, QStringLiteral("X"), "en0", IPConfig(), true); });
    if (accepted) {
        EXPECT_EQ(error, QStringLiteral("no error"));
    } else {
        EXPECT_EQ(error,
            QStringLiteral("VLAN tag ") % QString::number(tag)
                % QStringLiteral(" is out of range (must be 1\u20134094)."));
        // A refused tag leaves the fixture's four VLANs as they were.
        EXPECT_EQ(store.vlans().size(), 4);
    }
}

// The bounds on both sides: 0 and 4095 are refused, 1 and 4094 are accepted.
INSTANTIATE_TEST_SUITE_P(Store, CreateTags,
    ::testing::Values(std::pair<qint64, bool>{0, false}, std::pair<qint64, bool>{4095, false},
        std::pair<qint64, bool>{1, true}, std::pair<qint64, bool>{4094, true}));

TEST_F(StoreShow, CreatedVLANCarriesItsAdapterLabelAndRanksLast)
{
    Writable store;
    // The given name ends in "(en9)" but the VLAN goes on en5, so the suffix becomes en5's label
    // DOCK; false creates the service disabled.
    const QString bsd = store->createVLAN(50, QStringLiteral("50 - Video (en9)"), "en5",
        manual("10.5.0.2", "255.255.0.0", "10.5.0.1", {"10.5.0.1"}), false);
    const VLANRecord video = *byTag(store->vlans(), 50);
    EXPECT_EQ(video.bsdName, bsd);
    EXPECT_EQ(video.name, QStringLiteral("50 - Video (DOCK)"));
    EXPECT_EQ(video.serviceName, QStringLiteral("50 - Video (DOCK)"));
    EXPECT_FALSE(video.serviceEnabled);
    EXPECT_EQ(video.ip, manual("10.5.0.2", "255.255.0.0", "10.5.0.1", {"10.5.0.1"}));
    // The new VLAN's service is placed after every existing service.
    EXPECT_EQ(store->services().last().serviceID, *video.serviceID);
    // The same tag on the same parent is refused.
    EXPECT_EQ(errorOf([&] { store->createVLAN(50, "Again", "en5", IPConfig(), true); }),
        QStringLiteral("Could not create VLAN 50 on en5 (tag already in use on that device?)."));
}

TEST_F(StoreShow, ReparentMovesTheVLANAndRenamesItAndItsService)
{
    Writable store;
    // Moving vlan1 from en5 to en0 keeps its BSD name, and both the VLAN and its service take
    // en0's label as their suffix.
    store->reparent(*byTag(store->vlans(), 20), QStringLiteral("en0"));
    const VLANRecord lights = *byTag(store->vlans(), 20);
    EXPECT_EQ(lights.parentBSD, QStringLiteral("en0"));
    EXPECT_EQ(lights.bsdName, QStringLiteral("vlan1"));
    EXPECT_EQ(lights.name, QStringLiteral("20 - Lights (en0)"));
    EXPECT_EQ(lights.serviceName, QStringLiteral("20 - Lights (en0)"));

    // No VLAN has BSD name vlan9, so reparent fails and the message quotes the record's name.
    VLANRecord gone = lights;
    gone.bsdName = QStringLiteral("vlan9");
    gone.name = QStringLiteral("Gone");
    EXPECT_EQ(errorOf([&] { store->reparent(gone, QStringLiteral("en5")); }),
        QStringLiteral("VLAN 'Gone' vanished from the configuration."));
}

TEST_F(StoreShow, RemoveVLANTakesItsServicesFromEveryLocationAndPrunesOrphans)
{
    // Adds S-ORPHAN, a copy of S-V20 on vlan7, which no VLAN has, and makes it a member of Studio.
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        QJsonObject orphan = services.at(6).toObject(); // S-V20
        orphan.insert(QStringLiteral("ServiceID"), QStringLiteral("S-ORPHAN"));
        orphan.insert(
            QStringLiteral("Interface"), QJsonObject{{"DeviceName", "vlan7"}, {"Type", "VLAN"}});
        services.append(orphan);
        prefs.insert(QStringLiteral("Services"), services);
        editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"),
            QStringLiteral("SET-STUDIO"), [](QJsonObject& set) {
                QJsonArray members = set.value(QStringLiteral("Services")).toArray();
                members.append(QStringLiteral("S-ORPHAN"));
                set.insert(QStringLiteral("Services"), members);
            });
    });
    Writable store;
    // Removing vlan0 takes S-V10 from Automatic and S-STUDIO-V10 from Studio, and the orphan goes
    // too, so Studio keeps only S-EN0.
    store->removeVLAN(10, QStringLiteral("vlan0"));
    EXPECT_FALSE(byTag(store->vlans(), 10));
    EXPECT_FALSE(byServiceID(store->services(), QStringLiteral("S-V10")));
    store->selectLocation(QStringLiteral("Studio"));
    EXPECT_EQ(serviceIDsOf(store->services()), QStringList{QStringLiteral("S-EN0")});
}

TEST_F(StoreShow, RenameVLANTrimsAndNamesItsServiceInEveryLocation)
{
    Writable store;
    // A name of only whitespace is trimmed to nothing and refused.
    EXPECT_EQ(errorOf([&] { store->renameVLAN(10, "vlan0", " \n\t"); }),
        QStringLiteral("A VLAN needs a name."));
    // The name is trimmed at both ends, then given to the VLAN and to its service in each
    // Location.
    store->renameVLAN(10, "vlan0", QStringLiteral("  10 - Main Stage\n"));
    const VLANRecord stage = *byTag(store->vlans(), 10);
    EXPECT_EQ(stage.name, QStringLiteral("10 - Main Stage"));
    EXPECT_EQ(stage.serviceName, QStringLiteral("10 - Main Stage"));
    store->selectLocation(QStringLiteral("Studio"));
    EXPECT_EQ(byTag(store->vlans(), 10)->serviceName, QStringLiteral("10 - Main Stage"));
}

TEST_F(StoreShow, AddServiceForVLANNamesItAfterTheVLAN)
{
    Writable store;
    // vlan3 had no service in Automatic; the new one takes the VLAN's name, and a second call is
    // refused.
    store->addServiceForVLANTag(40, QStringLiteral("vlan3"));
    const ServiceRecord last = store->services().last();
    EXPECT_EQ(last.name, QStringLiteral("40 - Internet (en0)"));
    EXPECT_EQ(last.vlanTag, 40);
    EXPECT_EQ(errorOf([&] { store->addServiceForVLANTag(40, QStringLiteral("vlan3")); }),
        QStringLiteral("40 - Internet (en0) already has a service in this Location."));
}

TEST_F(StoreShow, RenameAdapterNamesItsServicesInEveryLocation)
{
    Writable store;
    const QSet<QString> labels = store->knownAdapterLabels();
    // A refused rename leaves the set of known labels untouched.
    EXPECT_EQ(errorOf([&] { store->renameAdapter("en0", "  "); }),
        QStringLiteral("An adapter needs a name."));
    EXPECT_EQ(store->knownAdapterLabels(), labels);
    EXPECT_EQ(errorOf([&] { store->renameAdapter("en9", "Spare"); }),
        QStringLiteral("No network service uses en9, so there is nothing to name."));

    store->renameAdapter("en0", QStringLiteral("House Net"));
    EXPECT_EQ(byServiceID(store->services(), "S-EN0")->name, QStringLiteral("House Net"));
    store->selectLocation(QStringLiteral("Studio"));
    EXPECT_EQ(byServiceID(store->services(), "S-EN0")->name, QStringLiteral("House Net"));
}

// Right after loading, every VLAN name already ends in its adapter's label, so there is nothing to
// sync.
TEST_F(StoreShow, SyncPlansRenamesForVLANsOutOfLine)
{
    Writable store;
    EXPECT_TRUE(store->planSyncAdapterNames().isEmpty());
    // Only the first word of the new label is used as the suffix: "RACK A" gives "(RACK)" for
    // vlan0 and vlan1.
    store->renameAdapter("en5", QStringLiteral("RACK A"));
    const Plan plan = store->planSyncAdapterNames(QStringLiteral("en5"));
    EXPECT_EQ(plan.adapterBSD, QStringLiteral("\u2014"));
    ASSERT_EQ(plan.changes.size(), 2);
    const auto* first = plan.changes[0].as<PlannedChange::Rename>();
    EXPECT_EQ(first->tag, 10);
    EXPECT_EQ(first->from, QStringLiteral("10 - Stage (DOCK)"));
    EXPECT_EQ(first->to, QStringLiteral("10 - Stage (RACK)"));
    // Filtering by en0 leaves no VLAN that is out of line.
    EXPECT_TRUE(store->planSyncAdapterNames(QStringLiteral("en0")).isEmpty());
}

TEST_F(StoreShow, SyncLeavesVLANsOnAdaptersThatAreNotAvailable)
{
    editPreferences(root, [](QJsonObject& prefs) {
        // Dropping the suffix from vlan2's name makes sync want to add "(en9)".
        editEach(prefs, "VLANs", "DeviceName", "vlan2",
            [](QJsonObject& v) { v.insert("DisplayName", "30 - Sound"); });
    });
    VLANStore store;
    ASSERT_EQ(store.planSyncAdapterNames().changes.size(), 1); // vlan2 wants "(en9)"
    // vlanCapableInterfaces is a replaceable function; wrapping it hides en9, which stands for the
    // adapter being unavailable, so its VLAN is left alone.
    const auto capable = store.vlanCapableInterfaces;
    store.vlanCapableInterfaces = [capable] {
        VLANStore::InterfaceList kept;
        for (const auto& interface : capable()) {
            if (platform::networkInterfaceGetBSDName(interface) != QStringLiteral("en9"))
                kept.push_back(interface);
        }
        return kept;
    };
    EXPECT_TRUE(store.planSyncAdapterNames().isEmpty());
}

TEST_F(StoreShow, AddServiceForAdapterTakesItsKnownName)
{
    Writable store;
    // vlan0 is a VLAN, not an adapter, so this writer reports adapterNotFound.
    EXPECT_EQ(
        kindOf([&] { store->addServiceForAdapter("vlan0"); }), VLANError::Kind::adapterNotFound);
    store->selectLocation(QStringLiteral("Studio"));
    // Studio has no service on en5; the new one takes en5's known label DOCK.
    store->addServiceForAdapter(QStringLiteral("en5"));
    EXPECT_EQ(store->services().last().name, QStringLiteral("DOCK"));
    EXPECT_EQ(errorOf([&] { store->addServiceForAdapter("en5"); }),
        QStringLiteral("DOCK already has a service in this Location."));
}

TEST_F(StoreShow, RemovingASharedServiceKeepsItInTheOtherLocation)
{
    Writable store;
    store->selectLocation(QStringLiteral("Studio"));
    const QSet<QString> labels = store->knownAdapterLabels();
    // S-EN0 is shared, so it leaves only Studio's list and stays in Automatic, which commit and a
    // fresh read confirm.
    store->removeService(QStringLiteral("S-EN0"), QStringLiteral("Ethernet"));
    EXPECT_EQ(serviceIDsOf(store->services()), QStringList{QStringLiteral("S-STUDIO-V10")});
    store->selectLocation(QStringLiteral("Automatic"));
    EXPECT_EQ(byServiceID(store->services(), "S-EN0")->name, QStringLiteral("Ethernet"));
    // After the removal, the known labels also include en0.
    EXPECT_EQ(store->knownAdapterLabels(), labels + QSet<QString>{QStringLiteral("en0")});
    store->commit();
    VLANStore fresh;
    EXPECT_TRUE(byServiceID(fresh.services(), "S-EN0"));
}

TEST_F(StoreShow, RemovingServicesRetiresAdapterLabelsOnly)
{
    Writable store;
    const QSet<QString> labels = store->knownAdapterLabels();
    // Removing a VLAN's service does not retire any adapter label.
    store->removeService(QStringLiteral("S-V20"), QStringLiteral("20 - Lights (DOCK)"));
    EXPECT_EQ(store->knownAdapterLabels(), labels);
    EXPECT_EQ(errorOf([&] { store->removeService("S-VPN", "VPN"); }),
        QStringLiteral("VPN belongs to its VPN app. Remove it there."));
    EXPECT_EQ(errorOf([&] { store->removeService("S-NONE", "Nothing"); }),
        QStringLiteral("Nothing has no service in this Location."));
    // Without its service, en5's label falls back to its BSD name, yet DOCK stays among the known
    // labels.
    store->removeService(QStringLiteral("S-EN5"), QStringLiteral("DOCK"));
    EXPECT_EQ(store->adapterLabel("en5"), QStringLiteral("en5"));
    EXPECT_TRUE(store->knownAdapterLabels().contains(QStringLiteral("DOCK")));
}

TEST_F(StoreShow, PruneRemovesServicesOfVanishedVLANs)
{
    Writable store;
    EXPECT_TRUE(store->pruneOrphanedVLANServices().isEmpty());
    editPreferences(root, [](QJsonObject& prefs) {
        // Index 1 is removed before index 0 so that 0 still points at vlan0; the other order would
        // shift vlan1 down and remove vlan2.
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.removeAt(1); // vlan1: S-V20 stays behind
        vlans.removeAt(0); // vlan0: S-V10 in Automatic and S-STUDIO-V10 in Studio
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    Writable later;
    // Returns the BSD names of the vanished VLANs whose services were removed.
    EXPECT_EQ(later->pruneOrphanedVLANServices(),
        (QStringList{QStringLiteral("vlan0"), QStringLiteral("vlan1")}));
    EXPECT_FALSE(byServiceID(later->services(), "S-V20"));
}

TEST_F(StoreShow, SelfTestWriteNeedsAnAuthorizedSession)
{
    VLANStore readOnly;
    EXPECT_EQ(errorOf([&] { readOnly.selfTestWrite(); }),
        QStringLiteral("Self test needs an authorized session."));
    Writable store;
    // An authorized session writes and returns the name of the VLAN it wrote to.
    EXPECT_EQ(store->selfTestWrite(), QStringLiteral("10 - Stage (DOCK)"));
}

} // namespace

// Whatever moves a VLAN or changes its adapter's label leaves the VLAN and its services in
// every Location named with the new label.
TEST_F(StoreShow, ANewLabelReachesTheVLANsServicesInEveryLocation)
{
    struct Case {
        const char* name;
        QList<PlannedChange> changes;
        QString vlan10; // vlan0's name afterwards
    };
    // The temporary Writable lives until the end of the statement, and byTag returns a copy, so
    // stage stays valid after it is gone.
    const VLANRecord stage = *byTag(Writable()->vlans(), 10);
    const QList<Case> cases{
        {"moved onto en0", {PlannedChange::Reparent{stage, "en5", "en0"}},
            QStringLiteral("10 - Stage (en0)")},
        {"en5 renamed", {PlannedChange::RenameAdapter{"en5", "DOCK", "HUB"}},
            QStringLiteral("10 - Stage (HUB)")},
        {"en5's service removed", {PlannedChange::RemoveService{"S-EN5", "DOCK"}},
            QStringLiteral("10 - Stage (en5)")},
        {"en5 renamed, then the VLAN renamed with the label given up",
            {PlannedChange::RenameAdapter{"en5", "DOCK", "HUB"},
                PlannedChange::Rename{10, "vlan0", "10 - Stage (DOCK)", "10 - Lights (DOCK)"}},
            QStringLiteral("10 - Lights (HUB)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writable store;
        // stage applies the plan in memory, with no commit, so each case starts from the fixture.
        store->stage(Plan{QStringLiteral("\u2014"), c.changes});
        EXPECT_EQ(byTag(store->vlans(), 10)->name, c.vlan10);
        // The service name must follow in both Locations, not only the current one.
        for (const QString& location : {QStringLiteral("Automatic"), QStringLiteral("Studio")}) {
            store->selectLocation(location);
            EXPECT_EQ(byTag(store->vlans(), 10)->serviceName, c.vlan10) << location.toStdString();
        }
    }
}

// Two adapters of one label would end their VLANs' names alike: refused, letter case aside,
// also when the first word of a longer name is the label.
TEST_F(StoreShow, RenameAdapterRefusesALabelAnotherAdapterCarries)
{
    // Each pair is a typed name and the label it clashes with: the first word is compared with
    // letter case ignored, so "Dock stage left" clashes on DOCK.
    const QList<std::pair<QString, QString>> cases{
        {"DOCK", "DOCK"},
        {"dock", "DOCK"},
        {"Dock stage left", "DOCK"},
        {"EN0 spare", "en0"},
    };
    for (const auto& [name, taken] : cases) {
        SCOPED_TRACE(name.toStdString());
        Writable store;
        // DOCK belongs to en5 and en0 carries its BSD name as its label.
        const QString owner
            = taken == QStringLiteral("DOCK") ? QStringLiteral("en5") : QStringLiteral("en0");
        const QString& typed = name;
        EXPECT_EQ(errorOf([&] { store->renameAdapter("en7", typed); }),
            QStringLiteral("VLAN names already end in \u201C") + taken
                + QStringLiteral("\u201D for ") + owner
                + QStringLiteral(". Give this adapter a name with another first word."));
        // After the refusal, S-EN7 keeps its name.
        EXPECT_EQ(
            byServiceID(store->services(), "S-EN7")->name, QStringLiteral("USB 10/100/1000 LAN"));
    }
    // Two renames in one plan that would end alike: the second is refused.
    Writable store;
    // The first rename gives en5 the label "Stage", so the second rename's first word "stage"
    // clashes with it, letter case aside.
    EXPECT_EQ(errorOf([&] {
        store->stage(Plan{QStringLiteral("\u2014"),
            {PlannedChange::RenameAdapter{"en5", "DOCK", "Stage"},
                PlannedChange::RenameAdapter{"en7", "USB 10/100/1000 LAN", "stage right"}}});
    }),
        QStringLiteral("VLAN names already end in \u201CStage\u201D for en5. Give this adapter a "
                       "name with another first word."));
    // Its own label in another spelling is no clash.
    Writable again;
    // Respelling en5's own label clashes with no other adapter.
    again->renameAdapter("en5", QStringLiteral("Dock"));
    EXPECT_EQ(byServiceID(again->services(), "S-EN5")->name, QStringLiteral("Dock"));
}
