// The Add VLANs tab driven as a person drives it, on the sample machine in a temporary system
// root: what it shows, the rows' problems and the footer, and building through the plan.

#include "AddTabFixture.h"

#include "VLANKit/ProfileIO.h"
#include "add/AddView.h"
#include "add/AddressPlanField.h"
#include "add/DraftRow.h"
#include "add/ExistingVLANRow.h"
#include "shell/KeyedRowList.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each row of the table gives the counts of buildable rows and of rows with issues, and the
// adapter problem if any, with the status text and problem flag expected. Issues outrank the
// adapter problem; with nothing to build, the getting-started text wins over the problem and is
// not flagged.
TEST(AddViewStatus, CountsRowsWithTheirGrammar)
{
    // Only the start of the adapter problem is given; the status completes it with "to build this
    // VLAN." or "to build these N VLANs.", by count.
    const QString none = QStringLiteral("No VLAN-capable adapter is attached. Plug one in");
    const struct {
        qsizetype buildable;
        qsizetype issues;
        std::optional<QString> problem;
        const char* text;
        bool isProblem;
    } table[] = {
        {1, 1, std::nullopt, "1 row needs attention", true},
        {3, 2, none, "2 rows need attention", true},
        {0, 0, none, "Add a VLAN to get started", false},
        {1, 0, none, "No VLAN-capable adapter is attached. Plug one in to build this VLAN.", true},
        {2, 0, none, "No VLAN-capable adapter is attached. Plug one in to build these 2 VLANs.",
            true},
        {1, 0, std::nullopt, "1 VLAN ready to build on en5, into Automatic", false},
        {2, 0, std::nullopt, "2 VLANs ready to build on en5, into Automatic", false},
    };
    // Adapter and Location are always en5 and Automatic here, so only the ready texts show them.
    for (const auto& row : table) {
        const AddView::Status status = AddView::status(row.buildable, row.issues, row.problem,
            QStringLiteral("en5"), QStringLiteral("Automatic"));
        EXPECT_EQ(status.text, QString::fromUtf8(row.text));
        EXPECT_EQ(status.isProblem, row.isProblem) << row.text;
    }
}

TEST(AddViewStatus, PlanNoteShowsTheExampleOrWhatIsMissing)
{
    AddressPlan plan;
    plan.host = QStringLiteral("5");
    EXPECT_EQ(
        AddView::planNote(plan), (AddView::Status{QStringLiteral("1012 → 192.168.12.5"), false}));
    // A third octet set in the plan replaces the one taken from the tag: 1012 now gives
    // 192.168.7.5.
    plan.octet3 = QStringLiteral("7");
    EXPECT_EQ(AddView::planNote(plan).text, QStringLiteral("1012 → 192.168.7.5"));
    // With no host octet the note says what is missing and is not a problem.
    plan.host = QString();
    EXPECT_EQ(AddView::planNote(plan),
        (AddView::Status{QStringLiteral("Set a host octet to auto-fill Manual rows"), false}));
    // An octet of 300 cannot be part of an address, so the note turns into a problem even with the
    // host set.
    plan.host = QStringLiteral("5");
    plan.octet1 = QStringLiteral("300");
    EXPECT_EQ(AddView::planNote(plan),
        (AddView::Status{QStringLiteral("Address plan isn't valid — check the prefix"), true}));
}

// show(false) skips model.reload(), so the picker holds only its placeholder item and neither
// adapter button shows.
TEST_F(AddTab, BeforeAnyReadShowsOneBlankRowAndNothingToBuild)
{
    show(false);
    ASSERT_EQ(view->adapterPicker()->count(), 1);
    EXPECT_EQ(
        view->adapterPicker()->currentText(), QStringLiteral("No VLAN-capable adapter attached"));
    EXPECT_FALSE(view->nameHintButton()->isVisibleTo(view));
    EXPECT_FALSE(view->renameButton()->isVisibleTo(view));
    DraftRow* only = firstRow();
    ASSERT_NE(only, nullptr);
    // The only row cannot be removed while it is blank.
    EXPECT_FALSE(only->removeButton()->isEnabled());
    EXPECT_FALSE(only->issueLine()->isVisibleTo(only));
    // No existing-VLAN count widget is made when nothing has been read.
    EXPECT_EQ(view->existingCount(), nullptr);
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Add a VLAN to get started"));
    EXPECT_FALSE(view->buildButton()->isEnabled());
}

