// Locations end to end: creating (a copy, or the adapters only; switching or not), switching,
// renaming and deleting, with the internet marks following; and renaming an adapter.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "model/InternetMemory.h"
#include "model/ServiceEdit.h"

#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

// Prefix of the defaults key that holds one Location's internet marks. The Location name is
// appended.
const QString marksKey = QStringLiteral("Kestrune.internetMarks.");
// Prefix of a second per-Location defaults key. The tests check that it is removed together with
// the marks or left in place.
const QString listKey = QStringLiteral("Kestrune.internet.");

// Fixture: VLAN 10 exists and is ticked as reaching the internet in Automatic. Every test
// therefore starts with marks stored under Automatic.
class AppModelLocations : public ::testing::Test
{
protected:
    // VLAN 10 is added before the read so the model sees it.
    void SetUp() override
    {
        ModelRoot::addVLANs({10});
        model.reload();
        ASSERT_EQ(model.selectedLocation(), QStringLiteral("Automatic"));
        // The VLAN is ticked as reaching the internet in Automatic.
        model.toggleInternet(vlanService());
        ASSERT_TRUE(model.internetServiceIDs().contains(vlanService().serviceID));
    }

    // Returns the first VLAN service in the service order. When there is none, it returns an empty
    // record whose serviceID is empty.
    ServiceRecord vlanService() const
    {
        for (const ServiceRecord& service : model.serviceOrder())
            if (service.isVLAN)
                return service;
        return {};
    }

    // Renames the first VLAN row without saving it. This leaves one dirty row, which the notes
    // count as "1 row".
    ServiceEditPtr editARow()
    {
        ServiceEditPtr row = model.vlanRows().first();
        row->setName(QStringLiteral("10 - Edited"));
        return row;
    }

    // The spy is made here, so only a rowsChanged emitted from now on counts. The reload after a
    // write arrives during wait, which gives up after 2000.
    bool settle()
    {
        QSignalSpy read(&model, &AppModel::rowsChanged);
        return read.wait(2000);
    }

    // Reads the defaults afresh on each call, so a test sees what has just been written.
    QVariant stored(const QString& key) const { return machine.defaults().object(key); }

    // Members are built in declaration order. machine therefore exists before model is constructed
    // and reads it.
    ModelRoot machine;
    AppModel model;
};

} // namespace

// A new Location starts as a copy of the selected one. The name is trimmed, switching discards the
// dirty edit, and the copied VLAN service gets a new id that is ticked as well.
TEST_F(AppModelLocations, CreatesACopyAndSwitchesToItWithTheMarksFollowing)
{
    editARow();
    model.beginCreatingLocation();
    EXPECT_EQ(model.newLocationStart(), AppModel::LocationStart::copy(QStringLiteral("Automatic")));
    model.setNewLocationName(QStringLiteral("  Studio "));
    model.setSwitchToNewLocation(true);
    EXPECT_EQ(model.newLocationSwitchNote(true),
        QStringLiteral("This Mac switches to it as soon as it is made. The edits to 1 row "
                       "here that haven't been saved will be lost."));
    ASSERT_TRUE(model.canCreateLocation());
    model.createLocation();
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message,
        QStringLiteral("Created 'Studio' as a copy of 'Automatic'. This Mac is now using it."));
    EXPECT_FALSE(model.creatingLocation());
    // Switching to the new Location discards the unsaved edit.
    EXPECT_TRUE(model.dirtyRows().isEmpty());

    // The selected Location changes only once the settle reload has arrived.
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Studio"));
    const ServiceRecord copied = vlanService();
    EXPECT_NE(copied.serviceID, QString());
    EXPECT_TRUE(model.internetServiceIDs().contains(copied.serviceID));
    // Automatic keeps its own marks after the copy takes them along.
    EXPECT_TRUE(stored(marksKey + QStringLiteral("Automatic")).isValid());
}

