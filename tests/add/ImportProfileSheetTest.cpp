// The project import sheet driven as a person does: a project saved on another machine
// opened here, a host claimed, previewed and confirmed into the project file and the build
// rows; hosts refused; the host filter; the claim question; Cancel leaving nothing behind.

#include "ProjectMachines.h"
#include "SheetWindow.h"

#include "VLANKit/ProfileIO.h"
#include "add/ImportProfileSheet.h"
#include "add/ResultSheet.h"
#include "model/Draft.h"
#include "shell/IssueLine.h"
#include "shell/LineList.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A project of Stage Left, which holds host 12: two Manual VLANs and one on DHCP.
Profile showProject()
{
    // Returns the project as recorded by stageLeft on host 12, so its roster starts with "12 Stage
    // Left".
    Profile show;
    show.name = QStringLiteral("Show");
    show.hostOctet = QStringLiteral("12");
    show.addressPrefix = QStringLiteral("10.20");
    show.entries = {{10, QStringLiteral("Control"), manual(QStringLiteral("10.20.10.12")), true},
        {20, QStringLiteral("Sound"), manual(QStringLiteral("10.20.20.12")), true},
        {30, QStringLiteral("Video"), IPConfig::dhcp(), true}};
    return show.recording(stageLeft, QStringLiteral("12"));
}

class ImportSheet : public ::testing::Test
{
protected:
    // This Mac is Stage Right, a machine other than the one holding .12; each test starts from the
    // file written here.
    void SetUp() override
    {
        w.model.setThisMac(stageRight);
        ProfileIO::write(showProject(), path);
    }

    // Loading the file raises the import sheet; content returns the sheet in its slot, and tests
    // assert it is non-null before using it.
    ImportProfileSheet* open()
    {
        w.model.loadProfile(path);
        return w.content<ImportProfileSheet>(SheetSlot::importProfile);
    }

    // Selects the field's text and types over it, as a person does.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            SheetWindow::typeText(field, text);
    }

    // Members are built in this order, so the temporary folder exists before path is taken inside
    // it.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Show.json"));
    SheetWindow w;
};

} // namespace

// The field opens offering 13, next to the 12 that Stage Left holds. The DHCP entry has no
// address, so the preview shows only two lines, the first struck as chosen.
TEST_F(ImportSheet, ClaimsAFreeHostPreviewsItAndRecordsIt)
{
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 620);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Set up this Mac for “Show”"));
    ASSERT_TRUE(sheet->rosterBlock());
    EXPECT_FALSE(sheet->yesButton()) << "no question: no entry carries this Mac's name";
    EXPECT_EQ(sheet->hostField()->text(), QStringLiteral("13"));
    EXPECT_TRUE(sheet->previewList()->lines().value(0).struck) << "the host is chosen";
    EXPECT_EQ(sheet->previewList()->lines().size(), 2) << "the DHCP entry has no address";
    EXPECT_EQ(sheet->previewList()->lines()[0].trail, QStringLiteral("10.20.10.13"));

    // The model's host follows each edit, and the preview redraws with it.
    retype(sheet->hostField(), QStringLiteral("40"));
    EXPECT_EQ(w.model.importHostOctet(), QStringLiteral("40"));
    EXPECT_EQ(sheet->previewList()->lines()[1].trail, QStringLiteral("10.20.20.40"));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    // Return in the host field confirms, as the button does.
    QTest::keyClick(sheet->hostField(), Qt::Key_Return);

    // Confirming drops the pending file and closes the sheet with no result sheet. The roster
    // gains this Mac's claim after Stage Left's, and all three entries become build rows on the
    // Add tab, with the Manual ones on host 40.
    EXPECT_FALSE(w.model.pendingImport());
    EXPECT_FALSE(w.model.pendingImportURL());
    EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
    EXPECT_FALSE(w.model.result());
    QStringList roster;
    for (const HostAssignment& claim : ProfileIO::read(path).roster())
        roster.append(claim.host + QLatin1Char(' ') + claim.machine);
    EXPECT_EQ(
        roster, (QStringList{QStringLiteral("12 Stage Left"), QStringLiteral("40 Stage Right")}));
    EXPECT_EQ(w.model.tab(), AppTab::add);
    ASSERT_EQ(w.model.drafts().size(), 3);
    EXPECT_EQ(w.model.drafts()[0]->address(), QStringLiteral("10.20.10.40"));
    EXPECT_EQ(w.model.drafts()[2]->mode(), IPMode::dhcp);
}

