// Building VLANs from build rows: validation, the plan, the write, the outcome and the settle
// reload. A refused build is tested through the plan sheet (add/PlanAndResultSheetTest.cpp).

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "model/ServiceEdit.h"

#include <gtest/gtest.h>

namespace
{

// Appends a row with addRow and fills in its tag and name. It relies on the new draft being last
// in drafts(). setTag overwrites any tag addRow suggested.
DraftPtr row(AppModel& model, const QString& tag, const QString& name)
{
    model.addRow();
    DraftPtr draft = model.drafts().last();
    draft->setTag(tag);
    draft->setName(name);
    return draft;
}

} // namespace

// The model starts with one draft. One more is added, and both are built on en5, so the plan has
// two changes and the result counts two VLANs.
TEST(AppModelBuild, BuildsTwoVLANsAndTheSettleReloadSeesThem)
{
    ModelRoot machine;
    AppModel model;
    // The machine's state is read before the tab and adapter are chosen. The adapter chosen by
    // default after that read is en0.
    model.reload();
    model.setTab(AppTab::add);
    EXPECT_EQ(model.selectedAdapter(), QStringLiteral("en0"));
    // Choosing en5 is why the outcome names en5 and why the stored name later ends in " (DOCK)".
    model.setSelectedAdapter(QStringLiteral("en5"));
    model.drafts().first()->setTag(QStringLiteral("1010"));
    model.drafts().first()->setName(QStringLiteral("Control"));
    row(model, QStringLiteral("1020"), QStringLiteral("Stage"));
    // The streamed text joins every row's issue with '|', so a failed assertion shows what blocked
    // the build.
    ASSERT_TRUE(model.canBuild()) << model.issues().values().join(QLatin1Char('|')).toStdString();

    // preparePlan only stages the work. pendingPlan holds one change per row, and nothing reaches
    // the machine yet, as the empty existing() shows.
    model.preparePlan();
    ASSERT_TRUE(model.pendingPlan());
    EXPECT_EQ(model.pendingPlan()->plan.changes.size(), 2);
    EXPECT_TRUE(model.existing().isEmpty());

    // Committing writes the plan and clears pendingPlan. It sets the result, resets the rows to a
    // single blank draft and moves to the current tab.
    model.commitPendingPlan();
    EXPECT_FALSE(model.pendingPlan());
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded);
    EXPECT_EQ(model.result()->message, QStringLiteral("Built 2 VLANs on en5."));
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_TRUE(model.drafts().first()->isBlank());
    EXPECT_EQ(model.tab(), AppTab::current);
    EXPECT_TRUE(model.existing().isEmpty()); // not until the system has settled

    // The settle reload comes later than the commit. The test polls until existing() holds both
    // VLANs and fails if that takes longer than the 2000 limit.
    ASSERT_TRUE(spinUntil([&] { return model.existing().size() == 2; }, 2000));
    // The stored name is the tag, " - ", the typed name, then the adapter's label in brackets:
    // 1010, Control and DOCK give "1010 - Control (DOCK)".
    EXPECT_EQ(model.existing().first().name, QStringLiteral("1010 - Control (DOCK)"));
    EXPECT_EQ(model.vlanRows().size(), 2);
    EXPECT_EQ(model.existingVLANs().first().tag, QStringLiteral("1010"));
    // inLocation is true because the build also made a service for the VLAN in the Location in
    // use.
    EXPECT_TRUE(model.existingVLANs().first().inLocation);
}