// A Location made from the adapters only, without switching, keeps the unsaved edit. It also
// clears any marks already stored under the new name.
TEST_F(AppModelLocations, CreatesOneFromTheAdaptersOnlyAndStaysWithTheEditsKept)
{
    platform::UserDefaults defaults = machine.defaults();
    // Marks stored under "Bare" before it exists, to show that creating the Location removes them.
    defaults.set(marksKey + QStringLiteral("Bare"), QVariantList{});
    ServiceEditPtr row = editARow();
    model.beginCreatingLocation();
    model.setNewLocationStart(AppModel::LocationStart::adaptersOnly());
    model.setNewLocationName(QStringLiteral("Bare"));
    EXPECT_EQ(model.newLocationSwitchNote(false),
        QStringLiteral("This Mac stays on Automatic. To work on the new Location, switch to "
                       "it in the Location menu."));
    model.createLocation();
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message,
        QStringLiteral("Created 'Bare' with a service for each attached adapter. Choose it "
                       "in the Location menu to switch this Mac to it."));
    EXPECT_EQ(model.dirtyRows().size(), 1);
    EXPECT_FALSE(stored(marksKey + QStringLiteral("Bare")).isValid());
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Automatic"));
    ASSERT_EQ(model.locations().size(), 2);
    // The same row object survives the reload, so its edit is kept.
    EXPECT_EQ(model.vlanRows().first(), row);
}

// A VLAN built in an adapters-only Location lands below every adapter service. No VLAN outranks
// the internet connection.
TEST_F(AppModelLocations, ABuildInANewLocationMadeFromTheAdaptersRanksBelowThem)
{
    model.beginCreatingLocation();
    model.setNewLocationStart(AppModel::LocationStart::adaptersOnly());
    model.setNewLocationName(QStringLiteral("Stage"));
    model.setSwitchToNewLocation(true);
    model.createLocation();
    ASSERT_TRUE(model.result() && model.result()->succeeded);
    ASSERT_TRUE(
        spinUntil([&] { return model.selectedLocation() == QStringLiteral("Stage"); }, 2000));

    model.setTab(AppTab::add);
    model.setSelectedAdapter(QStringLiteral("en5"));
    model.drafts().first()->setTag(QStringLiteral("1010"));
    model.drafts().first()->setName(QStringLiteral("Control"));
    model.preparePlan();
    ASSERT_TRUE(model.pendingPlan());
    model.commitPendingPlan();
    ASSERT_TRUE(model.result() && model.result()->succeeded)
        << model.result()->message.toStdString();
    // The build settles later, so the test polls until a service with tag 1010 appears in the
    // order.
    ASSERT_TRUE(spinUntil(
        [&] {
            const QList<ServiceRecord>& order = model.serviceOrder();
            return std::any_of(order.cbegin(), order.cend(),
                [](const ServiceRecord& service) { return service.vlanTag == 1010; });
        },
        2000));

    EXPECT_EQ(model.serviceOrder().last().vlanTag, 1010);
    EXPECT_TRUE(model.riskyVLANs().isEmpty());
    EXPECT_EQ(model.rankingLine().text,
        QStringLiteral("No VLAN is ranked above your internet connection"));
    EXPECT_FALSE(model.rankingLine().isRisk);
    // The system ranks it so too.
    VLANStore store;
    store.selectLocation(QStringLiteral("Stage"));
    const QList<ServiceRecord> services = store.services();
    ASSERT_EQ(services.size(), 5);
    EXPECT_EQ(services.last().name, QStringLiteral("1010 - Control (DOCK)"));
}

// A failed commit leaves the sheet open with the error text and no result. Preferences stay
// unchanged, the old "Copy" marks are put back, and no list entry is made.
TEST_F(AppModelLocations, AFailedCreateKeepsTheSheetAndTakesItsMarksBack)
{
    platform::UserDefaults defaults = machine.defaults();
    const QVariantList before{QVariantMap{
        {QStringLiteral("id"), QStringLiteral("OLD")}, {QStringLiteral("internet"), true}}};
    defaults.set(marksKey + QStringLiteral("Copy"), before);
    const QByteArray preferences = machine.preferences();
    // Every commit now fails with "no room".
    ASSERT_FALSE(machine.root.setFault(platform::FaultPoint::Commit, QStringLiteral("no room")));
    model.beginCreatingLocation();
    model.setNewLocationName(QStringLiteral("Copy"));
    model.createLocation();
    EXPECT_TRUE(model.creatingLocation());
    ASSERT_TRUE(model.newLocationError());
    EXPECT_TRUE(model.newLocationError()->contains(QStringLiteral("no room")));
    EXPECT_FALSE(model.result());
    EXPECT_EQ(machine.preferences(), preferences);
    EXPECT_EQ(stored(marksKey + QStringLiteral("Copy")), QVariant(before));
    EXPECT_FALSE(stored(listKey + QStringLiteral("Copy")).isValid());
}