// Each refused host keeps the field as typed, shows an issue line, greys Confirm and makes the
// sheet taller; Return then leaves the sheet and its pending import in place.
TEST_F(ImportSheet, AHostTheSheetRefusesKeepsItOpenAndTheFileAsItWas)
{
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    // The file bytes and sheet height before any host is typed; both are compared again at the
    // end.
    const QByteArray before = testsupport::readFile(path);
    const int height = w.height(SheetSlot::importProfile);
    EXPECT_FALSE(sheet->issueLine()->isVisibleTo(sheet));
    // 012 is read as 12, so it clashes with Stage Left. An Arabic-Indic digit stays in the field
    // but is not read as a number. 255 and 0 are the ends of each entry's /24.
    const struct {
        const char* typed;
        const char* issue;
    } table[] = {
        {"12", "Host .12 is already assigned to Stage Left."},
        {"012", "Host .12 is already assigned to Stage Left."}, // the same number
        {"999", "Must be a number from 0 to 255."},
        {"٣", "Must be a number from 0 to 255."}, // a digit of another script stays, unread
        // Under the entries' mask 255.255.255.0 these give each subnet's own ends.
        {"255", "Host .255 gives the subnet's broadcast address; no machine can take it."},
        {"0", "Host .0 gives the subnet's network address; no machine can take it."},
    };
    for (const auto& row : table) {
        retype(sheet->hostField(), QString::fromUtf8(row.typed));
        EXPECT_EQ(sheet->hostField()->text(), QString::fromUtf8(row.typed));
        EXPECT_TRUE(sheet->issueLine()->isVisibleTo(sheet)) << row.typed;
        EXPECT_EQ(sheet->issueLine()->text(), QString::fromUtf8(row.issue));
        EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << row.typed;
        EXPECT_GT(w.height(SheetSlot::importProfile), height) << "the line makes room";
        QTest::keyClick(sheet->hostField(), Qt::Key_Return);
        ASSERT_TRUE(w.model.pendingImport()) << row.typed; // the sheet is still there
    }
    // 999 is not a host: the preview shows each address unchanged after the arrow.
    retype(sheet->hostField(), QStringLiteral("999"));
    EXPECT_EQ(sheet->previewList()->lines()[0].trail, QStringLiteral("10.20.10.12"));
    // Clearing the field hides the issue, returns the sheet to its first height and unchooses
    // every preview line; Confirm stays greyed, and the file was never touched.
    retype(sheet->hostField(), QString());
    EXPECT_FALSE(sheet->issueLine()->isVisibleTo(sheet));
    EXPECT_EQ(w.height(SheetSlot::importProfile), height);
    for (const LineList::Line& line : sheet->previewList()->lines())
        EXPECT_TRUE(!line.struck && line.trail.isEmpty()) << "no host chosen";
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(testsupport::readFile(path), before);
}

// 040 is read as 40: the preview, the roster claim, the plan host and the build rows all hold 40,
// with no leading zero.
TEST_F(ImportSheet, AHostWithLeadingZerosIsTakenAsItsNumber)
{
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    retype(sheet->hostField(), QStringLiteral("040"));
    EXPECT_EQ(sheet->previewList()->lines()[0].trail, QStringLiteral("10.20.10.40"));
    EXPECT_EQ(sheet->previewList()->lines()[1].trail, QStringLiteral("10.20.20.40"));
    SheetWindow::click(sheet->confirmButton());

    EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
    EXPECT_FALSE(w.model.result());
    QStringList roster;
    for (const HostAssignment& claim : ProfileIO::read(path).roster())
        roster.append(claim.host + QLatin1Char(' ') + claim.machine);
    EXPECT_EQ(
        roster, (QStringList{QStringLiteral("12 Stage Left"), QStringLiteral("40 Stage Right")}));
    EXPECT_EQ(w.model.addressPlan().host, QStringLiteral("40"));
    EXPECT_EQ(w.model.drafts()[0]->address(), QStringLiteral("10.20.10.40"));
    EXPECT_EQ(w.model.drafts()[1]->address(), QStringLiteral("10.20.20.40"));
}

