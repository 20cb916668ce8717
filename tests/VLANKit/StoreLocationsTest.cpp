// Locations: listing, lookup by name, creating, copying, renaming, deleting and switching.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// Appends a Location with no services to the "Sets" array. value() hands back a copy of the array,
// so it has to be inserted again; without that the added Location would be lost.
void addLocation(QJsonObject& prefs, const QString& id, const QString& name)
{
    QJsonArray sets = prefs.value(QStringLiteral("Sets")).toArray();
    sets.append(QJsonObject{{"SetID", id}, {"Name", name}, {"Services", QJsonArray()}});
    prefs.insert(QStringLiteral("Sets"), sets);
}

// The listing puts capitals first, so "Zeta" comes before "arena". The current Location,
// Automatic, stays first.
TEST_F(StoreShow, LocationsSortCapitalsFirstAndCountTheirServices)
{
    editPreferences(root, [](QJsonObject& prefs) {
        addLocation(prefs, "SET-A", "arena");
        addLocation(prefs, "SET-Z", "Zeta");
    });
    // A fresh store reads the preferences that were just edited, so both added Locations are
    // listed.
    const QList<LocationRecord> locations = VLANStore().locations();
    EXPECT_EQ(namesOf(locations), (QStringList{"Automatic", "Studio", "Zeta", "arena"}));
    EXPECT_TRUE(locations[0].isCurrent);
    EXPECT_FALSE(locations[1].isCurrent);
    // These counts come from the fixture: Automatic holds 8 services, 3 of them on VLANs, and
    // Studio holds 2, 1 of them on a VLAN.
    EXPECT_EQ(locations[0].serviceCount, 8);
    EXPECT_EQ(locations[0].vlanServiceCount, 3);
    EXPECT_EQ(locations[1].serviceCount, 2);
    EXPECT_EQ(locations[1].vlanServiceCount, 1);
    EXPECT_EQ(locations[0].setID, QStringLiteral("SET-AUTO"));
}

// "found" encodes three outcomes: a set ID, an empty string for no match, or "error:" followed by
// the message the lookup should throw.
struct LookupCase {
    QString asked;
    QString found; // empty: not found; "error:" + message
};

class LocationLookup : public StoreShow, public ::testing::WithParamInterface<LookupCase>
{
};

// Locations "Show" and "show" beside "Automatic" and "Studio".
TEST_P(LocationLookup, ExactThenIgnoringCaseWithAmbiguityRefused)
{
    // With both "Show" and "show" present, a spelling that matches neither exactly matches two
    // Locations once case is ignored.
    editPreferences(root, [](QJsonObject& prefs) {
        addLocation(prefs, "SET-SHOW-1", "Show");
        addLocation(prefs, "SET-SHOW-2", "show");
    });
    const LookupCase& c = GetParam();
    VLANStore store;
    const QList<LocationRecord> all = store.locations();
    // mid(6) strips the six-character "error:" prefix. For example, "error:'SHOW' could be…"
    // becomes "'SHOW' could be…", which is then compared with the thrown message.
    if (c.found.startsWith(QStringLiteral("error:"))) {
        EXPECT_EQ(errorOf([&] { VLANStore::location(c.asked, all); }), c.found.mid(6));
        return;
    }
    // location() is static and searches the list it is given. A miss gives nullopt, which is
    // compared here as an empty set ID.
    const std::optional<LocationRecord> record = VLANStore::location(c.asked, all);
    EXPECT_EQ(record ? record->setID : QString(), c.found);
}

// An exact match wins over one that ignores case ("show" gives SET-SHOW-2). A single match that
// ignores case is accepted ("studio"). No match gives nothing, and two matches that ignore case
// with no exact one are refused.
INSTANTIATE_TEST_SUITE_P(Store, LocationLookup,
    ::testing::Values(LookupCase{"Show", "SET-SHOW-1"}, LookupCase{"show", "SET-SHOW-2"},
        LookupCase{"studio", "SET-STUDIO"}, LookupCase{"Nowhere", ""},
        LookupCase{"SHOW",
            "error:'SHOW' could be 'Show' and 'show'. Give the name "
            "exactly as it is written."}));

