// Reloads on a real event loop: network changes made by another process arrive as one
// debounced reload, empty reads are retried, every write is followed by a settle reload, and
// a store that cannot be opened becomes the load error.

#include "ModelTestSupport.h"
#include "VLANKit/VLANError.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Every test gets a fresh fixture. machine is declared before model, so it is built before the
// model and destroyed after it. reads counts store openings made through the opener that SetUp
// installs.
class AppModelRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every reload that opens the store passes through this lambda and adds one to reads,
        // until a test installs its own opener, as two tests below do.
        model.setOpenStore([this] {
            ++reads;
            return std::make_unique<VLANStore>();
        });
    }

    // Returns the first adapter row whose device matches the given name, or null when none does,
    // so callers assert on it before dereferencing.
    ServiceEditPtr adapterRow(const QString& device) const
    {
        for (const ServiceEditPtr& row : model.rows())
            if (row->source().kind == RowSource::Kind::adapter && row->source().device == device)
                return row;
        return nullptr;
    }

    // Runs the event loop until no reload of the model waits on its timers, within a limit:
    // a notification restarts the debounce, so once none waits, none of a change is left.
    bool quiet()
    {
        return spinUntil(
            [this] {
                // Any active QTimer owned by the model counts as a pending reload. The children
                // are listed afresh on every check, so timers the model creates later are seen
                // too.
                for (const QTimer* timer : model.findChildren<QTimer*>())
                    if (timer->isActive())
                        return false;
                return true;
            },
            4000);
    }

    ModelRoot machine;
    AppModel model;
    int reads = 0;
};

} // namespace

TEST_F(AppModelRefresh, AChangeByAnotherProcessArrivesAsOneDebouncedReload)
{
    model.reload();
    model.startWatching();
    ASSERT_TRUE(model.isWatching());
    ASSERT_TRUE(adapterRow(QStringLiteral("en5")));
    ASSERT_TRUE(adapterRow(QStringLiteral("en5"))->holds());
    // This waits out whatever the first reload and the start of watching left pending, then zeroes
    // reads, so the later count covers only the link change.
    ASSERT_TRUE(quiet());
    reads = 0;

    QElapsedTimer clock;
    clock.start();
    // The change is made through machine.tool, not through the model, and the call must return 0
    // for the test to go on.
    ASSERT_EQ(
        machine.tool({QStringLiteral("link"), QStringLiteral("en5"), QStringLiteral("down")}), 0);
    ASSERT_TRUE(spinUntil([&] { return reads > 0; }, 4000));
    // The first read may come no sooner than 590 ms after the change, so a reload made at once on
    // the notification fails here.
    EXPECT_GE(clock.elapsed(), 590);
    EXPECT_FALSE(adapterRow(QStringLiteral("en5"))->holds());
    ASSERT_TRUE(quiet());
    // Once quiet, a single read in all shows that the change gave one reload and no follow-up.
    EXPECT_EQ(reads, 1);
}

TEST_F(AppModelRefresh, ABurstOfChangesGivesOneReloadAfterTheLast)
{
    model.reload();
    model.startWatching();
    ASSERT_TRUE(quiet());
    reads = 0;
    // Notifications 100 ms apart, each well inside the debounce of the one before.
    QElapsedTimer sinceLast;
    // Six changes on en7, with the flag alternating false, true, false and so on as i is even or
    // odd. Each setLinkUp result must be false for the loop to go on.
    for (int i = 0; i < 6; ++i) {
        ASSERT_FALSE(machine.root.setLinkUp(QStringLiteral("en7"), i % 2 == 1));
        // Restarted after every change, sinceLast ends up timing from the last change of the
        // burst, not the first, which came about 500 ms earlier.
        sinceLast.start();
        QTest::qWait(100);
    }
    ASSERT_TRUE(spinUntil([&] { return reads > 0; }, 4000));
    EXPECT_GE(sinceLast.elapsed(), 590);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(reads, 1);
}

TEST_F(AppModelRefresh, AnEmptyReadIsRetriedFiveTimesThenAccepted)
{
    ModelRoot::addVLANs({10, 20});
    model.reload();
    ASSERT_EQ(model.existing().size(), 2);
    const QList<LocationRecord> locations = model.locations();
    ModelRoot::write([](VLANStore& store) {
        for (const VLANRecord& vlan : store.vlans())
            store.removeVLAN(vlan.tag, vlan.bsdName);
    });
    reads = 0;
    model.reload();
    model.reload(); // a second empty read while a retry waits schedules nothing more
    EXPECT_EQ(model.emptyReadRetries(), 1);
    // While the retry waits, the model keeps the last non-empty picture: both VLANs, both rows,
    // and as many Locations as before.
    EXPECT_EQ(model.existing().size(), 2);
    EXPECT_EQ(model.vlanRows().size(), 2);
    EXPECT_EQ(model.locations().size(), locations.size());

    // Three retries on, the empty read is still not taken.
    ASSERT_TRUE(spinUntil([&] { return reads >= 2 + 3; }, 3000));
    EXPECT_EQ(model.existing().size(), 2);
    ASSERT_TRUE(spinUntil([&] { return model.existing().isEmpty(); }, 3000));
    EXPECT_EQ(reads, 2 + 5 + 1); // the two reads, five retries, the accepting read
    // Accepting the empty read sets the retry count back to zero.
    EXPECT_EQ(model.emptyReadRetries(), 0);
}