// The project as a newer version or another tool wrote it, compact, with keys this version
// does not read: opened here, host .71 taken and confirmed, the file holds them all still.
TEST_F(ImportSheet, TakingAHostKeepsWhatTheProjectHoldsThatThisVersionDoesNotRead)
{
    // Adds keys the reader does not use: one at the top level, one inside an entry and one inside
    // a roster claim. The file is then written compact.
    QJsonObject project = ProfileIO::toJson(showProject());
    project["schemaVersion"] = 3;
    project["venue"] = QJsonObject{{"hall", "Main"}, {"rows", QJsonArray{1, 2}}};
    QJsonArray entries = project["entries"].toArray();
    QJsonObject sound = entries[1].toObject();
    sound["color"] = QStringLiteral("blue");
    entries[1] = sound;
    project["entries"] = entries;
    // Kept after writing; the claim this Mac should add is appended to it below to form the
    // expected file.
    QJsonArray roster = project["assignments"].toArray();
    QJsonObject stageLeftClaim = roster[0].toObject();
    stageLeftClaim["seat"] = QStringLiteral("A1");
    roster[0] = stageLeftClaim;
    project["assignments"] = roster;
    ASSERT_TRUE(
        testsupport::writeFile(path, QJsonDocument(project).toJson(QJsonDocument::Compact)));

    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    retype(sheet->hostField(), QStringLiteral("71"));
    SheetWindow::click(sheet->confirmButton());
    EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
    EXPECT_FALSE(w.model.result());
    EXPECT_EQ(w.model.drafts()[0]->address(), QStringLiteral("10.20.10.71"));

    // The expected file is the written one with only this claim added; comparing parsed objects
    // ignores formatting, so every unread key must survive with its value.
    roster.append(
        QJsonObject{{"host", "71"}, {"machine", stageRight.name}, {"machineID", stageRight.id}});
    project["assignments"] = roster;
    const QByteArray written = testsupport::readFile(path);
    EXPECT_EQ(QJsonDocument::fromJson(written).object(), project) << written.toStdString();
}

TEST_F(ImportSheet, AHostAnotherMacClaimsWhileTheSheetIsOpenIsNotTaken)
{
    // Rows and plan are captured before the sheet opens, to show that the refused confirm leaves
    // them as they were.
    const QList<DraftPtr> rows = w.model.drafts();
    const AddressPlan plan = w.model.addressPlan();
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    retype(sheet->hostField(), QStringLiteral("69"));
    ASSERT_TRUE(sheet->confirmButton()->isEnabled());

    // Meanwhile, on another Mac, Booth opens the same project and takes .69.
    const MachineIdentity booth{QStringLiteral("Booth"), QStringLiteral("cccccccccccc")};
    // Rewrites the file between opening and confirming, as another machine saving it would; file
    // keeps that state for the final comparison.
    ProfileIO::write(ProfileIO::read(path).recording(booth, QStringLiteral("69")), path);
    const QByteArray file = testsupport::readFile(path);

    // .69 is found held at confirm, so the sheet closes into a result sheet naming Booth, and the
    // rows, plan, tab and file all stay as they were.
    SheetWindow::click(sheet->confirmButton());
    EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->messageList()->lines().value(0).text,
        QStringLiteral("Couldn't take host .69: it is already assigned to Booth in the project "
                       "file. The build rows and the address plan are unchanged; open the "
                       "project again to choose another host."));
    EXPECT_EQ(w.model.drafts(), rows);
    EXPECT_EQ(w.model.addressPlan(), plan);
    EXPECT_EQ(w.model.tab(), AppTab::current);
    EXPECT_EQ(testsupport::readFile(path), file);
    // Passes when the defaults file is absent or holds no saved address plan, so the plan wasn't
    // stored either.
    EXPECT_FALSE(QFile::exists(w.machine.temp.defaultsPath())
        && testsupport::readFile(w.machine.temp.defaultsPath()).contains("Kestrune.addressPlan"));
}

// Typed and pasted text alike keep only numeric characters, at most three, and the model's host
// matches the field after each row. The pasted address keeps 192, and the bold mathematical digits
// count one each, although each is two UTF-16 units.
TEST_F(ImportSheet, TheHostFieldKeepsThreeNumberCharacters)
{
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    const struct {
        const char* typed;
        bool paste;
        const char* kept;
    } table[] = {
        {"1a2", false, "12"},
        {"4567", false, "456"},
        {"-.7", false, "7"},
        {"192.168.1.20", true, "192"},
        {"x𝟏𝟐𝟑𝟒", true, "𝟏𝟐𝟑"},
    };
    for (const auto& row : table) {
        // The field is cleared before each row, so the rows don't add up.
        retype(sheet->hostField(), QString());
        const QString typed = QString::fromUtf8(row.typed);
        if (row.paste) {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(sheet->hostField(), Qt::Key_V, Qt::ControlModifier);
        } else {
            SheetWindow::typeText(sheet->hostField(), typed);
        }
        EXPECT_EQ(sheet->hostField()->text(), QString::fromUtf8(row.kept)) << row.typed;
        EXPECT_EQ(w.model.importHostOctet(), QString::fromUtf8(row.kept)) << row.typed;
    }
}

