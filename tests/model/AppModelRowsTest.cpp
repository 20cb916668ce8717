// The Current tab's rows: a row edit saved, the bulk actions Turn on, Turn off, Delete and
// Save all, a failed write that keeps the edits, and ticks that follow their VLAN.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Every test starts with VLANs 10, 20 and 30 stored and loaded. SetUp asserts the three VLAN rows,
// and gtest skips a test body after a fatal failure in SetUp.
class AppModelRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelRoot::addVLANs({10, 20, 30});
        model.reload();
        ASSERT_EQ(model.vlanRows().size(), 3);
    }

    // Looks the row up anew on each call instead of keeping a pointer, since a revert can put a
    // different row object in its place. Returns null when no VLAN row has that tag.
    ServiceEditPtr vlanRow(qint64 tag) const
    {
        for (const ServiceEditPtr& row : model.vlanRows())
            if (row->source().tag == tag)
                return row;
        return nullptr;
    }

    // Replaces the whole selection with the ids of the given tags' rows. Each tag must have a row,
    // because vlanRow's result is dereferenced.
    void tick(std::initializer_list<qint64> tags)
    {
        QSet<QString> ids;
        for (qint64 tag : tags)
            ids.insert(vlanRow(tag)->id());
        model.setSelectedIDs(ids);
    }

    // Applies and waits for the settle reload to bring the new picture.
    void applyAndSettle(const QList<PlannedChange>& changes)
    {
        // RowReloads is made before apply so that it is in place when the write happens. The
        // asserts stop the test if apply leaves no result, reports a failure (printing its
        // message), or no reload comes within 2000 ms.
        RowReloads reloads(model);
        model.apply(changes);
        ASSERT_TRUE(model.result());
        ASSERT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
        ASSERT_TRUE(reloads.wait(2000));
    }

    ModelRoot machine;
    AppModel model;
};

} // namespace

TEST_F(AppModelRows, SavesARowEditAndReportsItsResultLine)
{
    ServiceEditPtr row = vlanRow(10);
    EXPECT_EQ(model.editStatus().text, QStringLiteral("No unsaved edits"));
    // Two trailing spaces alone do not make the row dirty; only the real rename below does.
    row->setName(row->name() + QStringLiteral("  "));
    EXPECT_TRUE(model.dirtyRows().isEmpty());
    row->setName(QStringLiteral("10 - Lights"));
    ASSERT_EQ(model.dirtyRows().size(), 1);
    EXPECT_EQ(model.editStatus().text, QStringLiteral("1 row edited"));
    const QList<PlannedChange> changes = model.allChanges();
    ASSERT_EQ(changes.size(), 1);

    applyAndSettle(changes);
    // With one change, the result message is exactly that change's completed text.
    EXPECT_EQ(model.result()->message, changes.first().completed());
    // The check is startsWith, not equality, so the stored name may carry more than the typed
    // text.
    EXPECT_TRUE(vlanRow(10)->source().name.startsWith(QStringLiteral("10 - Lights")));
    EXPECT_TRUE(model.dirtyRows().isEmpty());
}

TEST_F(AppModelRows, TurnsTickedServicesOffAndOnJudgedByTheirStoredState)
{
    tick({10, 20});
    vlanRow(10)->setEnabled(false); // an unsaved switch does not count
    // Turn on yields nothing because both ticked VLANs are still on in the store, whatever row
    // 10's unsaved switch says. Turn off yields one setEnabled change for each.
    EXPECT_TRUE(model.setSelectedEnabledChanges(true).isEmpty());
    const QList<PlannedChange> off = model.setSelectedEnabledChanges(false);
    ASSERT_EQ(off.size(), 2);
    EXPECT_EQ(off.first().kind(), PlannedChange::Kind::setEnabled);
    applyAndSettle(off);
    EXPECT_FALSE(vlanRow(10)->source().enabled);
    EXPECT_FALSE(vlanRow(20)->source().enabled);
    EXPECT_TRUE(vlanRow(30)->source().enabled);
    // Both ticks survive the settle reload.
    EXPECT_EQ(model.selectedIDs().size(), 2);

    const QList<PlannedChange> on = model.setSelectedEnabledChanges(true);
    ASSERT_EQ(on.size(), 2);
    applyAndSettle(on);
    EXPECT_TRUE(vlanRow(10)->source().enabled);
}

