// The plan sheet and the result sheet in the main window: a build read, confirmed and
// reported; cancelled; refused by the system; and the sheets' own lines, width and keys.

#include "SheetWindow.h"

#include "VLANKit/ProfileIO.h"
#include "add/PlanSheet.h"
#include "add/ResultSheet.h"
#include "model/Draft.h"
#include "shell/LineList.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class PlanAndResult : public ::testing::Test
{
protected:
    // Two build rows on the dock adapter (or `adapter`), and the plan for them on screen.
    PlanSheet* preparePlan(const QString& adapter = QStringLiteral("en5"))
    {
        w.model.setSelectedAdapter(adapter);
        w.model.setDrafts(
            {std::make_shared<Draft>(QStringLiteral("1010"), QStringLiteral("Control")),
                std::make_shared<Draft>(QStringLiteral("1020"), QStringLiteral("Sound"))});
        w.model.preparePlan();
        return w.content<PlanSheet>(SheetSlot::plan);
    }

    SheetWindow w;
};

} // namespace

TEST_F(PlanAndResult, ABuildIsReadConfirmedWithReturnAndReported)
{
    PlanSheet* plan = preparePlan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->width(), 620);
    EXPECT_EQ(plan->titleLabel()->text(), QStringLiteral("Review changes"));
    EXPECT_EQ(plan->sentenceLabel()->text(),
        QStringLiteral("Nothing has been changed yet. These 2 changes will be applied to en5 as "
                       "a single transaction."));
    const QList<LineList::Line>& lines = plan->changeList()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].symbol, QStringLiteral("plus.circle.fill"));
    // The name as it will be stored, with the adapter's label.
    EXPECT_EQ(lines[0].text, QStringLiteral("CREATE  1010  1010 - Control (DOCK)  \u2192  DHCP"));
    const QByteArray before = w.machine.preferences();

    // Return twice: the sheet closes at the first and builds once.
    Sheet* sheet = w.sheet(SheetSlot::plan);
    SheetWindow::type(sheet, Qt::Key_Return);
    SheetWindow::type(sheet, Qt::Key_Return);
    EXPECT_FALSE(w.model.pendingPlan());
    EXPECT_FALSE(w.sheet(SheetSlot::plan));

    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headerLabel()->text(), QStringLiteral("Done"));
    const QList<LineList::Line>& message = result->messageList()->lines();
    ASSERT_EQ(message.size(), 1);
    EXPECT_EQ(message[0].text, QStringLiteral("Built 2 VLANs on en5."));
    const QByteArray after = w.machine.preferences();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.count("1010 - Control"), 2) << "the VLAN and its service, once each";
    EXPECT_EQ(after.count("1020 - Sound"), 2);

    SheetWindow::type(w.sheet(SheetSlot::result), Qt::Key_Escape);
    EXPECT_FALSE(w.model.result());
    EXPECT_FALSE(w.sheet(SheetSlot::result));
}

TEST_F(PlanAndResult, CancelWritesNothingAndAnotherBuildOpensAFreshSheet)
{
    ASSERT_TRUE(preparePlan());
    const QByteArray before = w.machine.preferences();
    SheetWindow::click(w.content<PlanSheet>(SheetSlot::plan)->cancelButton());
    EXPECT_FALSE(w.model.pendingPlan());
    EXPECT_FALSE(w.sheet(SheetSlot::plan));
    EXPECT_FALSE(w.model.result());

    PlanSheet* again = preparePlan();
    ASSERT_TRUE(again);
    SheetWindow::type(w.sheet(SheetSlot::plan), Qt::Key_Escape);
    EXPECT_FALSE(w.model.pendingPlan());
    EXPECT_EQ(w.machine.preferences(), before);
}

namespace
{

// What the system answers to a build, and the start of the message the result sheet shows
// and what it says further on.
struct Refusal {
    const char* name;
    QStringList tool;
    QString message;
    QString reason;
};

// Every refusal of a build, driven through the plan sheet: the system's preferences, the
// build rows and the tab stay as they were, and the result sheet says why.

class RefusedBuild : public PlanAndResult, public ::testing::WithParamInterface<Refusal>
{
};

} // namespace

