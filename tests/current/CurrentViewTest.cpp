// The Current tab's list: headings, the empty state, the select-all rule, the lazily built
// rows keyed by id, the watchers that close a panel whose subject went away, and reloads that
// arrive while a row has the focus or an open popover.

#include "CurrentFixture.h"

#include "current/BulkActions.h"
#include "current/ColumnHeader.h"
#include "current/MoreSettings.h"
#include "current/NoVLANsLine.h"
#include "current/SectionHeading.h"
#include "current/ServiceOrderStrip.h"
#include "current/StatusLabel.h"
#include "shell/ColumnGrid.h"
#include "shell/ViewRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

class CurrentViewTest : public CurrentFixture
{
};

// Turns rows into the set of their ids, the form the model's selection takes.
QSet<QString> idsOf(const QList<ServiceEditPtr>& rows)
{
    QSet<QString> ids;
    for (const ServiceEditPtr& row : rows)
        ids.insert(row->id());
    return ids;
}

// Stands in for the "More…" popover: a field bound to the row's DNS servers and a delete
// button that hands up the row's removal, as the real popover does after its question.
QWidget* moreStandIn(const ServiceEditPtr& held, const QString&, std::function<void()>,
    std::function<void(const PlannedChange&)> remove, QWidget* parent)
{
    // The row object is read once for its starting DNS text and its source. Edits go through the
    // shared pointer.
    const ServiceEdit& edit = *held;
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    auto* dns = new QLineEdit(edit.dnsServers(), panel);
    dns->setObjectName(QStringLiteral("dns"));
    auto* erase = new QPushButton(QStringLiteral("Delete"), panel);
    column->addWidget(dns);
    column->addWidget(erase);
    // The lambda holds its own copy of the row pointer, so the old row cannot expire while this
    // panel lives. A test that checks for expiry therefore relies on the popover's content being
    // rebuilt on a reload.
    QObject::connect(dns, &QLineEdit::textEdited, panel,
        [held](const QString& text) { held->setDnsServers(text); });
    // The source is copied when the panel is built, so a click hands up the VLAN as it was then.
    // The tag is dereferenced, which assumes a VLAN row.
    const RowSource source = edit.source();
    QObject::connect(erase, &QPushButton::clicked, panel, [remove, source] {
        remove(PlannedChange::RemoveVLAN{*source.tag, source.name, source.device});
    });
    return panel;
}

// Registers the stand-in for one test.
struct MoreStandIn {
    MoreStandIn()
        : saved(Views::registry().moreSettings)
    {
        Views::registry().moreSettings = moreStandIn;
    }
    // Puts the saved factory back, so later tests get the real popover.
    ~MoreStandIn() { Views::registry().moreSettings = saved; }
    decltype(Views::Registry::moreSettings) saved;
};

// The visible labels of `root` whose text holds `part`.
QStringList shownLines(const QWidget* root, const QString& part)
{
    QStringList found;
    // isVisibleTo(root) ignores whether root itself is on screen and only asks whether the label
    // would show within it.
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text().contains(part))
            found.append(label->text());
    return found;
}

// What kestrune-system show says of the machine when it cannot read it.
QString toolComplaint()
{
    QProcess tool;
    tool.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"), {QStringLiteral("show")});
    // Waits up to ten seconds. On a timeout the complaint is empty, and the caller's startsWith
    // check then fails.
    if (!tool.waitForFinished(10000))
        return {};
    QString said = QString::fromUtf8(tool.readAllStandardError()).trimmed();
    // Drops everything up to and including the first ": ". If there is none, indexOf gives -1 and
    // only the first character is removed.
    said.remove(0, said.indexOf(QStringLiteral(": ")) + 2); // after "kestrune-system: "
    return said;
}

QString helpOf(QWidget* widget)
{
    // Sends a synthetic tooltip event at (2, 2) in the widget, the same request a hovering pointer
    // makes.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::text();
    // Hiding the tip keeps its text from leaking into the next read.
    QToolTip::hideText();
    return text;
}

