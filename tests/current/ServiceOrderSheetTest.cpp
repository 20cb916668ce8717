// The service order sheet driven as a person does: a row dragged to another place, the
// Internet ticks, the recommended order confirmed, the error line and the sheet's sizes;
// each checked in the emulated system's preferences.json and user defaults afterwards.

#include "current/ServiceOrderSheet.h"
#include "../model/ModelTestSupport.h"
#include "current/OrderConfirmation.h"
#include "current/RecommendedOrderButton.h"
#include "current/ServiceOrderBadge.h"
#include "model/AppModel.h"
#include "model/InternetMemory.h"
#include "shell/ContentView.h"
#include "shell/Frames.h"
#include "shell/IssueLine.h"
#include "shell/ModelSheets.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The service order of the current set, as stored.
QStringList storedOrder(const QByteArray& preferences)
{
    // Finds the set whose SetID equals CurrentSet and returns its ServiceOrder. Unreadable JSON
    // gives an empty object, so CurrentSet is empty, no set matches and the result is {}.
    const QJsonObject root = QJsonDocument::fromJson(preferences).object();
    const QString current = root.value(QStringLiteral("CurrentSet")).toString();
    for (const QJsonValue& set : root.value(QStringLiteral("Sets")).toArray()) {
        if (set.toObject().value(QStringLiteral("SetID")).toString() != current)
            continue;
        QStringList ids;
        for (const QJsonValue& id : set.toObject().value(QStringLiteral("ServiceOrder")).toArray())
            ids.append(id.toString());
        return ids;
    }
    return {};
}

// Each test gets a fresh emulated machine with VLANs 10 and 20, a model that has read it, and the
// sheet shown and exposed. The tests address rows by index 0 to 6.
class ServiceOrderSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelRoot::addVLANs({10, 20});
        model.reload();
        // The two VLANs plus the services the emulated machine starts with make seven rows. Row 6
        // is a VLAN, as later tests assert.
        ASSERT_EQ(model.serviceOrder().size(), 7);
        model.setShowingServiceOrder(true);
        sheet = std::make_unique<ServiceOrderSheet>(model);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    QStringList ids() const
    {
        QStringList list;
        for (const ServiceRecord& service : model.serviceOrder())
            list.append(service.serviceID);
        return list;
    }

    QWidget* viewport() const { return sheet->list()->viewport(); }
    QRect rowRect(int row) const
    {
        // Maps a row number through the list's item model to its rectangle in viewport
        // coordinates, which the mouse and drop events below use.
        return sheet->list()->visualRect(sheet->list()->items()->index(row));
    }

    // Picks the row up with the mouse and lets go at `target`, as the drag delivers it.
    void drag(int row, QPoint target)
    {
        // The press only marks the start. The mime data for the row comes from the list's own
        // model. Enter, move and drop are then sent synchronously to the viewport with that data,
        // and the release ends the press. The unique_ptr owns the data because no QDrag takes it.
        QTest::mousePress(viewport(), Qt::LeftButton, {}, rowRect(row).center());
        std::unique_ptr<QMimeData> data(
            sheet->list()->items()->mimeData({sheet->list()->items()->index(row)}));
        QDragEnterEvent enter(target, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(target, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QDropEvent drop(target, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &drop);
        // Recorded so a test can check that the view accepted the drop before the model has moved
        // anything.
        dropAccepted = drop.isAccepted();
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, target);
    }

    void clickTick(int row)
    {
        // The delegate gives the tick box inside the row's rectangle; the click lands on its
        // centre.
        const QRect tick = sheet->list()->delegate()->tickRect(rowRect(row));
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, tick.center());
    }

    bool ticked(int row) const
    {
        return sheet->list()->items()->index(row).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Declaration order matters. The machine is built first and destroyed last, and the sheet,
    // which refers to the model, is destroyed before it.
    ModelRoot machine;
    AppModel model;
    std::unique_ptr<ServiceOrderSheet> sheet;
    bool dropAccepted = false;
};

} // namespace