TEST_F(AppModelRows, DeletesExactlyTheTickedVLANs)
{
    tick({10, 30});
    const QList<PlannedChange> changes = model.deleteSelectedChanges();
    ASSERT_EQ(changes.size(), 2);
    applyAndSettle(changes);
    ASSERT_EQ(model.existing().size(), 1);
    EXPECT_EQ(model.existing().first().tag, 20);
    EXPECT_TRUE(model.selectedIDs().isEmpty());
    // Two deletions give a two-line result message, that is, one line break.
    EXPECT_EQ(model.result()->message.count(QLatin1Char('\n')), 1);
}

TEST_F(AppModelRows, DeletingEveryVLANShownAcceptsTheEmptyReadAtOnce)
{
    tick({10, 20, 30});
    model.apply(model.deleteSelectedChanges());
    ASSERT_TRUE(model.result()->succeeded);
    ASSERT_TRUE(spinUntil([&] { return model.existing().isEmpty(); }, 1500));
    // The model deleted every VLAN itself, so the empty read after the write is taken without any
    // retry, within 1500 ms.
    EXPECT_EQ(model.emptyReadRetries(), 0);
    EXPECT_TRUE(model.vlanRows().isEmpty());
}

TEST_F(AppModelRows, SavesAllEditedRowsInOneWrite)
{
    vlanRow(10)->setName(QStringLiteral("10 - A"));
    vlanRow(20)->setName(QStringLiteral("20 - B"));
    vlanRow(30)->setMode(IPMode::manual);
    vlanRow(30)->setAddress(QStringLiteral("10.0.30.5"));
    vlanRow(30)->setSubnetMask(QStringLiteral("255.255.255.0"));
    // The Manual address and mask must raise no row problem; on failure the status text is
    // printed.
    ASSERT_TRUE(model.rowProblems().isEmpty()) << model.editStatus().text.toStdString();
    EXPECT_EQ(model.editStatus().text, QStringLiteral("3 rows edited"));
    applyAndSettle(model.allChanges());
    EXPECT_EQ(vlanRow(30)->source().ip.address, QStringLiteral("10.0.30.5"));
    EXPECT_TRUE(vlanRow(20)->source().name.startsWith(QStringLiteral("20 - B")));
    EXPECT_TRUE(model.dirtyRows().isEmpty());
}

TEST_F(AppModelRows, AProblemRowIsNamedInTheStatus)
{
    vlanRow(10)->setMode(IPMode::manual);
    // "10.0.0" has only three parts, so row 10 gets a problem, and the status names the row by its
    // tag and an em dash.
    vlanRow(10)->setAddress(QStringLiteral("10.0.0"));
    const AppModel::EditStatus status = model.editStatus();
    EXPECT_TRUE(status.isProblem);
    EXPECT_TRUE(status.text.startsWith(QStringLiteral("10 — "))) << status.text.toStdString();
    vlanRow(20)->setMode(IPMode::manual);
    // Switching row 20 to Manual with no address makes a second problem row. The status then opens
    // with the count before naming row 10.
    EXPECT_TRUE(model.editStatus().text.startsWith(QStringLiteral("2 rows can't be saved. 10 — ")));
}