// Runs the load-error test once for each damaged file given as a parameter.
class CurrentLoadError : public CurrentFixture, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_F(CurrentViewTest, WithoutVLANsTheHeadingsCountAndTheEmptyStateLeadsToTheAddTab)
{
    start({});
    ASSERT_TRUE(view->adaptersHeading() && view->vlansHeading());
    // With no VLANs every row is an adapter, so the adapters count equals the whole row list.
    EXPECT_EQ(view->adaptersHeading()->countLabel()->text(), QString::number(model->rows().size()));
    EXPECT_EQ(view->vlansHeading()->countLabel()->text(), QStringLiteral("0"));
    EXPECT_TRUE(view->adaptersHeading()->legend());
    EXPECT_FALSE(view->vlansHeading()->legend());
    // An empty VLAN table has nothing to select, so its select-all box is disabled while the
    // adapters' box stays usable.
    EXPECT_FALSE(view->vlansHeader()->selectAll()->isEnabled());
    EXPECT_TRUE(view->adaptersHeader()->selectAll()->isEnabled());
    ASSERT_TRUE(view->noVLANs());
    // The empty-state line's add button must switch the model to the add tab.
    QTest::mouseClick(view->noVLANs()->addButton(), Qt::LeftButton);
    EXPECT_EQ(model->tab(), AppTab::add);
}