// Asking to switch to the Location in use, or to an unknown one, opens no confirmation. A
// cancelled authorization fails and keeps the edit, and a granted one switches and drops it.
TEST_F(AppModelLocations, SwitchesAfterConfirmingAndDropsTheEditsOnlyOnSuccess)
{
    ModelRoot::write([](VLANStore& store) { store.createLocation(QStringLiteral("Stage"), true); });
    model.reload();
    editARow();
    model.askToSwitch(QStringLiteral("Automatic"));
    model.askToSwitch(QStringLiteral("Nowhere"));
    EXPECT_FALSE(model.switchingTo());
    model.askToSwitch(QStringLiteral("Stage"));
    EXPECT_EQ(model.switchDetail(),
        QStringLiteral("Every adapter and VLAN takes the settings it has in that Location, "
                       "straight away. The edits to 1 row here that haven't been saved will "
                       "be lost."));

    ASSERT_FALSE(machine.root.setAuthorizationAnswer(platform::errAuthorizationCanceled));
    model.confirmSwitch();
    EXPECT_FALSE(model.switchingTo());
    EXPECT_FALSE(model.result()->succeeded);
    EXPECT_EQ(model.dirtyRows().size(), 1);

    ASSERT_FALSE(machine.root.setAuthorizationAnswer(0));
    model.askToSwitch(QStringLiteral("Stage"));
    model.confirmSwitch();
    EXPECT_EQ(model.result()->message, QStringLiteral("This Mac is now using 'Stage'."));
    EXPECT_TRUE(model.dirtyRows().isEmpty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Stage"));
    EXPECT_TRUE(stored(marksKey + QStringLiteral("Automatic")).isValid());
}

// The first new name is the current one and is refused. The same name in other letter case is
// allowed. "Stage\n" is trimmed, and the marks move from Automatic's key to Stage's.
TEST_F(AppModelLocations, RenamesTheLocationAndMovesItsMarks)
{
    const QVariant marks = stored(marksKey + QStringLiteral("Automatic"));
    ASSERT_TRUE(marks.isValid());
    model.beginRenamingLocation();
    EXPECT_FALSE(model.canRenameLocation());
    model.setLocationNewName(QStringLiteral("automatic"));
    EXPECT_TRUE(model.canRenameLocation());
    model.setLocationNewName(QStringLiteral("Stage\n"));
    model.commitLocationRename();
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message, QStringLiteral("Renamed 'Automatic' to 'Stage'."));
    EXPECT_FALSE(model.renamingLocation());
    EXPECT_EQ(stored(marksKey + QStringLiteral("Stage")), marks);
    EXPECT_FALSE(stored(marksKey + QStringLiteral("Automatic")).isValid());
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Stage"));
    EXPECT_TRUE(model.internetServiceIDs().contains(vlanService().serviceID));
}

// Renaming to the same name, once trimmed, leaves both keys as they were rather than removing them
// as an old name.
TEST_F(AppModelLocations, RenamingALocationToItsOwnNameKeepsItsMarks)
{
    const QVariant marks = stored(marksKey + QStringLiteral("Automatic"));
    const QVariant list = stored(listKey + QStringLiteral("Automatic"));
    ASSERT_TRUE(marks.isValid());
    model.beginRenamingLocation();
    model.setLocationNewName(QStringLiteral("Automatic "));
    model.commitLocationRename();
    EXPECT_EQ(stored(marksKey + QStringLiteral("Automatic")), marks);
    EXPECT_EQ(stored(listKey + QStringLiteral("Automatic")), list);
}

// "stage" clashes with "Stage" despite the case. A denied authorization keeps the sheet open with
// an error and the marks under Automatic, and editing the name clears the error.
TEST_F(AppModelLocations, AFailedRenameKeepsTheSheetOpenAndTheMarksWhereTheyAre)
{
    ModelRoot::write([](VLANStore& store) { store.createLocation(QStringLiteral("Stage"), true); });
    model.reload();
    model.beginRenamingLocation();
    model.setLocationNewName(QStringLiteral("stage"));
    EXPECT_EQ(
        model.locationRenameIssue(), QStringLiteral("A Location with that name already exists."));
    ASSERT_FALSE(machine.root.setAuthorizationAnswer(platform::errAuthorizationDenied));
    model.setLocationNewName(QStringLiteral("Hall"));
    model.commitLocationRename();
    EXPECT_TRUE(model.renamingLocation());
    EXPECT_TRUE(model.locationRenameError());
    EXPECT_TRUE(stored(marksKey + QStringLiteral("Automatic")).isValid());
    model.setLocationNewName(QStringLiteral("Hall 2"));
    EXPECT_FALSE(model.locationRenameError());
}