TEST_F(ServiceOrderSheetTest, ADraggedRowReachesTheStoredOrderAfterTheDropReturns)
{
    const QStringList before = ids();
    ASSERT_EQ(storedOrder(machine.preferences()), before);
    // Counts resets of the list's model, to show the list is rebuilt only after the drop handling
    // has returned.
    QSignalSpy reset(sheet->list()->items(), &QAbstractItemModel::modelAboutToBeReset);

    drag(6, rowRect(0).topLeft() + QPoint(20, 3));
    // The view's own drop handling is over before the model moves the row and the list is
    // drawn anew.
    EXPECT_TRUE(dropAccepted);
    // Right after the drop returns, the order has neither reset nor changed: the move is deferred.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(ids(), before);

    QStringList moved = before;
    // For rows [a,b,c,d,e,f,g], move(6,0) gives [g,a,b,c,d,e,f].
    moved.move(6, 0);
    // Runs the event loop until the deferred move reaches the model.
    ASSERT_TRUE(spinUntil([&] { return ids() == moved; }));
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(storedOrder(machine.preferences()), moved);
    EXPECT_EQ(sheet->list()->items()->index(0).data(Qt::UserRole).toString(), before[6]);
    // After the rebuild, the current row follows the moved service to the top.
    EXPECT_EQ(sheet->list()->currentIndex().row(), 0);
    EXPECT_FALSE(model.result());
    EXPECT_FALSE(sheet->errorLine()->isShowing());
}

TEST_F(ServiceOrderSheetTest, DropsBelowTheMiddleOfARowOrPastTheEndGoAfterIt)
{
    const QStringList before = ids();
    // Four points below the middle of row 2 counts as after it. Dragging row 0 there gives
    // move(0,2), e.g. [a,b,c,…] becomes [b,c,a,…].
    drag(0, rowRect(2).center() + QPoint(0, 4));
    QStringList moved = before;
    moved.move(0, 2);
    ASSERT_TRUE(spinUntil([&] { return storedOrder(machine.preferences()) == moved; }));

    const QRect last = rowRect(6);
    // Four points below the last row's bottom drops past the end, so row 1 goes last: move(1,6).
    drag(1, QPoint(last.center().x(), last.bottom() + 4));
    moved.move(1, 6);
    ASSERT_TRUE(spinUntil([&] { return storedOrder(machine.preferences()) == moved; }));
    EXPECT_EQ(ids(), moved);
}

TEST_F(ServiceOrderSheetTest, ARowDroppedOnItsOwnPlaceWritesNothing)
{
    const QByteArray stored = machine.preferences();
    // Just above the middle of row 3 is before row 3, and just above the middle of row 4 is after
    // row 3. Either way, the row stays where it was.
    drag(3, rowRect(3).center() - QPoint(0, 4));
    drag(3, rowRect(4).center() - QPoint(0, 4));
    // Gives any deferred write time to run before the bytes are compared.
    QTest::qWait(50);
    EXPECT_EQ(machine.preferences(), stored);
}

TEST_F(ServiceOrderSheetTest, AFailedDragShowsItsErrorInTheLineThatKeptItsRoom)
{
    const int height = sheet->errorLine()->height();
    // The error line keeps its height while hidden, so showing an error does not move the rest of
    // the sheet.
    EXPECT_GT(height, 0);
    EXPECT_FALSE(sheet->errorLine()->isShowing());
    const QByteArray stored = machine.preferences();
    // The emulated authorization answers cancelled, so the write the drop sets off fails.
    ASSERT_FALSE(machine.root.setAuthorizationAnswer(platform::errAuthorizationCanceled));

    drag(6, rowRect(0).topLeft() + QPoint(20, 3));
    ASSERT_TRUE(spinUntil([&] { return sheet->errorLine()->isShowing(); }));
    EXPECT_EQ(sheet->errorLine()->text(),
        QStringLiteral("Authorization was denied or cancelled — no changes were made."));
    EXPECT_EQ(storedOrder(machine.preferences()), storedOrder(stored));
    // The model's list returns to the stored order, and the error shows only in the sheet's line,
    // not as a model result.
    EXPECT_EQ(ids(), storedOrder(stored));
    EXPECT_FALSE(model.result());
}