TEST_P(RefusedBuild, SaysCouldntDoThatAndLeavesTheSystemAlone)
{
    ASSERT_EQ(w.machine.tool(GetParam().tool), 0);
    ASSERT_TRUE(preparePlan());
    const QByteArray before = w.machine.preferences();
    const AppTab tab = w.model.tab();
    SheetWindow::click(w.content<PlanSheet>(SheetSlot::plan)->buildButton());
    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headerLabel()->text(), QStringLiteral("Couldn't do that"));
    const QString said = result->messageList()->lines().constFirst().text;
    EXPECT_TRUE(said.startsWith(GetParam().message)) << said.toStdString();
    EXPECT_TRUE(said.contains(GetParam().reason)) << said.toStdString();
    EXPECT_EQ(w.machine.preferences(), before);
    ASSERT_EQ(w.model.drafts().size(), 2);
    EXPECT_EQ(w.model.drafts().first()->tag(), QStringLiteral("1010"));
    EXPECT_EQ(w.model.tab(), tab);
    SheetWindow::click(result->okButton());
    EXPECT_FALSE(w.model.result());
}

INSTANTIATE_TEST_SUITE_P(PlanAndResult, RefusedBuild,
    ::testing::Values(
        Refusal{"FailingCommit",
            {QStringLiteral("fault"), QStringLiteral("commit"), QStringLiteral("disk full")},
            QStringLiteral("Committing the configuration failed: "), QStringLiteral("disk full")},
        Refusal{"DeniedAuthorization", {QStringLiteral("auth"), QStringLiteral("deny")},
            QStringLiteral("Authorization was denied or cancelled — no changes were made."), {}},
        Refusal{"CancelledAuthorization", {QStringLiteral("auth"), QStringLiteral("cancel")},
            QStringLiteral("Authorization was denied or cancelled — no changes were made."), {}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(PlanSheet, AnEmptyPlanStillBuildsAndALongOneScrolls)
{
    int confirmed = 0;
    PlanSheet empty(
        Plan{QStringLiteral("en5"), {}}, [&] { ++confirmed; }, [] {});
    EXPECT_TRUE(empty.sentenceLabel()->text().contains(QStringLiteral("These 0 changes")));
    EXPECT_TRUE(empty.buildButton()->isEnabled());
    SheetWindow::click(empty.buildButton());
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(empty.changeList()->heightForWidth(620), 40) << "only the margins";

    Plan plan{QStringLiteral("en5"), {}};
    for (int tag = 1; tag <= 300; ++tag)
        plan.changes.append(PlannedChange::CreateVLAN{tag, QStringLiteral("Same"), {}, true});
    PlanSheet full(
        plan, [] {}, [] {});
    EXPECT_EQ(full.changeList()->lines().size(), 300) << "identical lines are all shown";
    EXPECT_EQ(full.changeList()->heightForWidth(620), 260);
    EXPECT_LT(fittingSize(&full).height(), 500);
}

TEST(ResultSheet, ShowsEveryLineAndAnswersOKAndEscapeOnce)
{
    int dismissed = 0;
    const auto result = AppModel::BuildResult::make(true, QStringLiteral("one\n\n100% %1\n"));
    ResultSheet sheet(result, [&] { ++dismissed; });
    EXPECT_EQ(static_cast<QWidget&>(sheet).width(), 360);
    QStringList shown;
    for (const LineList::Line& line : sheet.messageList()->lines())
        shown.append(line.text);
    EXPECT_EQ(shown,
        (QStringList{QStringLiteral("one"), QString(), QStringLiteral("100% %1"), QString()}));
    // The empty lines take a line's height like any other.
    const int lineHeight = QFontMetrics(sheet.messageList()->font()).height();
    EXPECT_EQ(sheet.messageList()->heightForWidth(320), 4 * lineHeight + 3 * 4);
    SheetWindow::click(sheet.okButton());
    EXPECT_EQ(dismissed, 1);
    QTest::keyClick(sheet.okButton(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 2);
}

namespace
{

// One VLAN of an opened project: how the project has it, the plan line the sheet shows for
// it, and how the system holds it after the build.
struct ProjectEntryCase {
    qint64 tag;
    const char* name;
    IPMode mode;
    bool enabled;
    QString line;
};

} // namespace

// A build from an opened project builds each VLAN as the project has it, on or off and with
// IPv4 Off kept, and the sheet's lines say so; a row typed by hand beside them builds on DHCP,
// turned on.
TEST_F(PlanAndResult, AProjectsVLANsAreBuiltOnOrOffAndWithIPv4OffAsTheProjectHasThem)
{
    const QList<ProjectEntryCase> cases{
        {1010, "Control", IPMode::dhcp, true,
            QStringLiteral("CREATE  1010  1010 - Control (DOCK)  →  DHCP")},
        {1020, "Standby", IPMode::dhcp, false,
            QStringLiteral("CREATE  1020  1020 - Standby (DOCK)  →  DHCP  (turned off)")},
        {1030, "Dark", IPMode::off, true,
            QStringLiteral("CREATE  1030  1030 - Dark (DOCK)  →  off")},
        {1040, "Closed", IPMode::off, false,
            QStringLiteral("CREATE  1040  1040 - Closed (DOCK)  →  off  (turned off)")},
        // Typed by hand after the project was opened.
        {1050, "Typed", IPMode::dhcp, true,
            QStringLiteral("CREATE  1050  1050 - Typed (DOCK)  →  DHCP")},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    Profile project;
    project.name = QStringLiteral("Show");
    for (const ProjectEntryCase& entry : cases.first(4))
        project.entries.append({entry.tag, QString::fromUtf8(entry.name),
            IPConfig{entry.mode, std::nullopt, std::nullopt, std::nullopt, {}}, entry.enabled});
    ProfileIO::write(project, path);

    w.model.setSelectedAdapter(QStringLiteral("en5"));
    w.model.loadProfile(path);
    ASSERT_EQ(w.model.drafts().size(), 4);
    w.model.addRow();
    w.model.drafts().last()->setTag(QStringLiteral("1050"));
    w.model.drafts().last()->setName(QStringLiteral("Typed"));
    ASSERT_TRUE(w.model.canBuild()) << w.model.issues().values().join(u'|').toStdString();
    w.model.preparePlan();
    PlanSheet* sheet = w.content<PlanSheet>(SheetSlot::plan);
    ASSERT_TRUE(sheet);
    const QList<LineList::Line>& lines = sheet->changeList()->lines();
    ASSERT_EQ(lines.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[i].text, cases[i].line);

    SheetWindow::click(sheet->buildButton());
    ASSERT_TRUE(w.model.result());
    EXPECT_TRUE(w.model.result()->succeeded) << w.model.result()->message.toStdString();
    const QList<VLANRecord> built = VLANStore().vlans();
    ASSERT_EQ(built.size(), cases.size());
    for (const ProjectEntryCase& entry : cases) {
        const auto vlan = std::find_if(
            built.cbegin(), built.cend(), [&](const VLANRecord& v) { return v.tag == entry.tag; });
        ASSERT_NE(vlan, built.cend()) << entry.tag;
        EXPECT_EQ(vlan->serviceEnabled, entry.enabled) << entry.tag;
        EXPECT_EQ(vlan->ip.mode, entry.mode) << entry.tag;
    }
}

namespace
{

// A change to the Mac made while the plan sheet is open, by another program, and the sentence
// the Add tab then shows, with which the late press is refused.
struct LateChange {
    const char* name;
    QString adapter; // the plan's
    std::function<void(ModelRoot&)> change;
    QString refusal;
};

class BuildPressedLate : public PlanAndResult, public ::testing::WithParamInterface<LateChange>
{
};

} // namespace

TEST_P(BuildPressedLate, IsRefusedWithWhatTheTabNowSaysAndWritesNothing)
{
    w.model.setTab(AppTab::add);
    ASSERT_TRUE(preparePlan(GetParam().adapter));
    GetParam().change(w.machine);
    const QByteArray before = w.machine.preferences();
    SheetWindow::click(w.content<PlanSheet>(SheetSlot::plan)->buildButton());
    EXPECT_FALSE(w.model.pendingPlan());
    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headerLabel()->text(), QStringLiteral("Couldn't do that"));
    ASSERT_EQ(result->messageList()->lines().size(), 1);
    EXPECT_EQ(result->messageList()->lines().constFirst().text, GetParam().refusal);
    EXPECT_EQ(w.machine.preferences(), before);
    ASSERT_EQ(w.model.drafts().size(), 2) << "the rows stay for another try";
    EXPECT_EQ(w.model.tab(), AppTab::add);
}

INSTANTIATE_TEST_SUITE_P(PlanAndResult, BuildPressedLate,
    ::testing::Values(
        LateChange{"AdapterPulled", QStringLiteral("en5"),
            [](ModelRoot& machine) {
                ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
            },
            QStringLiteral("en5 isn't attached. Plug it in, or choose another adapter under "
                           "Build on, to build these 2 VLANs.")},
        LateChange{"TagBuiltMeanwhileOnAnotherAdapter", QStringLiteral("en0"),
            [](ModelRoot&) { ModelRoot::addVLANs({1020}, QStringLiteral("en5")); },
            QStringLiteral("VLAN 1020 already exists on this Mac.")}),
    [](const ::testing::TestParamInfo<LateChange>& info) { return std::string(info.param.name); });

// A cable put back while the plan sheet is open gives Ethernet its lease again, the address a
// build row takes: the press reads the Mac again and refuses with the row's own sentence.
TEST_F(PlanAndResult, ABuildPressedAfterAnotherInterfaceTookItsAddressIsRefused)
{
    const QString lease = liveAddressOf(w.model, QStringLiteral("Ethernet"));
    ASSERT_FALSE(lease.isEmpty());
    ASSERT_EQ(
        w.machine.tool({QStringLiteral("link"), QStringLiteral("en0"), QStringLiteral("down")}), 0);
    w.model.reload();
    w.model.setTab(AppTab::add);
    w.model.setSelectedAdapter(QStringLiteral("en5"));
    auto draft = std::make_shared<Draft>(QStringLiteral("1050"), QStringLiteral("Cams"));
    draft->setMode(IPMode::manual);
    draft->setAddress(lease);
    draft->setSubnetMask(QStringLiteral("255.255.255.0"));
    w.model.setDrafts({draft});
    ASSERT_TRUE(w.model.canBuild()) << w.model.issues().values().join(u'|').toStdString();
    w.model.preparePlan();
    PlanSheet* sheet = w.content<PlanSheet>(SheetSlot::plan);
    ASSERT_TRUE(sheet);

    ASSERT_EQ(
        w.machine.tool({QStringLiteral("link"), QStringLiteral("en0"), QStringLiteral("up")}), 0);
    const QByteArray before = w.machine.preferences();
    SheetWindow::click(sheet->buildButton());
    ResultSheet* result = w.content<ResultSheet>(SheetSlot::result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headerLabel()->text(), QStringLiteral("Couldn't do that"));
    ASSERT_EQ(result->messageList()->lines().size(), 1);
    EXPECT_EQ(result->messageList()->lines().constFirst().text,
        QStringLiteral("IP address ") + lease + QStringLiteral(" is also Ethernet's address."));
    EXPECT_EQ(w.machine.preferences(), before);
    EXPECT_TRUE(VLANStore().vlans().isEmpty());
    EXPECT_EQ(w.model.drafts().size(), 1) << "the row stays for another try";
}
