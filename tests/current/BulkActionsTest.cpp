// The foot bar driven as a person does: the selection verbs' states and help texts, counted
// panel titles, deleting ticked VLANs, and "Save all…" with a row that can't be saved.

#include "CurrentFixture.h"

#include "current/BulkActions.h"
#include "current/SectionHeading.h"
#include "current/StatusLabel.h"
#include "shell/LocationConfirmation.h"

#include <QPushButton>

namespace
{

class BulkActionsTest : public CurrentFixture
{
protected:
    // Ticks exactly the given rows, replacing any earlier selection; an empty list clears every
    // tick. The short wait lets the bar catch up with the new selection before a test reads it.
    void tick(const QList<ServiceEditPtr>& rows)
    {
        QSet<QString> ids;
        for (const ServiceEditPtr& each : rows)
            ids.insert(each->id());
        model->setSelectedIDs(ids);
        settle();
    }
    BulkActions* bar() const { return view->actions(); }
    // Collects the adapter rows from all rows. The VLAN rows never enter this list, so ticking it
    // tests the verbs on a selection that holds no VLAN.
    QList<ServiceEditPtr> adapters() const
    {
        QList<ServiceEditPtr> list;
        for (const ServiceEditPtr& each : model->rows())
            if (each->source().kind == RowSource::Kind::adapter)
                list.append(each);
        return list;
    }
    // Returns null when the click opened no panel of that kind, because panelOf maps a missing
    // popover to null. Tests therefore ASSERT on the result before using it.
    ChangeConfirmation* open(QPushButton* button, CurrentView::Panel which)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        return panelOf(view->panel(which));
    }
};

} // namespace

