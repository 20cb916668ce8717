// The new Location sheet and the adapter name sheet driven as a person does: a Location made
// as a copy or from the adapters, switched to or not, found in the emulated system; names
// refused; the sheet's steady height; an adapter named, previewed and carried into its VLANs'
// names; and failures that leave the system as it was.

#include "SheetWindow.h"

#include "VLANKit/TextRules.h"
#include "add/NewLocationSheet.h"
#include "add/RenameAdapterSheet.h"
#include "add/ResultSheet.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/LineList.h"
#include "shell/LocationConfirmation.h"
#include "shell/LocationRow.h"
#include "shell/RenameLocationSheet.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

// The names of the Locations in preferences.json, and the current one's.
struct Sets {
    QStringList names;
    QString current;
};

// Parses the JSON and collects every Location's "Name" in file order, keeping duplicates so
// callers can count them. The current name is the one whose "SetID" equals the root's
// "CurrentSet". If none matches, it stays empty; if several match, the last wins. Input that is
// not a JSON object gives an empty root and so an empty result.
Sets setsOf(const QByteArray& preferences)
{
    const QJsonObject root = QJsonDocument::fromJson(preferences).object();
    Sets sets;
    const QString currentID = root.value(QStringLiteral("CurrentSet")).toString();
    // A missing "Sets" key gives an empty array, so the loop runs zero times rather than failing.
    for (const QJsonValue& set : root.value(QStringLiteral("Sets")).toArray()) {
        const QJsonObject object = set.toObject();
        const QString name = object.value(QStringLiteral("Name")).toString();
        sets.names.append(name);
        if (object.value(QStringLiteral("SetID")).toString() == currentID)
            sets.current = name;
    }
    return sets;
}

// A fixture that gives each test a fresh SheetWindow, with its own emulated system and model, so
// no Location made in one test is seen by the next.
class NewLocation : public ::testing::Test
{
protected:
    // Starts creation on the model first and only then looks up the sheet, because the window
    // shows the sheet in response to the model. Callers assert the returned pointer before using
    // it.
    NewLocationSheet* open()
    {
        w.model.beginCreatingLocation();
        return w.content<NewLocationSheet>(SheetSlot::newLocation);
    }

    SheetWindow w;
};

} // namespace