TEST_F(ServiceOrderSheetTest, OnlyAUsersClickOnATickStoresAnInternetMark)
{
    const QString key = InternetMemory::listPrefix + QStringLiteral("Automatic");
    const auto storedTicks = [&] { return machine.defaults().object(key).toStringList(); };
    const int vlan = 6;
    const QString vlanID = model.serviceOrder()[vlan].serviceID;
    ASSERT_TRUE(model.serviceOrder()[vlan].isVLAN);
    ASSERT_FALSE(ticked(vlan));

    clickTick(vlan);
    EXPECT_TRUE(ticked(vlan));
    EXPECT_TRUE(model.internetServiceIDs().contains(vlanID));
    EXPECT_TRUE(storedTicks().contains(vlanID));

    // Another writer forgets the marks; the reload brings that to the rows, and the rows
    // hand nothing back to the model.
    platform::UserDefaults defaults = machine.defaults();
    // Another writer removes the marks straight from the defaults. The reload raises exactly one
    // change signal and unticks the row, and the stored list stays without the ID: a tick changed
    // by the model is not written back.
    InternetMemory::forget(QStringLiteral("Automatic"), defaults);
    QSignalSpy ticks(&model, &AppModel::internetServiceIDsChanged);
    model.reload();
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_FALSE(ticked(vlan));
    EXPECT_FALSE(model.internetServiceIDs().contains(vlanID));
    EXPECT_FALSE(storedTicks().contains(vlanID));

    // Space on the focused row ticks it, as a click does; a second click takes it away.
    sheet->list()->setFocus();
    sheet->list()->setCurrentIndex(sheet->list()->items()->index(vlan));
    // Space on the current row toggles its tick and stores it, like a click.
    QTest::keyClick(sheet->list(), Qt::Key_Space);
    EXPECT_TRUE(ticked(vlan));
    EXPECT_TRUE(storedTicks().contains(vlanID));
    clickTick(vlan);
    EXPECT_FALSE(ticked(vlan));
    EXPECT_FALSE(storedTicks().contains(vlanID));
}

TEST_F(ServiceOrderSheetTest, TwoInstancesKeepEachOthersTicksAndSeeThemWithoutARefresh)
{
    const QString key = InternetMemory::listPrefix + QStringLiteral("Automatic");
    const auto storedTicks = [&] { return machine.defaults().object(key).toStringList(); };
    // A second instance of the application on the same Mac and the same defaults.
    AppModel otherModel;
    otherModel.reload();
    otherModel.setShowingServiceOrder(true);
    ServiceOrderSheet other(otherModel);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const auto tickOn = [](ServiceOrderSheet& on, int row) {
        const QRect place = on.list()->visualRect(on.list()->items()->index(row));
        QTest::mouseClick(on.list()->viewport(), Qt::LeftButton, {},
            on.list()->delegate()->tickRect(place).center());
    };
    const auto tickedOn = [](ServiceOrderSheet& on, int row) {
        return on.list()->items()->index(row).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    const QString first = model.serviceOrder()[5].serviceID;
    const QString second = model.serviceOrder()[6].serviceID;
    ASSERT_TRUE(model.serviceOrder()[5].isVLAN && model.serviceOrder()[6].isVLAN);
    const QStringList before = storedTicks();
    ASSERT_FALSE(before.contains(first) || before.contains(second));

    // Neither model is watching yet. The other sheet still shows row 5 unticked; ticking row 6
    // there keeps row 5 and every earlier mark. Each write adds to the stored list, and afterwards
    // the other sheet shows row 5 ticked.
    clickTick(5);
    ASSERT_FALSE(tickedOn(other, 5)) << "the other still shows it unticked";
    tickOn(other, 6);
    EXPECT_TRUE(storedTicks().contains(first));
    EXPECT_TRUE(storedTicks().contains(second));
    for (const QString& id : before)
        EXPECT_TRUE(storedTicks().contains(id)) << id.toStdString();
    EXPECT_TRUE(tickedOn(other, 5));

    // Once both watch, each sees the other's writes without a reload. The spinUntil calls wait for
    // that.
    model.startWatching();
    otherModel.startWatching();
    clickTick(5);
    EXPECT_FALSE(storedTicks().contains(first));
    ASSERT_TRUE(spinUntil([&] { return !tickedOn(other, 5); }));
    EXPECT_FALSE(otherModel.internetServiceIDs().contains(first));
    tickOn(other, 5);
    ASSERT_TRUE(spinUntil([&] { return ticked(5) && ticked(6); }));
    EXPECT_EQ(model.internetServiceIDs(), otherModel.internetServiceIDs());
}

TEST_F(ServiceOrderSheetTest, TheRecommendedOrderPutsTheInternetFirst)
{
    // A closed VLAN dragged to the top outranks the internet path.
    drag(6, rowRect(0).topLeft() + QPoint(20, 3));
    // With the VLAN on top, the model asks for a fix and counts that VLAN as risky. The badge and
    // the enabled apply button follow from this.
    ASSERT_TRUE(
        spinUntil([&] { return model.orderNeedsFixing() && !model.riskyVLANs().isEmpty(); }));
    EXPECT_EQ(
        sheet->badge()->text(), QStringLiteral("1 VLAN is ranked above your internet connection"));
    EXPECT_TRUE(sheet->badge()->isRisk());
    ASSERT_TRUE(sheet->applyButton()->isEnabled());
    EXPECT_EQ(sheet->applyButton()->toolTip(),
        QStringLiteral("Internet first, then the adapters, then the closed VLANs"));

    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    // The first click only opens the confirmation; nothing is written until its confirm button.
    ASSERT_TRUE(sheet->applyButton()->confirmingRecommended());
    OrderConfirmation* panel = sheet->applyButton()->confirmation();
    ASSERT_TRUE(panel);
    // It opens above the button, inside the sheet, as the strip's does.
    Popover* popover = sheet->applyButton()->popover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    EXPECT_EQ(popover->side(), Popover::Side::above);
    // Compared in global coordinates: the popover's bottom is at or above the button's top edge.
    EXPECT_LE(popover->geometry().bottom(), sheet->applyButton()->mapToGlobal(QPoint()).y());
    const QList<AppModel::OrderLine> lines = panel->lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first().rank, 1);
    EXPECT_TRUE(lines.first().was.has_value());
    const QString risky = model.serviceOrder().first().name;
    for (const AppModel::OrderLine& line : lines) {
        if (line.name == risky) {
            // The VLAN that was dragged to the top shows "was 1".
            EXPECT_EQ(line.was, 1);
        }
    }
    ASSERT_EQ(panel->list()->lines().size(), 7);
    EXPECT_EQ(panel->list()->lines().first().lead, QStringLiteral("1"));
    EXPECT_EQ(panel->list()->lines().first().trail,
        QStringLiteral("was ") + QString::number(*lines.first().was));

    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->applyButton()->confirmingRecommended());
    ASSERT_TRUE(spinUntil([&] { return !model.orderNeedsFixing(); }));
    const QStringList stored = storedOrder(machine.preferences());
    ASSERT_EQ(stored.size(), 7);
    QStringList internet;
    for (const ServiceRecord& service : model.serviceOrder()) {
        if (model.internetServiceIDs().contains(service.serviceID))
            internet.append(service.serviceID);
    }
    ASSERT_FALSE(internet.isEmpty());
    // The stored order starts with exactly the Internet-ticked services, in model order.
    EXPECT_EQ(stored.mid(0, internet.size()), internet);
    // Reading the model at each ID's stored index, the last two places hold VLANs.
    for (const QString& id : stored.mid(5)) {
        EXPECT_TRUE(model.serviceOrder()[stored.indexOf(id)].isVLAN);
    }
    EXPECT_EQ(
        sheet->badge()->text(), QStringLiteral("No VLAN is ranked above your internet connection"));
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    EXPECT_EQ(sheet->applyButton()->toolTip(),
        QStringLiteral("The order is already the recommended one"));
}