TEST_F(AppModelRefresh, AWriteIsFollowedByTheSettleReloadAndTheDebouncedOne)
{
    model.reload();
    model.startWatching();
    ASSERT_TRUE(quiet());
    QElapsedTimer sinceWrite;
    QList<qint64> readTimes;
    // From here on, each store opening records its time since the write instead of counting.
    // sinceWrite is started only after apply returns.
    model.setOpenStore([&] {
        readTimes.append(sinceWrite.elapsed());
        return std::make_unique<VLANStore>();
    });
    ServiceEditPtr row = adapterRow(QStringLiteral("en7"));
    model.apply(
        {PlannedChange::SetServiceEnabled{*row->source().serviceID, row->source().name, false}});
    sinceWrite.start();
    // result() is already set when apply returns, so the write's outcome is checked before any
    // reload is awaited.
    ASSERT_TRUE(model.result()->succeeded);
    // The debounced reload of the system's own notification, and the settle reload at 700 ms.
    ASSERT_TRUE(spinUntil([&] { return readTimes.size() >= 2; }, 4000));
    ASSERT_TRUE(quiet());
    ASSERT_EQ(readTimes.size(), 2);
    // Exactly two reads: the first no earlier than 595 ms after apply, the second no earlier than
    // 695 ms.
    EXPECT_GE(readTimes[0], 595);
    EXPECT_GE(readTimes[1], 695);
}

TEST_F(AppModelRefresh, AStoreThatCannotBeOpenedBecomesTheLoadError)
{
    ModelRoot::addVLANs({10});
    model.reload();
    bool broken = true;
    // While broken is true the opener throws VLANError::prefsUnavailable instead of returning a
    // store, so reload meets a failed opening.
    model.setOpenStore([&]() -> std::unique_ptr<VLANStore> {
        if (broken)
            throw VLANError::prefsUnavailable();
        return std::make_unique<VLANStore>();
    });
    model.reload();
    // The thrown error's text becomes loadError, and the one VLAN from the earlier reload stays in
    // existing.
    EXPECT_EQ(model.loadError(), QStringLiteral("Could not open the system network preferences."));
    EXPECT_EQ(model.existing().size(), 1);
    broken = false;
    model.reload();
    // Once opening works again, the next reload clears loadError.
    EXPECT_FALSE(model.loadError());
}

TEST_F(AppModelRefresh, AReloadClosesASwitchThatHasNoTargetAnyMore)
{
    ModelRoot::write(
        [](VLANStore& store) { store.createLocation(QStringLiteral("Studio"), true); });
    model.reload();
    model.askToSwitch(QStringLiteral("Studio"));
    model.reload();
    // A reload that still finds Studio leaves the pending switch in place.
    EXPECT_EQ(model.switchingTo(), QStringLiteral("Studio"));
    ModelRoot::write([](VLANStore& store) { store.removeLocation(QStringLiteral("Studio")); });
    // Once Studio is removed outside the model, the next reload clears switchingTo.
    model.reload();
    EXPECT_FALSE(model.switchingTo());
}

TEST_F(AppModelRefresh, APinnedLocationIsShownWhileItExists)
{
    ModelRoot::write(
        [](VLANStore& store) { store.createLocation(QStringLiteral("Studio"), false); });
    model.setPinnedLocation(QStringLiteral("Studio"));
    model.reload();
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Studio"));
    EXPECT_TRUE(model.serviceOrder().isEmpty());
    model.setPinnedLocation(QStringLiteral("Nowhere"));
    // A pin naming a Location that does not exist falls back to Automatic on reload.
    model.reload();
    EXPECT_EQ(model.selectedLocation(), QStringLiteral("Automatic"));
}

TEST_F(AppModelRefresh, EveryRowKnowsWhatItsInterfaceTakesAndWhatItHolds)
{
    ModelRoot::addVLANs({10, 20});
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(
            30, QStringLiteral("Trunk"), QStringLiteral("en0"), IPConfig::dhcp(), true);
    });
    model.reload();
    VLANStore store;
    // The frame ranges are read once from a separate VLANStore, and every row must carry this same
    // map.
    const QMap<QString, ClosedRange> ranges = store.adapterFrameRanges();
    int withOffers = 0;
    for (const ServiceEditPtr& row : model.rows()) {
        const std::optional<QString> serviceID = row->source().serviceID;
        ASSERT_TRUE(serviceID);
        // offers must equal the hardware capabilities of the row's service, and holds must equal
        // the live IPv4 entry for that service, or nullopt when live has none. A failure prints
        // the row id.
        EXPECT_EQ(row->offers(), store.hardwareCapabilities(*serviceID)) << row->id().toStdString();
        EXPECT_EQ(row->holds(),
            model.live().ipv4.contains(*serviceID)
                ? std::optional(model.live().ipv4.value(*serviceID))
                : std::nullopt);
        EXPECT_EQ(row->parentFrameRanges(), ranges);
        withOffers += row->offers() ? 1 : 0;
    }
    // At least five rows must report capabilities, so the loop cannot pass on rows that all offer
    // nothing.
    EXPECT_GE(withOffers, 5);
}