TEST_F(NewLocation, MakesACopyAndSwitchesToIt)
{
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    // The sheet's width is pinned, so a layout change that widens it shows up here.
    EXPECT_EQ(sheet->width(), 480);
    EXPECT_EQ(sheet->startPicker()->currentText(), QStringLiteral("A copy of Automatic"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    // With an empty name the create button is off, and Return must not create either; the model
    // still being in creation mode proves it.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(w.model.creatingLocation()) << "Return with no name does nothing";
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Studio"));
    // Each keystroke goes straight to the model, so the name there matches the field without any
    // commit step.
    EXPECT_EQ(w.model.newLocationName(), QStringLiteral("Studio"));
    SheetWindow::click(sheet->switchToggle());
    EXPECT_TRUE(w.model.switchToNewLocation());
    // The note below the toggle follows the toggle's state, so clicking it must change this
    // sentence at once.
    EXPECT_EQ(sheet->switchNote()->text(),
        QStringLiteral("This Mac switches to it as soon as it is made."));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // The first Return creates the Location and closes the sheet, so this second keypress must not
    // make a second Location; the count of one below checks it.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return); // the sheet has closed: nothing more

    EXPECT_FALSE(w.model.creatingLocation());
    EXPECT_FALSE(w.sheet(SheetSlot::newLocation));
    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headerLabel()->text(), QStringLiteral("Done"));
    // Checked against the emulated system's stored preferences rather than the model, so the test
    // sees what was actually written.
    const Sets sets = setsOf(w.machine.preferences());
    EXPECT_EQ(sets.names.count(QStringLiteral("Studio")), 1);
    EXPECT_EQ(sets.current, QStringLiteral("Studio"));
}

namespace
{

// The lines the result sheet shows, once it is open.
QStringList resultLines(const SheetWindow& w)
{
    QStringList texts;
    if (ResultSheet* result = w.content<ResultSheet>(SheetSlot::result))
        for (const LineList::Line& line : result->messageList()->lines())
            texts.append(line.text);
    return texts;
}

} // namespace

// Each case renames the stock Location to an awkward name before the window loads it. The test
// then copies it and deletes it, checking both result sentences quote the name in its escaped,
// one-line form.
TEST(NewLocationResult, ACopyAndADeleteOfAnOutsideNameAreReportedAsWholeSentences)
{
    // The Location copied, then deleted, as another tool may leave it: a line break, an
    // override and a backslash; or a megabyte long.
    const struct {
        const char* what;
        QString start;
        QString shownStart;
    } cases[] = {
        {"hostile", QStringLiteral("Show\u202E\n\\Shows"),
            QStringLiteral("Show\\u{202e}\\x0a\\\\Shows")},
        {"a megabyte", QString(1024 * 1024, u'x'),
            QString(TextRules::kMostQuotedInSentence - 1, u'x') + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SheetWindow w;
        // The rename is written into the emulated preferences file directly, as another tool
        // would, and the reload makes the model pick it up.
        testsupport::OutsideNames(w.machine.temp.file(QStringLiteral("preferences.json")))
            .renameLocation(QStringLiteral("Automatic"), c.start);
        w.model.reload();
        w.model.beginCreatingLocation();
        auto* sheet = w.content<NewLocationSheet>(SheetSlot::newLocation);
        ASSERT_TRUE(sheet);
        QTest::keyClicks(sheet->nameField(), QStringLiteral("Studio"));
        // Switching is turned on so the sentence ends with "now using it". The old Location is
        // then no longer current and may be deleted.
        SheetWindow::click(sheet->switchToggle());
        SheetWindow::click(sheet->createButton());
        EXPECT_EQ(resultLines(w),
            QStringList(QStringLiteral("Created 'Studio' as a copy of '") + c.shownStart
                + QStringLiteral("'. This Mac is now using it.")));
        ASSERT_TRUE(w.content<ResultSheet>(SheetSlot::result));
        // Dismissing the result frees the result slot, so the delete's own result sheet can open
        // later.
        SheetWindow::click(w.content<ResultSheet>(SheetSlot::result)->okButton());

        w.model.reload(); // as the window does once the system has settled
        LocationRow* row = w.view->locationRow();
        QAction* doomed = nullptr;
        // The menu entries carry the raw stored name as data, not the escaped display text, so the
        // match is made against the unescaped name. If several entries match, the last one found
        // is used.
        for (QAction* action : row->deleteMenu()->actions())
            if (action->data().toString() == c.start)
                doomed = action;
        ASSERT_TRUE(doomed);
        // Triggering the entry opens a confirmation popover rather than deleting at once; only the
        // confirm button below removes the Location.
        doomed->trigger();
        ASSERT_TRUE(row->deletePopover());
        auto* confirm = qobject_cast<LocationConfirmation*>(row->deletePopover()->content());
        ASSERT_TRUE(confirm);
        SheetWindow::click(confirm->confirmButton());
        EXPECT_EQ(resultLines(w),
            QStringList(
                QStringLiteral("Deleted the Location '") + c.shownStart + QStringLiteral("'.")));
        const Sets sets = setsOf(w.machine.preferences());
        // The copy made current earlier is still current, and the awkward name is gone from the
        // stored list.
        EXPECT_EQ(sets.current, QStringLiteral("Studio"));
        EXPECT_FALSE(sets.names.contains(c.start));
    }
}

TEST_F(NewLocation, MakesOneFromTheAdaptersOnlyAndStays)
{
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    sheet->startPicker()->setFocus();
    // End moves the picker to its last entry, which is expected to be the adapters-only start; the
    // model's start follows the picker.
    QTest::keyClick(sheet->startPicker(), Qt::Key_End);
    EXPECT_EQ(w.model.newLocationStart(), AppModel::LocationStart::adaptersOnly());
    EXPECT_TRUE(sheet->startDetail()->text().startsWith(
        QStringLiteral("A service for each attached adapter")));
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Bare"));
    SheetWindow::click(sheet->createButton());
    const Sets sets = setsOf(w.machine.preferences());
    EXPECT_EQ(sets.names.count(QStringLiteral("Bare")), 1);
    // Switching was left off, so the stored current Location must still be the old one.
    EXPECT_EQ(sets.current, QStringLiteral("Automatic"));
    ASSERT_TRUE(w.model.result());
    EXPECT_EQ(w.model.result()->message,
        QStringLiteral("Created 'Bare' with a service for each attached adapter. Choose it in "
                       "the Location menu to switch this Mac to it."));
}

TEST_F(NewLocation, KeepsItsHeightAndRefusesATakenName)
{
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    // The height is taken with no message showing. Every later step compares against it, so
    // showing the error line must not resize the sheet.
    const int height = w.height(SheetSlot::newLocation);
    const QByteArray before = w.machine.preferences();
    // Case is ignored when names are compared: "AUTOMATIC" clashes with the existing "Automatic".
    QTest::keyClicks(sheet->nameField(), QStringLiteral("AUTOMATIC"));
    EXPECT_TRUE(sheet->messageLine()->isShowing());
    EXPECT_EQ(
        sheet->messageLine()->text(), QStringLiteral("A Location with that name already exists."));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(w.model.creatingLocation());
    EXPECT_EQ(w.height(SheetSlot::newLocation), height) << "the message line kept its room";
    sheet->startPicker()->setFocus();
    // Going to both ends of the picker changes the detail text; the sheet must keep its height
    // through each change.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(sheet->startPicker(), key);
        EXPECT_EQ(w.height(SheetSlot::newLocation), height);
    }
    SheetWindow::click(sheet->switchToggle());
    EXPECT_EQ(w.height(SheetSlot::newLocation), height);
    // Nothing typed, picked or toggled so far writes preferences; only a create does.
    EXPECT_EQ(w.machine.preferences(), before);
    // Escape cancels creation and also writes nothing.
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(w.model.creatingLocation());
    EXPECT_EQ(w.machine.preferences(), before);
}

TEST_F(NewLocation, AFailedCreateShowsTheErrorAndStaysOpen)
{
    // The emulated system's tool is told to refuse authorization before the sheet opens. The zero
    // exit is required so a failed setup stops the test instead of passing it for the wrong
    // reason.
    ASSERT_EQ(w.machine.tool({QStringLiteral("auth"), QStringLiteral("deny")}), 0);
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    const QByteArray before = w.machine.preferences();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Studio"));
    SheetWindow::click(sheet->createButton());
    EXPECT_TRUE(w.model.creatingLocation());
    EXPECT_TRUE(sheet->messageLine()->isShowing());
    // The sheet shows the model's own error text, so the two cannot disagree.
    EXPECT_EQ(sheet->messageLine()->text(), *w.model.newLocationError());
    // After a failure the button stays on, so the user can try again without retyping.
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    EXPECT_EQ(w.machine.preferences(), before);
    // Typing clears the error.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("s"));
    EXPECT_FALSE(sheet->messageLine()->isShowing());
}

TEST(LocationSheetAfterAFailedApply, KeepsSayingWhatHappenedAndNeverCountsTheLocationItStored)
{
    // Runs the same failed-apply story through both the rename sheet and the new Location sheet.
    // It keeps pointers to the three widgets the sheets share in kind: the name field, the confirm
    // button and the problem line.
    for (const SheetSlot slot : {SheetSlot::renameLocation, SheetSlot::newLocation}) {
        SCOPED_TRACE(slot == SheetSlot::renameLocation ? "Rename" : "New Location");
        SheetWindow w;
        // The fault makes the apply step fail after the Location has already been stored, which is
        // the state this test is about.
        ASSERT_EQ(w.machine.tool({QStringLiteral("fault"), QStringLiteral("apply"),
                      QStringLiteral("configd is not answering")}),
            0);
        QLineEdit* field = nullptr;
        QPushButton* confirm = nullptr;
        IssueLine* line = nullptr;
        if (slot == SheetSlot::renameLocation) {
            w.model.beginRenamingLocation();
            auto* sheet = w.content<RenameLocationSheet>(slot);
            ASSERT_TRUE(sheet);
            field = sheet->field();
            confirm = sheet->renameButton();
            line = sheet->issueLine();
        } else {
            w.model.beginCreatingLocation();
            auto* sheet = w.content<NewLocationSheet>(slot);
            ASSERT_TRUE(sheet);
            field = sheet->nameField();
            confirm = sheet->createButton();
            line = sheet->messageLine();
        }
        field->setFocus();
        // Select-all first, so the typed name replaces whatever the field was prefilled with (the
        // rename sheet offers the current name).
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Venue"));
        SheetWindow::click(confirm);

        ASSERT_TRUE(w.sheet(slot)) << "a failure leaves the sheet open";
        ASSERT_TRUE(line->isShowing());
        const QString failure = line->text();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Applying the configuration failed: ")))
            << failure.toStdString();
        // The Location is in the stored preferences even though the apply failed; this snapshot is
        // what later steps must leave unchanged.
        const QByteArray stored = w.machine.preferences();
        EXPECT_TRUE(setsOf(stored).names.contains(QStringLiteral("Venue")));

        // The reload the watcher brings finds the Location the sheet stored.
        w.model.reload();
        ASSERT_TRUE(w.sheet(slot));
        EXPECT_TRUE(line->isShowing());
        EXPECT_EQ(line->text(), failure);
        // The button turns off because the name now exists, which blocks a second store of the
        // same Location.
        EXPECT_FALSE(confirm->isEnabled()) << "it is stored already";
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(w.sheet(slot));
        EXPECT_EQ(w.machine.preferences(), stored) << "nothing is stored twice";
        // A count of exactly one shows the failed attempt stored the Location once and the retry
        // stored nothing.
        EXPECT_EQ(setsOf(stored).names.count(QStringLiteral("Venue")), 1);
    }
}

namespace
{

class AdapterName : public ::testing::Test
{
protected:
    // VLAN tags 10 and 20 are added on en7 before the reload so the model already knows them. The
    // sample label and the VLAN renames below depend on them.
    void SetUp() override
    {
        ModelRoot::addVLANs({10, 20}, QStringLiteral("en7"));
        w.model.reload();
    }

    // Selects the adapter by its BSD name first, because the rename starts on the selected
    // adapter.
    RenameAdapterSheet* open(const QString& bsd)
    {
        w.model.setSelectedAdapter(bsd);
        w.model.beginRenamingAdapter();
        return w.content<RenameAdapterSheet>(SheetSlot::renameAdapter);
    }

    SheetWindow w;
};

} // namespace

TEST_F(AdapterName, NamesTheAdapterAndItsVLANsFollow)
{
    RenameAdapterSheet* sheet = open(QStringLiteral("en7"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 520);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Name this adapter"));
    EXPECT_EQ(sheet->identityLabel()->text(), QStringLiteral("en7 — USB 10/100/1000 LAN"));
    // The preview shows how a VLAN name would read with the adapter's current label; before any
    // name is typed, that label is the BSD name.
    EXPECT_EQ(sheet->sampleLabel()->text(), QStringLiteral("1010 - Control (en7)"));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());

    const int height = w.height(SheetSlot::renameAdapter);
    // Leading spaces and an opening bracket: the bracket is refused, since VLAN names wrap the
    // label in brackets.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  Stage (left"));
    EXPECT_FALSE(sheet->issueLine()->isHidden());
    EXPECT_EQ(sheet->issueLine()->text(),
        QStringLiteral("Brackets clash with the adapter suffix in VLAN names."));
    // Unlike the Location sheet, this sheet grows while its problem line shows, and shrinks back
    // once the line hides.
    EXPECT_GT(w.height(SheetSlot::renameAdapter), height);
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_EQ(w.model.renamingAdapter(), QStringLiteral("en7")) << "refused: still open";
    // Five backspaces remove "(left", leaving "  Stage ", and the next keystrokes give "  Stage
    // left dongle ".
    for (int i = 0; i < 5; ++i) // "(left"
        QTest::keyClick(sheet->nameField(), Qt::Key_Backspace);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("left dongle "));
    EXPECT_TRUE(sheet->issueLine()->isHidden());
    EXPECT_EQ(w.height(SheetSlot::renameAdapter), height);
    // The label taken into VLAN names is "Stage", the first word of the trimmed name, not the
    // whole name.
    EXPECT_EQ(sheet->sampleLabel()->text(), QStringLiteral("1010 - Control (Stage)"));

    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // The sheet is already closed by the Return above, so this keypress must have no effect.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(w.model.renamingAdapter());
    ASSERT_TRUE(w.model.result());
    EXPECT_TRUE(w.model.result()->succeeded) << w.model.result()->message.toStdString();
    const QByteArray preferences = w.machine.preferences();
    // The stored adapter name is trimmed of its leading and trailing spaces.
    EXPECT_TRUE(preferences.contains("Stage left dongle"));
    EXPECT_TRUE(preferences.contains("10 - Net (Stage)"));
    EXPECT_TRUE(preferences.contains("20 - Net (Stage)"));
}