// Another tool can give two Locations one name: the one in use wins, wherever the platform
// lists it, and a set ID picks either.
TEST_F(StoreShow, OfTwoLocationsOfOneNameTheOneInUseWins)
{
    // Prepending puts the twin ahead of the original in the platform's list, yet the lookup still
    // returns SET-AUTO because that is the Location in use.
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray sets = prefs.value(QStringLiteral("Sets")).toArray();
        sets.prepend(
            QJsonObject{{"SetID", "SET-TWIN"}, {"Name", "Automatic"}, {"Services", QJsonArray()}});
        prefs.insert(QStringLiteral("Sets"), sets);
    });
    Writable store;
    EXPECT_EQ(
        VLANStore::location("Automatic", store->locations())->setID, QStringLiteral("SET-AUTO"));
    store->selectLocation(QStringLiteral("Automatic"));
    EXPECT_EQ(store->activeLocation()->setID, QStringLiteral("SET-AUTO"));
    // selectLocationWithID picks either twin and returns true. An unknown ID returns false and
    // leaves the selection as it was.
    EXPECT_TRUE(store->selectLocationWithID(QStringLiteral("SET-TWIN")));
    EXPECT_EQ(store->activeLocation()->setID, QStringLiteral("SET-TWIN"));
    EXPECT_FALSE(store->selectLocationWithID(QStringLiteral("SET-GONE")));
    EXPECT_EQ(store->activeLocation()->setID, QStringLiteral("SET-TWIN"));
}

// "Studio" renamed "Café" with a combining accent; the composed spelling is the same name.
TEST_F(StoreShow, SpellingsOfOneNameAreOneLocation)
{
    // Both strings spell "Café", one with a combining accent and one composed. The test expects
    // the store to treat them as a single name.
    const QString combining = QStringLiteral("Cafe\u0301");
    const QString composed = QStringLiteral("Caf\u00e9");
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"),
            QStringLiteral("SET-STUDIO"),
            [&](QJsonObject& set) { set.insert(QStringLiteral("Name"), combining); });
    });
    Writable store;
    store->selectLocation(composed);
    EXPECT_EQ(store->activeLocation()->setID, QStringLiteral("SET-STUDIO"));
    const QString taken
        = QStringLiteral("A Location named '") + composed + QStringLiteral("' already exists.");
    // Create, rename and copy each refuse the other spelling, and the message quotes the spelling
    // that was asked for.
    EXPECT_EQ(errorOf([&] { store->createLocation(composed, false); }), taken);
    EXPECT_EQ(
        errorOf([&] { store->renameLocation(QStringLiteral("Automatic"), composed); }), taken);
    EXPECT_EQ(
        errorOf([&] { store->duplicateLocation(QStringLiteral("Automatic"), composed); }), taken);
    // Renaming by the composed spelling finds the Location stored with the combining spelling.
    store->renameLocation(composed, QStringLiteral("Studio"));
    EXPECT_EQ(namesOf(store->locations()), (QStringList{"Automatic", "Studio"}));
}

TEST_F(StoreShow, UnknownLocationNamesTheKnownOnes)
{
    // The error lists the known Locations in the order the listing gives them.
    VLANStore store;
    EXPECT_EQ(errorOf([&] { store.selectLocation(QStringLiteral("Nowhere")); }),
        QStringLiteral("No network Location named 'Nowhere'. Known Locations: Automatic, "
                       "Studio."));
    EXPECT_EQ(kindOf([&] { store.removeLocation(QStringLiteral("Nowhere")); }),
        VLANError::Kind::locationNotFound);
}

// Selecting a Location changes what services() and vlans() read, but not which Location is
// current. A fresh store still reports Automatic as current.
TEST_F(StoreShow, SelectedLocationNeedNotBeCurrent)
{
    VLANStore store;
    store.selectLocation(QStringLiteral("studio"));
    // Studio's VLAN service ranks ahead of its Ethernet service.
    EXPECT_EQ(serviceIDsOf(store.services()), (QStringList{"S-STUDIO-V10", "S-EN0"}));
    EXPECT_EQ(store.activeLocation()->name, QStringLiteral("Studio"));
    EXPECT_EQ(byTag(store.vlans(), 10)->serviceName, QStringLiteral("Stage"));
    EXPECT_TRUE(VLANStore().locations()[0].isCurrent);
}