// Escape drops the pending import and closes the sheet; rows, plan, tab, file and stored defaults
// stay as before.
TEST_F(ImportSheet, CancelLeavesTheFileTheRowsAndThePlanAsTheyWere)
{
    const QByteArray before = testsupport::readFile(path);
    const QList<DraftPtr> rows = w.model.drafts();
    const AddressPlan plan = w.model.addressPlan();
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    retype(sheet->hostField(), QStringLiteral("77"));
    QTest::keyClick(sheet->hostField(), Qt::Key_Escape);
    EXPECT_FALSE(w.model.pendingImport());
    EXPECT_FALSE(w.model.pendingImportURL());
    EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
    EXPECT_EQ(w.model.drafts(), rows);
    EXPECT_EQ(w.model.addressPlan(), plan);
    EXPECT_EQ(w.model.tab(), AppTab::current);
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_FALSE(QFile::exists(w.machine.temp.defaultsPath())
        && testsupport::readFile(w.machine.temp.defaultsPath()).contains("Kestrune.addressPlan"));

    // Closing the sheet with the window's button drops the file as well.
    ASSERT_TRUE(open());
    // Closing the sheet's window directly must clear the pending import, just as Cancel does.
    w.sheet(SheetSlot::importProfile)->close();
    EXPECT_FALSE(w.model.pendingImport());
    EXPECT_FALSE(w.model.pendingImportURL());
}

// An entry with this Mac's name and no machine id may be this Mac, so the sheet asks: Yes keeps
// .20 and No offers .21. Nothing is chosen until one is pressed.
TEST_F(ImportSheet, AnEntryWithThisMacsNameAsksWhetherItIsThisMac)
{
    // Stage Right claimed 20 from a machine that recorded no id.
    Profile project = showProject();
    project.assignments->append(
        {QStringLiteral("20"), QStringLiteral("Stage Right"), std::nullopt});
    ProfileIO::write(project, path);
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->yesButton());
    EXPECT_EQ(sheet->yesButton()->text(), QStringLiteral("Yes, this Mac: keep .20"));
    EXPECT_EQ(sheet->noButton()->text(), QStringLiteral("No, another Mac: take .21"));
    EXPECT_EQ(sheet->hostField()->text(), QString());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    for (const LineList::Line& line : sheet->previewList()->lines())
        EXPECT_TRUE(!line.struck && line.trail.isEmpty()) << "no host chosen";
    // True when some roster line carries the given trail text; finds the entry marked as maybe
    // this Mac.
    const auto marker = [&](const char* text) {
        for (const LineList::Line& line : sheet->rosterList()->lines())
            if (line.trail == QString::fromUtf8(text))
                return true;
        return false;
    };
    EXPECT_TRUE(marker("— this Mac, or another with its name"));

    // Yes puts 20 in the field and enables Confirm but keeps the question, so No can still switch
    // to 21.
    SheetWindow::click(sheet->yesButton());
    EXPECT_EQ(sheet->hostField()->text(), QStringLiteral("20"));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_TRUE(sheet->yesButton()->isVisible()) << "the question stays";
    SheetWindow::click(sheet->noButton());
    EXPECT_EQ(w.model.importHostOctet(), QStringLiteral("21"));
    SheetWindow::click(sheet->confirmButton());
    // Taking 21 adds a third entry with this Mac's id and leaves the nameless .20 entry as it was.
    const QList<HostAssignment> roster = ProfileIO::read(path).roster();
    ASSERT_EQ(roster.size(), 3);
    EXPECT_EQ(roster[2].host, QStringLiteral("21"));
    EXPECT_EQ(roster[2].machineID, stageRight.id);
    EXPECT_EQ(roster[1].machineID, std::nullopt) << "the other entry is kept as it was";
}

