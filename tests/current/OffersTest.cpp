// The offers in the headings: their texts and counts, their panels, and panels that close when
// a reload takes their subject away.

#include "CurrentFixture.h"

#include "current/CurrentOffers.h"
#include "current/SectionHeading.h"
#include "current/StatusLabel.h"
#include "model/Draft.h"
#include "shell/PlainText.h"

#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace
{

// Fixture that finds the offer widgets under the VLANs and adapters headings. Each lookup searches
// that heading's children again, so after a reload it returns whatever offer widget is there then,
// or null if there is none.
class OffersTest : public CurrentFixture
{
protected:
    VLANOffers* vlanOffers() const { return view->vlansHeading()->findChild<VLANOffers*>(); }
    AdapterOffers* adapterOffers() const
    {
        return view->adaptersHeading()->findChild<AdapterOffers*>();
    }
};

// Removes, inside one ModelRoot::write, each service whose VLAN tag equals tag. The VLAN record
// itself stays, so the tests below see it counted as not in the location. A tag with no service
// removes nothing.
void removeServiceOf(qint64 tag)
{
    ModelRoot::write([tag](VLANStore& store) {
        for (const ServiceRecord& service : store.services())
            if (service.vlanTag == tag)
                store.removeService(service.serviceID, service.name);
    });
}

} // namespace

// Removing the services of two of the three VLANs raises the count from 1 to 2 and changes the
// button from the singular "Add it…" to "Add all 2…". Confirming adds both, so after a reload the
// count is 0 and the button hides.
TEST_F(OffersTest, MissingVLANsAreCountedAndAddedToTheLocation)
{
    start({1010, 1020, 1030});
    // With every VLAN served at start, the warning begins hidden.
    EXPECT_FALSE(vlanOffers()->missingWarning()->isVisible());
    removeServiceOf(1010);
    // Each store write is followed by a reload before the offers are read, because the headings
    // are checked against the model's state.
    model->reload(false);
    EXPECT_EQ(vlanOffers()->missingWarning()->text(), QStringLiteral("1 not in Automatic"));
    EXPECT_EQ(vlanOffers()->addAllButton()->text(), QStringLiteral("Add it…"));
    removeServiceOf(1030);
    model->reload(false);
    EXPECT_EQ(vlanOffers()->missingWarning()->text(), QStringLiteral("2 not in Automatic"));
    EXPECT_EQ(vlanOffers()->addAllButton()->text(), QStringLiteral("Add all 2…"));

    QTest::mouseClick(vlanOffers()->addAllButton(), Qt::LeftButton);
    // The click opens the addAll panel. ASSERT_TRUE stops the test if panelOf gives no
    // confirmation, and the panel lists one line per VLAN it will add, here 2.
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::addAll));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Add 2 VLANs to Automatic?"));
    EXPECT_EQ(panel->lines().size(), 2);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // result is set by the confirm press. Its message is streamed only so that a failed write
    // explains itself in the test output.
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    model->reload(false);
    // The count is checked on the model directly as well as through the hidden button, so a button
    // left hidden for another reason cannot pass alone.
    EXPECT_EQ(VLANOffers::missing(*model), 0);
    EXPECT_FALSE(vlanOffers()->addAllButton()->isVisible());
}