struct NewNameCase {
    QString name;
    QString error;
};

class NewLocationNames : public StoreShow, public ::testing::WithParamInterface<NewNameCase>
{
};

// Names are trimmed before the checks. Whitespace alone counts as no name. "  studio\n" trims to
// "studio", which clashes with "Studio" when case is ignored, and the message quotes the trimmed
// name. "Stage Left" is accepted.
TEST_P(NewLocationNames, AreTrimmedAndUniqueIgnoringCase)
{
    Writable store;
    EXPECT_EQ(errorOf([&] { store->createLocation(GetParam().name, false); }), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Store, NewLocationNames,
    ::testing::Values(NewNameCase{" \t\n", "A Location needs a name."},
        NewNameCase{"  studio\n", "A Location named 'studio' already exists."},
        NewNameCase{"Stage Left", "no error"}));

TEST_F(StoreShow, NewLocationFromTheAdaptersGetsAServicePerAttachedAdapter)
{
    Writable store;
    // attachedInterfaces is a replaceable callable. The wrapper reports every adapter twice, yet
    // the new Location should still get one service per adapter: 4 names, not 8.
    const auto attached = store->attachedInterfaces;
    store->attachedInterfaces = [attached] {
        VLANStore::InterfaceList twice = attached();
        twice.insert(twice.end(), twice.begin(), twice.end());
        return twice;
    };
    // true builds the Location from the attached adapters. The call returns the new set ID, makes
    // the new Location active and stores the name trimmed to "Tour".
    const QString setID = store->createLocation(QStringLiteral("  Tour \n"), true);
    EXPECT_EQ(store->activeLocation()->setID, setID);
    EXPECT_EQ(store->activeLocation()->name, QStringLiteral("Tour"));
    const QList<ServiceRecord> services = store->services();
    EXPECT_EQ(namesOf(services), (QStringList{"Ethernet", "Wi-Fi", "DOCK", "USB 10/100/1000 LAN"}));
    for (const ServiceRecord& service : services)
        EXPECT_FALSE(service.isVLAN);
    // Only after commit does a fresh store see the third Location.
    store->commit();
    EXPECT_EQ(VLANStore().locations().size(), 3);
}

TEST_F(StoreShow, CopyOfALocationKeepsServicesSettingsAndOrder)
{
    // Builds a service whose VLAN does not exist: a copy of the seventh service with a new ID and
    // device vlan7. It is made a member of Automatic and placed second in its order, so the copy
    // must drop it.
    editPreferences(root, [](QJsonObject& prefs) {
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        QJsonObject orphan = services.at(6).toObject();
        orphan.insert("ServiceID", "S-ORPHAN");
        orphan.insert("Interface", QJsonObject{{"DeviceName", "vlan7"}, {"Type", "VLAN"}});
        services.append(orphan);
        prefs.insert(QStringLiteral("Services"), services);
        editEach(prefs, "Sets", "SetID", "SET-AUTO", [](QJsonObject& set) {
            QJsonArray members = set.value("Services").toArray();
            members.append("S-ORPHAN");
            set.insert("Services", members);
            QJsonArray order = set.value("ServiceOrder").toArray();
            order.insert(1, "S-ORPHAN");
            set.insert("ServiceOrder", order);
        });
    });
    Writable store;
    const QList<ServiceRecord> source = store->services();
    const LocationCopy copy
        = store->duplicateLocation(QStringLiteral("automatic"), QStringLiteral("Backup"));
    EXPECT_EQ(store->activeLocation()->setID, copy.setID);
    const QList<ServiceRecord> copied = store->services();
    // The source's services in ranking order, without the orphan and without the VPN.
    const QStringList expectedIDs{"S-V10", "S-EN0", "S-WIFI", "S-EN5", "S-V20", "S-EN7", "S-V30"};
    QStringList sortedIDs = expectedIDs;
    sortedIDs.sort();
    // The keys of the ID map come back sorted, so they are compared with a sorted list.
    EXPECT_EQ(copy.serviceIDs.keys(), sortedIDs); // no VPN, no service of a vanished VLAN
    ASSERT_EQ(copied.size(), expectedIDs.size());
    // At each position the map points from the original ID to the copy's new ID. The ID differs,
    // but the name, enabled flag, IPv4 and IPv6 settings, search domains and hardware are equal.
    for (qsizetype i = 0; i < copied.size(); ++i) {
        const ServiceRecord original = *byServiceID(source, expectedIDs[i]);
        EXPECT_EQ(copy.serviceIDs.value(expectedIDs[i]), copied[i].serviceID);
        EXPECT_NE(copied[i].serviceID, original.serviceID);
        EXPECT_EQ(copied[i].name, original.name);
        EXPECT_EQ(copied[i].enabled, original.enabled);
        EXPECT_EQ(copied[i].ip, original.ip);
        EXPECT_EQ(copied[i].ipv6, original.ipv6);
        EXPECT_EQ(copied[i].searchDomains, original.searchDomains);
        EXPECT_EQ(copied[i].hardware, original.hardware);
    }
    store->commit();
    EXPECT_EQ(VLANStore().locations().size(), 3);
}

TEST_F(StoreShow, RenameLocationMayChangeCaseButNotTakeAnotherName)
{
    // An empty new name is refused before the source is looked up, so "Nowhere" gives the name
    // error. A change of case only is allowed, because the only name it matches is the Location's
    // own.
    Writable store;
    EXPECT_EQ(errorOf([&] { store->renameLocation("Nowhere", "   "); }),
        QStringLiteral("A Location needs a name."));
    EXPECT_EQ(errorOf([&] { store->renameLocation("Studio", "AUTOMATIC"); }),
        QStringLiteral("A Location named 'AUTOMATIC' already exists."));
    store->renameLocation(QStringLiteral("Studio"), QStringLiteral(" STUDIO "));
    EXPECT_EQ(namesOf(store->locations()), (QStringList{"Automatic", "STUDIO"}));
}

TEST_F(StoreShow, DeletingALocationKeepsServicesOthersHold)
{
    Writable store;
    // Snapshot of the file before the change, used to show that commit changed it.
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    // The active Location cannot be deleted. The lookup ignores case, and the message uses the
    // stored name "Automatic".
    EXPECT_EQ(errorOf([&] { store->removeLocation("automatic"); }),
        QStringLiteral("'Automatic' is the active Location \u2014 switch away before "
                       "deleting it."));
    store->selectLocation(QStringLiteral("Studio"));
    store->removeLocation(QStringLiteral("Studio"));
    EXPECT_EQ(namesOf(store->locations()), QStringList{"Automatic"});
    // Deleting the selected Location moves the selection back to the current one.
    EXPECT_EQ(store->activeLocation()->name, QStringLiteral("Automatic")); // back to current
    store->commit();
    VLANStore fresh;
    // S-EN0 and S-V10 survive because another Location still holds them. S-STUDIO-V10, held only
    // by Studio, leaves the file.
    EXPECT_EQ(byServiceID(fresh.services(), "S-EN0")->name, QStringLiteral("Ethernet"));
    EXPECT_EQ(byTag(fresh.vlans(), 10)->serviceID, QStringLiteral("S-V10"));
    EXPECT_NE(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
    EXPECT_FALSE(fileBytes(root.file(QStringLiteral("preferences.json"))).contains("S-STUDIO-V10"));
}

TEST_F(StoreShow, SwitchingMakesTheSelectedLocationCurrent)
{
    {
        Writable store;
        store->selectLocation(QStringLiteral("Studio"));
        store->makeSelectedLocationCurrent();
        store->commit();
    }
    VLANStore fresh;
    EXPECT_EQ(fresh.activeLocation()->name, QStringLiteral("Studio"));
    // Studio sorts second in the listing, and it is now the current Location.
    EXPECT_TRUE(fresh.locations()[1].isCurrent);
}

} // namespace