// Only a Location not in use can be deleted. deleteDetail counts its services, giving 0 for a name
// that does not exist, and deleting removes both of its keys.
TEST_F(AppModelLocations, DeletesALocationThatIsNotInUseAndForgetsItsMarks)
{
    ModelRoot::write([](VLANStore& store) { store.createLocation(QStringLiteral("Old"), true); });
    machine.defaults().set(marksKey + QStringLiteral("Old"), QVariantList{});
    machine.defaults().set(listKey + QStringLiteral("Old"), QVariantList{});
    model.reload();
    ASSERT_EQ(model.deletableLocations().size(), 1);
    EXPECT_EQ(model.deletableLocations().first().name, QStringLiteral("Old"));
    EXPECT_TRUE(model.deleteDetail(QStringLiteral("Old")).startsWith(QStringLiteral("Its ")));
    EXPECT_EQ(model.deleteDetail(QStringLiteral("None")),
        QStringLiteral("Its 0 services go with it. The VLANs themselves stay on the Mac. "
                       "This can't be undone."));
    model.deleteLocation(QStringLiteral("Old"));
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message, QStringLiteral("Deleted the Location 'Old'."));
    EXPECT_FALSE(stored(marksKey + QStringLiteral("Old")).isValid());
    EXPECT_FALSE(stored(listKey + QStringLiteral("Old")).isValid());
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.locations().size(), 1);
}

// A Location named "Café" with a combining accent, its marks kept under the composed
// spelling: both spellings are one Location, with one set of marks.
TEST_F(AppModelLocations, SpellingsOfOneNameAreOneLocationWithOneSetOfMarks)
{
    // One name in two Unicode spellings: the Location is stored with the combining accent and its
    // keys with the composed letter.
    const QString combining = QStringLiteral("Cafe\u0301");
    const QString composed = QStringLiteral("Caf\u00e9");
    ModelRoot::write([&](VLANStore& store) { store.createLocation(combining, true); });
    machine.defaults().set(marksKey + composed, QVariantList{});
    machine.defaults().set(listKey + composed, QVariantList{});
    model.reload();

    // Asked for by the composed spelling, the switch finds the Location under its stored spelling.
    model.askToSwitch(composed);
    EXPECT_EQ(model.switchingTo(), combining);
    // The pending switch is cleared before the name checks.
    model.setSwitchingTo(std::nullopt);
    const QString taken = QStringLiteral("A Location with that name already exists.");
    model.beginCreatingLocation();
    model.setNewLocationName(composed);
    EXPECT_EQ(model.newLocationIssue(), taken);
    model.beginRenamingLocation();
    model.setLocationNewName(composed);
    EXPECT_EQ(model.locationRenameIssue(), taken);

    ASSERT_EQ(model.deletableLocations().size(), 1);
    // Deleting by the stored spelling still removes the keys kept under the composed one.
    model.deleteLocation(model.deletableLocations().first().name);
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded);
    EXPECT_FALSE(stored(marksKey + composed).isValid());
    EXPECT_FALSE(stored(listKey + composed).isValid());
}

