// Building from the Add VLANs tab, as a person does it, checked in the emulated system's
// preferences.json: a build of three VLANs, and a build asked for twice. A refused build is
// in PlanAndResultSheetTest.cpp, through the plan sheet.

#include "AddTabFixture.h"

#include "VLANKit/ProfileIO.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class AddBuild : public AddTab
{
protected:
    // Rows typed into the tab, one per tag, on en5.
    void fill(const QList<std::pair<QString, QString>>& rows)
    {
        choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                click(view->addButton());
            DraftRow* row = view->draftRow(model.drafts()[i]->id());
            retype(row->tagField(), rows[i].first);
            type(row->nameField(), rows[i].second);
        }
    }
};

TEST_F(AddBuild, ThreeTypedVLANsAreBuiltWithTheirServices)
{
    show();
    fill({{QStringLiteral("1010"), QStringLiteral("Control")},
        {QStringLiteral("1020"), QStringLiteral("Video")},
        {QStringLiteral("1030"), QStringLiteral("Lights")}});
    EXPECT_EQ(view->statusLabel()->text(),
        QStringLiteral("3 VLANs ready to build on en5, into Automatic"));
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    EXPECT_EQ(model.pendingPlan()->plan.changes.size(), 3);

    model.commitPendingPlan(); // the plan sheet's "Build"
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded);
    EXPECT_EQ(model.result()->message, QStringLiteral("Built 3 VLANs on en5."));
    const QByteArray written = machine.preferences();
    const QStringList expected{QStringLiteral("1010 - Control (DOCK)"),
        QStringLiteral("1020 - Video (DOCK)"), QStringLiteral("1030 - Lights (DOCK)")};
    for (const QString& name : expected)
        EXPECT_TRUE(written.contains(name.toUtf8())) << name.toStdString();
    EXPECT_EQ(written.count("1010 - Control (DOCK)"), 2); // the interface and its service
    // The rows start again blank, on the Current tab.
    EXPECT_EQ(model.tab(), AppTab::current);
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_TRUE(model.drafts().first()->isBlank());
}

TEST_F(AddBuild, ABuildPressedTwiceOrByReturnInAFieldBuildsOnce)
{
    show();
    fill({{QStringLiteral("1010"), QStringLiteral("Control")}});
    QSignalSpy plans(&model, &AppModel::pendingPlanChanged);
    click(view->buildButton());
    click(view->buildButton());
    EXPECT_EQ(plans.count(), 1);
    model.setPendingPlan(std::nullopt); // the plan sheet's "Cancel"
    plans.clear();

    // Return in a field while the button answers Return too.
    QTest::keyClick(firstRow()->nameField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(plans.count(), 1);
    ASSERT_TRUE(model.pendingPlan());

    QSignalSpy results(&model, &AppModel::resultChanged);
    model.commitPendingPlan();
    model.commitPendingPlan();
    EXPECT_EQ(results.count(), 1);
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded);
    EXPECT_EQ(machine.preferences().count("1010 - Control (DOCK)"), 2);
}

TEST_F(AddBuild, NamesWithControlCharactersFromAProjectAreRefusedAndShownEscaped)
{
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Hostile.json"));
    Profile project;
    project.name = QStringLiteral("Hostile");
    project.entries = {{10, QStringLiteral("Ctl\u0001"), IPConfig::dhcp(), true},
        {20, QStringLiteral("Clear\u001b[2J\nscreen"), IPConfig::dhcp(), true},
        {30, QStringLiteral("\u202Eevil"), IPConfig::dhcp(), true},
        {40, QStringLiteral("Clean"), IPConfig::dhcp(), true}};
    ProfileIO::write(project, path);
    model.loadProfile(path);
    settle();
    ASSERT_EQ(model.drafts().size(), 4);
    const QString refused = QStringLiteral("Name can't contain control characters.");
    const QStringList shown{QStringLiteral("Ctl\\x01"), QStringLiteral("Clear\\x1b[2J\\x0ascreen"),
        QStringLiteral("\\u{202e}evil"), QStringLiteral("Clean")};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        DraftRow* row = view->draftRow(model.drafts()[i]->id());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameField()->text(), shown[i]);
        EXPECT_EQ(issueOf(row), i < 3 ? refused : QString()) << i;
    }
    EXPECT_FALSE(view->buildButton()->isEnabled());
    const QByteArray before = machine.preferences();
    click(view->buildButton());
    QTest::keyClick(firstRow()->tagField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);

    // The escapes typed over are what the field shows: mended by hand, the rows build.
    for (qsizetype i = 0; i < 3; ++i)
        retype(view->draftRow(model.drafts()[i]->id())->nameField(),
            QStringLiteral("Net") + QString::number(i));
    ASSERT_TRUE(view->buildButton()->isEnabled());
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    model.commitPendingPlan();
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    const QByteArray written = machine.preferences();
    EXPECT_TRUE(written.contains("10 - Net0 (DOCK)"));
    const QString text = QString::fromUtf8(written);
    EXPECT_FALSE(text.contains(QStringLiteral("\\u0001")) || text.contains(QChar(0x1B))
        || text.contains(QStringLiteral("\\u001b")) || text.contains(QChar(0x202E)));
}