// Hosts 1 to 254 are all held, and only host 7 is Stage Right without an id. The question is
// therefore asked, but the No button offers nothing and is disabled.
TEST_F(ImportSheet, EveryHostTakenLeavesNothingToSuggest)
{
    Profile project = showProject();
    QList<HostAssignment> all;
    // Every other host gets its number as an id, so only host 7 lacks one.
    for (int host = 1; host <= 254; ++host)
        all.append({QString::number(host),
            host == 7 ? QStringLiteral("Stage Right") : QStringLiteral("Other"),
            host == 7 ? std::nullopt : std::optional<QString>(QString::number(host))});
    project.assignments = all;
    ProfileIO::write(project, path);
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->noButton());
    EXPECT_EQ(sheet->noButton()->text(), QStringLiteral("No, another Mac: take ."));
    EXPECT_FALSE(sheet->noButton()->isEnabled());
}

namespace
{

// A project captured on host `captured` (its Manual addresses end in it, under `mask`), with
// `roster` as its claims.
Profile capturedOn(const QString& captured, const QString& mask, QList<HostAssignment> roster)
{
    Profile show;
    show.name = QStringLiteral("Show");
    show.hostOctet = captured;
    show.addressPrefix = QStringLiteral("10.20");
    // Tags 10 and 20 give 10.20.10.<captured> and 10.20.20.<captured> under mask; tag 30 is on
    // DHCP.
    for (const int tag : {10, 20}) {
        const QString third = QString::number(tag);
        IPConfig ip = manual(QStringLiteral("10.20.") + third + QStringLiteral(".") + captured);
        ip.subnetMask = mask;
        show.entries.append({tag, QStringLiteral("Net ") + third, ip, true});
    }
    show.entries.append({30, QStringLiteral("Video"), IPConfig::dhcp(), true});
    show.assignments = std::move(roster);
    return show;
}

} // namespace

// The host the sheet offers, in the field as it opens or on the No button, is one it takes: not
// the host the project was captured with, not one of the roster's, not an end of a subnet.
TEST_F(ImportSheet, TheHostOfferedIsOneTheSheetTakes)
{
    const QString slash24 = QStringLiteral("255.255.255.0");
    const HostAssignment nameless{QStringLiteral("51"), stageRight.name, std::nullopt};
    const HostAssignment other{QStringLiteral("51"), stageLeft.name, stageLeft.id};
    // In each case the offer skips the roster's .51 or .125 and the captured host, and the plan
    // host doesn't change it. On the /25, captured .126 with .125 held also skips .127 and .128,
    // the ends of its two halves, which leaves 129.
    const struct {
        const char* label;
        Profile project;
        const char* planHost;
        bool asks; // the roster has an entry with this Mac's name and no id
        const char* offered;
    } cases[] = {
        {"this Mac's name without an id holds .51, captured on .52",
            capturedOn(QStringLiteral("52"), slash24, {nameless}), "", true, "53"},
        {"another Mac holds .51, captured on .52",
            capturedOn(QStringLiteral("52"), slash24, {other}), "", false, "53"},
        {"the address plan's host is the captured .52",
            capturedOn(QStringLiteral("52"), slash24, {other}), "52", false, "53"},
        {"captured on .126 of a /25, whose ends are .127 and .128",
            capturedOn(QStringLiteral("126"), QStringLiteral("255.255.255.128"),
                {{QStringLiteral("125"), stageRight.name, std::nullopt}}),
            "", true, "129"},
    };
    // Each case rewrites the file and sets the plan host before opening, so the sheet sees both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProfileIO::write(c.project, path);
        AddressPlan plan = w.model.addressPlan();
        plan.host = QString::fromUtf8(c.planHost);
        w.model.setAddressPlan(plan);
        ImportProfileSheet* sheet = open();
        ASSERT_TRUE(sheet);
        const QString offered = QString::fromUtf8(c.offered);
        // When the sheet asks, the field stays empty and the No button names the offer; pressing
        // it fills the field.
        if (c.asks) {
            ASSERT_TRUE(sheet->noButton());
            EXPECT_EQ(sheet->noButton()->text(),
                QString(QStringLiteral("No, another Mac: take .") + offered));
            EXPECT_EQ(sheet->hostField()->text(), QString());
            SheetWindow::click(sheet->noButton());
        } else {
            EXPECT_FALSE(sheet->noButton());
        }
        EXPECT_EQ(sheet->hostField()->text(), offered);
        EXPECT_FALSE(sheet->issueLine()->isVisibleTo(sheet))
            << sheet->issueLine()->text().toStdString();
        ASSERT_TRUE(sheet->confirmButton()->isEnabled());
        SheetWindow::click(sheet->confirmButton());

        EXPECT_FALSE(w.sheet(SheetSlot::importProfile));
        EXPECT_FALSE(w.model.result());
        const QList<HostAssignment> roster = ProfileIO::read(path).roster();
        ASSERT_EQ(roster.size(), 2);
        // The roster grows by this Mac's claim only; its first entry is unchanged, even the
        // nameless one carrying this Mac's name.
        EXPECT_EQ(roster[0], c.project.assignments->constFirst()) << "kept as it was";
        EXPECT_EQ(roster[1], (HostAssignment{offered, stageRight.name, stageRight.id}));
        EXPECT_EQ(w.model.addressPlan().host, offered);
        ASSERT_EQ(w.model.drafts().size(), 3);
        EXPECT_EQ(w.model.drafts()[0]->address(), QString(QStringLiteral("10.20.10.") + offered));
        EXPECT_EQ(w.model.drafts()[1]->address(), QString(QStringLiteral("10.20.20.") + offered));
    }
}

