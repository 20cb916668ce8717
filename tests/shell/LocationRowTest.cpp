/*
 * Tests drive the Location bar's widgets (the row with its pop-up, delete menu and buttons, the
 * confirmation popover and the Rename… sheet) against a real AppModel that reads a preferences
 * file under a TempRoot. Each test builds widgets over the model and acts on them as a person
 * would, with picks, clicks, keys, wheel steps and pastes. It then checks the model's state and,
 * where writing matters, the preferences file's bytes. A pick or a menu action only records an
 * intent in the model or row and opens a popover or sheet; the file changes only after Switch,
 * Delete or Rename is confirmed. The namesake fixture rewrites the copied machine so that two
 * Locations share one name.
 */
#include "TempRoot.h"
#include "TestSupport.h"

#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModel.h"
#include "platform/SystemRoot.h"
#include "shell/Frames.h"
#include "shell/IssueLine.h"
#include "shell/LocationConfirmation.h"
#include "shell/LocationPopUp.h"
#include "shell/LocationRow.h"
#include "shell/PickerChoice.h"
#include "shell/RenameLocationSheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{

// A machine with three Locations: "Automatic" (current, with one VLAN), "Dunmere Shows 2"
// and "Office" (both empty).
class LocationsFixture : public ::testing::Test
{
protected:
    // Reloads from the machine copied by root. Later tests find entries by title and index, so the
    // load must succeed with exactly three Locations first.
    void SetUp() override
    {
        model = std::make_unique<AppModel>();
        model->reload(false);
        ASSERT_FALSE(model->loadError().has_value()) << model->loadError()->toStdString();
        ASSERT_EQ(model->locations().size(), 3);
    }

    // Matches the title as the pop-up shows it, including the " · active" suffix, and returns -1
    // if no entry has it.
    int indexOf(const LocationPopUp* popUp, const QString& title)
    {
        for (int i = 0; i < popUp->count(); ++i) {
            if (popUp->itemText(i) == title)
                return i;
        }
        return -1;
    }

    // Declared before model, so the copied machine exists before SetUp builds the model, and the
    // model is destroyed first on teardown.
    TempRoot root{QStringLiteral("shell/locations")};
    std::unique_ptr<AppModel> model;
};

// The Rename… sheet the model has opened, presented over a window of its own as the Location
// bar presents it.
struct PresentedRenameSheet {
    // The initializer list depends on declaration order: window comes first, so &window points at
    // a built widget when sheet is constructed. The cancel callback holds model by reference, so
    // this must not outlive the model.
    explicit PresentedRenameSheet(AppModel& model)
        : content(new RenameLocationSheet(model))
        , sheet(&window, content, [&model] { model.setRenamingLocation(false); })
    {
        // The window is shown before the sheet is presented over it.
        window.show();
        sheet.present();
    }

    QWidget window;
    RenameLocationSheet* content;
    Sheet sheet;
};

} // namespace