// Detaching en5 leaves the one VLAN parented to absent hardware. Reattaching en5 while the
// re-parent panel is open takes away the panel's subject, and the reload must then close the
// panel.
TEST_F(OffersTest, TheReparentPanelClosesWhenTheLastOrphanGoes)
{
    start({1010});
    // machine.tool returns 0 when the step took; ASSERT_EQ stops here rather than testing a
    // machine in the wrong state.
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    ASSERT_EQ(VLANOffers::orphans(*model), 1);
    EXPECT_EQ(
        vlanOffers()->orphanWarning()->text(), QStringLiteral("1 parented to absent hardware"));
    // The adapter the offer proposes is read from the model rather than fixed by name. Its bsdName
    // then has to appear in both the button and the panel title.
    const auto target = VLANOffers::reparentTarget(*model);
    ASSERT_TRUE(target);
    EXPECT_EQ(vlanOffers()->reparentButton()->text(),
        QStringLiteral("Re-parent onto ") + target->bsdName + QStringLiteral("…"));
    QTest::mouseClick(vlanOffers()->reparentButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::reparent));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(),
        QStringLiteral("Re-parent 1 VLAN onto ") + target->bsdName + QStringLiteral("?"));
    ASSERT_EQ(machine.tool({QStringLiteral("attach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    // Both the confirming flag and the panel pointer are checked, so the panel must be gone, not
    // only marked as closed.
    EXPECT_FALSE(view->state().confirmingReparent);
    EXPECT_FALSE(view->panel(CurrentView::Panel::reparent));
    EXPECT_FALSE(vlanOffers()->orphanWarning()->isVisible());
}

// The target pulled after the panel was opened, before the tab read the Mac again: the press
// reads it again and refuses, and the VLAN stays where it was.
TEST_F(OffersTest, AReparentConfirmedAfterItsTargetWasPulledMovesNothing)
{
    start({1010});
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    // The target is taken before the panel opens, so the later detach pulls exactly the adapter
    // the panel proposes.
    const auto target = VLANOffers::reparentTarget(*model);
    ASSERT_TRUE(target);
    QTest::mouseClick(vlanOffers()->reparentButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::reparent));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->lines().size(), 1);
    // The target is pulled after the panel has listed its one line, so the panel still offers a
    // move that the Mac can no longer take.
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), target->bsdName}), 0);
    // A byte copy of the preferences. Equality after the press shows that the refused move wrote
    // nothing at all.
    const QByteArray before = machine.preferences();

    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_FALSE(model->result()->succeeded);
    EXPECT_EQ(model->result()->message,
        QStringLiteral("No interface named '") + target->bsdName
            + QStringLiteral("' is attached to this Mac."));
    EXPECT_EQ(machine.preferences(), before);
    // Read through a new VLANStore, so this checks what the store holds: the VLAN is still on en5.
    const QList<VLANRecord> vlans = VLANStore().vlans();
    ASSERT_EQ(vlans.size(), 1);
    EXPECT_EQ(vlans.first().parentBSD, QStringLiteral("en5"));
}

// A VLAN stored while the system failed to bring it up sits on an attached adapter: moving
// it would not bring it up, so it is no orphan. A VLAN whose adapter was pulled still is, and
// the offer moves that one alone.
TEST_F(OffersTest, OnlyAVLANWhoseAdapterIsAbsentIsAnOrphanAndOfferedAMove)
{
    // VLAN 1010 is put on en7 and en7 is then pulled, making 1010 the one true orphan.
    ModelRoot::addVLANs({1010}, QStringLiteral("en7"));
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en7")}), 0);
    // The fault makes the next apply fail with this message, so the VLAN committed below is stored
    // but not brought up.
    ASSERT_EQ(machine.tool({QStringLiteral("fault"), QStringLiteral("apply"),
                  QStringLiteral("The configuration daemon is busy")}),
        0);
    start({});
    // VLAN 1050, named Cams, is drafted on the attached en5 and committed through the model,
    // without any panel.
    model->setSelectedAdapter(QStringLiteral("en5"));
    model->setDrafts({std::make_shared<Draft>(QStringLiteral("1050"), QStringLiteral("Cams"))});
    model->preparePlan();
    model->commitPendingPlan();
    ASSERT_TRUE(model->result());
    EXPECT_FALSE(model->result()->succeeded);
    model->reload(false);
    settle();
    const ServiceEditPtr stored = row(1050);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->source().parent, QStringLiteral("en5"));
    // Its parent en5 is attached but the VLAN itself is not up. It reads as not connected, yet it
    // is not counted as an orphan.
    ASSERT_FALSE(stored->source().attached) << "stored, not running";
    EXPECT_EQ(stored->liveness(), ServiceEdit::Liveness::notConnected);

    // Only 1010 counts, so the total is 1, not 2.
    ASSERT_EQ(VLANOffers::orphans(*model), 1);
    EXPECT_EQ(
        vlanOffers()->orphanWarning()->text(), QStringLiteral("1 parented to absent hardware"));
    ASSERT_TRUE(vlanOffers()->reparentButton()->isVisible());
    EXPECT_EQ(vlanOffers()->reparentButton()->text(), QStringLiteral("Re-parent onto en0…"));
    // These are the changes the re-parent panel confirms. There is exactly one, and it moves 1010.
    const QList<PlannedChange> moves = model->orphanReparentChanges(QStringLiteral("en0"));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().as<PlannedChange::Reparent>()->record.tag, 1010);

    // The fault is cleared so that the move can be applied.
    ASSERT_EQ(
        machine.tool({QStringLiteral("fault"), QStringLiteral("apply"), QStringLiteral("none")}),
        0);
    QTest::mouseClick(vlanOffers()->reparentButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::reparent));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Re-parent 1 VLAN onto en0?"));
    ASSERT_EQ(panel->lines().size(), 1);
    EXPECT_TRUE(panel->lines().first().contains(QStringLiteral("1010")))
        << panel->lines().first().toStdString();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    // A map from tag to parent as stored: 1010 moved to en0, and 1050 left on en5.
    QHash<qint64, QString> parents;
    for (const VLANRecord& vlan : VLANStore().vlans())
        parents.insert(vlan.tag, vlan.parentBSD);
    EXPECT_EQ(parents,
        (QHash<qint64, QString>{{1010, QStringLiteral("en0")}, {1050, QStringLiteral("en5")}}));

    // With both where they belong, neither is an orphan: the offer goes.
    model->reload(false);
    settle();
    EXPECT_EQ(VLANOffers::orphans(*model), 0);
    EXPECT_FALSE(vlanOffers()->orphanWarning()->isVisible());
    EXPECT_FALSE(vlanOffers()->reparentButton()->isVisible());
}