TEST_F(ServiceOrderSheetTest, AnOrderThatCannotBeReadAtApplyIsSaidInTheErrorLineAndNotWritten)
{
    // A closed VLAN above every other service.
    QStringList order = ids();
    order.move(6, 0);
    // Writes the risky order straight to the store, without the sheet, then reloads so the model
    // sees it.
    ModelRoot::write([&](VLANStore& store) { store.setServiceOrder(order); });
    model.reload();
    ASSERT_TRUE(model.orderNeedsFixing());
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    OrderConfirmation* panel = sheet->applyButton()->confirmation();
    ASSERT_TRUE(panel);

    // Another tool leaves the configuration unreadable while the popover is open.
    QFile file(machine.temp.file(QStringLiteral("preferences.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncates the file to JSON that never closes, so the next read of the configuration fails.
    file.write("{ \"Sets\": [");
    file.close();
    const QByteArray unreadable = machine.preferences();

    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->applyButton()->confirmingRecommended());
    ASSERT_TRUE(spinUntil([&] { return sheet->errorLine()->isShowing(); }));
    ASSERT_TRUE(model.orderError());
    EXPECT_FALSE(model.orderError()->trimmed().isEmpty());
    EXPECT_EQ(sheet->errorLine()->text(), *model.orderError());
    EXPECT_FALSE(model.result());
    // 800 milliseconds of event loop, then the file must still hold the truncated bytes.
    testsupport::spin(800); // past the settle delay a write would have waited
    EXPECT_EQ(machine.preferences(), unreadable);
}

TEST_F(ServiceOrderSheetTest, DoneClosesTheSheet)
{
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(model.showingServiceOrder());
}

TEST(ServiceOrderSheetSize, FollowsTheNumberOfServicesAndTheirTexts)
{
    EXPECT_EQ(ServiceOrderColumns().sheetWidth(), 560);
    const struct {
        qsizetype services;
        int height;
    } table[] = {{0, 24}, {1, 24}, {2, 48}, {18, 432}, {19, 444}, {4100, 444}};
    for (const auto& row : table) {
        EXPECT_EQ(ServiceOrderColumns::listHeight(row.services), row.height) << row.services;
    }

    ServiceRecord off;
    off.name = QStringLiteral("Thunderbolt Bridge");
    off.enabled = false;
    EXPECT_EQ(ServiceOrderColumns::addressText(off), QStringLiteral("off"));
    ServiceRecord wide = off;
    wide.name = QString(60, u'W');
    const ServiceOrderColumns columns = ServiceOrderColumns::measure({off, wide});
    EXPECT_GT(columns.serviceWidth, 220);
    EXPECT_EQ(columns.addressWidth, 60);
    // The sheet is 274 wide plus the two measured columns. The 60-character name widens the
    // service column past 220, while "off" keeps the address column at 60.
    EXPECT_EQ(columns.sheetWidth(), 274 + columns.serviceWidth + 60);
}

TEST(ServiceOrderSheetSize, ALongNameIsCutShortWithinTheWindowsNarrowestWidth)
{
    ServiceRecord service;
    service.name = QStringLiteral("1010 - ") + QString(300, u'n');
    service.serviceID = QStringLiteral("SVC-LONG");
    service.enabled = true;
    service.ip = IPConfig::dhcp();
    const ServiceOrderColumns natural = ServiceOrderColumns::measure({service});
    ASSERT_GT(natural.sheetWidth(), 1334);
    // Given a limit of 1334, only the service column shrinks: the address column keeps its natural
    // width.
    const ServiceOrderColumns columns = ServiceOrderColumns::measure({service}, 1334);
    EXPECT_EQ(columns.sheetWidth(), 1334);
    EXPECT_EQ(columns.addressWidth, natural.addressWidth);
    // A name that fits keeps the width it asks for.
    service.name = QStringLiteral("1010 - Control (DOCK)");
    // A short name keeps the service column at 220.
    EXPECT_EQ(ServiceOrderColumns::measure({service}, 1334).serviceWidth, 220);
}

TEST(ServiceOrderSheetSize, ALongNameCutShortHasTheWholeNameAsHelp)
{
    ModelRoot machine;
    const QString longName = QStringLiteral("1010 - ") + QString(300, u'n');
    machine.addVLANNamed(1010, longName);
    AppModel model;
    // The window's screen leaves the name column 476 points: the window is 1600 wide.
    model.setNameColumnLimit(476);
    model.reload();
    ServiceOrderSheet sheet(model);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The sheet is 20 narrower than the 1600-wide window on each side.
    EXPECT_EQ(sheet.width(), 1600 - 2 * 20);

    ServiceOrderListView* list = sheet.list();
    const auto help = [&](int row) {
        const QRect rect = list->visualRect(list->items()->index(row));
        const ServiceRecord& service = model.serviceOrder()[row];
        // Four points into the name's rectangle, halfway down the row. A ToolTip help event sent
        // there returns the text QToolTip shows. hideText first keeps an earlier tip from being
        // read as this row's.
        const QPoint at
            = list->delegate()->nameRect(rect, service).topLeft() + QPoint(4, rect.height() / 2);
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return QToolTip::text();
    };
    // A name shown whole has no help of its own.
    EXPECT_TRUE(help(0).isEmpty());
    const qsizetype last = model.serviceOrder().size() - 1;
    // The long-named VLAN sorts last; its help shows the whole name.
    ASSERT_TRUE(model.serviceOrder()[last].name.startsWith(longName));
    EXPECT_EQ(help(int(last)), model.serviceOrder()[last].name);
    QToolTip::hideText();
}

TEST(ServiceOrderSheetInWindow, TheMainWindowPresentsItAndEscapeClosesItAsDoneDoes)
{
    ModelRoot machine;
    AppModel model;
    ContentView window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    model.setShowingServiceOrder(true);
    Sheet* sheet = window.openSheet(ModelSheets::Kind::serviceOrder);
    ASSERT_TRUE(sheet);
    auto* content = qobject_cast<ServiceOrderSheet*>(sheet->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(sheet->width(), content->columns().sheetWidth());

    // Escape clears showingServiceOrder, as Done does, and the window then returns no open service
    // order sheet.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(model.showingServiceOrder());
    EXPECT_FALSE(window.openSheet(ModelSheets::Kind::serviceOrder));
}
