// The service order of the shown Location: a dragged row written at once, the recommended
// order applied, the internet ticks remembered per Location, and where a failure shows.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/InternetMemory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

// Each test starts from six services whose order is already the recommended one.
class AppModelOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The VLAN must exist before the reload so that it is counted among the six services.
        ModelRoot::addVLANs({10});
        model.reload();
        ASSERT_EQ(model.serviceOrder().size(), 6);
        // Ethernet and Wi-Fi carry the internet: the sample order is then the recommended one.
        const ServiceRecord ethernet = model.serviceOrder().first();
        // toggleInternet flips the mark (the tick test removes it with a second call), so Ethernet
        // is toggled only when it is not yet marked.
        if (!model.internetServiceIDs().contains(ethernet.serviceID))
            model.toggleInternet(ethernet);
    }

    QStringList order() const
    {
        QStringList names;
        for (const ServiceRecord& service : model.serviceOrder())
            names.append(service.name);
        return names;
    }

    // Waits up to two seconds for rowsChanged and returns false on timeout. The spy counts only
    // emissions made after it is created.
    bool settle()
    {
        QSignalSpy read(&model, &AppModel::rowsChanged);
        return read.wait(2000);
    }

    // Declared before model, so the fake machine is built before the model reads it and is
    // destroyed after it.
    ModelRoot machine;
    AppModel model;
};

} // namespace

TEST_F(AppModelOrder, ADraggedRowIsShownAtOnceAndWrittenWithoutAnOutcome)
{
    EXPECT_EQ(model.rankingLine().text,
        QStringLiteral("No VLAN is ranked above your internet connection"));
    EXPECT_FALSE(model.orderNeedsFixing());
    for (const AppModel::OrderLine& line : model.recommendedOrderLines())
        EXPECT_FALSE(line.was);
    model.setOrderError(QStringLiteral("old"));

    // Moves the last row, the VLAN, to the top. The row changes at once, before the write
    // completes.
    model.moveServices({5}, 0);
    EXPECT_TRUE(order().first().startsWith(QStringLiteral("10 - Net")));
    EXPECT_FALSE(model.result());
    // The earlier "old" error is cleared by the move.
    EXPECT_FALSE(model.orderError());
    // The order is read again only once the write finishes, and the VLAN must still be first.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(order().first().startsWith(QStringLiteral("10 - Net")));
    EXPECT_EQ(model.riskyVLANs().size(), 1);
    EXPECT_TRUE(model.riskyVLANIDs().contains(model.serviceOrder().first().serviceID));
    EXPECT_EQ(model.rankingLine().text,
        QStringLiteral("1 VLAN is ranked above your internet connection"));
    EXPECT_TRUE(model.rankingLine().isRisk);
    EXPECT_TRUE(model.orderNeedsFixing());
    const QList<AppModel::OrderLine> lines = model.recommendedOrderLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().rank, 1);
    EXPECT_EQ(lines.first().was, 2);

    // Applying the recommendation puts the VLAN back below the internet services, at the end.
    model.applyRecommendedOrder();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(model.orderNeedsFixing());
    EXPECT_TRUE(order().last().startsWith(QStringLiteral("10 - Net")));
    EXPECT_FALSE(model.result());
}

TEST_F(AppModelOrder, MovesSeveralRowsBeforeTheDestination)
{
    const QStringList before = order();
    // Rows 0 and 2 are taken out and placed before the row that was at index 4. For A B C D E F
    // this gives B D A C E F.
    model.moveServices({0, 2}, 4);
    EXPECT_EQ(
        order(), (QStringList{before[1], before[3], before[0], before[2], before[4], before[5]}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        order(), (QStringList{before[1], before[3], before[0], before[2], before[4], before[5]}));
}

TEST_F(AppModelOrder, AFailedOrderWriteShowsInTheSheetOrAsTheOutcome)
{
    const QStringList stored = order();
    const QString denied
        = QStringLiteral("Authorization was denied or cancelled — no changes were made.");
    // Every authorization is now refused. The call returns no error when the answer is set.
    ASSERT_FALSE(machine.root.setAuthorizationAnswer(platform::errAuthorizationCanceled));
    // While the order sheet is shown, the failure goes to orderError. When it is hidden, the
    // failure goes to result. Either way the order goes back to the stored one.
    model.setShowingServiceOrder(true);
    model.moveServices({5}, 0);
    EXPECT_EQ(model.orderError(), denied);
    EXPECT_FALSE(model.result());
    EXPECT_EQ(order(), stored);

    model.setShowingServiceOrder(false);
    model.moveServices({5}, 0);
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
    EXPECT_EQ(model.result()->message, denied);
    EXPECT_EQ(order(), stored);
}

TEST_F(AppModelOrder, TicksAreRememberedForTheShownLocationAndRecomputeTheOrder)
{
    const ServiceRecord vlan = model.serviceOrder().last();
    ASSERT_TRUE(vlan.isVLAN);
    ASSERT_FALSE(model.internetServiceIDs().contains(vlan.serviceID));
    QSignalSpy recommended(&model, &AppModel::recommendedOrderChanged);
    model.toggleInternet(vlan);
    EXPECT_TRUE(model.internetServiceIDs().contains(vlan.serviceID));
    EXPECT_EQ(recommended.count(), 1);
    ASSERT_EQ(model.recommendedOrder().size(), 6);
    // The ticked VLAN ranks third, after the two services already marked in SetUp.
    EXPECT_EQ(model.recommendedOrder()[2].serviceID, vlan.serviceID);
    EXPECT_TRUE(model.orderNeedsFixing());
    platform::UserDefaults defaults = machine.defaults();
    EXPECT_TRUE(
        InternetMemory::holds(model.internetMarks(), QStringLiteral("Automatic"), defaults));

    // A second model reads the same defaults, so the tick is kept for the Location.
    AppModel again;
    again.reload();
    EXPECT_TRUE(again.internetServiceIDs().contains(vlan.serviceID));
    // Toggling again removes the mark, and the order no longer needs fixing.
    model.toggleInternet(vlan);
    EXPECT_FALSE(model.internetServiceIDs().contains(vlan.serviceID));
    EXPECT_FALSE(model.orderNeedsFixing());
}