// Every case is written into the same first draft. issues() holds at most one message per draft
// id, and a valid row has no entry.
TEST(AppModelBuild, ValidatesEachRow)
{
    ModelRoot machine;
    // VLAN 100 already exists so that tag 100 meets the "already exists" message.
    ModelRoot::addVLANs({100});
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(200, QStringLiteral("B"), QStringLiteral("en5"), IPConfig::dhcp(), true);
    });
    AppModel model;
    model.reload();
    struct Case {
        QString tag;
        IPMode mode;
        QString address;
        QString mask;
        QString message;
    };
    // Tags run from 1 to 4094, so 0 and 4095 are refused. A manual row with a valid address but an
    // empty mask fails on the mask. An invalid address with a valid mask fails on the address. A
    // DHCP row ignores its address text, so "nonsense" passes.
    const QList<Case> cases = {
        {QStringLiteral("x"), IPMode::dhcp, {}, {}, QStringLiteral("Tag must be a number.")},
        {QStringLiteral("0"), IPMode::dhcp, {}, {},
            QStringLiteral("Tag must be between 1 and 4094.")},
        {QStringLiteral("4095"), IPMode::dhcp, {}, {},
            QStringLiteral("Tag must be between 1 and 4094.")},
        {QStringLiteral("100"), IPMode::dhcp, {}, {},
            QStringLiteral("VLAN 100 already exists on this Mac.")},
        {QStringLiteral("4094"), IPMode::manual, QStringLiteral("10.0.0.5"), {},
            QStringLiteral("Subnet mask isn't valid.")},
        {QStringLiteral("4093"), IPMode::manual, QStringLiteral("10.0.0.256"),
            QStringLiteral("255.255.255.0"),
            QStringLiteral("IP address isn't a valid IPv4 address.")},
        {QStringLiteral("4092"), IPMode::manual, QStringLiteral("10.0.0.5"),
            QStringLiteral("255.255.255.0"), QString()},
        {QStringLiteral("4091"), IPMode::dhcp, QStringLiteral("nonsense"), {}, QString()},
    };
    // Each setter replaces the previous case's value, so a field given as {} is cleared rather
    // than left from the case before.
    for (const Case& c : cases) {
        DraftPtr draft = model.drafts().first();
        draft->setTag(c.tag);
        draft->setMode(c.mode);
        draft->setAddress(c.address);
        draft->setSubnetMask(c.mask);
        // value() gives an empty QString for an id with no entry, so a valid row compares equal to
        // the QString() expected.
        EXPECT_EQ(model.issues().value(draft->id()), c.message) << c.tag.toStdString();
    }
    // Tags compare by value; every row sharing a free tag is a duplicate.
    model.drafts().first()->setMode(IPMode::dhcp);
    // 300, "0300" and "+300" all read as the number 300, so each of the three rows is flagged
    // against the others.
    model.drafts().first()->setTag(QStringLiteral("300"));
    DraftPtr second = row(model, QStringLiteral("0300"), {});
    DraftPtr third = row(model, QStringLiteral("+300"), {});
    for (const DraftPtr& draft : model.drafts())
        EXPECT_EQ(model.issues().value(draft->id()), QStringLiteral("Duplicate of another row."));
    // A single flagged row is enough to make canBuild false.
    EXPECT_FALSE(model.canBuild());
}