// The plan's host octet is set first, so switching the row to Manual has a plan to fill the
// address from.
TEST_F(AddTab, TheAddressFollowsThePlanUntilTheUserTypesOverIt)
{
    show();
    typePlanHost(QStringLiteral("5"));
    DraftRow* row = firstRow();
    type(row->tagField(), QStringLiteral("1010"));
    type(row->nameField(), QStringLiteral("Control"));
    EXPECT_EQ(row->nameField()->toolTip(), QStringLiteral("Will be named \"1010 - Control\""));
    // The address field stays disabled while the row is in its default mode.
    EXPECT_FALSE(row->addressField()->isEnabled());

    choose(row->modePicker(), QStringLiteral("Manual"));
    EXPECT_TRUE(row->addressField()->isEnabled());
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("192.168.10.5"));
    EXPECT_EQ(row->maskField()->text(), QStringLiteral("255.255.255.0"));
    EXPECT_TRUE(row->draft()->autoAddress());

    // The address follows the tag.
    type(row->tagField(), QStringLiteral("\b2"));
    // keyIn sends the backspace as a key, so "1010" becomes "101" and then "1012"; the automatic
    // address follows to 192.168.12.5.
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("192.168.12.5"));

    // Typed over, it stays through a change of the tag; cleared, the plan's comes back.
    retype(row->addressField(), QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(row->draft()->autoAddress());
    type(row->tagField(), QStringLiteral("0"));
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("10.0.0.9"));
    retype(row->addressField(), QString());
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("192.168.120.5"));
    EXPECT_TRUE(row->draft()->autoAddress());
}