TEST_F(AppModelRows, AFailedWriteKeepsTheEditsAndChangesNothing)
{
    ServiceEditPtr row = vlanRow(20);
    row->setName(QStringLiteral("20 - Kept"));
    const QByteArray before = machine.preferences();
    // Makes the commit step fail with "no room"; setFault must return false for the test to go on.
    ASSERT_FALSE(machine.root.setFault(platform::FaultPoint::Commit, QStringLiteral("no room")));
    model.apply(model.allChanges());
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
    // The stored preferences are byte for byte as before, the row is the same object, and both its
    // edit and its dirty state are kept.
    EXPECT_EQ(machine.preferences(), before);
    EXPECT_EQ(vlanRow(20), row);
    EXPECT_EQ(row->name(), QStringLiteral("20 - Kept"));
    EXPECT_EQ(model.dirtyRows().size(), 1);
}

// A reload gives the rows what the store composes VLAN names from: a move onto an adapter with
// a longer label, or the VLANs' adapter renamed to one, that would carry a name past the rule
// is the row's problem, and the store, asked anyway, refuses it and writes nothing.
TEST_F(AppModelRows, ALabelThatCarriesAVLANsNamePastTheRuleIsRefused)
{
    // VLAN 10 at the ceiling with " (DOCK)"; en0 named "Backbone" has a longer label.
    const QString full = QStringLiteral("10 - ") + QString(243, u'n') + QStringLiteral(" (DOCK)");
    // full is 5 + 243 + 7 = 255 characters, the limit the messages name, so any label longer than
    // " (DOCK)" carries VLAN 10's name past it.
    const QString vlan = vlanRow(10)->source().device;
    // refused keeps a %1 that each case fills with the adapter whose label would lengthen the
    // name.
    const QString refused = QStringLiteral("VLAN 10 (") + vlan
        + QStringLiteral(") on %1, named with its adapter\u2019s label: Name can't be longer than "
                         "255 characters. Nothing was written.");
    // rowSays is the problem the edited row reports before saving. storeSays is the result message
    // after applying that row's changes anyway.
    const struct {
        const char* what;
        std::function<ServiceEditPtr()> edit;
        QString rowSays;
        QString storeSays;
    } cases[] = {
        {"moved onto en0",
            [&] {
                vlanRow(10)->setParent(QStringLiteral("en0"));
                return vlanRow(10);
            },
            QStringLiteral("Name can't be longer than 255 characters."), refused.arg(u"en0")},
        {"its adapter renamed",
            [&] {
                // Renames the en5 adapter row to "DOCKS", one letter longer than "DOCK". This case
                // returns the adapter row itself, whose problem text is the store's refusal.
                for (const ServiceEditPtr& row : model.rows())
                    if (row->source().device == QStringLiteral("en5")) {
                        row->setName(QStringLiteral("DOCKS"));
                        return row;
                    }
                return ServiceEditPtr();
            },
            refused.arg(u"en5"), refused.arg(u"en5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both renames and the reload are redone on every pass, and the assert below checks that
        // VLAN 10 starts each pass from the full name.
        machine.outsideNames().renameDevice(vlan, full);
        machine.outsideNames().renameDevice(QStringLiteral("en0"), QStringLiteral("Backbone"));
        model.reload();
        ASSERT_EQ(vlanRow(10)->source().name, full);
        const ServiceEditPtr row = c.edit();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->problem(), (ServiceEdit::Problem{ServiceEdit::Field::name, c.rowSays}));
        const QByteArray before = machine.preferences();
        // The changes are applied even though the row reports a problem, to check that the store
        // refuses them on its own.
        model.apply(row->changes());
        ASSERT_TRUE(model.result());
        EXPECT_FALSE(model.result()->succeeded);
        EXPECT_EQ(model.result()->message, c.storeSays);
        EXPECT_EQ(machine.preferences(), before);
        // revertAll drops the refused edit so the next case starts from the stored rows.
        model.revertAll();
    }
}

TEST_F(AppModelRows, RevertPutsRowsBackAsTheMacHasThem)
{
    ServiceEditPtr ten = vlanRow(10);
    ServiceEditPtr twenty = vlanRow(20);
    ten->setName(QStringLiteral("x"));
    model.revert(ten.get());
    // Reverting row 10 puts a new, untouched row object in its place.
    EXPECT_NE(vlanRow(10), ten);
    EXPECT_FALSE(vlanRow(10)->isTouched());
    twenty->setName(QStringLiteral("y"));
    const ServiceEditPtr thirty = vlanRow(30);
    model.revertAll();
    EXPECT_FALSE(vlanRow(20)->isTouched());
    // revertAll resets row 20 but leaves the untouched row 30 as the very same object.
    EXPECT_EQ(vlanRow(30), thirty);
}

TEST_F(AppModelRows, ATickFollowsItsVLANNotTheInterfaceName)
{
    // Another process deletes VLAN 10 and builds VLAN 40, which takes the freed BSD name.
    const QString name = vlanRow(10)->id();
    tick({10});
    ModelRoot::write([&](VLANStore& store) { store.removeVLAN(10, name); });
    ModelRoot::addVLANs({40});
    model.reload();
    const ServiceEditPtr forty = vlanRow(40);
    ASSERT_TRUE(forty);
    ASSERT_EQ(forty->id(), name) << "the platform gave the new VLAN another name";
    // The tick on VLAN 10 is dropped on reload even though VLAN 40 now has the same id, so Delete
    // builds nothing.
    EXPECT_TRUE(model.selectedIDs().isEmpty());
    EXPECT_TRUE(model.deleteSelectedChanges().isEmpty());
}

TEST_F(AppModelRows, BuildersSkipWhatTheyCannotActOn)
{
    ServiceEditPtr adapter;
    for (const ServiceEditPtr& row : model.rows())
        if (row->source().kind == RowSource::Kind::adapter)
            adapter = row;
    ASSERT_TRUE(adapter);
    model.setSelectedIDs({adapter->id()});
    EXPECT_TRUE(model.deleteSelectedChanges().isEmpty());
    EXPECT_TRUE(model.setSelectedEnabledChanges(true).isEmpty());
    // For an adapter row, Delete and Turn on build nothing, while Turn off builds one
    // setServiceEnabled change.
    ASSERT_EQ(model.setSelectedEnabledChanges(false).size(), 1);
    EXPECT_EQ(model.setSelectedEnabledChanges(false).first().kind(),
        PlannedChange::Kind::setServiceEnabled);
    EXPECT_TRUE(model.addToLocationChanges().isEmpty());
    EXPECT_TRUE(model.orphanReparentChanges(QStringLiteral("en0")).isEmpty());
    model.apply({});
    // Applying an empty list leaves result unset.
    EXPECT_FALSE(model.result());
}

TEST(AppModelReceipt, SevenChangesOrMoreAreCountedWithTheFirstFive)
{
    ModelRoot machine;
    ModelRoot::addVLANs({1, 2, 3, 4, 5, 6, 7});
    AppModel model;
    model.reload();
    QSet<QString> all;
    for (const ServiceEditPtr& row : model.vlanRows())
        all.insert(row->id());
    model.setSelectedIDs(all);
    const QList<PlannedChange> changes = model.setSelectedEnabledChanges(false);
    ASSERT_EQ(changes.size(), 7);
    model.apply(changes);
    ASSERT_TRUE(model.result());
    // Seven changes make a header, the first five completed lines, and one line counting the other
    // two: 1 + 5 + 1 = 7 lines.
    QStringList expected{QStringLiteral("7 changes applied:")};
    for (int i = 0; i < 5; ++i)
        expected.append(changes[i].completed());
    expected.append(QStringLiteral("…and 2 more."));
    EXPECT_EQ(model.result()->message, expected.join(QLatin1Char('\n')));
    model.apply(changes.mid(0, 6));
    // With six changes, the message has five line breaks, that is, six lines.
    EXPECT_EQ(model.result()->message.count(QLatin1Char('\n')), 5);
}