TEST_F(CurrentViewTest, SelectAllFollowsItsOwnTableOnly)
{
    start({10, 20, 30});
    const QList<ServiceEditPtr> vlans = model->vlanRows();
    QList<ServiceEditPtr> adapters;
    for (const ServiceEditPtr& each : model->rows())
        if (each->source().kind == RowSource::Kind::adapter)
            adapters.append(each);
    // Needs at least two adapters for the mixed cases below.
    ASSERT_GE(adapters.size(), 2);
    const QSet<QString> twoAdapters{adapters[0]->id(), adapters[1]->id()};

    struct Case {
        const char* name;
        QSet<QString> ticked;
        bool clickVLANs; // click the VLAN table's box, else none
        QSet<QString> after;
        bool vlanBox;
        bool adapterBox;
    };
    // Clicking the VLAN box adds or removes only VLAN ids and keeps any ticked adapters. A table's
    // box is checked only when every row of that table is ticked, so all VLANs but one leaves it
    // unchecked.
    const QList<Case> cases{
        {"nothing ticked", {}, false, {}, false, false},
        {"every VLAN ticked", idsOf(vlans), false, idsOf(vlans), true, false},
        {"on while two adapters are ticked", twoAdapters, true, twoAdapters + idsOf(vlans), true,
            false},
        {"off leaves the adapters", twoAdapters + idsOf(vlans), true, twoAdapters, false, false},
        {"every adapter ticked", idsOf(adapters), false, idsOf(adapters), false, true},
        {"all but one VLAN", idsOf(vlans) - QSet<QString>{vlans[1]->id()}, false,
            idsOf(vlans) - QSet<QString>{vlans[1]->id()}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelectedIDs(c.ticked);
        if (c.clickVLANs)
            QTest::mouseClick(view->vlansHeader()->selectAll(), Qt::LeftButton);
        EXPECT_EQ(model->selectedIDs(), c.after);
        EXPECT_EQ(view->vlansHeader()->selectAll()->isChecked(), c.vlanBox);
        EXPECT_EQ(view->adaptersHeader()->selectAll()->isChecked(), c.adapterBox);
        // Each VLAN row's own box must agree with the selection the case ends with.
        for (const ServiceEditPtr& each : vlans)
            EXPECT_EQ(rowView(each)->selectBox()->isChecked(), c.after.contains(each->id()));
    }

    // A VLAN that shows up in a fully ticked table is not ticked: the box turns off.
    model->setSelectedIDs(idsOf(model->vlanRows()));
    // A new VLAN arrives after every VLAN was ticked. It is not ticked itself, so the table is no
    // longer full and the box must turn off.
    ModelRoot::addVLANs({40});
    model->reload(false);
    EXPECT_EQ(view->vlansHeading()->countLabel()->text(), QStringLiteral("4"));
    EXPECT_FALSE(view->vlansHeader()->selectAll()->isChecked());
}

TEST_F(CurrentViewTest, ManyVLANsBuildWidgetsOnlyForTheRowsInView)
{
    QList<qint64> tags;
    for (qint64 tag = 1; tag <= 300; ++tag)
        tags.append(tag);
    start(tags);
    EXPECT_EQ(model->vlanRows().size(), 300);
    // Only rows near the visible area get widgets. 300 rows yielding fewer than 60 shows they are
    // not all built at once.
    const int built = view->list()->builtCount();
    EXPECT_LT(built, 60);
    // Scrolling to the end builds that end, reusing widgets rather than making one per row.
    ServiceEditPtr last = row(300);
    // Scrolling to row 300 must build its widget, shown by its device label reading the tag.
    ASSERT_TRUE(view->list()->scrollToRow(last->id()));
    settle();
    ASSERT_TRUE(rowView(last));
    EXPECT_EQ(rowView(last)->deviceLabel()->text(), QStringLiteral("300"));
    // Fewer than 120 widgets ever made means widgets scrolled out of view were reused for the rows
    // scrolled in.
    EXPECT_LT(view->list()->madeCount(), 120);
}

TEST_F(CurrentViewTest, AReloadKeepsTheFocusedRowAndItsCursor)
{
    start({1010, 1020});
    ServiceRowView* view1010 = rowView(row(1010));
    QLineEdit* name = view1010->nameField();
    name->setFocus();
    QTest::mouseClick(name, Qt::LeftButton);
    name->setCursorPosition(3);
    ASSERT_TRUE(name->hasFocus());
    // The row's object address is kept to prove the reload replaces it.
    const ServiceEdit* before = row(1010).get();
    // Another writer changes a different VLAN: the untouched row gets a new object.
    const QString bsd = row(1020)->source().device;
    ModelRoot::write(
        [&](VLANStore& store) { store.renameVLAN(1020, bsd, QStringLiteral("1020 - Lights")); });
    model->reload(false);
    // The reload made a new object for 1010 even though it was untouched, yet its row view must
    // stay the same widget bound to the new object.
    ASSERT_NE(row(1010).get(), before);
    EXPECT_EQ(rowView(row(1010)), view1010);
    EXPECT_EQ(view1010->edit(), row(1010));
    EXPECT_TRUE(name->hasFocus());
    // Focus and the cursor at position 3 survive the rebinding.
    EXPECT_EQ(name->cursorPosition(), 3);
    // Typing now edits the row the model holds.
    QTest::keyClicks(name, QStringLiteral("X"));
    // Typing at position 3 of "1010 - Net (DOCK)" inserts after "101", giving "101X0 - Net (DOCK)"
    // in the model's current row.
    EXPECT_EQ(row(1010)->name(), QStringLiteral("101X0 - Net (DOCK)"));
}

TEST_F(CurrentViewTest, AReloadWhileTheSaveConfirmationIsOpenNeverActsOnTheOldRow)
{
    start({1010});
    ServiceRowView* view1010 = rowView(row(1010));
    retype(view1010->nameField(), QStringLiteral("Mine"));
    QTest::mouseClick(view1010->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(view1010->saveConfirmation());

    // Another writer renames the same VLAN: the typed name stays an edit, now over their name,
    // and the open confirmation lists what Apply writes from here, not from the old name.
    const QString bsd = row(1010)->source().device;
    ModelRoot::write(
        [&](VLANStore& store) { store.renameVLAN(1010, bsd, QStringLiteral("1010 - Theirs")); });
    model->reload(false);
    settle();
    // The typed name is still an edit, not overwritten by the reload.
    EXPECT_EQ(view1010->nameField()->text(), QStringLiteral("Mine"));
    // Only the prefix is checked, so extra text after the other writer's name does not matter.
    ASSERT_TRUE(row(1010)->source().name.startsWith(QStringLiteral("1010 - Theirs")));
    ChangeConfirmation* panel = panelOf(view1010->saveConfirmation());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->lines().size(), 1);
    // The single line must match the row's change list of now, whose summary mentions the other
    // writer's name as the value being replaced.
    EXPECT_EQ(panel->lines().first(), row(1010)->changes().first().summary());
    EXPECT_TRUE(panel->lines().first().contains(QStringLiteral("Theirs")));
    // Nothing is written before confirm.
    EXPECT_FALSE(machine.preferences().contains("Mine"));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    EXPECT_TRUE(machine.preferences().contains("Mine"));
    // Confirm writes the typed name over the other writer's one.
    EXPECT_FALSE(machine.preferences().contains("1010 - Theirs"));
}

TEST_F(CurrentViewTest, APopoverClosesWhenItsRowGoes)
{
    start({1010, 1020});
    ServiceRowView* view1010 = rowView(row(1010));
    retype(view1010->nameField(), QStringLiteral("Mine"));
    QTest::mouseClick(view1010->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(view1010->saveConfirmation());
    const QString bsd = row(1010)->source().device;
    ModelRoot::write([&](VLANStore& store) { store.removeVLAN(1010, bsd); });
    model->reload(false);
    settle();
    // The VLAN is gone, so the model has no row for it. The open confirmation must close and the
    // row view must let go of the edit.
    EXPECT_FALSE(row(1010));
    EXPECT_FALSE(view1010->saveConfirmation());
    EXPECT_FALSE(view1010->edit());
}

TEST_F(CurrentViewTest, TheSaveConfirmationAppliesExactlyTheListItShows)
{
    start({1010});
    ServiceRowView* view1010 = rowView(row(1010));
    retype(view1010->nameField(), QStringLiteral("First"));
    QTest::mouseClick(view1010->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view1010->saveConfirmation());
    ASSERT_TRUE(panel);
    // The row changes under the open panel: the panel shows the list of the moment.
    row(1010)->setIpv6(IPv6Mode::off);
    ASSERT_EQ(panel->lines().size(), 2);
    // The panel's lines follow the current change list in order, and confirm applies both.
    EXPECT_EQ(panel->lines(),
        QStringList({row(1010)->changes()[0].summary(), row(1010)->changes()[1].summary()}));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(machine.preferences().contains("First"));
    // Reading back from the machine shows both the name and the IPv6 setting were written.
    model->reload(false);
    ASSERT_TRUE(row(1010));
    EXPECT_EQ(row(1010)->source().name, QStringLiteral("First"));
    EXPECT_EQ(row(1010)->source().ipv6, IPv6Mode::off);
}

TEST_F(CurrentViewTest, AReloadWhileMoreIsOpenFollowsTheRowByID)
{
    MoreStandIn standIn;
    start({1010});
    ServiceRowView* view1010 = rowView(row(1010));
    QTest::mouseClick(view1010->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(view1010->morePopover());
    auto* dns = view1010->morePopover()->content()->findChild<QLineEdit*>(QStringLiteral("dns"));
    dns->setFocus();
    // A weak pointer observes the old row without keeping it alive.
    std::weak_ptr<ServiceEdit> old = row(1010);

    // An untouched row is rebuilt by every reload; the popover must not keep the old one.
    model->reload(false);
    settle();
    ASSERT_TRUE(old.expired());
    ASSERT_TRUE(view1010->morePopover());
    EXPECT_EQ(rowView(row(1010)), view1010);
    // The content was rebuilt, so the field is looked up again. It must also have taken back the
    // focus.
    dns = view1010->morePopover()->content()->findChild<QLineEdit*>(QStringLiteral("dns"));
    EXPECT_TRUE(dns->hasFocus());
    QTest::keyClicks(dns, QStringLiteral("9.9.9.9"));
    // Typing in the rebuilt field edits the row the model holds now.
    EXPECT_EQ(row(1010)->dnsServers(), QStringLiteral("9.9.9.9"));
}

TEST_F(CurrentViewTest, MoreDeletesTheVLANAndItsRowGoes)
{
    MoreStandIn standIn;
    start({1010, 1020});
    ServiceRowView* view1010 = rowView(row(1010));
    QTest::mouseClick(view1010->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(view1010->morePopover());
    auto* erase = view1010->morePopover()->content()->findChild<QPushButton*>();
    QTest::mouseClick(erase, Qt::LeftButton);
    // Handing up the removal closes the popover and writes at once, with no further question.
    EXPECT_FALSE(view1010->morePopover());
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    EXPECT_FALSE(machine.preferences().contains("1010 - Net (DOCK)"));
    EXPECT_TRUE(machine.preferences().contains("1020 - Net"));
    // The write's own settle reload must finish before the row is gone and the count drops to 1.
    ASSERT_TRUE(settleAfterWrite());
    EXPECT_FALSE(row(1010));
    EXPECT_EQ(view->vlansHeading()->countLabel()->text(), QStringLiteral("1"));
}

TEST_F(CurrentViewTest, WatchersClosePanelsWhoseSubjectWentAway)
{
    start({1010});
    // Dirty rows: "Save all…" and "Revert all…" close when no row holds an edit any more.
    row(1010)->setName(QStringLiteral("Edited"));
    // Every panel flag is raised in one state so the test can see which ones a watcher closes.
    CurrentView::State state;
    state.confirmingSaveAll = true;
    state.confirmingRevertAll = true;
    state.confirmingBulkDelete = true;
    state.confirmingTurnOn = true;
    state.confirmingTurnOff = true;
    view->setState(state);
    // With no dirty row left, the watchers close "Save all" and "Revert all". The three bulk
    // panels have no watcher and stay open.
    model->revertAll();
    EXPECT_FALSE(view->state().confirmingSaveAll);
    EXPECT_FALSE(view->state().confirmingRevertAll);
    // The bulk panels have no watcher.
    EXPECT_TRUE(view->state().confirmingBulkDelete);
    EXPECT_TRUE(view->state().confirmingTurnOn);
    EXPECT_TRUE(view->state().confirmingTurnOff);

    // Orphans: the VLAN's adapter goes, then comes back.
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    state = view->state();
    state.confirmingReparent = true;
    view->setState(state);
    // Once the adapter is back there are no orphans, so the watcher closes the reparent panel.
    ASSERT_EQ(machine.tool({QStringLiteral("attach"), QStringLiteral("en5")}), 0);
    model->reload(false);
    EXPECT_FALSE(view->state().confirmingReparent);
}

TEST_F(CurrentViewTest, TheAddAdapterPanelClosesOnlyWhenItsAdapterLeavesTheList)
{
    // The DOCK adapter loses its service in the Location.
    ModelRoot::write([](VLANStore& store) {
        // Removes every service on en5 from the Location, so its adapter shows up among adapters
        // not in the Location.
        for (const ServiceRecord& service : store.services())
            if (service.interfaceBSD == QStringLiteral("en5"))
                store.removeService(service.serviceID, service.name);
    });
    start({});
    ASSERT_FALSE(model->adaptersNotInLocation().isEmpty());
    CurrentView::State state;
    state.addingAdapter = model->adaptersNotInLocation().first();
    view->setState(state);
    const QString bsd = state.addingAdapter->bsdName;
    // A reload that keeps the adapter in that list must leave the panel open.
    model->reload(false);
    EXPECT_TRUE(view->state().addingAdapter);
    // Only when the adapter itself is detached and drops out of the list does the panel close.
    ASSERT_EQ(machine.tool({QStringLiteral("detach"), bsd}), 0);
    model->reload(false);
    EXPECT_FALSE(view->state().addingAdapter);
}

TEST_F(CurrentViewTest, RowCellsStandUnderTheirTitlesWhileTheListScrolls)
{
    QList<qint64> tags;
    for (qint64 tag = 1010; tag < 1050; ++tag)
        tags.append(tag);
    start(tags);
    // The main window's default width, with more rows than fit: the scroll bar takes room
    // beside the rows.
    view->resize(1340, 700);
    settle();
    ASSERT_TRUE(view->list()->verticalScrollBar()->isVisible());
    const auto x
        = [this](const QWidget* widget) { return widget->mapTo(view.get(), QPoint()).x(); };

    ColumnHeader* header = view->vlansHeader();
    ASSERT_TRUE(header);
    QHash<QString, int> titles;
    // Header titles are keyed by lower-case text. The select column has no label, so its x comes
    // from the select-all box's parent.
    for (const QLabel* label : header->findChildren<QLabel*>())
        titles.insert(label->text().toLower(), x(label));
    titles.insert(QStringLiteral("select"), x(header->selectAll()->parentWidget()));
    using C = ColumnGrid::Column;
    // Every column's leading edge depends on the name column's width, which the grid takes as
    // input.
    const double name = model->nameColumnWidth();
    const QList<std::pair<QString, C>> columns{{QStringLiteral("select"), C::select},
        {QStringLiteral("tag"), C::device}, {QStringLiteral("name"), C::name},
        {QStringLiteral("parent"), C::parent}, {QStringLiteral("ipv4"), C::ipv4},
        {QStringLiteral("address"), C::address}, {QStringLiteral("subnet mask"), C::subnetMask},
        {QStringLiteral("router"), C::router}, {QStringLiteral("ipv6"), C::ipv6},
        {QStringLiteral("on"), C::on}};
    // Each header title must start exactly where the grid places its column. A missing title reads
    // as -1 and fails.
    for (const auto& [title, column] : columns)
        EXPECT_EQ(
            titles.value(title, -1), ColumnGrid::leading(column, ColumnGrid::Table::vlans, name))
            << title.toStdString();

    const int saveAll = x(view->actions()->saveAllButton()->parentWidget());
    EXPECT_EQ(saveAll, ColumnGrid::leading(C::save, ColumnGrid::Table::vlans, name));
    int checked = 0;
    for (qint64 tag : tags) {
        const ServiceRowView* line = rowView(row(tag));
        // Rows without a built widget, or hidden ones, are skipped. At least six rows must be
        // checked at the end.
        if (!line || !line->isVisible())
            continue;
        ++checked;
        const QList<std::pair<QString, const QWidget*>> cells{
            {QStringLiteral("select"), line->selectBox()->parentWidget()},
            {QStringLiteral("tag"), line->deviceLabel()},
            {QStringLiteral("name"), line->nameCell()},
            {QStringLiteral("parent"), line->parentPicker()},
            {QStringLiteral("ipv4"), line->modePicker()},
            {QStringLiteral("address"), line->addressField()},
            {QStringLiteral("subnet mask"), line->maskField()},
            {QStringLiteral("router"), line->routerField()},
            {QStringLiteral("ipv6"), line->ipv6Picker()},
            {QStringLiteral("on"), line->enabledBox()->parentWidget()}};
        for (const auto& [title, cell] : cells)
            EXPECT_EQ(x(cell), titles.value(title, -1)) << tag << " " << title.toStdString();
        EXPECT_EQ(x(line->saveButton()->parentWidget()), saveAll) << tag;
        // The more button sits 58 plus one grid gap to the right of the save column.
        EXPECT_EQ(x(line->moreButton()), saveAll + 58 + ColumnGrid::gap) << tag;
        // Only the trailing inset may pass under the scroll bar.
        EXPECT_LE(x(line->moreButton()) + line->moreButton()->width(),
            view->list()->viewport()->mapTo(view.get(), QPoint()).x()
                + view->list()->viewport()->width())
            << tag;
    }
    EXPECT_GT(checked, 5);
}

TEST_F(CurrentViewTest, ADeleteQuestionInMoreSurvivesAReload)
{
    start({1010, 1020});
    ServiceRowView* view1010 = rowView(row(1010));
    QTest::mouseClick(view1010->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(view1010->morePopover());
    auto* more = qobject_cast<MoreSettings*>(view1010->morePopover()->content());
    ASSERT_TRUE(more);
    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    // The delete question is open inside the popover before the machine changes.
    ASSERT_TRUE(more->confirmingDelete());

    // The machine changes underneath; the reload makes a new object of every untouched row.
    ASSERT_EQ(
        machine.tool({QStringLiteral("link"), QStringLiteral("en7"), QStringLiteral("up")}), 0);
    std::weak_ptr<ServiceEdit> old = row(1010);
    model->reload(false);
    settle();
    ASSERT_TRUE(old.expired());
    ASSERT_TRUE(view1010->morePopover());
    more = qobject_cast<MoreSettings*>(view1010->morePopover()->content());
    ASSERT_TRUE(more);
    // The rebuilt content must still be asking: confirm is visible and done is hidden.
    EXPECT_TRUE(more->confirmingDelete());
    EXPECT_TRUE(more->confirmButton()->isVisibleTo(more));
    EXPECT_FALSE(more->doneButton()->isVisibleTo(more));

    // Confirming the carried-over question deletes 1010 only and closes the popover.
    QTest::mouseClick(more->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(view1010->morePopover());
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    EXPECT_FALSE(machine.preferences().contains("1010 - Net"));
    EXPECT_TRUE(machine.preferences().contains("1020 - Net"));
}

TEST_F(CurrentViewTest, ANameWiderThanItsColumnIsCutShortWithTheWholeNameAsHelp)
{
    const QString longName = QStringLiteral("1010 - ") + QString(300, QLatin1Char('n'));
    // The long name is placed before the first read so the row starts with it.
    machine.addVLANNamed(1010, longName);
    start({});
    // The screen leaves the name column 476 points.
    model->setNameColumnLimit(476);
    settle();
    EXPECT_EQ(model->nameColumnWidth(), 476);
    ColumnHeader* header = view->vlansHeader();
    EXPECT_EQ(header->nameTitle()->width(), 476);

    HintField* name = rowView(row(1010))->nameField();
    ASSERT_TRUE(name->text().startsWith(longName));
    EXPECT_TRUE(name->isElided());
    // Cut short, the field shows text ending in an ellipsis character that fits its width. The
    // tooltip gives the full name.
    EXPECT_TRUE(name->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->width());
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), name->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(name, &help);
    EXPECT_EQ(QToolTip::text(), name->text());
    QToolTip::hideText();

    // While it is edited the field shows the name whole, as typed.
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    EXPECT_FALSE(name->isElided());
    EXPECT_EQ(name->shownText(), name->text());
}

// While the configuration cannot be read the tab claims nothing it did not read: no empty
// state, no ranking verdict; the load error's help says what the platform's tool says.
TEST_P(CurrentLoadError, ClaimsNothingItDidNotReadAndTheHelpNamesTheFault)
{
    // The parameter names a file in the emulated machine's temp folder. The other file is left
    // intact.
    const QString file = machine.temp.file(QString::fromLatin1(GetParam()));
    start({});
    const QString green = QStringLiteral("No VLAN is ranked above your internet connection");
    ASSERT_TRUE(view->noVLANs());
    // Before damage, the empty state and a single ranking verdict line are shown.
    ASSERT_EQ(shownLines(view.get(), green), QStringList{green});

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray good = damaged.readAll();
    damaged.close();
    // Keeping the first half cuts the file mid-content, so it can no longer be parsed.
    const QByteArray broken = good.left(good.size() / 2);
    // An ASSERT failure inside this lambda returns only from the lambda, not from the test.
    const auto write = [&](const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    write(broken);
    const QString complaint = toolComplaint();
    // The tool names the damaged file first and gives an offset, so the complaint identifies the
    // fault.
    ASSERT_TRUE(complaint.startsWith(file)) << complaint.toStdString();
    ASSERT_TRUE(complaint.contains(QStringLiteral(" at offset "))) << complaint.toStdString();

    // Damaged under a picture already read, then from the first read on.
    for (const bool fromTheStart : {false, true}) {
        // The second pass builds a new model and view on the damaged file, so the error is there
        // from the first read. The first pass reloads the model that had read the good file.
        if (fromTheStart) {
            view.reset();
            model = std::make_unique<AppModel>();
            model->reload(false);
            view = std::make_unique<CurrentView>(*model);
            view->resize(1400, 700);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        } else {
            model->reload(false);
        }
        settle();
        ASSERT_EQ(
            model->loadError(), QStringLiteral("Could not open the system network preferences."));
        // Under the load error the tab shows no empty state, no "No VLANs" line and no ranking
        // verdict.
        EXPECT_FALSE(view->noVLANs()) << "from the start: " << fromTheStart;
        EXPECT_TRUE(shownLines(view.get(), QStringLiteral("No VLANs on this Mac")).isEmpty());
        EXPECT_TRUE(shownLines(view.get(), QStringLiteral("ranked above")).isEmpty());
        for (SectionHeading* heading : {view->adaptersHeading(), view->vlansHeading()}) {
            ASSERT_TRUE(heading);
            StatusLabel* error = heading->loadErrorLabel();
            ASSERT_TRUE(error->isVisibleTo(view.get()));
            // Both headings show the load error, and its help is the tool's complaint word for
            // word.
            EXPECT_EQ(helpOf(error), complaint);
        }
    }

    // Read again once mended: the empty state and the verdict come back, the help goes.
    write(good);
    // Restoring the original bytes and reloading clears the error. The empty state and the verdict
    // return, and the error label hides.
    model->reload(false);
    settle();
    EXPECT_FALSE(model->loadError());
    EXPECT_TRUE(view->noVLANs());
    EXPECT_EQ(shownLines(view.get(), green), QStringList{green});
    EXPECT_FALSE(view->adaptersHeading()->loadErrorLabel()->isVisibleTo(view.get()));
}

INSTANTIATE_TEST_SUITE_P(Current, CurrentLoadError,
    ::testing::Values("hardware.json", "preferences.json"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // The dot is removed because test names may hold only letters, digits and underscores, so
        // "hardware.json" names its case "hardwarejson".
        return QString::fromLatin1(info.param).remove(QLatin1Char('.')).toStdString();
    });