// Switching away from Manual puts the typed mask, router, DNS and address aside; switching back
// restores them.
TEST_F(AddTab, ManualAndBackKeepsWhatWasPutAside)
{
    show();
    typePlanHost(QStringLiteral("5"));
    DraftRow* row = firstRow();
    type(row->tagField(), QStringLiteral("1010"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    retype(row->maskField(), QStringLiteral("255.255.0.0"));
    type(row->routerField(), QStringLiteral("192.168.10.1"));
    type(row->dnsField(), QStringLiteral("9.9.9.9"));
    retype(row->addressField(), QStringLiteral("10.0.0.9"));

    choose(row->modePicker(), QStringLiteral("DHCP"));
    for (QLineEdit* field :
        {row->addressField(), row->maskField(), row->routerField(), row->dnsField()}) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_FALSE(field->isEnabled());
        // The fields are emptied and disabled, and their placeholder hints are dropped as well.
        EXPECT_TRUE(field->placeholderText().isEmpty()); // no hint while disabled
    }
    // DHCP chosen again is no change: nothing is put aside a second time.
    choose(row->modePicker(), QStringLiteral("DHCP"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    EXPECT_EQ(row->maskField()->text(), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(row->routerField()->text(), QStringLiteral("192.168.10.1"));
    EXPECT_EQ(row->dnsField()->text(), QStringLiteral("9.9.9.9"));
    // The hand-typed address comes back with the rest, still the user's own.
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(row->draft()->autoAddress());
}

// Setting tag and mode on the draft directly, as the model does, must not run the reaction that a
// user's switch to Manual runs.
TEST_F(AddTab, TheModelSettingAFieldRunsNoReaction)
{
    show();
    typePlanHost(QStringLiteral("5"));
    DraftPtr draft = model.drafts().first();
    draft->setTag(QStringLiteral("1010"));
    draft->setMode(IPMode::manual);
    settle();
    // Only the user's switch fills the address and mask.
    EXPECT_TRUE(draft->address().isEmpty());
    EXPECT_TRUE(draft->subnetMask().isEmpty());
    EXPECT_EQ(firstRow()->modePicker()->currentText(), QStringLiteral("Manual"));
    // The view still mirrors the mode, so the address field is enabled though empty.
    EXPECT_TRUE(firstRow()->addressField()->isEnabled());
}

// After the Manual switch the tag is "101"; typing "0" makes it "1010", which must change the
// automatic address once and evaluate the rows' issues once.
TEST_F(AddTab, OneKeystrokeRunsOneReactionAndOneCheckOfTheRows)
{
    show();
    typePlanHost(QStringLiteral("5"));
    DraftRow* row = firstRow();
    type(row->tagField(), QStringLiteral("101"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    QSignalSpy address(row->draft().get(), &Draft::addressChanged);
    // issueEvaluations counts checks of the rows; only the difference across one keystroke is
    // compared.
    const int checks = view->issueEvaluations();
    type(row->tagField(), QStringLiteral("0"));
    EXPECT_EQ(address.count(), 1);
    EXPECT_EQ(view->issueEvaluations(), checks + 1);
}

// Rows one and two share tag 20, and row three's 4095 lies past the top of the range 1 to 4094.
TEST_F(AddTab, DuplicateAndOutOfRangeTagsBlockTheBuild)
{
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    type(firstRow()->tagField(), QStringLiteral("20"));
    click(view->addButton());
    click(view->addButton());
    ASSERT_EQ(model.drafts().size(), 3);
    DraftRow* second = view->draftRow(model.drafts()[1]->id());
    DraftRow* third = view->draftRow(model.drafts()[2]->id());
    retype(second->tagField(), QStringLiteral("20"));
    retype(third->tagField(), QStringLiteral("4095"));

    for (DraftRow* row : {firstRow(), second})
        EXPECT_EQ(issueOf(row), QStringLiteral("Duplicate of another row."));
    EXPECT_EQ(issueOf(third), QStringLiteral("Tag must be between 1 and 4094."));
    // The status counts every row with a problem: two duplicates and one out of range make three.
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("3 rows need attention"));
    EXPECT_FALSE(view->buildButton()->isEnabled());
    QSignalSpy plans(&model, &AppModel::pendingPlanChanged);
    // Return in a field must not build while the button is disabled, so no plan is announced.
    QTest::keyClick(third->tagField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(plans.count(), 0);

    // With the duplicate and the range fixed, all three rows are buildable and the status names
    // the chosen adapter.
    retype(third->tagField(), QStringLiteral("30"));
    retype(second->tagField(), QStringLiteral("25"));
    EXPECT_EQ(issueOf(second), QString());
    EXPECT_EQ(view->statusLabel()->text(),
        QStringLiteral("3 VLANs ready to build on en5, into Automatic"));
    EXPECT_TRUE(view->buildButton()->isEnabled());
}

// Removing the only row replaces it with a new blank draft, under a new id, rather than leaving
// the list empty.
TEST_F(AddTab, TheLastRowRemovedLeavesABlankOne)
{
    show();
    DraftRow* row = firstRow();
    EXPECT_FALSE(row->removeButton()->isEnabled());
    type(row->tagField(), QStringLiteral("7"));
    EXPECT_TRUE(row->removeButton()->isEnabled());
    const QUuid before = model.drafts().first()->id();
    click(row->removeButton());
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_NE(model.drafts().first()->id(), before);
    EXPECT_TRUE(model.drafts().first()->isBlank());
    EXPECT_FALSE(firstRow()->removeButton()->isEnabled());
}

// en5 carries the label DOCK, so the tab offers a rename; en7 is found by its data because its
// text shows no label, and the tab offers to name it.
TEST_F(AddTab, TheAdapterChoiceOffersANameOrARename)
{
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    EXPECT_EQ(model.selectedAdapter(), QStringLiteral("en5"));
    EXPECT_TRUE(view->renameButton()->isVisibleTo(view));
    EXPECT_FALSE(view->nameHintButton()->isVisibleTo(view));
    click(view->renameButton());
    EXPECT_EQ(model.renamingAdapter(), QStringLiteral("en5"));
    // The rename request is cleared so the next button's request can be told apart.
    model.setRenamingAdapter(std::nullopt);

    const QString en7
        = view->adapterPicker()->itemText(view->adapterPicker()->findData(QStringLiteral("en7")));
    choose(view->adapterPicker(), en7);
    EXPECT_TRUE(view->nameHintButton()->isVisibleTo(view));
    EXPECT_EQ(view->nameHintButton()->text(), QStringLiteral("Name this adapter"));
    EXPECT_FALSE(view->renameButton()->isVisibleTo(view));
    click(view->nameHintButton());
    EXPECT_EQ(model.renamingAdapter(), QStringLiteral("en7"));
}

// Typing in the plan field updates the model and the stored defaults, and the note shows the
// example address for tag 1012.
TEST_F(AddTab, ThePlanFieldWritesTheStoredPlan)
{
    show();
    typePlanHost(QStringLiteral("42"));
    EXPECT_EQ(model.addressPlan().host, QStringLiteral("42"));
    platform::UserDefaults stored = machine.defaults();
    EXPECT_EQ(AddressPlan::load(stored).host, QStringLiteral("42"));
    EXPECT_EQ(view->planNoteLabel()->text(), QStringLiteral("1012 → 192.168.12.42"));
    AddressPlanField* field = view->planField();
    // Clearing the first octet leaves the plan invalid, and the note turns into the prefix
    // problem.
    retypeCell(field, AddressPlanField::Field::one, QString());
    EXPECT_FALSE(field->isValid());
    EXPECT_EQ(view->planNoteLabel()->text(),
        QStringLiteral("Address plan isn't valid — check the prefix"));
}

// Two models on the same defaults: without watching, a write by one keeps the other's stored
// fields; with watching, a change reaches the other view with no reload.
TEST_F(AddTab, TwoInstancesKeepEachOthersPlanFieldsAndSeeThemWithoutARefresh)
{
    show();
    // A second instance of the application on the same Mac and the same defaults.
    AppModel otherModel;
    otherModel.reload();
    QWidget otherWindow;
    auto* otherView = new AddView(otherModel, &otherWindow);
    (new QVBoxLayout(&otherWindow))->addWidget(otherView);
    otherWindow.resize(1400, 800);
    otherWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
    using Field = AddressPlanField::Field;
    const auto stored = [&] {
        platform::UserDefaults defaults = machine.defaults();
        return AddressPlan::load(defaults);
    };

    typePlanHost(QStringLiteral("5"));
    // The other still shows the plan it read, without the host.
    ASSERT_EQ(otherModel.addressPlan().host, QString());
    retypeCell(otherView->planField(), Field::two, QStringLiteral("169"));
    // The second instance wrote only octet two, so the host typed by the first survives in the
    // defaults.
    EXPECT_EQ(stored().host, QStringLiteral("5"));
    EXPECT_EQ(stored().octet2, QStringLiteral("169"));
    // After its own write the second model also holds the stored host.
    EXPECT_EQ(otherModel.addressPlan().host, QStringLiteral("5"));

    // Watching must be started on both models before a change is seen across them without a
    // refresh.
    model.startWatching();
    otherModel.startWatching();
    retypeCell(otherView->planField(), Field::one, QStringLiteral("10"));
    // spinUntil waits for the change to arrive, since it comes back through the defaults
    // asynchronously.
    ASSERT_TRUE(spinUntil(
        [&] { return view->planField()->cell(Field::one)->text() == QStringLiteral("10"); }));
    EXPECT_EQ(view->planField()->cell(Field::two)->text(), QStringLiteral("169"));
    EXPECT_EQ(model.addressPlan(), stored());
    EXPECT_EQ(otherModel.addressPlan(), stored());
}

// Two VLANs are added with their services, and a third has its service removed, so it exists on
// the Mac but is not in the Location shown.
TEST_F(AddTab, VLANsOnThisMacAreListedUnderTheRows)
{
    ModelRoot::addVLANs({1010, 1020});
    // One VLAN left without a service in the Location shown.
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(
            1030, QStringLiteral("1030 - Lights"), QStringLiteral("en5"), IPConfig::dhcp(), false);
    });
    ModelRoot::write([](VLANStore& store) {
        for (const VLANRecord& vlan : store.vlans())
            if (vlan.tag == 1030 && vlan.serviceID)
                store.removeService(*vlan.serviceID, vlan.name);
    });
    show();
    ASSERT_NE(view->existingCount(), nullptr);
    EXPECT_EQ(view->existingCount()->text(), QStringLiteral("3"));
    const QList<AppModel::ExistingVLAN> vlans = model.existingVLANs();
    ASSERT_EQ(vlans.size(), 3);
    for (const AppModel::ExistingVLAN& vlan : vlans) {
        ExistingVLANRow* row = view->existingRow(vlan.id);
        ASSERT_NE(row, nullptr) << vlan.tag.toStdString();
        EXPECT_EQ(row->tagCell()->text(), vlan.tag);
        // The note shows only on the row that is missing from the Location; that row's tag is also
        // dimmed below half opacity.
        EXPECT_EQ(row->noteLabel()->isVisibleTo(row), !vlan.inLocation);
        if (!vlan.inLocation) {
            EXPECT_EQ(row->noteLabel()->text(),
                QStringLiteral("Not in Automatic. Add it on the Current tab."));
            EXPECT_LT(row->tagCell()->palette().color(QPalette::WindowText).alphaF(), 0.5);
        } else {
            EXPECT_EQ(row->modeCell()->text(), QStringLiteral("DHCP"));
        }
    }
    // A typed tag that is on this Mac is a problem of its row.
    type(firstRow()->tagField(), QStringLiteral("1020"));
    EXPECT_EQ(issueOf(firstRow()), QStringLiteral("VLAN 1020 already exists on this Mac."));
}

// Three thousand buildable drafts are set before the tab is shown; the list must build fewer than
// a hundred row widgets.
TEST_F(AddTab, AProjectOfThousandsOfRowsBuildsOnlyTheRowsInSight)
{
    QList<DraftPtr> drafts;
    for (int tag = 1; tag <= 3000; ++tag)
        drafts.append(std::make_shared<Draft>(QString::number(tag), QStringLiteral("Net")));
    model.setDrafts(drafts);
    show();
    EXPECT_LT(view->list()->builtCount(), 100);
    EXPECT_EQ(view->statusLabel()->text(),
        QStringLiteral("3000 VLANs ready to build on en0, into Automatic"));
    const int checks = view->issueEvaluations();
    // Typing "0" after tag "1" makes it "10", the tag of another draft, and the whole list is
    // still checked once for that key.
    type(view->draftRow(drafts.first()->id())->tagField(), QStringLiteral("0"));
    EXPECT_EQ(
        issueOf(view->draftRow(drafts.first()->id())), QStringLiteral("Duplicate of another row."));
    EXPECT_EQ(view->issueEvaluations(), checks + 1);
}

// A stored name with an escape sequence, a newline and a right-to-left override is shown with
// those characters escaped.
TEST_F(AddTab, NamesOnThisMacAreShownEscapedOnOneLine)
{
    machine.addVLANNamed(1050, QStringLiteral("1050 - Evil\u001b[2J\nx\u202Ey (DOCK)"));
    show();
    const QList<AppModel::ExistingVLAN> vlans = model.existingVLANs();
    ASSERT_EQ(vlans.size(), 1);
    ExistingVLANRow* row = view->existingRow(vlans.first().id);
    ASSERT_NE(row, nullptr);
    const QString shown = row->nameCell()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1050 - Evil\\x1b[2J\\x0ax\\u{202e}y")))
        << shown.toUtf8().toStdString();
    // Equal heights with the tag cell show that the escaped newline keeps the name on one line.
    EXPECT_EQ(row->nameCell()->height(), row->tagCell()->height()) << "one line";
}

// The project's prefix "999.x7y" must pass the same octet filter as typing would: 999 becomes 255
// and the letters are dropped, leaving 7.
TEST_F(AddTab, APlanFromAProjectGoesThroughTheOctetFilter)
{
    show();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Prefix.json"));
    Profile project;
    project.name = QStringLiteral("Prefix");
    project.addressPrefix = QStringLiteral("999.x7y");
    project.entries = {{10, QStringLiteral("Control"),
        IPConfig{IPMode::manual, QStringLiteral("10.20.10.12"), QStringLiteral("255.255.255.0"),
            std::nullopt, {}},
        true}};
    ProfileIO::write(project, path);
    model.loadProfile(path);
    // The host octet is given through the import step, and confirmImport applies the project's
    // plan to the model and the defaults.
    model.setImportHostOctet(QStringLiteral("40"));
    model.confirmImport();
    settle();
    AddressPlanField* field = view->planField();
    EXPECT_EQ(field->cell(AddressPlanField::Field::one)->text(), QStringLiteral("255"));
    EXPECT_EQ(field->cell(AddressPlanField::Field::two)->text(), QStringLiteral("7"));
    EXPECT_EQ(model.addressPlan().octet1, QStringLiteral("255"));
    EXPECT_EQ(model.addressPlan().octet2, QStringLiteral("7"));
    EXPECT_EQ(model.addressPlan().host, QStringLiteral("40"));
    platform::UserDefaults stored = machine.defaults();
    EXPECT_EQ(AddressPlan::load(stored).octet2, QStringLiteral("7"));
}

// The Location is renamed with a right-to-left override and a newline; the status must show them
// escaped so that the text stays on one line in its own order.
TEST_F(AddTab, TheStatusLineNamesTheLocationOnOneLineInItsOwnOrder)
{
    machine.outsideNames().renameLocation(
        QStringLiteral("Automatic"), QStringLiteral("Show\u202E\nA"));
    show();
    DraftRow* row = firstRow();
    type(row->tagField(), QStringLiteral("1010"));
    type(row->nameField(), QStringLiteral("Control"));
    const QString status = view->statusLabel()->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("1 VLAN ready to build on ")))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(", into Show\\u{202e}\\x0aA")))
        << status.toStdString();
}