TEST_F(AdapterName, ANamedAdapterIsRenamedAndAFailureChangesNothing)
{
    // en5 already carries a name, so the sheet says "Rename" and prefills the field with it.
    RenameAdapterSheet* sheet = open(QStringLiteral("en5"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Rename this adapter"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("DOCK"));
    EXPECT_EQ(sheet->sampleLabel()->text(), QStringLiteral("1010 - Control (DOCK)"));
    const QByteArray before = w.machine.preferences();
    // When there is no defaults path, the expected contents are empty. Otherwise the file's bytes
    // are taken before the failed commit, so it can be compared afterward.
    const QByteArray defaults = w.machine.temp.defaultsPath().isEmpty() ? QByteArray() : [&] {
        QFile file(w.machine.temp.defaultsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The fault makes the commit fail, so the rename must change neither the preferences nor the
    // defaults file.
    ASSERT_EQ(w.machine.tool(
                  {QStringLiteral("fault"), QStringLiteral("commit"), QStringLiteral("disk full")}),
        0);
    QTest::keyClick(sheet->nameField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Box"));
    SheetWindow::click(sheet->renameButton());
    ASSERT_TRUE(w.model.result());
    // A failed rename still closes into a result, with succeeded false, rather than leaving the
    // sheet open.
    EXPECT_FALSE(w.model.result()->succeeded);
    EXPECT_EQ(w.machine.preferences(), before);
    EXPECT_EQ(testsupport::readFile(w.machine.temp.defaultsPath()), defaults);

    // Escape on a fresh sheet closes it and writes nothing.
    ASSERT_TRUE(open(QStringLiteral("en5")));
    // Escape goes to the sheet itself rather than the field, and still cancels the rename.
    QTest::keyClick(w.sheet(SheetSlot::renameAdapter), Qt::Key_Escape);
    EXPECT_FALSE(w.model.renamingAdapter());
}

// The sample is the label the rename gives the VLANs, as the store then writes it: a name that
// is the adapter's hardware name again is no name of its own, and the label falls back to the
// BSD name.
TEST_F(AdapterName, ThePreviewReadsAsTheVLANsThenAreNamed)
{
    // Tag 1050 on en5 gives a VLAN whose name can be read back after each rename.
    ModelRoot::addVLANs({1050}, QStringLiteral("en5"));
    w.model.reload();
    const struct {
        const char* typed;
        const char* label;
    } table[] = {
        {"USB 10/100/1000 LAN", "en5"}, {"Cams dock", "Cams"},
        {"  USB 10/100/1000 LAN ", "en5"}, // stored trimmed: the hardware name again
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.typed);
        RenameAdapterSheet* sheet = open(QStringLiteral("en5"));
        ASSERT_TRUE(sheet);
        QTest::keyClick(sheet->nameField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheet->nameField(), QString::fromUtf8(row.typed));
        const QString label = QString::fromUtf8(row.label);
        EXPECT_EQ(sheet->sampleLabel()->text(),
            QString(QStringLiteral("1010 - Control (") + label + QStringLiteral(")")));
        // Asserted, not just expected: clicking a disabled button would leave the sheet open, and
        // every later step would then measure the wrong thing.
        ASSERT_TRUE(sheet->renameButton()->isEnabled());
        SheetWindow::click(sheet->renameButton());
        ASSERT_FALSE(w.model.renamingAdapter());
        ASSERT_TRUE(w.model.result());
        EXPECT_TRUE(w.model.result()->succeeded) << w.model.result()->message.toStdString();
        QStringList names;
        // Read from a new VLANStore, so the name is what was stored, not what the sheet predicted.
        for (const VLANRecord& vlan : VLANStore().vlans())
            if (vlan.tag == 1050)
                names.append(vlan.name);
        EXPECT_EQ(names, QStringList{QStringLiteral("1050 - Net (") + label + QStringLiteral(")")});
        // Clearing the result stops the next row from passing its result check on this row's
        // result, and the reload makes the next sheet start from the stored names.
        w.model.setResult(std::nullopt);
        w.model.reload();
    }
}

TEST_F(NewLocation, NamesTheLocationOnOneLineInThePickerAndTheNotes)
{
    // The stock Location is renamed in the stored file with an override and a line break. Every
    // place the sheet quotes it must show the escaped, one-line form.
    testsupport::OutsideNames(w.machine.temp.file(QStringLiteral("preferences.json")))
        .renameLocation(QStringLiteral("Automatic"), QStringLiteral("Show\u202E\nA"));
    w.model.reload();
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    const QString shown = QStringLiteral("Show\\u{202e}\\x0aA");
    EXPECT_EQ(sheet->startPicker()->currentText(), QStringLiteral("A copy of ") + shown);
    // The detail text and the switch note both quote the starting Location, so each is checked for
    // the same escaped form.
    EXPECT_TRUE(sheet->startDetail()->text().startsWith(
        QStringLiteral("Every adapter and VLAN in ") + shown + QStringLiteral(" comes across")))
        << sheet->startDetail()->text().toStdString();
    EXPECT_TRUE(sheet->switchNote()->text().startsWith(
        QStringLiteral("This Mac stays on ") + shown + QStringLiteral(". To work")))
        << sheet->switchNote()->text().toStdString();
}

// One test covers two awkward names: en7's hardware name is changed in the emulated hardware file,
// and en5's service name in the preferences.
TEST_F(AdapterName, AHostileHardwareOrServiceNameShowsOnOneLineAndIsNotWrittenBack)
{
    // The hardware name of en7 and the service name of en5 as another tool may leave them.
    const QString hardware = w.machine.temp.file(QStringLiteral("hardware.json"));
    QJsonObject machine = QJsonDocument::fromJson(testsupport::readFile(hardware)).object();
    QJsonArray interfaces = machine.value(QStringLiteral("Interfaces")).toArray();
    // toObject and toArray return copies in Qt, so each adapter is changed and written back
    // through the reference. The array is then put back into the root before saving.
    for (QJsonValueRef each : interfaces) {
        QJsonObject adapter = each.toObject();
        if (adapter.value(QStringLiteral("DeviceName")).toString() == QStringLiteral("en7"))
            adapter.insert(QStringLiteral("DisplayName"), QStringLiteral("USB\u202E\nLAN"));
        each = adapter;
    }
    machine.insert(QStringLiteral("Interfaces"), interfaces);
    QFile file(hardware);
    // Truncate drops the old bytes, so a shorter document leaves no trailing text behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(machine).toJson());
    file.close();
    testsupport::OutsideNames(w.machine.temp.file(QStringLiteral("preferences.json")))
        .renameDevice(QStringLiteral("en5"), QStringLiteral("DO\u202E\nCK"));
    w.model.reload();

    RenameAdapterSheet* sheet = open(QStringLiteral("en7"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->identityLabel()->text(), QStringLiteral("en7 — USB\\u{202e}\\x0aLAN"));
    QTest::keyClick(w.sheet(SheetSlot::renameAdapter), Qt::Key_Escape);

    // The name offered for a rename is the adapter's own, shown as it reads.
    sheet = open(QStringLiteral("en5"));
    ASSERT_TRUE(sheet);
    // The field is prefilled with the escaped text, not the raw name, so the control characters
    // never reach the field as typed.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("DO\\u{202e}\\x0aCK"));
    EXPECT_EQ(sheet->sampleLabel()->text(), QStringLiteral("1010 - Control (DO\\u{202e}\\x0aCK)"));
    const QByteArray before = w.machine.preferences();
    // Editing the offered name makes it a new name, and the backslash escapes it now holds are
    // refused by the control-character rule, as the issue line shows.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("X"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("DO\\u{202e}\\x0aCKX"));
    EXPECT_EQ(sheet->issueLine()->text(), QStringLiteral("Name can't contain control characters."));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // The refused Return must write nothing and must leave the sheet open.
    EXPECT_EQ(w.machine.preferences(), before);
    ASSERT_TRUE(w.sheet(SheetSlot::renameAdapter)) << "refused: still open";
    QTest::keyClick(w.sheet(SheetSlot::renameAdapter), Qt::Key_Escape);
}

namespace
{

// A name the one rule keeps out, pasted into a sheet's name field as a whole.
struct RefusedPaste {
    const char* label;
    QString pasted;
    QString sentence;
};

const QList<RefusedPaste>& refusedPastes()
{
    // Built once on first call, so both sheets' tests check the same three cases.
    static const QList<RefusedPaste> cases{
        {"a bidirectional override and a line break", QStringLiteral("Sho\u202Ew\nNet"),
            QStringLiteral("Name can't contain control characters.")},
        {"a right-to-left mark", QStringLiteral("Show\u200F 1 2 3"),
            QStringLiteral("Name can't contain control characters.")},
        {"300 characters", QString(300, u'n'),
            QStringLiteral("Name can't be longer than 255 characters.")},
    };
    return cases;
}

// Select-all before pasting, so the clipboard text replaces the field's contents as a whole
// instead of being inserted at the cursor.
void paste(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

TEST_F(NewLocation, ANameTheRuleKeepsOutShowsItsSentenceAndIsNotWritten)
{
    NewLocationSheet* sheet = open();
    ASSERT_TRUE(sheet);
    const QByteArray before = w.machine.preferences();
    for (const RefusedPaste& row : refusedPastes()) {
        paste(sheet->nameField(), row.pasted);
        // The model holds the refused name exactly as pasted; refusal happens at validation, not
        // by filtering input.
        EXPECT_EQ(w.model.newLocationName(), row.pasted) << row.label;
        EXPECT_TRUE(sheet->messageLine()->isShowing()) << row.label;
        EXPECT_EQ(sheet->messageLine()->text(), row.sentence) << row.label;
        EXPECT_FALSE(sheet->createButton()->isEnabled()) << row.label;
        // Both the click on the disabled button and Return are tried, and neither may create or
        // write.
        SheetWindow::click(sheet->createButton());
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        EXPECT_TRUE(w.model.creatingLocation()) << row.label;
        EXPECT_EQ(w.machine.preferences(), before) << row.label;
    }
}

TEST_F(AdapterName, ANameTheRuleKeepsOutShowsItsSentenceAndIsNotWritten)
{
    RenameAdapterSheet* sheet = open(QStringLiteral("en7"));
    ASSERT_TRUE(sheet);
    const QByteArray before = w.machine.preferences();
    for (const RefusedPaste& row : refusedPastes()) {
        paste(sheet->nameField(), row.pasted);
        // As on the Location sheet, the model keeps the pasted text unchanged, and the rule only
        // blocks the rename.
        EXPECT_EQ(w.model.adapterNewName(), row.pasted) << row.label;
        EXPECT_FALSE(sheet->issueLine()->isHidden()) << row.label;
        EXPECT_EQ(sheet->issueLine()->text(), row.sentence) << row.label;
        EXPECT_FALSE(sheet->renameButton()->isEnabled()) << row.label;
        SheetWindow::click(sheet->renameButton());
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        EXPECT_EQ(w.model.renamingAdapter(), QStringLiteral("en7")) << row.label;
        EXPECT_EQ(w.machine.preferences(), before) << row.label;
    }
}

// The VLANs on an adapter take its new label into their names as it is renamed: a label that
// would carry one past the name rule is refused in the sheet with the store's own sentence.
TEST_F(AdapterName, ALabelThatWouldCarryAVLANsNamePastTheRuleIsRefused)
{
    // VLAN 10's name at the ceiling with the label "en7": a longer label is one too many.
    const QString full = QStringLiteral("10 - ") + QString(244, u'n') + QStringLiteral(" (en7)");
    // Renames vlan0 from outside, as another tool would, so the model must read the long name back
    // on reload.
    w.machine.outsideNames().renameDevice(QStringLiteral("vlan0"), full);
    w.model.reload();
    // Confirms that vlan0 is VLAN 10 and is listed first, as the sentence below assumes.
    ASSERT_EQ(w.model.existingVLANs().constFirst().name, full);
    RenameAdapterSheet* sheet = open(QStringLiteral("en7"));
    ASSERT_TRUE(sheet);
    const QByteArray before = w.machine.preferences();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Rack"));
    EXPECT_FALSE(sheet->issueLine()->isHidden());
    // The sentence names the VLAN, its device, the adapter and the store's rule, and says nothing
    // was written.
    EXPECT_EQ(sheet->issueLine()->text(),
        QStringLiteral("VLAN 10 (vlan0) on en7, named with its adapter\u2019s label: Name can't be "
                       "longer than 255 characters. Nothing was written."));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_EQ(w.machine.preferences(), before);

    // A label as short as the one it replaces fits, and the VLANs follow it.
    QTest::keyClick(sheet->nameField(), Qt::Key_Backspace);
    EXPECT_TRUE(sheet->issueLine()->isHidden());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(w.model.renamingAdapter());
    EXPECT_TRUE(w.machine.preferences().contains(
        (QStringLiteral("10 - ") + QString(244, u'n') + QStringLiteral(" (Rac)")).toUtf8()));
}

// Two adapters of one label would end their VLANs' names alike: a label another adapter carries,
// in any letter case, is refused on the sheet's problem line and nothing is written.
TEST_F(AdapterName, ALabelAnotherAdapterCarriesIsRefused)
{
    RenameAdapterSheet* sheet = open(QStringLiteral("en7"));
    ASSERT_TRUE(sheet);
    const QByteArray before = w.machine.preferences();
    // Each pair is what is typed and the owner quoted back. Case is ignored and only the first
    // word counts, so "dock" and "Dock stage left" both clash with en5's "DOCK", and "EN0 spare"
    // clashes with en0, whose label is its BSD name.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("DOCK"), QStringLiteral("“DOCK” for en5")},
        {QStringLiteral("dock"), QStringLiteral("“DOCK” for en5")},
        {QStringLiteral("Dock stage left"), QStringLiteral("“DOCK” for en5")},
        {QStringLiteral("EN0 spare"), QStringLiteral("“en0” for en0")},
    };
    for (const auto& [typed, owner] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Select-all makes each case replace the previous one instead of adding to it.
        QTest::keyClick(sheet->nameField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheet->nameField(), typed);
        EXPECT_FALSE(sheet->issueLine()->isHidden());
        EXPECT_EQ(sheet->issueLine()->text(),
            QStringLiteral("VLAN names already end in ") + owner
                + QStringLiteral(". Give this adapter a name with another first word."));
        EXPECT_FALSE(sheet->renameButton()->isEnabled());
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        EXPECT_EQ(w.model.renamingAdapter(), QStringLiteral("en7"));
        EXPECT_EQ(w.machine.preferences(), before);
    }
    // A first word of its own is taken, and the VLANs follow it.
    QTest::keyClick(sheet->nameField(), Qt::Key_A, Qt::ControlModifier);
    // "Docks" shares a prefix with "DOCK" but is a different first word, so it is accepted.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Docks"));
    EXPECT_TRUE(sheet->issueLine()->isHidden());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(w.model.renamingAdapter());
    EXPECT_TRUE(w.machine.preferences().contains("10 - Net (Docks)"));
}