// Every host but the captured one held: no host is left to offer, and none is offered.
TEST_F(ImportSheet, OnlyTheCapturedHostLeftOffersNothing)
{
    QList<HostAssignment> roster;
    // Hosts 1 to 254 are listed in order, leaving out 52, so index 50 holds host 51. Replacing it
    // with a nameless Stage Right entry makes the sheet ask, with no host left to offer.
    for (int host = 1; host <= 254; ++host) {
        if (host != 52)
            roster.append({QString::number(host), QStringLiteral("Other"),
                QStringLiteral("id") + QString::number(host)});
    }
    roster[50] = {QStringLiteral("51"), stageRight.name, std::nullopt};
    ProfileIO::write(
        capturedOn(QStringLiteral("52"), QStringLiteral("255.255.255.0"), roster), path);
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->noButton());
    EXPECT_EQ(sheet->noButton()->text(), QStringLiteral("No, another Mac: take ."));
    EXPECT_FALSE(sheet->noButton()->isEnabled());
    EXPECT_EQ(sheet->hostField()->text(), QString());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    SheetWindow::click(sheet->cancelButton());

    // With no entry of this Mac's name, the field opens empty: nothing to take.
    roster[50] = {QStringLiteral("51"), QStringLiteral("Other"), QStringLiteral("id51")};
    ProfileIO::write(
        capturedOn(QStringLiteral("52"), QStringLiteral("255.255.255.0"), roster), path);
    sheet = open();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->noButton());
    EXPECT_EQ(sheet->hostField()->text(), QString());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
}