// The expected list has the three Locations, an empty title for the separator, then "New
// Location…".
TEST_F(LocationsFixture, PopUpListsTheLocationsAndMarksTheActiveOne)
{
    LocationRow row(*model);
    LocationPopUp* popUp = row.popUp();
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles.append(popUp->itemText(i));
    EXPECT_EQ(titles,
        QStringList({QStringLiteral("Automatic · active"), QStringLiteral("Dunmere Shows 2"),
            QStringLiteral("Office"), QString(), QStringLiteral("New Location…")}));
    // selectedName gives the bare name, without the " · active" suffix the entry shows.
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
    // Only the active entry carries a foreground colour.
    EXPECT_TRUE(popUp->itemData(0, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(popUp->itemData(1, Qt::ForegroundRole).isValid());
    // The "New Location…" entry holds no Location name as its data.
    EXPECT_FALSE(popUp->itemData(4).isValid());
}

TEST_F(LocationsFixture, PickingAnotherLocationAsksAndSnapsBack)
{
    LocationRow row(*model);
    row.show();
    LocationPopUp* popUp = row.popUp();
    // chose stands in for a pick from the menu. The pop-up snaps back to Automatic, and the model
    // only records the Location being switched to.
    popUp->chose(indexOf(popUp, QStringLiteral("Office")));
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
    EXPECT_EQ(model->switchingTo(), QStringLiteral("Office"));
    ASSERT_TRUE(row.switchPopover());
    auto* panel = qobject_cast<LocationConfirmation*>(row.switchPopover()->content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Switch this Mac to “Office”?"));
    EXPECT_EQ(panel->detailLabel()->text(), model->switchDetail());
    EXPECT_EQ(panel->confirmButton()->text(), QStringLiteral("Switch"));

    // Cancel clears the pending switch and closes the popover. Automatic stays current, so nothing
    // was switched.
    panel->cancelButton()->click();
    EXPECT_FALSE(model->switchingTo().has_value());
    EXPECT_FALSE(row.switchPopover());
    EXPECT_TRUE(model->locations()[0].isCurrent);
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
}

TEST_F(LocationsFixture, PickingTheShownLocationOrNewLocation)
{
    LocationRow row(*model);
    LocationPopUp* popUp = row.popUp();
    // Re-picking the Location already shown asks nothing and opens nothing.
    popUp->chose(indexOf(popUp, QStringLiteral("Automatic · active")));
    EXPECT_FALSE(model->switchingTo().has_value());
    EXPECT_FALSE(model->creatingLocation());

    // "New Location…" starts creation without a switch and leaves the shown selection as it was.
    popUp->chose(indexOf(popUp, QStringLiteral("New Location…")));
    EXPECT_TRUE(model->creatingLocation());
    EXPECT_FALSE(model->switchingTo().has_value());
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
}

// A wheel step, an arrow key or a typed letter over the closed pop-up picks nothing; an arrow
// key opens the menu, and a pick made there with Return still asks to switch.
TEST_F(LocationsFixture, WheelAndKeysOverTheClosedPopUpPickNothing)
{
    LocationRow row(*model);
    row.show();
    LocationPopUp* popUp = row.popUp();
    popUp->setFocus();
    // The file's bytes are kept so the test can later prove the wheel and keys wrote nothing.
    QFile file(root.file(QStringLiteral("preferences.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Each delta of ±120 is one wheel notch. The event goes straight to the pop-up through
    // sendEvent, so no real pointer position is needed.
    for (const int delta : {-120, 120, -120}) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, popUp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(popUp, &wheel);
    }
    // Any of these keys may open the menu. hidePopup closes it again so the next key reaches the
    // closed pop-up.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up}) {
        QTest::keyClick(popUp, key);
        popUp->hidePopup();
    }
    // Letters that begin "Office" are typed over the closed pop-up, and the following checks find
    // nothing picked.
    QTest::keyClicks(popUp, QStringLiteral("Of"));
    EXPECT_FALSE(model->switchingTo().has_value());
    EXPECT_FALSE(model->creatingLocation());
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // From the closed pop-up, Down opens the list. Down inside the list moves from Automatic (row
    // 0) to "Dunmere Shows 2" (row 1), and Return picks that entry.
    QTest::keyClick(popUp, Qt::Key_Down);
    ASSERT_TRUE(popUp->view()->isVisible());
    QTest::keyClick(popUp->view(), Qt::Key_Down);
    QTest::keyClick(popUp->view(), Qt::Key_Return);
    // A pick made inside the open list still only asks, and the shown entry stays Automatic.
    EXPECT_EQ(model->switchingTo(), QStringLiteral("Dunmere Shows 2"));
    EXPECT_EQ(popUp->selectedName(), QStringLiteral("Automatic"));
}

TEST_F(LocationsFixture, DeleteAsksInAPopoverAndEscapeCancels)
{
    LocationRow row(*model);
    row.show();
    QStringList listed;
    // The delete menu leaves out Automatic, the Location in use, so only the two others are
    // listed.
    for (QAction* action : row.deleteMenu()->actions())
        listed.append(action->text());
    EXPECT_EQ(listed, QStringList({QStringLiteral("Dunmere Shows 2"), QStringLiteral("Office")}));
    EXPECT_TRUE(row.deleteButton()->isEnabled());

    // Action 1 is "Office", the second of the listed names.
    row.deleteMenu()->actions().at(1)->trigger();
    // The pending delete is held by the row itself, not the model.
    EXPECT_EQ(row.deletingLocation(), QStringLiteral("Office"));
    ASSERT_TRUE(row.deletePopover());
    auto* panel = qobject_cast<LocationConfirmation*>(row.deletePopover()->content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Delete the Location “Office”?"));
    EXPECT_EQ(panel->detailLabel()->text(), model->deleteDetail(QStringLiteral("Office")));
    // The confirm button carries a "destructive" property for its styling.
    EXPECT_EQ(panel->confirmButton()->property("destructive").toBool(), true);

    // Escape on the popover cancels the delete. The pending name and the popover both go, and all
    // three Locations remain.
    QTest::keyClick(row.deletePopover(), Qt::Key_Escape);
    EXPECT_FALSE(row.deletingLocation().has_value());
    EXPECT_FALSE(row.deletePopover());
    EXPECT_EQ(model->locations().size(), 3);
}

TEST_F(LocationsFixture, RenameAndDeleteShowOnTheCurrentTabOnly)
{
    LocationRow row(*model);
    EXPECT_FALSE(row.renameButton()->isHidden());
    // The tooltip names the Location shown.
    EXPECT_EQ(row.renameButton()->toolTip(), QStringLiteral("Rename Automatic"));
    // Off the current tab, Rename and Delete are hidden but New stays and still starts creation.
    model->setTab(AppTab::add);
    EXPECT_TRUE(row.renameButton()->isHidden());
    EXPECT_TRUE(row.deleteButton()->isHidden());
    EXPECT_FALSE(row.newButton()->isHidden());
    row.newButton()->click();
    EXPECT_TRUE(model->creatingLocation());
}

TEST(LocationRow, BeforeTheFirstReadThePopUpIsEmpty)
{
    // The model is never reloaded here, so it has read no Locations at all.
    TempRoot root;
    AppModel model;
    LocationRow row(model);
    // With nothing read, the pop-up has no entries, not even the separator or "New Location…", and
    // Rename and Delete are disabled.
    EXPECT_EQ(row.popUp()->count(), 0);
    EXPECT_FALSE(row.renameButton()->isEnabled());
    EXPECT_FALSE(row.deleteButton()->isEnabled());
    EXPECT_EQ(row.deleteButton()->toolTip(),
        QStringLiteral(
            "There is no other Location to delete. The one this Mac is using can't be."));
    // New works even before the first read.
    row.newButton()->click();
    EXPECT_TRUE(model.creatingLocation());
}

TEST(LocationConfirmation, ButtonsCallTheirActionsAndReturnConfirmsOnce)
{
    int cancelled = 0;
    int confirmed = 0;
    // The callbacks count their calls. With false passed here, the confirm button reports no
    // destructive property.
    auto* panel = new LocationConfirmation(
        QStringLiteral("Switch?"), QStringLiteral("Detail."), QStringLiteral("Switch"), false,
        [&] { ++cancelled; }, [&] { ++confirmed; });
    // The panel's width is fixed at 400.
    EXPECT_EQ(panel->width(), 400);
    QWidget anchor;
    anchor.show();
    // The popover's own callback does nothing, so the counters change only through the panel's
    // buttons.
    Popover popover(&anchor, panel, [] {});
    popover.present();
    // One Return confirms exactly once. Escape then reaches the cancel action.
    QTest::keyClick(&popover, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(panel->confirmButton()->property("destructive").toBool());
}

TEST_F(LocationsFixture, RenameSheetFollowsTheModel)
{
    // The model must be put into renaming before the sheet is built, because the sheet reads the
    // name being renamed.
    model->beginRenamingLocation();
    RenameLocationSheet sheet(*model);
    EXPECT_EQ(sheet.width(), 460);
    EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("Rename “Automatic”"));
    // The field starts with the current name. Rename stays disabled until the name differs.
    EXPECT_EQ(sheet.field()->text(), QStringLiteral("Automatic"));
    EXPECT_FALSE(sheet.renameButton()->isEnabled());
    EXPECT_FALSE(sheet.issueLine()->isShowing());

    sheet.field()->selectAll();
    // A name that differs only in case from the current one is accepted and written to the model
    // as typed.
    QTest::keyClicks(sheet.field(), QStringLiteral("automatic"));
    EXPECT_EQ(model->locationNewName(), QStringLiteral("automatic"));
    EXPECT_TRUE(sheet.renameButton()->isEnabled());

    sheet.field()->selectAll();
    // "  office  " is refused as taken by Office, so the duplicate check ignores surrounding
    // spaces and letter case.
    QTest::keyClicks(sheet.field(), QStringLiteral("  office  "));
    EXPECT_TRUE(sheet.issueLine()->isShowing());
    EXPECT_EQ(
        sheet.issueLine()->text(), QStringLiteral("A Location with that name already exists."));
    EXPECT_FALSE(sheet.renameButton()->isEnabled());

    sheet.field()->selectAll();
    // A blank name disables Rename but shows no sentence.
    QTest::keyClicks(sheet.field(), QStringLiteral("   "));
    EXPECT_FALSE(sheet.issueLine()->isShowing());
    EXPECT_FALSE(sheet.renameButton()->isEnabled());
}

TEST_F(LocationsFixture, ReturnInTheRenameFieldRenamesOnce)
{
    model->beginRenamingLocation();
    QWidget window;
    window.show();
    auto* content = new RenameLocationSheet(*model);
    Sheet sheet(&window, content, [this] { model->setRenamingLocation(false); });
    sheet.present();
    // The spy counts resultChanged signals, so the test can prove how many rename attempts reached
    // the model.
    QSignalSpy results(model.get(), &AppModel::resultChanged);

    // Return on an invalid name does nothing.
    content->field()->selectAll();
    QTest::keyClicks(content->field(), QStringLiteral("Office"));
    // Return on a duplicate name emits no result and keeps the sheet open.
    QTest::keyClick(content->field(), Qt::Key_Return);
    EXPECT_EQ(results.count(), 0);
    EXPECT_TRUE(model->renamingLocation());

    content->field()->selectAll();
    QTest::keyClicks(content->field(), QStringLiteral("Studio"));
    // Return on a valid name renames once, gives one result and closes the sheet.
    QTest::keyClick(content->field(), Qt::Key_Return);
    EXPECT_EQ(results.count(), 1);
    ASSERT_TRUE(model->result().has_value());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    EXPECT_EQ(model->result()->message, QStringLiteral("Renamed 'Automatic' to 'Studio'."));
    EXPECT_FALSE(model->renamingLocation());
    EXPECT_FALSE(model->locationRenameError().has_value());
}

TEST_F(LocationsFixture, EscapeClosesTheRenameSheetWithoutWriting)
{
    model->beginRenamingLocation();
    QWidget window;
    window.show();
    auto* content = new RenameLocationSheet(*model);
    Sheet sheet(&window, content, [this] { model->setRenamingLocation(false); });
    sheet.present();
    QTest::keyClicks(content->field(), QStringLiteral("X"));
    // Escape goes through the Sheet's cancel callback, which ends renaming. The typed "X" is
    // dropped, and no result is produced.
    QTest::keyClick(content->field(), Qt::Key_Escape);
    EXPECT_FALSE(model->renamingLocation());
    EXPECT_FALSE(model->result().has_value());
}

TEST_F(LocationsFixture, RenameSheetGrowsToShowALongCommitErrorWhole)
{
    model->beginRenamingLocation();
    QWidget window;
    // The window is made large enough that the sheet has room to grow.
    window.resize(800, 600);
    window.show();
    auto* content = new RenameLocationSheet(*model);
    Sheet sheet(&window, content, [this] { model->setRenamingLocation(false); });
    sheet.present();
    // Lets the layout settle before the starting height is measured.
    QApplication::processEvents();
    const int before = sheet.height();
    // The message is the same sentence repeated six times, long enough to wrap over several lines.
    const QString why = QString(QStringLiteral("The volume holding the preferences is full. "))
                            .repeated(6)
                            .trimmed();
    // setFault reports an error through a value that is tested as false on success, so the
    // assertion checks that the fault was set. The fault makes the rename fail at commit.
    ASSERT_FALSE(platform::SystemRoot().setFault(platform::FaultPoint::Commit, why));

    content->field()->selectAll();
    QTest::keyClicks(content->field(), QStringLiteral("Studio"));
    QTest::keyClick(content->field(), Qt::Key_Return);
    ASSERT_TRUE(model->locationRenameError().has_value());
    // A size change climbs one widget of the tree per posted event.
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
    // The issue line shows the commit error exactly as the model holds it.
    EXPECT_EQ(content->issueLine()->text(), *model->locationRenameError());
    EXPECT_GT(sheet.height(), before + 20);
    const QLabel* text = content->issueLine()->findChildren<QLabel*>().last();
    // The last label child holds the sentence. Its height must fit its wrapped text at its width,
    // so no line is clipped.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_TRUE(sheet.isVisible());
    QFile preferences(root.file(QStringLiteral("preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    // The failed commit left "Studio" out of the file.
    EXPECT_FALSE(preferences.readAll().contains("Studio"));
}

// The one name rule in the Rename… sheet: a pasted name it keeps out shows the rule's
// sentence, Rename stays disabled and nothing reaches the file.
TEST_F(LocationsFixture, RenameSheetShowsTheNameRuleAndWritesNothing)
{
    struct Case {
        const char* label;
        QString pasted;
        QString sentence;
    };
    // One case holds a right-to-left override and a line break. The other holds 300 characters,
    // past the 255 limit.
    const QList<Case> cases{
        {"a bidirectional override and a line break", QStringLiteral("Sho\u202Ew\nNet"),
            QStringLiteral("Name can't contain control characters.")},
        {"300 characters", QString(300, u'n'),
            QStringLiteral("Name can't be longer than 255 characters.")},
    };
    model->beginRenamingLocation();
    const PresentedRenameSheet presented(*model);
    RenameLocationSheet* content = presented.content;
    // The bytes are read once before the loop. Every case must leave them unchanged.
    const QByteArray before = testsupport::readFile(root.file(QStringLiteral("preferences.json")));
    for (const Case& row : cases) {
        content->field()->setFocus();
        // Selecting all makes the paste replace the field's whole text.
        content->field()->selectAll();
        QGuiApplication::clipboard()->setText(row.pasted);
        // Ctrl+V pastes from the system clipboard, as a person would.
        QTest::keyClick(content->field(), Qt::Key_V, Qt::ControlModifier);
        // The model holds the pasted text unchanged, with its control characters or length as they
        // are.
        EXPECT_EQ(model->locationNewName(), row.pasted) << row.label;
        EXPECT_TRUE(content->issueLine()->isShowing()) << row.label;
        EXPECT_EQ(content->issueLine()->text(), row.sentence) << row.label;
        EXPECT_FALSE(content->renameButton()->isEnabled()) << row.label;
        // Both a click on the disabled button and Return are tried. Neither closes the sheet or
        // writes.
        QTest::mouseClick(content->renameButton(), Qt::LeftButton);
        QTest::keyClick(content->field(), Qt::Key_Return);
        EXPECT_TRUE(model->renamingLocation()) << row.label;
        EXPECT_EQ(testsupport::readFile(root.file(QStringLiteral("preferences.json"))), before)
            << row.label;
    }
}

// A stored name longer than a field shows is cut with "…" there; an edit of the cut form is a
// new name past the ceiling, refused, never written as the kept start and "…b".
TEST_F(LocationsFixture, AnEditOfALongNameCutInTheRenameFieldIsRefusedAsTooLong)
{
    // 5 + 4995 gives a stored name of 5000 characters.
    const QString longName = QStringLiteral("Tour ") + QString(4995, u'n');
    const QString prefs = root.file(QStringLiteral("preferences.json"));
    // The name is changed in the file from outside the app, so the model only sees it after the
    // reload.
    testsupport::OutsideNames(prefs).renameLocation(QStringLiteral("Automatic"), longName);
    model->reload(false);
    ASSERT_EQ(model->selectedLocation(), longName);
    model->beginRenamingLocation();
    const PresentedRenameSheet presented(*model);
    RenameLocationSheet* content = presented.content;
    // The field shows a shortened form ending in "…", shorter than the stored name.
    EXPECT_TRUE(content->field()->text().endsWith(u'\u2026'));
    EXPECT_LT(content->field()->text().size(), longName.size());
    // The unedited name raises no issue even though it is long.
    EXPECT_FALSE(content->issueLine()->isShowing()) << "the name as it stands is not refused";
    const QByteArray before = testsupport::readFile(prefs);

    content->field()->setFocus();
    QTest::keyClick(content->field(), Qt::Key_End);
    // Appending to the shortened form is taken as a new name, counted by its own length, and
    // refused.
    QTest::keyClicks(content->field(), QStringLiteral("b"));
    EXPECT_TRUE(content->issueLine()->isShowing());
    EXPECT_EQ(
        content->issueLine()->text(), QStringLiteral("Name can't be longer than 255 characters."));
    EXPECT_FALSE(content->renameButton()->isEnabled());
    QTest::mouseClick(content->renameButton(), Qt::LeftButton);
    QTest::keyClick(content->field(), Qt::Key_Return);
    EXPECT_TRUE(model->renamingLocation());
    EXPECT_EQ(testsupport::readFile(prefs), before);
}

TEST_F(LocationsFixture, APopUpEntryShowsItsNameOnOneLineAndALongOneCutWithItsWholeAsHelp)
{
    // The name holds a right-to-left override and a line break.
    const QString hostile = QStringLiteral("Show\u202E\nA");
    // 5 + 300 gives a name of 305 characters.
    const QString longName = QStringLiteral("Tour ") + QString(300, u'n');
    const testsupport::OutsideNames names(root.file(QStringLiteral("preferences.json")));
    names.renameLocation(QStringLiteral("Dunmere Shows 2"), hostile);
    names.renameLocation(QStringLiteral("Office"), longName);
    model->reload(false);
    LocationRow row(*model);
    LocationPopUp* popUp = row.popUp();
    // The entry is found by its escaped one-line title, the text the pop-up shows.
    const int shown = indexOf(popUp, QStringLiteral("Show\\u{202e}\\x0aA"));
    ASSERT_GE(shown, 0);
    // The entry's data holds the raw name, so picking it reaches the real Location. No tooltip is
    // set because the name was not cut.
    EXPECT_EQ(popUp->itemData(shown).toString(), hostile) << "picks the Location itself";
    EXPECT_FALSE(popUp->itemData(shown, Qt::ToolTipRole).isValid());

    // The long entry is found by its data, because its shown title is cut.
    int cut = -1;
    for (int i = 0; i < popUp->count(); ++i)
        if (popUp->itemData(i).toString() == longName)
            cut = i;
    ASSERT_GE(cut, 0);
    EXPECT_TRUE(popUp->itemText(cut).endsWith(QChar(0x2026)));
    // The cut title fits within kLongestPickerEntry pixels, and the tooltip carries the whole
    // name.
    EXPECT_LE(popUp->fontMetrics().horizontalAdvance(popUp->itemText(cut)), kLongestPickerEntry);
    EXPECT_EQ(popUp->itemData(cut, Qt::ToolTipRole).toString(), longName);
    // The pop-up's preferred width stays near that ceiling instead of growing with the name.
    EXPECT_LT(popUp->sizeHint().width(), kLongestPickerEntry + 100);
}

namespace
{

// The locations machine with "Dunmere Shows 2" named "Automatic" by another tool and made the
// Location in use: two Locations of one name, the one in use listed second.
class NamesakeLocations : public ::testing::Test
{
protected:
    // Renames "Dunmere Shows 2" to "Automatic" from outside the app. It then edits the JSON so
    // that CurrentSet names kInUse, raises Generation by one, writes the file back and reloads.
    void SetUp() override
    {
        testsupport::OutsideNames(path()).renameLocation(
            QStringLiteral("Dunmere Shows 2"), QStringLiteral("Automatic"));
        QJsonObject prefs = QJsonDocument::fromJson(testsupport::readFile(path())).object();
        prefs.insert(QStringLiteral("CurrentSet"), kInUse);
        prefs.insert(QStringLiteral("Generation"),
            prefs.value(QStringLiteral("Generation")).toInteger() + 1);
        ASSERT_TRUE(testsupport::writeFile(path(), QJsonDocument(prefs).toJson()));
        model.reload(false);
        ASSERT_FALSE(model.loadError().has_value()) << model.loadError()->toStdString();
    }

    // Each call gives a fresh path, so helpers read the file as it is now, not the model's view of
    // it.
    QString path() const { return root.file(QStringLiteral("preferences.json")); }
    // Reads CurrentSet straight from the file, so it shows what a confirmed switch actually wrote.
    QString currentSet() const
    {
        return QJsonDocument::fromJson(testsupport::readFile(path()))
            .object()
            .value(QStringLiteral("CurrentSet"))
            .toString();
    }
    // Picks the entry titled `title` from the open menu, as a person does.
    static void pick(LocationPopUp* popUp, const QString& title)
    {
        // findText needs the exact title, so the active entry is reached only with its " · active"
        // suffix.
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        // Opens the list and waits for it to appear. It then clicks the entry's rectangle in the
        // viewport, as a mouse would, rather than calling chose with an index.
        popUp->showPopup();
        QTest::qWait(20);
        QAbstractItemView* menu = popUp->view();
        const QRect place = menu->visualRect(menu->model()->index(index, 0));
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, place.center());
        QTest::qWait(20);
    }

    // The set ID that SetUp makes current.
    static inline const QString kInUse = QStringLiteral("D0E00000-3333-4C4C-8E8E-000000000002");
    // The set ID a switch to the other "Automatic" is expected to write.
    static inline const QString kNamesake = QStringLiteral("B76D4957-0563-45FE-B482-458565A038AD");
    // Declared before model, so the machine exists when the AppModel member is constructed.
    TempRoot root{QStringLiteral("shell/locations")};
    AppModel model;
};

} // namespace

TEST_F(NamesakeLocations, TheOneInUseIsShownAndEachEntryReachesItsOwnLocation)
{
    LocationRow row(model);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    LocationPopUp* popUp = row.popUp();
    // Both entries are named Automatic, and the one in use is marked, so the suffix tells them
    // apart.
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Automatic · active"));

    // The entry in use is the Location shown: nothing to ask.
    pick(popUp, QStringLiteral("Automatic · active"));
    EXPECT_FALSE(model.switchingTo().has_value());
    EXPECT_FALSE(row.switchPopover());

    // Its namesake asks, and "Switch" makes that one the Location in use.
    pick(popUp, QStringLiteral("Automatic"));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Automatic · active"));
    EXPECT_EQ(model.switchingTo(), QStringLiteral("Automatic"));
    ASSERT_TRUE(row.switchPopover());
    auto* panel = qobject_cast<LocationConfirmation*>(row.switchPopover()->content());
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    // CurrentSet names the namesake's ID after the switch, so the pick kept its own entry rather
    // than just the name.
    EXPECT_EQ(currentSet(), kNamesake);

    // The window follows: the namesake is shown, marked in use, after the reload.
    model.reload(false);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Automatic · active"));
    // After the reload, the entry in use is listed first.
    EXPECT_EQ(popUp->findText(QStringLiteral("Automatic · active")), 0);
}

TEST_F(NamesakeLocations, DeletingTheNamesakeDeletesThatOneAndKeepsTheOneInUse)
{
    LocationRow row(model);
    row.show();
    QStringList listed;
    for (QAction* action : row.deleteMenu()->actions())
        listed.append(action->text());
    // The delete menu lists the namesake by its plain name beside Office, and never the one in
    // use.
    ASSERT_EQ(listed, QStringList({QStringLiteral("Automatic"), QStringLiteral("Office")}));
    // Action 0 is the namesake "Automatic".
    row.deleteMenu()->actions().at(0)->trigger();
    ASSERT_TRUE(row.deletePopover());
    auto* panel = qobject_cast<LocationConfirmation*>(row.deletePopover()->content());
    ASSERT_TRUE(panel);
    // The namesake holds the fixture's six services; the one in use holds none.
    EXPECT_EQ(panel->detailLabel()->text(),
        QStringLiteral("Its 6 services go with it. The VLANs themselves stay on the Mac. This "
                       "can't be undone."));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    const QJsonObject prefs = QJsonDocument::fromJson(testsupport::readFile(path())).object();
    QStringList sets;
    for (const QJsonValue& set : prefs.value(QStringLiteral("Sets")).toArray())
        sets.append(set[QStringLiteral("SetID")].toString());
    // Only Office's set and the one in use remain, and CurrentSet is unchanged.
    EXPECT_EQ(sets, QStringList({QStringLiteral("0FF1CE00-2222-4B4B-8D8D-000000000001"), kInUse}));
    EXPECT_EQ(currentSet(), kInUse);
}