// The row's checks run in a fixed order: tag, then name, then address, then DNS servers. Only the
// first failure is reported.
TEST(AppModelBuild, NamesWithControlCharactersAndDNSServersThatAreNoAddressesBlockTheRow)
{
    ModelRoot machine;
    ModelRoot::addVLANs({100});
    AppModel model;
    model.reload();
    // One message is shared by every case of a refused character.
    const QString control = QStringLiteral("Name can't contain control characters.");
    const QString mask = QStringLiteral("255.255.255.0");
    struct Case {
        QString tag;
        QString name;
        IPMode mode;
        QString address;
        QString dns;
        QString message;
    };
    // C0 controls, an escape sequence, tab, newline, the format characters U+202E and U+2066, DEL
    // and the C1 character U+0085 are all refused. Accented letters, an en dash and an emoji pass.
    const QList<Case> cases = {
        {QStringLiteral("10"), QStringLiteral("Ctl\u0001"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("11"), QStringLiteral("A\u001b[2J"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("12"), QStringLiteral("Tab\tinside"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("13"), QStringLiteral("Two\nlines"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("14"), QStringLiteral("\u202Eevil"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("15"), QStringLiteral("iso\u2066x"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("16"), QStringLiteral("del\u007f"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("17"), QStringLiteral("c1\u0085"), IPMode::dhcp, {}, {}, control},
        {QStringLiteral("18"), QStringLiteral("Café – 🎛"), IPMode::dhcp, {}, {}, {}},
        // Spaces and tabs at the ends are trimmed before the name is built.
        {QStringLiteral("19"), QStringLiteral("\tSpaced\t"), IPMode::dhcp, {}, {}, {}},
        // The tag's checks come first.
        {QStringLiteral("x"), QStringLiteral("Ctl\u0001"), IPMode::dhcp, {}, {},
            QStringLiteral("Tag must be a number.")},
        {QStringLiteral("100"), QStringLiteral("Ctl\u0001"), IPMode::dhcp, {}, {},
            QStringLiteral("VLAN 100 already exists on this Mac.")},
        // Then the name, the addresses, and the DNS servers last.
        {QStringLiteral("20"), QStringLiteral("Ctl\u0001"), IPMode::manual,
            QStringLiteral("10.0.0.256"), QStringLiteral("not-an-ip"), control},
        {QStringLiteral("21"), QStringLiteral("Good"), IPMode::manual, QStringLiteral("10.0.0.256"),
            QStringLiteral("not-an-ip"), QStringLiteral("IP address isn't a valid IPv4 address.")},
        {QStringLiteral("22"), QStringLiteral("Good"), IPMode::manual, QStringLiteral("10.0.0.5"),
            QStringLiteral("1.1.1.1, not-an-ip"),
            QStringLiteral("DNS server \u201Cnot-an-ip\u201D isn't a valid address.")},
        {QStringLiteral("23"), QStringLiteral("Good"), IPMode::manual, QStringLiteral("10.0.0.5"),
            QStringLiteral("1.1.1.1 fe80::1%en0"), {}},
        // A tab does not separate the servers of a build row: the piece is tested whole.
        {QStringLiteral("24"), QStringLiteral("Good"), IPMode::manual, QStringLiteral("10.0.0.5"),
            QStringLiteral("1.1.1.1\t8.8.8.8"),
            // Quoted where the message is made: the tab is written out as its escape.
            QStringLiteral("DNS server \u201C1.1.1.1\\x098.8.8.8\u201D isn't a valid address.")},
        // A DHCP row writes no DNS servers, so none are tested.
        {QStringLiteral("25"), QStringLiteral("Good"), IPMode::dhcp, {},
            QStringLiteral("not-an-ip"), {}},
    };
    for (const Case& c : cases) {
        DraftPtr draft = model.drafts().first();
        draft->setTag(c.tag);
        draft->setName(c.name);
        draft->setMode(c.mode);
        draft->setAddress(c.address);
        draft->setSubnetMask(mask);
        draft->setDns(c.dns);
        EXPECT_EQ(model.issues().value(draft->id()), c.message) << c.tag.toStdString();
        // With one row, canBuild is true exactly when that row has no message.
        EXPECT_EQ(model.canBuild(), c.message.isEmpty()) << c.tag.toStdString();
    }
    // A row whose name is refused still takes part in the duplicate test.
    model.drafts().first()->setName(QStringLiteral("Ctl\u0001"));
    model.drafts().first()->setTag(QStringLiteral("300"));
    // The second row also takes tag 300, so both rows share it.
    DraftPtr second = row(model, QStringLiteral("300"), {});
    for (const DraftPtr& draft : model.drafts())
        EXPECT_EQ(model.issues().value(draft->id()), QStringLiteral("Duplicate of another row."));
}

// The 255-character limit applies to the full stored name. With tag 20 and the DOCK label, 5 + 243
// + 7 = 255 passes, and 244 typed characters give 256 and fail.
TEST(AppModelBuild, ANameLongerThanANameCanBeBlocksTheRow)
{
    ModelRoot machine;
    AppModel model;
    model.reload();
    const QString tooLong = QStringLiteral("Name can't be longer than 255 characters.");
    const QString emoji = QStringLiteral("🎛");
    // Tag 20 makes "20 - " of five characters before the name typed, and the dock's label
    // " (DOCK)" seven after it, as the name is stored.
    model.setSelectedAdapter(QStringLiteral("en5"));
    // Each case gives the name to type and the message expected, with an empty message meaning the
    // row is valid.
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QString(243, u'n'), {}},
        {QString(244, u'n'), tooLong},
        // Characters, not UTF-16 units: 243 dials are 486 units and one character each.
        {emoji.repeated(243), {}},
        {emoji.repeated(244), tooLong},
        // A name written in full with its tag is not prefixed again, nor its label added twice.
        {QStringLiteral("20 - ") + QString(243, u'n'), {}},
        {QStringLiteral("20 - ") + QString(243, u'n') + QStringLiteral(" (DOCK)"), {}},
        {QString(10 * 1024 * 1024, u'n'), tooLong},
        // A control character is the first thing said.
        {QString(300, u'n') + QChar(1), QStringLiteral("Name can't contain control characters.")},
    };
    // One draft with tag 20 serves every case, so only its name changes between them.
    DraftPtr draft = model.drafts().first();
    draft->setTag(QStringLiteral("20"));
    for (const auto& c : cases) {
        draft->setName(c.name);
        // The name's size is streamed to tell the cases apart, since the names themselves are
        // long.
        EXPECT_EQ(model.issues().value(draft->id()), c.message) << c.name.size();
        EXPECT_EQ(model.canBuild(), c.message.isEmpty()) << c.name.size();
    }
}

// Rows are checked against the VLANs of the latest read. Adding or removing a VLAN changes a row's
// issue only once the model reloads.
TEST(AppModelBuild, RowsMeetTheVLANsOfTheLatestRead)
{
    ModelRoot machine;
    AppModel model;
    model.reload();
    DraftPtr draft = model.drafts().first();
    draft->setTag(QStringLiteral("150"));
    // No VLAN 150 exists yet, so the row has no issue.
    EXPECT_TRUE(model.issues().isEmpty());

    ModelRoot::addVLANs({150, 151});
    // Only after this read does the row meet the new VLAN 150.
    model.reload();
    EXPECT_EQ(
        model.issues().value(draft->id()), QStringLiteral("VLAN 150 already exists on this Mac."));
    // existingVLAN returns the record for a tag that exists and nullptr for one that does not,
    // such as 152.
    EXPECT_EQ(model.existingVLAN(151)->tag, 151);
    EXPECT_EQ(model.existingVLAN(152), nullptr);

    // VLAN 150 is removed and the machine read again. The clash goes away and so does the record.
    ModelRoot::write([](VLANStore& store) { store.removeVLAN(150, QStringLiteral("vlan0")); });
    model.reload();
    EXPECT_TRUE(model.issues().isEmpty());
    EXPECT_EQ(model.existingVLAN(150), nullptr);
}

// With only a blank row, the suggestion 1021 is one above the highest existing tag, 1020. Once the
// last row holds 105 the suggestion is 106, following the last row rather than 1020.
TEST(AppModelBuild, SuggestsTheNextFreeTagAndNeverLeavesTheRowsEmpty)
{
    ModelRoot machine;
    ModelRoot::addVLANs({1010, 1020});
    AppModel model;
    model.reload();
    model.addRow();
    EXPECT_EQ(model.drafts().last()->tag(), QStringLiteral("1021"));
    model.drafts().first()->setTag(QStringLiteral("110"));
    model.drafts().last()->setTag(QStringLiteral("105"));
    model.addRow();
    EXPECT_EQ(model.drafts().last()->tag(), QStringLiteral("106"));
    model.drafts().last()->setTag(QStringLiteral("4094"));
    model.addRow();
    // Nothing lies above 4094 in the tag range, so the new row gets no tag at all.
    EXPECT_EQ(model.drafts().last()->tag(), QString());

    // The first draft's id is kept to show that removing the last row swaps in a different draft.
    const QUuid first = model.drafts().first()->id();
    while (model.drafts().size() > 1)
        model.removeRow(model.drafts().last().get());
    // Removing the only row leaves a fresh blank draft with a new id in its place. drafts() is
    // never empty.
    model.removeRow(model.drafts().first().get());
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_NE(model.drafts().first()->id(), first);
    EXPECT_TRUE(model.drafts().first()->isBlank());
}

TEST(AppModelBuild, AnUnpluggedAdapterStaysChosenAndMarked)
{
    ModelRoot machine;
    AppModel model;
    model.reload();
    model.setSelectedAdapter(QStringLiteral("en5"));
    model.drafts().first()->setTag(QStringLiteral("30"));
    ASSERT_FALSE(machine.root.setAttached(QStringLiteral("en5"), false));
    // After the read, en5 stays selected even though it is detached. It blocks the build, and
    // buildAdapterProblem says why.
    model.reload();
    EXPECT_EQ(model.selectedAdapter(), QStringLiteral("en5"));
    EXPECT_FALSE(model.canBuild());
    EXPECT_EQ(model.buildAdapterProblem(),
        QStringLiteral(
            "en5 isn't attached. Plug it in, or choose another adapter under Build on,"));

    // Once the interface is gone altogether, en5 is still offered as the last choice, marked as
    // absent.
    ASSERT_FALSE(machine.root.removeInterface(QStringLiteral("en5")));
    model.reload();
    ASSERT_FALSE(model.buildAdapterChoices().isEmpty());
    EXPECT_EQ(model.buildAdapterChoices().last().label, QStringLiteral("en5 — DOCK (absent)"));
}

// An unchanged plan writes nothing. A changed host reaches the manual row and is saved to the
// standard defaults.
TEST(AppModelBuild, ANewAddressPlanIsSavedAndReachesTheRowsOnlyWhenItChanges)
{
    ModelRoot machine;
    AppModel model;
    DraftPtr draft = model.drafts().first();
    draft->setTag(QStringLiteral("1010"));
    draft->setMode(IPMode::manual);
    // The draft is handed the model's plan after switching to manual, so it takes an address from
    // that plan.
    draft->modeChanged(model.addressPlan());
    AddressPlan plan = model.addressPlan();
    // Setting the same plan again is no change, so no defaults file is created.
    model.setAddressPlan(plan);
    EXPECT_FALSE(QFile::exists(machine.temp.defaultsPath()));
    plan.host = QStringLiteral("12");
    model.setAddressPlan(plan);
    // The new host 12 replaces the last part of the row's address.
    EXPECT_EQ(draft->address(), QStringLiteral("192.168.10.12"));
    EXPECT_EQ(AddressPlan::load(platform::UserDefaults::standard()), plan);
}

// An adapter needs a name when it has no service name or shares its display name, or when its name
// is over 18 characters. Eighteen e-plus-accent pairs count as 18 even though they are 36 UTF-16
// units.
TEST(AppModelBuildAdapter, TellsWhenTheChosenAdapterNeedsAName)
{
    ModelRoot machine;
    AppModel model;
    struct Case {
        std::optional<QString> serviceName;
        bool needsName;
        QString hint;
        QString newName; // what the rename sheet starts with
    };
    const QList<Case> cases = {
        {std::nullopt, true, QStringLiteral("Name this adapter"), QString()},
        {QStringLiteral("USB LAN"), true, QStringLiteral("Name this adapter"), QString()},
        {QStringLiteral("Dock"), false, QStringLiteral("Shorten this name"),
            QStringLiteral("Dock")},
        {QString(18, QLatin1Char('x')), false, QStringLiteral("Shorten this name"),
            QString(18, QLatin1Char('x'))},
        {QString(19, QLatin1Char('x')), true, QStringLiteral("Shorten this name"),
            QString(19, QLatin1Char('x'))},
        {QStringLiteral("e\u0301").repeated(18), false, QStringLiteral("Shorten this name"),
            QStringLiteral("e\u0301").repeated(18)},
    };
    // en7 is chosen first. Each case then replaces the adapter list with one en7 record without
    // reading the machine.
    model.setSelectedAdapter(QStringLiteral("en7"));
    for (const Case& c : cases) {
        AdapterRecord adapter;
        adapter.bsdName = QStringLiteral("en7");
        adapter.displayName = QStringLiteral("USB LAN");
        adapter.serviceName = c.serviceName;
        adapter.present = true;
        model.setAdapters({adapter});
        EXPECT_EQ(model.selectedAdapterNeedsName(), c.needsName)
            << c.serviceName.value_or("-").toStdString();
        EXPECT_EQ(model.selectedAdapterNameHint(), c.hint);
        // Starting a rename seeds adapterNewName with the service name, or with nothing when the
        // adapter has no own name.
        model.beginRenamingAdapter();
        EXPECT_EQ(model.adapterNewName(), c.newName);
    }
    // en9 is not in the adapter list, so it needs no name and gets no hint.
    model.setSelectedAdapter(QStringLiteral("en9"));
    EXPECT_FALSE(model.selectedAdapterNeedsName());
    EXPECT_EQ(model.selectedAdapterNameHint(), QString());
}

// Four VLANs on en5 cover the four modes. The last argument sets isOn, and VLAN 20 is created off.
TEST(AppModelBuildAdapter, ListsTheVLANsOnTheMacReadyForTheAddTab)
{
    ModelRoot machine;
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(10, QStringLiteral("Held"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        store.createVLAN(20, QStringLiteral("Fixed"), QStringLiteral("en5"),
            IPConfig{IPMode::manual, QStringLiteral("10.0.20.5"), QStringLiteral("255.255.255.0"),
                QStringLiteral("10.0.20.1"),
                {QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")}},
            false);
        store.createVLAN(30, QStringLiteral("Local"), QStringLiteral("en5"),
            IPConfig{IPMode::linkLocal, std::nullopt, std::nullopt, std::nullopt, {}}, true);
        store.createVLAN(40, QStringLiteral("Quiet"), QStringLiteral("en5"),
            IPConfig{IPMode::off, std::nullopt, std::nullopt, std::nullopt, {}}, true);
    });
    AppModel model;
    model.reload();
    const QList<AppModel::ExistingVLAN> list = model.existingVLANs();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].tag, QStringLiteral("10"));
    EXPECT_EQ(list[0].mode, QStringLiteral("DHCP"));
    EXPECT_TRUE(list[0].isOn);
    EXPECT_FALSE(list[0].isManual);
    // A DHCP row shows whatever address its live state holds, or nothing. Comparing with holds()
    // keeps the test independent of whether an address was taken.
    const std::optional<LiveState::Address> held = model.vlanRows()[0]->holds();
    EXPECT_EQ(list[0].address, held ? held->address : QString());
    EXPECT_EQ(list[1].mode, QStringLiteral("Manual"));
    EXPECT_FALSE(list[1].isOn);
    EXPECT_TRUE(list[1].inLocation);
    EXPECT_EQ(list[1].address, QStringLiteral("10.0.20.5"));
    EXPECT_EQ(list[1].router, QStringLiteral("10.0.20.1"));
    // The DNS servers are joined with ", " for display.
    EXPECT_EQ(list[1].dns, QStringLiteral("1.1.1.1, 8.8.8.8"));
    // Each mode in the words the list shows.
    EXPECT_EQ(list[2].mode, QStringLiteral("Link-local"));
    EXPECT_EQ(list[3].mode, QStringLiteral("Off"));
}