TEST_F(BulkActionsTest, TheSelectionVerbsFollowTheTicksAndTheStoredStates)
{
    addVLANWithoutService();
    start({1010, 1020});
    // 1020 is stored off; 1010's on/off box is edited but not saved.
    const QString bsd = row(1020)->source().device;
    // The stored off state is written behind the model's back, so the reload is needed before the
    // model or the bar can see it.
    ModelRoot::write([&](VLANStore& store) { store.setEnabledForVLANTag(false, 1020, bsd); });
    model->reload(false);
    // This edit stays in memory and is never saved, so 1010's stored state is still on.
    row(1010)->setEnabled(false);

    struct Case {
        const char* name;
        QList<ServiceEditPtr> ticked;
        QString count;
        bool on, off, erase, clear;
    };
    // Each row gives the count text and the enabled state of turn on, turn off, delete and clear.
    // Adapters can be turned off but not deleted. The VLAN without a service gets neither on nor
    // off. The edited row 1010 counts as on, so the verbs follow the stored state, not the edit.
    const QList<Case> cases{
        {"nothing", {}, "0 selected", false, false, false, false},
        {"adapters only, all on", adapters(), QString::number(adapters().size()) + " selected",
            false, true, false, true},
        {"a VLAN without a service", {row(1030)}, "1 selected", false, false, true, true},
        {"edited off but stored on", {row(1010)}, "1 selected", false, true, true, true},
        {"stored off", {row(1020)}, "1 selected", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tick(c.ticked);
        EXPECT_EQ(bar()->countLabel()->text(), c.count);
        EXPECT_EQ(bar()->turnOnButton()->isEnabled(), c.on);
        EXPECT_EQ(bar()->turnOffButton()->isEnabled(), c.off);
        EXPECT_EQ(bar()->deleteButton()->isEnabled(), c.erase);
        EXPECT_EQ(bar()->clearButton()->isEnabled(), c.clear);
        // Each button has one help text while enabled and another while disabled. The text must
        // switch together with the enabled state.
        EXPECT_EQ(bar()->turnOnButton()->toolTip(),
            c.on ? QStringLiteral("Turn on the ticked rows that are off")
                 : QStringLiteral("Tick one or more rows that are off to turn them on"));
        EXPECT_EQ(bar()->turnOffButton()->toolTip(),
            c.off ? QStringLiteral("Turn off the ticked rows that are on")
                  : QStringLiteral("Tick one or more rows that are on to turn them off"));
        EXPECT_EQ(bar()->deleteButton()->toolTip(),
            c.erase ? QStringLiteral("Delete the ticked VLANs")
                    : QStringLiteral("Tick one or more VLANs to delete them"));
    }
    // The last case left 1020 ticked, so this checks that clear really empties the selection.
    QTest::mouseClick(bar()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(model->selectedIDs().isEmpty());
}

TEST_F(BulkActionsTest, PanelTitlesCountForOneAndMany)
{
    start({1010, 1020, 1030});
    tick({row(1010)});
    // With one ticked row the title uses the singular, "service".
    ChangeConfirmation* panel = open(bar()->turnOffButton(), CurrentView::Panel::turnOff);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Turn off 1 service?"));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    // Cancel must close the popover and not merely hide its content, so the view reports no
    // turn-off panel.
    EXPECT_FALSE(view->panel(CurrentView::Panel::turnOff));

    panel = open(bar()->deleteButton(), CurrentView::Panel::bulkDelete);
    ASSERT_TRUE(panel);
    // With a single VLAN the delete title names it by its stored name instead of giving a count.
    EXPECT_EQ(panel->panel()->titleLabel()->text(),
        QStringLiteral("Delete ") + row(1010)->source().name + QStringLiteral("?"));
    // The panel stays open while the ticks change, and shows the list of the moment.
    tick({row(1010), row(1020), row(1030)});
    // The panel was built for one row and must rebuild its title and lines from the new ticks
    // while it stays open.
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Delete 3 VLANs?"));
    EXPECT_EQ(panel->lines().size(), 3);
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);

    panel = open(bar()->turnOffButton(), CurrentView::Panel::turnOff);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Turn off 3 services?"));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);

    // Renaming makes the row dirty. Only dirty rows count toward "Save all", so the settle lets
    // the bar update before it is opened.
    row(1010)->setName(QStringLiteral("One"));
    settle();
    panel = open(bar()->saveAllButton(), CurrentView::Panel::saveAll);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Save 1 row in Automatic?"));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    row(1020)->setName(QStringLiteral("Two"));
    row(1030)->setName(QStringLiteral("Three"));
    settle();
    panel = open(bar()->saveAllButton(), CurrentView::Panel::saveAll);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Save 3 rows in Automatic?"));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);

    // "Revert all" shows a LocationConfirmation rather than a ChangeConfirmation, so panelOf
    // cannot be used and the content is cast directly.
    QTest::mouseClick(bar()->revertAllButton(), Qt::LeftButton);
    auto* discard = qobject_cast<LocationConfirmation*>(
        view->panel(CurrentView::Panel::revertAll)->content());
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->titleLabel()->text(), QStringLiteral("Discard the edits to 3 rows?"));
    QTest::mouseClick(discard->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(model->dirtyRows().isEmpty());
}

TEST_F(BulkActionsTest, DeleteRemovesExactlyTheTickedVLANs)
{
    start({1010, 1020, 1030});
    tick({row(1010), row(1030)});
    ChangeConfirmation* panel = open(bar()->deleteButton(), CurrentView::Panel::bulkDelete);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Delete 2 VLANs?"));
    // Confirming must close the panel and leave a result whose message is printed if it failed.
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(view->panel(CurrentView::Panel::bulkDelete));
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QByteArray prefs = machine.preferences();
    // The stored preferences must lose 1010 and 1030 but keep 1020, the one row left unticked.
    EXPECT_FALSE(prefs.contains("1010 - Net"));
    EXPECT_TRUE(prefs.contains("1020 - Net"));
    EXPECT_FALSE(prefs.contains("1030 - Net"));
}

TEST_F(BulkActionsTest, SaveAllIsBlockedByARowThatCantBeSaved)
{
    start({1010, 1020});
    row(1010)->setName(QStringLiteral("Fine"));
    settle();
    ChangeConfirmation* panel = open(bar()->saveAllButton(), CurrentView::Panel::saveAll);
    ASSERT_TRUE(panel);
    // A row turns invalid while the panel is open: the confirm writes nothing.
    const QByteArray before = machine.preferences();
    // Manual mode with a three-part address makes 1020 unsaveable while the panel, built when
    // every edit was valid, is still open.
    row(1020)->setMode(IPMode::manual);
    row(1020)->setAddress(QStringLiteral("10.0.0"));
    // Confirm still closes the panel but must write nothing and leave no result. Comparing the
    // preferences bytes with the earlier copy proves nothing was written.
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(view->panel(CurrentView::Panel::saveAll));
    EXPECT_EQ(machine.preferences(), before);
    EXPECT_FALSE(model->result());

    settle();
    // Once settled, the bar shows the blocked state: save all is disabled, its help explains why,
    // and the edit status shows the model's problem text with an icon.
    EXPECT_FALSE(bar()->saveAllButton()->isEnabled());
    EXPECT_EQ(bar()->saveAllButton()->toolTip(),
        QStringLiteral("Nothing to save, or a row can't be saved as typed"));
    EXPECT_TRUE(bar()->editStatus()->showsIcon());
    EXPECT_EQ(bar()->editStatus()->text(), model->editStatus().text);
    EXPECT_TRUE(model->editStatus().isProblem);

    // Mended, every edited row is saved together.
    retype(rowView(row(1020))->addressField(), QStringLiteral("10.0.0.5"));
    retype(rowView(row(1020))->maskField(), QStringLiteral("255.255.255.0"));
    settle();
    // Once the address and the mask are valid the block lifts and the status loses its icon.
    ASSERT_TRUE(bar()->saveAllButton()->isEnabled());
    EXPECT_FALSE(bar()->editStatus()->showsIcon());
    panel = open(bar()->saveAllButton(), CurrentView::Panel::saveAll);
    // One confirm saves both edited rows: 1010's name and 1020's address both reach the
    // preferences.
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QByteArray prefs = machine.preferences();
    EXPECT_TRUE(prefs.contains("Fine"));
    EXPECT_TRUE(prefs.contains("10.0.0.5"));
}