TEST_F(ImportSheet, NamesFromTheProjectAreShownEscapedOnceOnOneLine)
{
    // Every place of the sheet that quotes a name shows it in the one-line form, escaped
    // once: a literal backslash doubled, never four times.
    const struct {
        const char* what;
        QString read;
        QString shown;
    } cases[] = {
        {"control characters",
            QStringLiteral("Show") + QChar(0) + QStringLiteral("\u001b[2J\nx\u202Ey"),
            QStringLiteral("Show\\x00\\x1b[2J\\x0ax\\u{202e}y")},
        {"a backslash", QStringLiteral("C:\\Shows\\"), QStringLiteral("C:\\\\Shows\\\\")},
        {"the text of an escape", QStringLiteral("Evil\\x0aRED"), QStringLiteral("Evil\\\\x0aRED")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This Mac's name is in the roster twice: held by another Mac with its name, and
        // without a machine id, which asks whether that is this Mac.
        w.model.setThisMac({c.read, QStringLiteral("dddddddddddd")});
        Profile project = showProject();
        project.name = c.read;
        project.entries[0].name = c.read;
        project.assignments->append({QStringLiteral("20"), c.read, QStringLiteral("cccccccccccc")});
        project.assignments->append({QStringLiteral("30"), c.read, std::nullopt});
        ProfileIO::write(project, path);
        ImportProfileSheet* sheet = open();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->titleLabel()->text(),
            QStringLiteral("Set up this Mac for “") + c.shown + QStringLiteral("”"));
        // Three lines: Stage Left's .12 first, then the two claims under the raw name, each shown
        // escaped.
        const QList<LineList::Line> roster = sheet->rosterList()->lines();
        ASSERT_EQ(roster.size(), 3);
        EXPECT_EQ(roster[0].lead, QStringLiteral(".12"));
        EXPECT_EQ(roster[0].text, QStringLiteral("Stage Left"));
        EXPECT_EQ(roster[0].tint, Theme::Colour::secondary);
        EXPECT_EQ(roster[1].text, c.shown);
        EXPECT_EQ(roster[2].text, c.shown);
        EXPECT_EQ(sheet->previewList()->lines()[0].name, c.shown);
        QStringList labels;
        // Labels are gathered from every QLabel child, since the question and the host line are
        // checked by their whole text.
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            labels.append(label->text());
        EXPECT_TRUE(labels.contains(QStringLiteral("A Mac named ") + c.shown
            + QStringLiteral(" already has .30 in this project. Is that this Mac?")))
            << labels.join(u'|').toStdString();
        EXPECT_TRUE(
            labels.contains(QStringLiteral("This Mac (") + c.shown + QStringLiteral(") is host")))
            << labels.join(u'|').toStdString();
        retype(sheet->hostField(), QStringLiteral("20"));
        EXPECT_EQ(sheet->issueLine()->text(),
            QStringLiteral("Host .20 is already assigned to another Mac named ") + c.shown
                + QStringLiteral("."));
        // Each roster entry takes one line.
        EXPECT_EQ(sheet->rosterList()->contentHeight(sheet->rosterList()->width()),
            3 * sheet->rosterList()->fontMetrics().height()
                + 2 * sheet->rosterList()->style().spacing);
        // Cancel closes the sheet, so the next case opens a fresh one.
        SheetWindow::click(sheet->cancelButton());
        ASSERT_FALSE(w.sheet(SheetSlot::importProfile));
    }
}

// A 300-character name is cut with an ellipsis inside the quotes, stays within the sheet's 620
// width, and is given whole as the title's tooltip.
TEST_F(ImportSheet, AVeryLongProjectNameIsCutShortWithinTheSheet)
{
    Profile project = showProject();
    project.name = QString(300, u'W');
    ProfileIO::write(project, path);
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    // Its return value is unused; the call comes before the title's geometry is read.
    w.height(SheetSlot::importProfile);
    EXPECT_EQ(sheet->width(), 620);
    QLabel* title = sheet->titleLabel();
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("…”")));
    EXPECT_LE(title->geometry().right(), sheet->width());
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), 2 * title->width());
    EXPECT_EQ(title->toolTip(), project.name);
}

TEST_F(ImportSheet, AHundredsStrongRosterScrollsAndKeepsTheHostFieldAndButtonsOnScreen)
{
    Profile project = showProject();
    QList<HostAssignment> many;
    // i % 254 + 1 cycles through hosts 1 to 254, so hosts 1 to 46 appear twice under different
    // machines, and each claim is still its own roster line.
    for (int i = 0; i < 300; ++i)
        many.append({QString::number(i % 254 + 1), QStringLiteral("Machine ") + QString::number(i),
            QString::number(1000 + i)});
    project.assignments = many;
    ProfileIO::write(project, path);
    ImportProfileSheet* sheet = open();
    ASSERT_TRUE(sheet);
    const int height = w.height(SheetSlot::importProfile);
    LineList* roster = sheet->rosterList();
    EXPECT_EQ(roster->lines().size(), 300);
    // The roster is kept to 220 pixels and scrolls, which holds the sheet under 760 so the host
    // field and buttons stay inside it.
    EXPECT_LE(roster->height(), 220);
    EXPECT_GT(roster->contentHeight(roster->width()), roster->height());
    EXPECT_TRUE(roster->verticalScrollBar()->isVisible());
    EXPECT_LT(height, 760) << "the sheet fits the default window";
    for (QWidget* control : std::initializer_list<QWidget*>{
             sheet->hostField(), sheet->confirmButton(), sheet->cancelButton()}) {
        EXPECT_TRUE(control->isVisible());
        const QRect place(control->mapTo(sheet, QPoint(0, 0)), control->size());
        EXPECT_TRUE(sheet->rect().contains(place));
    }
    // The last entry is reached by scrolling.
    roster->scrollToBottom();
    // Scrolling to the bottom moves the bar off zero, so the last entries can be reached.
    EXPECT_GT(roster->verticalScrollBar()->value(), 0);
}
