// The Current tab's order strip and the ranking verdict: the counted texts, "Service order…"
// opening the sheet without an old error, and "Apply recommended order…" with its popover,
// which opens above the strip, writes the order, and closes when no VLAN outranks the
// internet path any more.

#include "current/ServiceOrderStrip.h"
#include "../model/ModelTestSupport.h"
#include "current/OrderConfirmation.h"
#include "current/RecommendedOrderButton.h"
#include "current/ServiceOrderBadge.h"
#include "model/AppModel.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The sample machine with VLANs `tags` on the dock, the first `above` of them moved above
// every other service, and the strip for it low on the screen, where the Current tab has it.
struct StripMachine {
    ModelRoot machine;
    AppModel model;
    std::unique_ptr<ServiceOrderStrip> strip;
    bool exposed = false;

    StripMachine(const QList<qint64>& tags, int above)
    {
        ModelRoot::addVLANs(tags);
        model.reload();
        QStringList vlans;
        QStringList rest;
        for (const ServiceRecord& service : model.serviceOrder()) {
            if (service.isVLAN && vlans.size() < above)
                vlans.append(service.serviceID);
            else
                rest.append(service.serviceID);
        }
        ModelRoot::write([&](VLANStore& store) { store.setServiceOrder(vlans + rest); });
        model.reload();
        strip = std::make_unique<ServiceOrderStrip>(model);
        strip->resize(900, strip->sizeHint().height());
        const QRect screen = strip->screen()->availableGeometry();
        strip->move(screen.left() + 20, screen.bottom() - strip->height() - 20);
        strip->show();
        exposed = QTest::qWaitForWindowExposed(strip.get());
    }

    QStringList storedIDs() const
    {
        QStringList ids;
        for (const ServiceRecord& service : VLANStore().services())
            ids.append(service.serviceID);
        return ids;
    }
};

} // namespace

TEST(ServiceOrderStrip, TheVerdictCountsTheVLANsAboveTheInternet)
{
    const struct {
        int above;
        const char* text;
        bool isRisk;
    } table[] = {
        {0, "No VLAN is ranked above your internet connection", false},
        {1, "1 VLAN is ranked above your internet connection", true},
        {3, "3 VLANs are ranked above your internet connection", true},
    };
    for (const auto& row : table) {
        StripMachine m({10, 20, 30}, row.above);
        ASSERT_TRUE(m.exposed);
        EXPECT_EQ(m.strip->badge()->text(), QString::fromUtf8(row.text)) << row.above;
        EXPECT_EQ(m.strip->badge()->isRisk(), row.isRisk) << row.above;
        EXPECT_EQ(m.strip->badge()->toolTip().startsWith(QStringLiteral("These VLANs rank above")),
            row.isRisk);
        // Only a risk offers the recommended order here, whatever the order otherwise is.
        EXPECT_EQ(m.strip->applyButton()->isVisible(), row.isRisk) << row.above;
    }
}

TEST(ServiceOrderStrip, ServiceOrderOpensTheSheetWithoutAnOldError)
{
    StripMachine m({10}, 0);
    EXPECT_EQ(m.strip->openButton()->text(), QStringLiteral("Service order…"));
    EXPECT_EQ(m.strip->openButton()->toolTip(),
        QStringLiteral("See which service ranks above which in Automatic, and change it"));
    m.model.setOrderError(QStringLiteral("Could not set the service order."));
    QTest::mouseClick(m.strip->openButton(), Qt::LeftButton);
    EXPECT_FALSE(m.model.orderError());
    EXPECT_TRUE(m.model.showingServiceOrder());
}

TEST(ServiceOrderStrip, AppliesTheRecommendedOrderFromAPopoverAboveTheStrip)
{
    StripMachine m({10, 20}, 2);
    RecommendedOrderButton* apply = m.strip->applyButton();
    ASSERT_TRUE(apply->isVisible());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(apply->confirmingRecommended());
    ASSERT_TRUE(apply->popover());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(apply->popover()));
    EXPECT_LE(apply->popover()->geometry().bottom(), apply->mapToGlobal(QPoint()).y());

    // Cancel closes it and writes nothing.
    const QStringList before = m.storedIDs();
    QTest::mouseClick(apply->confirmation()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(apply->confirmingRecommended());
    EXPECT_FALSE(apply->popover());
    EXPECT_EQ(m.storedIDs(), before);

    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(apply->confirmation());
    QTest::keyClick(apply->popover(), Qt::Key_Return);
    EXPECT_FALSE(apply->confirmingRecommended());
    const QStringList after = m.storedIDs();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(after.size() - 2), before.mid(0, 2));
    ASSERT_TRUE(spinUntil([&] { return m.model.riskyVLANs().isEmpty(); }));
    EXPECT_FALSE(apply->isVisible());
    EXPECT_EQ(m.strip->badge()->text(),
        QStringLiteral("No VLAN is ranked above your internet connection"));
}

TEST(ServiceOrderStrip, AnOrderThatCannotBeReadAtApplyIsAFailedOutcomeAndNotWritten)
{
    StripMachine m({10, 20}, 2);
    RecommendedOrderButton* apply = m.strip->applyButton();
    ASSERT_TRUE(apply->isVisible());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(apply->confirmation());
    // Another tool leaves the configuration unreadable while the popover is open.
    const QString path = m.machine.temp.file(QStringLiteral("preferences.json"));
    ASSERT_TRUE(testsupport::writeFile(path, "{ \"Sets\": ["));

    QTest::mouseClick(apply->confirmation()->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(apply->confirmingRecommended());
    ASSERT_TRUE(m.model.result());
    EXPECT_FALSE(m.model.result()->succeeded);
    EXPECT_FALSE(m.model.result()->message.trimmed().isEmpty());
    EXPECT_FALSE(m.model.orderError()) << "the sheet is not open";
    testsupport::spin(800); // past the settle delay a write would have waited
    EXPECT_EQ(testsupport::readFile(path), QByteArray("{ \"Sets\": ["));
}

TEST(ServiceOrderStrip, ThePopoverClosesWhenNoVLANOutranksTheInternetAnyMore)
{
    StripMachine m({10}, 1);
    RecommendedOrderButton* apply = m.strip->applyButton();
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(apply->popover());
    const QByteArray stored = m.machine.preferences();

    // Ticking the VLAN as carrying the internet ends the risk.
    m.model.toggleInternet(m.model.riskyVLANs().first());
    EXPECT_TRUE(m.model.riskyVLANs().isEmpty());
    EXPECT_FALSE(apply->confirmingRecommended());
    EXPECT_FALSE(apply->popover());
    EXPECT_FALSE(apply->isVisible());
    EXPECT_EQ(m.machine.preferences(), stored);
}