TEST_F(AddBuild, NamesFromAProjectTooLongToBeNamesAreRefusedAndShownCut)
{
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Long.json"));
    Profile project;
    project.name = QStringLiteral("Long");
    // With its tag and the label of the adapter it is built on, " (DOCK)", 243 characters make
    // a name of 255 as stored: the longest that is built.
    project.entries = {{10, QString(10 * 1024 * 1024, u'n'), IPConfig::dhcp(), true},
        {20, QString(244, u'n'), IPConfig::dhcp(), true},
        {30, QString(243, u'n'), IPConfig::dhcp(), true}};
    ProfileIO::write(project, path);
    model.loadProfile(path);
    settle();
    ASSERT_EQ(model.drafts().size(), 3);
    const QString refused = QStringLiteral("Name can't be longer than 255 characters.");
    for (qsizetype i = 0; i < 3; ++i) {
        DraftRow* row = view->draftRow(model.drafts()[i]->id());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(issueOf(row), i < 2 ? refused : QString()) << i;
        EXPECT_LE(row->nameField()->text().size(), 1000) << "cut short past what can be seen";
    }
    EXPECT_FALSE(view->buildButton()->isEnabled());
    const QByteArray before = machine.preferences();
    click(view->buildButton());
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);

    // Shortened by hand, the rows build.
    for (qsizetype i = 0; i < 2; ++i)
        retype(view->draftRow(model.drafts()[i]->id())->nameField(),
            QStringLiteral("Net") + QString::number(i));
    ASSERT_TRUE(view->buildButton()->isEnabled());
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    model.commitPendingPlan();
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    EXPECT_TRUE(machine.preferences().contains(
        QByteArray("30 - ").append(QByteArray(243, 'n')).append(" (DOCK)")));
}

// The ceiling holds for the name as stored, the adapter's label included: a row whose name
// fits alone is refused on an adapter whose label would carry it past, and the plan never
// comes to be.
TEST_F(AddBuild, ARowIsRefusedWhenItsAdaptersLabelWouldCarryItPastTheCeiling)
{
    // A label of 300 characters, as another tool may leave the dock's service name.
    machine.outsideNames().renameDevice(QStringLiteral("en5"), QString(300, u'L'));
    show();
    view->adapterPicker()->setFocus();
    const int dock = view->adapterPicker()->findData(QStringLiteral("en5"));
    ASSERT_GE(dock, 0);
    choose(view->adapterPicker(), view->adapterPicker()->itemText(dock));
    ASSERT_EQ(model.selectedAdapter(), QStringLiteral("en5"));
    DraftRow* row = view->draftRow(model.drafts().first()->id());
    retype(row->tagField(), QStringLiteral("1010"));
    type(row->nameField(), QString(200, u'n'));
    EXPECT_EQ(issueOf(row), QStringLiteral("Name can't be longer than 255 characters."));
    EXPECT_FALSE(view->buildButton()->isEnabled());
    const QByteArray before = machine.preferences();
    click(view->buildButton());
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);

    // On an adapter with a short label the same row builds, under its name as stored.
    choose(view->adapterPicker(),
        view->adapterPicker()->itemText(view->adapterPicker()->findData(QStringLiteral("en0"))));
    EXPECT_EQ(issueOf(row), QString());
    ASSERT_TRUE(view->buildButton()->isEnabled());
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    model.commitPendingPlan();
    EXPECT_TRUE(machine.preferences().contains(
        QByteArray("1010 - ").append(QByteArray(200, 'n')).append(" (en0)")));
}

TEST_F(AddBuild, ADNSServerThatIsNoAddressIsRefusedLast)
{
    show();
    fill({{QStringLiteral("1010"), QStringLiteral("Control")}});
    DraftRow* row = firstRow();
    choose(row->modePicker(), QStringLiteral("Manual"));
    retype(row->addressField(), QStringLiteral("10.0.10.5"));
    retype(row->maskField(), QStringLiteral("255.255.255.0"));
    type(row->dnsField(), QStringLiteral("10.0.10.1, not-an-ip"));
    EXPECT_EQ(issueOf(row), QStringLiteral("DNS server “not-an-ip” isn't a valid address."));
    EXPECT_FALSE(view->buildButton()->isEnabled());
    // An address problem comes before it.
    retype(row->addressField(), QStringLiteral("10.0.10"));
    EXPECT_EQ(issueOf(row), QStringLiteral("IP address isn't a valid IPv4 address."));
    retype(row->addressField(), QStringLiteral("10.0.10.5"));
    const QByteArray before = machine.preferences();
    click(view->buildButton());
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);

    retype(row->dnsField(), QStringLiteral("10.0.10.1 fe80::1%en5"));
    EXPECT_EQ(issueOf(row), QString());
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    model.commitPendingPlan();
    ASSERT_TRUE(model.result() && model.result()->succeeded);
    EXPECT_TRUE(machine.preferences().contains("fe80::1%en5"));
}
