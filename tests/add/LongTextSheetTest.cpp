// Sheets opened on texts of megabytes, as a project written elsewhere may hold (a project
// file may be up to 16 MB): each opens, lays itself out, draws and takes a keystroke in a
// moment, and keeps every control on the sheet, the long text cut short on one line.

#include "ProjectMachines.h"
#include "SheetWindow.h"

#include "VLANKit/ProfileIO.h"
#include "add/ImportProfileSheet.h"
#include "add/PlanSheet.h"
#include "add/ResultSheet.h"
#include "shell/IssueLine.h"
#include "shell/LineList.h"
#include "shell/OutsideText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace
{

const QString kTenMB(10 * 1024 * 1024, u'W');
const QString kHundredKB(100 * 1024, u'W');
// Each sheet takes a small part of a second; before the texts were bounded the same sheets
// took from many seconds to more than ten minutes. Generous, so a loaded machine never fails.
constexpr double kSlow = 5.0;

// The processor time `work` takes, in seconds.
double processorSeconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

// The control lies wholly on the sheet.
void expectOnSheet(const QWidget* sheet, const QWidget* control, const char* what)
{
    ASSERT_TRUE(control) << what;
    const QRect place(control->mapTo(sheet, QPoint(0, 0)), control->size());
    EXPECT_TRUE(sheet->rect().contains(place)) << what;
}

// A project of Stage Left, which holds host 12, with two Manual VLANs.
Profile stageLeftProject()
{
    Profile show;
    show.name = QStringLiteral("Show");
    show.addressPrefix = QStringLiteral("10.20");
    show.entries = {{10, QStringLiteral("Control"), manual(QStringLiteral("10.20.10.12")), true},
        {20, QStringLiteral("Sound"), manual(QStringLiteral("10.20.20.12")), true}};
    return show.recording(stageLeft, QStringLiteral("12"));
}

} // namespace

TEST(LongTextSheets, TheImportSheetOpensAndTakesKeysAtOnceWhateverTheProjectHolds)
{
    const struct {
        const char* what;
        std::function<void(Profile&)> change;
        // The host typed into the field afterwards.
        QString host;
    } cases[] = {
        {"a 10 MB VLAN name", [](Profile& p) { p.entries[0].name = kTenMB; }, QStringLiteral("30")},
        {"a 10 MB project name", [](Profile& p) { p.name = kTenMB; }, QStringLiteral("30")},
        // Typing its host shows "already assigned to" and the machine's name.
        {"a 10 MB machine name",
            [](Profile& p) {
                p.assignments->append(
                    {QStringLiteral("20"), kTenMB, QStringLiteral("cccccccccccc")});
            },
            QStringLiteral("20")},
        // This Mac's name without a machine id: the sheet asks whether it is this Mac.
        {"a 10 MB host under this Mac's name",
            [](Profile& p) {
                p.assignments->append({kTenMB, stageRight.name, std::nullopt});
            },
            QStringLiteral("30")},
        {"a 100 KB host under this Mac's name",
            [](Profile& p) {
                p.assignments->append({kHundredKB, stageRight.name, std::nullopt});
            },
            QStringLiteral("30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Show.json"));
        Profile project = stageLeftProject();
        c.change(project);
        ProfileIO::write(project, path);
        SheetWindow w;
        w.model.setThisMac(stageRight);

        ImportProfileSheet* sheet = nullptr;
        int height = 0;
        const double opening = processorSeconds([&] {
            w.model.loadProfile(path);
            sheet = w.content<ImportProfileSheet>(SheetSlot::importProfile);
            if (sheet) {
                height = w.height(SheetSlot::importProfile);
                sheet->grab();
            }
        });
        ASSERT_TRUE(sheet);
        EXPECT_LT(opening, kSlow);
        EXPECT_EQ(sheet->width(), 620);
        EXPECT_LT(height, 760) << "the sheet fits the default window";
        EXPECT_LE(sheet->titleLabel()->text().size(), OutsideText::kMostCharacters);
        expectOnSheet(sheet, sheet->hostField(), "host field");
        expectOnSheet(sheet, sheet->confirmButton(), "Set up this Mac");
        expectOnSheet(sheet, sheet->cancelButton(), "Cancel");
        if (sheet->yesButton()) {
            expectOnSheet(sheet, sheet->yesButton(), "Yes");
            expectOnSheet(sheet, sheet->noButton(), "No");
        }

        QLineEdit* field = sheet->hostField();
        const double typing = processorSeconds([&] {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            SheetWindow::typeText(field, c.host);
            height = w.height(SheetSlot::importProfile);
            sheet->grab();
        });
        EXPECT_LT(typing, kSlow);
        EXPECT_EQ(w.model.importHostOctet(), c.host);
        EXPECT_LT(height, 760);
        EXPECT_LE(sheet->issueLine()->text().size(), OutsideText::kMostCharacters);
        // No word of the message runs past the line.
        for (const QLabel* label : sheet->issueLine()->findChildren<QLabel*>()) {
            for (const QString& word : label->text().split(QLatin1Char(' ')))
                EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->width());
        }
        expectOnSheet(sheet, sheet->confirmButton(), "Set up this Mac, after typing");
    }
}

