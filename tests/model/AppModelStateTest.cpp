// The model's state: its start, which properties signal on which assignments, picture mode,
// and the decisions a reload makes (Location, adapter, name column).

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "model/RowSource.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

TEST(AppModelState, StartsOnCurrentWithOneBlankRowAndNoPicture)
{
    ModelRoot machine;
    int opens = 0;
    AppModel model;
    // The opener counts openings; building the model and reading its defaults opens the store zero
    // times.
    model.setOpenStore([&] {
        ++opens;
        return std::make_unique<VLANStore>();
    });
    EXPECT_EQ(model.tab(), AppTab::current);
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_TRUE(model.drafts().first()->isBlank());
    // Before any reload, the name column has its 210 floor.
    EXPECT_EQ(model.nameColumnWidth(), 210);
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_TRUE(model.existing().isEmpty());
    EXPECT_FALSE(model.loadError());
    EXPECT_FALSE(model.isWatching());
    EXPECT_EQ(model.selectedLocation(), QString());
    EXPECT_EQ(opens, 0);
}

TEST(AppModelState, ComparableValuesSignalOnlyOnChangeOthersOnEveryAssignment)
{
    ModelRoot machine;
    AppModel model;
    QSignalSpy tab(&model, &AppModel::tabChanged);
    QSignalSpy ids(&model, &AppModel::selectedIDsChanged);
    QSignalSpy start(&model, &AppModel::newLocationStartChanged);
    QSignalSpy result(&model, &AppModel::resultChanged);
    QSignalSpy locations(&model, &AppModel::locationsChanged);
    QSignalSpy pendingImport(&model, &AppModel::pendingImportChanged);

    model.setTab(AppTab::current);
    model.setSelectedIDs({});
    model.setNewLocationStart(AppModel::LocationStart::adaptersOnly());
    // Assigning the values each property already holds raises none of these three change signals.
    EXPECT_EQ(tab.count() + ids.count() + start.count(), 0);
    model.setTab(AppTab::add);
    model.setSelectedIDs({QStringLiteral("vlan0")});
    model.setNewLocationStart(AppModel::LocationStart::copy(QStringLiteral("A")));
    model.setNewLocationStart(AppModel::LocationStart::copy(QStringLiteral("A")));
    model.setNewLocationStart(AppModel::LocationStart::copy(QStringLiteral("B")));
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(ids.count(), 1);
    // Trace of start: adaptersOnly adds nothing, copy A signals, copy A again does not, copy B
    // signals, so 2.
    EXPECT_EQ(start.count(), 2);

    model.setResult(std::nullopt);
    model.setResult(std::nullopt);
    model.setLocations({});
    model.setLocations({});
    model.setPendingImport(std::nullopt);
    EXPECT_EQ(result.count(), 2);
    EXPECT_EQ(locations.count(), 2);
    // result and locations signal on every assignment, even of the same empty value, so each
    // counts 2. pendingImport was assigned once, so 1.
    EXPECT_EQ(pendingImport.count(), 1);
}

TEST(AppModelState, TypingANewNameClearsTheSheetsError)
{
    ModelRoot machine;
    AppModel model;
    model.setNewLocationError(QStringLiteral("boom"));
    model.setNewLocationName(QString());
    // An empty name leaves the error in place.
    EXPECT_TRUE(model.newLocationError());
    model.setNewLocationName(QStringLiteral("S"));
    EXPECT_FALSE(model.newLocationError());
    model.setLocationRenameError(QStringLiteral("boom"));
    model.setLocationNewName(QStringLiteral("T"));
    // A non-empty name clears the error, and the rename sheet's error is cleared the same way.
    EXPECT_FALSE(model.locationRenameError());
}

TEST(AppModelState, PictureModeWritesNoDefaultsAndStartsNoWatcher)
{
    ModelRoot machine;
    AppModel model;
    model.setIsPicture(true);
    model.reload();
    AddressPlan plan = model.addressPlan();
    plan.host = QStringLiteral("12");
    model.setAddressPlan(plan);
    model.startWatching();
    // toggleInternet needs a service, so the service order must not be empty.
    ASSERT_FALSE(model.serviceOrder().isEmpty());
    model.toggleInternet(model.serviceOrder().first());
    EXPECT_FALSE(model.isWatching());
    // In picture mode, reload, the plan change, startWatching and toggleInternet all run, yet no
    // watcher starts and no defaults file appears.
    EXPECT_FALSE(QFile::exists(machine.temp.defaultsPath()));

    AppModel usual;
    usual.reload();
    usual.startWatching();
    usual.startWatching();
    // Calling startWatching twice on a usual model leaves it watching, and its defaults file is
    // written.
    EXPECT_TRUE(usual.isWatching());
    EXPECT_TRUE(QFile::exists(machine.temp.defaultsPath()));
}

TEST(AppModelState, ChoosesTheLocationToShow)
{
    auto location = [](const QString& name, bool current) {
        LocationRecord record;
        record.name = name;
        record.isCurrent = current;
        return record;
    };
    const QList<LocationRecord> list
        = {location(QStringLiteral("A"), false), location(QStringLiteral("B"), true)};
    EXPECT_EQ(AppModel::locationToShow(list, QStringLiteral("A")), QStringLiteral("A"));
    // The pinned name is matched case-sensitively: "a" misses, and the current Location, B, is
    // shown.
    EXPECT_EQ(AppModel::locationToShow(list, QStringLiteral("a")), QStringLiteral("B"));
    EXPECT_EQ(AppModel::locationToShow(list, std::nullopt), QStringLiteral("B"));
    // With no pin and no current Location, the list's only entry, A, is shown; an empty list gives
    // an empty string.
    EXPECT_EQ(AppModel::locationToShow({list.first()}, std::nullopt), QStringLiteral("A"));
    EXPECT_EQ(AppModel::locationToShow({}, QStringLiteral("A")), QString());
}