TEST_F(OffersTest, AddAdapterMenuOffersTheAdaptersWithoutAServiceAndAddsOne)
{
    start({});
    // At start every attached adapter has a service, so the menu button is disabled and its
    // tooltip gives the reason.
    EXPECT_FALSE(adapterOffers()->menuButton()->isEnabled());
    EXPECT_EQ(adapterOffers()->menuButton()->toolTip(),
        PlainText::toolTip(
            QStringLiteral("Every attached adapter already has a service in Automatic")));
    // The service on en5 is removed, leaving en5 as the only adapter outside the location, so the
    // menu holds one item.
    ModelRoot::write([](VLANStore& store) {
        for (const ServiceRecord& service : store.services())
            if (service.interfaceBSD == QStringLiteral("en5"))
                store.removeService(service.serviceID, service.name);
    });
    model->reload(false);
    ASSERT_TRUE(adapterOffers()->menuButton()->isEnabled());
    const QList<QAction*> items = adapterOffers()->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    // Each item's text begins with the adapter's BSD name and an em dash.
    EXPECT_TRUE(items.first()->text().startsWith(QStringLiteral("en5 — ")));
    // trigger runs the action as choosing it from the menu would, without showing the menu.
    items.first()->trigger();
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::addAdapter));
    ASSERT_TRUE(panel);
    // Before the confirm, en5 is still outside the location, so its friendlyName gives the
    // expected title.
    const AdapterRecord adapter = model->adaptersNotInLocation().first();
    EXPECT_EQ(panel->panel()->titleLabel()->text(),
        QStringLiteral("Add ") + adapter.friendlyName() + QStringLiteral(" to Automatic?"));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // The confirm clears the adding state at once, before any reload.
    EXPECT_FALSE(view->state().addingAdapter);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    model->reload(false);
    EXPECT_TRUE(model->adaptersNotInLocation().isEmpty());
}

// With one VLAN without a service and en5 pulled, all three offer buttons are visible. Each must
// use an 11 px font and leave at least twice offerButtonPadding beside its title.
TEST_F(OffersTest, OfferButtonsAreSmallWithTheBezelsPaddingWhateverTheirTitle)
{
    start({1010, 1020});
    removeServiceOf(1020);
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    settle();
    QList<QPushButton*> buttons{vlanOffers()->reparentButton(), vlanOffers()->addAllButton(),
        adapterOffers()->menuButton()};
    for (QPushButton* button : buttons) {
        ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_EQ(button->font().pixelSize(), 11) << button->text().toStdString();
        // room is the button width that the title does not take. For example, a 120 px button
        // whose text advances 96 px has 24 px. The adapter button, which carries a menu, also
        // loses the width of the menu indicator.
        int room = button->width() - button->fontMetrics().horizontalAdvance(button->text());
        if (button->menu())
            room -= button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        EXPECT_GE(room, 2 * offerButtonPadding) << button->text().toStdString();
    }
}