// Renaming an adapter starts from its current label, DOCK, and refuses brackets. It trims the name
// and rewrites the VLAN names with the new label, leaving nothing out of line.
TEST_F(AppModelLocations, RenamesAnAdapterAndBringsItsVLANsInLine)
{
    model.setSelectedAdapter(QStringLiteral("en5"));
    EXPECT_FALSE(model.selectedAdapterNeedsName());
    model.beginRenamingAdapter();
    EXPECT_EQ(model.renamingAdapter(), QStringLiteral("en5"));
    EXPECT_EQ(model.adapterNewName(), QStringLiteral("DOCK"));
    model.setAdapterNewName(QStringLiteral("Box (left)"));
    EXPECT_EQ(model.adapterNameIssue(),
        QStringLiteral("Brackets clash with the adapter suffix in VLAN names."));
    EXPECT_FALSE(model.canRenameAdapter());
    model.setAdapterNewName(QStringLiteral(" Stage Box\n"));
    ASSERT_TRUE(model.canRenameAdapter());
    model.commitAdapterRename();
    EXPECT_FALSE(model.renamingAdapter());
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    EXPECT_EQ(model.result()->message, QStringLiteral("Named en5 “Stage Box”."));
    ASSERT_TRUE(settle());
    // The label is read back from the store, and the VLAN name is compared against whatever label
    // the store now reports.
    const QString label = VLANStore().adapterLabel(QStringLiteral("en5"));
    EXPECT_EQ(
        model.existing().first().name, QStringLiteral("10 - Net (") + label + QStringLiteral(")"));
    EXPECT_NE(label, QStringLiteral("DOCK"));
    EXPECT_TRUE(model.adapterNameSync().isEmpty());
}

// With Apply failing, the rename is stored but not applied, and the sheet shows the error. After
// the fault is cleared and the machine read again, Stage is in use and the marks have moved.
TEST_F(AppModelLocations, ARenameStoredButNotAppliedStillTakesItsMarksAlong)
{
    const QVariant marks = stored(marksKey + QStringLiteral("Automatic"));
    // Applying the configuration now fails with "daemon away", while storing it still works.
    ASSERT_FALSE(machine.root.setFault(platform::FaultPoint::Apply, QStringLiteral("daemon away")));
    model.beginRenamingLocation();
    model.setLocationNewName(QStringLiteral("Stage"));
    model.commitLocationRename();
    ASSERT_TRUE(model.locationRenameError());
    EXPECT_TRUE(model.locationRenameError()->startsWith(
        QStringLiteral("Applying the configuration failed: ")));
    EXPECT_TRUE(model.renamingLocation());
    ASSERT_FALSE(machine.root.setFault(platform::FaultPoint::Apply, std::nullopt));
    model.reload();
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Stage"));
    EXPECT_EQ(stored(marksKey + QStringLiteral("Stage")), marks);
    EXPECT_TRUE(model.internetServiceIDs().contains(vlanService().serviceID));
}

// The sheets disable their buttons, but a queued second Return or another caller reaches
// the model all the same: what the sheet would refuse never reaches the store.
TEST_F(AppModelLocations, RefusesACreateOrRenameTheSheetWouldRefuse)
{
    // Snapshot of the preferences; none of the refused calls below may change them.
    const QByteArray preferences = machine.preferences();
    const struct {
        const char* name;
        bool sheetOpen;
    } creates[] = {{"", true}, {" \n\t", true}, {"automatic", true}, {"Studio", false}};
    for (const auto& create : creates) {
        model.beginCreatingLocation();
        model.setNewLocationName(QString::fromUtf8(create.name));
        model.setCreatingLocation(create.sheetOpen);
        model.createLocation();
        EXPECT_EQ(model.creatingLocation(), create.sheetOpen) << create.name;
        EXPECT_FALSE(model.newLocationError()) << create.name;
    }
    model.setSelectedAdapter(QStringLiteral("en5"));
    // Adapter names refused: brackets, only spaces and a lone closing bracket. The rename sheet
    // stays on en5 each time.
    for (const char* name : {"Box (left)", "  ", "Box)"}) {
        model.beginRenamingAdapter();
        model.setAdapterNewName(QString::fromUtf8(name));
        model.commitAdapterRename();
        EXPECT_EQ(model.renamingAdapter(), QStringLiteral("en5")) << name;
    }
    EXPECT_FALSE(model.result());
    EXPECT_EQ(machine.preferences(), preferences);
}

// After a successful create closes the sheet, a second createLocation finds no open sheet and
// writes nothing.
TEST_F(AppModelLocations, ASecondCreateAfterTheSheetClosedWritesNothing)
{
    model.beginCreatingLocation();
    model.setNewLocationName(QStringLiteral("Studio"));
    model.createLocation();
    ASSERT_TRUE(model.result());
    ASSERT_TRUE(model.result()->succeeded);
    const QByteArray afterFirst = machine.preferences();
    // The result is cleared so that any new result from the second call would show.
    model.setResult(std::nullopt);
    model.createLocation(); // the Location list has not been read again yet
    EXPECT_FALSE(model.result());
    EXPECT_EQ(machine.preferences(), afterFirst);
}