TEST(AppModelState, ChoosesTheAdapterToBuildOn)
{
    auto adapter = [](const QString& bsd, bool present) {
        AdapterRecord record;
        record.bsdName = bsd;
        record.present = present;
        return record;
    };
    const AdapterRecord en5 = adapter(QStringLiteral("en5"), false);
    const AdapterRecord en7 = adapter(QStringLiteral("en7"), true);
    // A given adapter name is kept even when it is not in the list. With none given, a present
    // adapter is preferred, then any adapter, then an empty string.
    EXPECT_EQ(AppModel::adapterToBuildOn(QStringLiteral("en9"), {en5}), QStringLiteral("en9"));
    EXPECT_EQ(AppModel::adapterToBuildOn(QString(), {en5, en7}), QStringLiteral("en7"));
    EXPECT_EQ(AppModel::adapterToBuildOn(QString(), {en5}), QStringLiteral("en5"));
    EXPECT_EQ(AppModel::adapterToBuildOn(QString(), {}), QString());
}

TEST(AppModelState, NameColumnIsAtLeast210AndAdaptersCountWith132Off)
{
    auto source = [](RowSource::Kind kind, const QString& name) {
        RowSource row;
        row.kind = kind;
        row.name = name;
        return row;
    };
    // 210 is the floor both for an empty list and for a short name.
    EXPECT_EQ(AppModel::nameWidth({}), 210);
    EXPECT_EQ(AppModel::nameWidth({source(RowSource::Kind::vlan, QStringLiteral("x"))}), 210);
    const QString longName(80, QLatin1Char('W'));
    const double vlan = AppModel::nameWidth({source(RowSource::Kind::vlan, longName)});
    const double adapter = AppModel::nameWidth({source(RowSource::Kind::adapter, longName)});
    EXPECT_GT(vlan, 210);
    // The same name on an adapter row counts 132 less, still floored at 210, and each width is a
    // whole number.
    EXPECT_EQ(adapter, std::max(210.0, vlan - 132));
    EXPECT_EQ(vlan, std::ceil(vlan));
}

TEST(AppModelState, AnUnchangedReloadTellsOnlyWhatIsNotComparable)
{
    ModelRoot machine;
    ModelRoot::addVLANs({10, 20});
    AppModel model;
    model.reload();
    QSignalSpy existing(&model, &AppModel::existingChanged);
    QSignalSpy width(&model, &AppModel::nameColumnWidthChanged);
    QSignalSpy location(&model, &AppModel::selectedLocationChanged);
    QSignalSpy ticks(&model, &AppModel::internetServiceIDsChanged);
    QSignalSpy rows(&model, &AppModel::rowsChanged);
    QSignalSpy order(&model, &AppModel::serviceOrderChanged);
    QSignalSpy adapters(&model, &AppModel::adaptersChanged);
    model.reload();
    // A reload with nothing changed emits no signal for the comparable values, and exactly one
    // each for rows, service order and adapters.
    EXPECT_EQ(existing.count() + width.count() + location.count() + ticks.count(), 0);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(adapters.count(), 1);
}

TEST(AppModelState, TheNameColumnStopsAtItsCeilingSoTheWindowFitsTheLargestSide)
{
    ModelRoot machine;
    machine.addVLANNamed(10, QString(20000, QLatin1Char('W')));
    AppModel model;
    model.reload();
    EXPECT_EQ(model.nameColumnWidth(), AppModel::nameColumnCeiling);
    // The ceiling is 16384 − 1124 = 15260.
    EXPECT_EQ(AppModel::nameColumnCeiling + 1124, 16384);
    // Below the ceiling the width is the measured one.
    RowSource wide;
    wide.kind = RowSource::Kind::vlan;
    wide.name = QString(60, QLatin1Char('W'));
    // A 60-letter name measures between 210 and the ceiling.
    EXPECT_LT(AppModel::nameWidth({wide}), AppModel::nameColumnCeiling);
    EXPECT_GT(AppModel::nameWidth({wide}), 210);
}

TEST(AppModelState, TheNameColumnStopsAtTheLimitOfTheScreenItIsShownOn)
{
    ModelRoot machine;
    const QString longName = QString(300, QLatin1Char('n'));
    machine.addVLANNamed(10, longName);
    AppModel model;
    // Before any reload, the limit equals the ceiling.
    EXPECT_EQ(model.nameColumnLimit(), AppModel::nameColumnCeiling);
    model.reload();
    const double natural = model.nameColumnWidth();
    ASSERT_GT(natural, 1000);
    QSignalSpy width(&model, &AppModel::nameColumnWidthChanged);
    const struct {
        double limit;
        double expected;
    } table[] = {
        {476, 476}, {476.8, 476}, {100, 210}, {-5, 210}, {1e9, natural}, {std::nan(""), natural}};
    for (const auto& c : table) {
        model.setNameColumnLimit(c.limit);
        EXPECT_EQ(model.nameColumnWidth(), c.expected) << c.limit;
        // A reload keeps to the limit.
        model.reload();
        EXPECT_EQ(model.nameColumnWidth(), c.expected) << c.limit;
    }
    // Trace: natural to 476 signals, 476.8 stays at 476, 100 to 210 signals, −5 stays at 210, 1e9
    // back to natural signals, NaN stays at natural: three signals, and the reloads add none.
    EXPECT_EQ(width.count(), 3);
}