TEST(LongTextSheets, TheImportSheetCutsAQuotedHostAndMachineToThePartOfASentenceTheyMayTake)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    Profile project = stageLeftProject();
    project.assignments->append({kHundredKB, stageRight.name, std::nullopt});
    ProfileIO::write(project, path);
    SheetWindow w;
    w.model.setThisMac(stageRight);
    w.model.loadProfile(path);
    auto* sheet = w.content<ImportProfileSheet>(SheetSlot::importProfile);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->yesButton());
    const QString yes = sheet->yesButton()->text();
    EXPECT_TRUE(yes.startsWith(QStringLiteral("Yes, this Mac: keep .WWW"))) << yes.toStdString();
    EXPECT_TRUE(yes.endsWith(QStringLiteral("…")));
    EXPECT_LT(sheet->yesButton()->sizeHint().width(), sheet->width() / 2);
}

TEST(LongTextSheets, ThePlanSheetOpensAtOnceOnAVLANWithATenMegabyteName)
{
    SheetWindow w;
    Plan plan;
    plan.adapterBSD = QStringLiteral("en5");
    plan.changes = {PlannedChange(PlannedChange::CreateVLAN{10, kTenMB, IPConfig::dhcp(), true}),
        PlannedChange(
            PlannedChange::CreateVLAN{20, QStringLiteral("20 - Sound"), IPConfig::dhcp(), true})};
    Sheet* sheet = nullptr;
    PlanSheet* content = nullptr;
    const double opening = processorSeconds([&] {
        content = new PlanSheet(
            plan, [] {}, [] {});
        sheet = new Sheet(&w.window, content, [] {});
        sheet->present();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        sheet->grab();
    });
    EXPECT_LT(opening, kSlow);
    EXPECT_LT(sheet->height(), 760);
    expectOnSheet(content, content->buildButton(), "Build");
    expectOnSheet(content, content->cancelButton(), "Cancel");
    const QList<LineList::Line>& lines = content->changeList()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_LE(lines[0].text.size(), OutsideText::kMostCharacters);
    // The name is cut inside the line, which keeps its own words after it.
    EXPECT_TRUE(lines[0].text.contains(QStringLiteral("…")));
    EXPECT_TRUE(lines[0].text.endsWith(QStringLiteral("  →  DHCP"))) << lines[0].text.toStdString();
    EXPECT_EQ(lines[1].text, plan.changes[1].summary()) << "a short line is whole";
    delete sheet;
}

TEST(LongTextSheets, TheResultSheetOpensAndDrawsAtOnceWhateverTheMessage)
{
    const struct {
        const char* what;
        QString message;
    } cases[] = {
        {"120 KB unbroken", QString(120 * 1024, u'W')},
        {"10 MB unbroken", kTenMB},
        {"a million lines", QStringLiteral("Failed.\n").repeated(1000 * 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SheetWindow w;
        ResultSheet* sheet = nullptr;
        int height = 0;
        const double opening = processorSeconds([&] {
            w.model.setResult(AppModel::BuildResult::make(false, c.message));
            sheet = w.content<ResultSheet>(SheetSlot::result);
            if (sheet) {
                height = w.height(SheetSlot::result);
                sheet->grab();
            }
        });
        ASSERT_TRUE(sheet);
        EXPECT_LT(opening, kSlow);
        EXPECT_LE(sheet->size().width(), 680);
        EXPECT_LE(height, sheet->screen()->availableGeometry().height());
        expectOnSheet(sheet, sheet->okButton(), "OK");
        const QList<LineList::Line>& lines = sheet->messageList()->lines();
        EXPECT_LE(lines.size(), OutsideText::kMostLines + 1);
        for (const LineList::Line& line : lines)
            ASSERT_LE(line.text.size(), OutsideText::kMostCharacters);
        SheetWindow::click(sheet->okButton());
        EXPECT_FALSE(w.model.result());
    }
}
