// Building from the Add VLANs tab, as a person does it, checked in the emulated system's
// preferences.json: a build of three VLANs, and a build asked for twice. A refused build is
// in PlanAndResultSheetTest.cpp, through the plan sheet.

#include "AddTabFixture.h"

#include <QSignalSpy>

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
