// A service added to a Location ranks below every service already there, whatever order the
// Location has stored: none, one naming only some of its services, or one naming them all.
// The others keep their ranking, as the store reads it and as the platform's tool shows it.

#include "StoreTestSupport.h"

#include <QRegularExpression>

using namespace storetest;

// Named, not anonymous: the suite's files are built together.
namespace newrank
{

struct StoredOrder {
    const char* name;
    std::optional<QStringList> order; // absent: the Location stores none
    QStringList ranking; // the ranking it gives Studio's services before the write
};

// Studio holds Ethernet, its own service on vlan0 and Wi-Fi, in this platform order.
const QStringList studioServices{"S-EN0", "S-STUDIO-V10", "S-WIFI"};

const StoredOrder storedOrders[] = {
    {"NoOrder", std::nullopt, {"Ethernet", "Stage", "Wi-Fi"}},
    // Written by another tool: a service that is gone, and Ethernet left out.
    {"PartialOrder", QStringList{"S-GONE", "S-WIFI", "S-STUDIO-V10"},
        {"Wi-Fi", "Stage", "Ethernet"}},
    {"FullOrder", QStringList{"S-WIFI", "S-EN0", "S-STUDIO-V10"}, {"Wi-Fi", "Ethernet", "Stage"}},
};

Plan plan(const QString& adapter, const QList<PlannedChange>& changes)
{
    return Plan{adapter, changes};
}

const QString edits = QStringLiteral("—");

struct Writer {
    const char* name;
    std::function<void(VLANStore&)> write; // stages and commits, Studio selected
    QStringList added; // the names of the new services, in order
};

const Writer writers[] = {
    {"VLANCreatedAlone",
        [](VLANStore& store) {
            store.createVLAN(50, "50 - Video", "en5", IPConfig::dhcp(), true);
            store.commit();
        },
        {"50 - Video (DOCK)"}},
    {"VLANsBuiltFromAPlan",
        [](VLANStore& store) {
            store.execute(plan("en5",
                {PlannedChange::CreateVLAN{50, "50 - Video", IPConfig::dhcp(), true},
                    PlannedChange::CreateVLAN{60, "60 - Sound", IPConfig::dhcp(), true}}));
        },
        {"50 - Video (DOCK)", "60 - Sound (DOCK)"}},
    {"AddItForAVLAN",
        [](VLANStore& store) {
            store.execute(
                plan(edits, {PlannedChange::AddService{20, "vlan1", "20 - Lights (DOCK)"}}));
        },
        {"20 - Lights (DOCK)"}},
    {"AddAllForVLANs",
        [](VLANStore& store) {
            store.execute(plan(edits,
                {PlannedChange::AddService{20, "vlan1", "20 - Lights (DOCK)"},
                    PlannedChange::AddService{40, "vlan3", "40 - Internet (en0)"}}));
        },
        {"20 - Lights (DOCK)", "40 - Internet (en0)"}},
    {"AnAdaptersService",
        [](VLANStore& store) {
            store.execute(plan(edits, {PlannedChange::AddAdapterService{"en5", "DOCK"}}));
        },
        {"DOCK"}},
    {"AnAdapterAndAVLANTogether",
        [](VLANStore& store) {
            store.execute(plan(edits,
                {PlannedChange::AddAdapterService{"en5", "DOCK"},
                    PlannedChange::AddService{20, "vlan1", "20 - Lights (DOCK)"}}));
        },
        {"DOCK", "20 - Lights (DOCK)"}},
};

void PrintTo(const StoredOrder& stored, std::ostream* out)
{
    *out << stored.name;
}

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name;
}

// The service IDs of `location` in the order kestrune-system show ranks them.
QStringList shownRanking(const platform::SystemRoot& system, const QString& location)
{
    QString problem;
    const std::optional<QString> text = system.showText(&problem);
    EXPECT_TRUE(text) << problem.toStdString();
    QStringList ids;
    bool inside = false;
    static const QRegularExpression rank(QStringLiteral("^ +\\d+\\. .*\\[([^]]+)\\]$"));
    for (const QString& line : text.value_or(QString()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("      ")))
            inside = line.contains(QStringLiteral(" ") + location + QStringLiteral("  ["));
        else if (const QRegularExpressionMatch match = rank.match(line); inside && match.hasMatch())
            ids.append(match.captured(1));
    }
    return ids;
}

class NewServiceRank : public StoreShow,
                       public ::testing::WithParamInterface<std::tuple<Writer, StoredOrder>>
{
protected:
    void SetUp() override
    {
        const std::optional<QStringList>& order = std::get<1>(GetParam()).order;
        editPreferences(root, [&](QJsonObject& prefs) {
            editEach(prefs, "Sets", "SetID", "SET-STUDIO", [&](QJsonObject& set) {
                set.insert("Services", QJsonArray::fromStringList(studioServices));
                if (order)
                    set.insert("ServiceOrder", QJsonArray::fromStringList(*order));
                else
                    set.remove("ServiceOrder");
            });
        });
    }

    static QList<ServiceRecord> studio()
    {
        VLANStore store;
        store.selectLocation(QStringLiteral("Studio"));
        return store.services();
    }
};

} // namespace newrank

using namespace newrank;

TEST_P(NewServiceRank, RanksBelowEveryServiceThereAndLeavesTheirRanking)
{
    const auto& [writer, stored] = GetParam();
    ASSERT_EQ(namesOf(studio()), stored.ranking);

    Writable store;
    store->selectLocation(QStringLiteral("Studio"));
    writer.write(*store);

    const QList<ServiceRecord> after = studio();
    EXPECT_EQ(namesOf(after), stored.ranking + writer.added);
    EXPECT_EQ(shownRanking(system, QStringLiteral("Studio")), serviceIDsOf(after));
}

INSTANTIATE_TEST_SUITE_P(Store, NewServiceRank,
    ::testing::Combine(::testing::ValuesIn(writers), ::testing::ValuesIn(storedOrders)),
    [](const ::testing::TestParamInfo<NewServiceRank::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A Location made with a service for each attached adapter stores no order; a VLAN built in
// it, later or in the same session, still ranks below the adapters.
TEST_F(StoreShow, AVLANBuiltInALocationMadeFromTheAdaptersRanksLast)
{
    for (const bool sameSession : {false, true}) {
        TempRoot fresh{QStringLiteral("store/show")};
        const platform::SystemRoot machine{fresh.path()};
        std::optional<Writable> store{std::in_place};
        (*store)->createLocation(QStringLiteral("Stage"), true);
        if (!sameSession) {
            (*store)->commit();
            store.reset();
            store.emplace();
            (*store)->selectLocation(QStringLiteral("Stage"));
        }
        const QStringList adapters = namesOf((*store)->services());
        ASSERT_EQ(adapters.size(), 4);
        (*store)->createVLAN(
            50, QStringLiteral("50 - Video"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        (*store)->commit();

        VLANStore read;
        read.selectLocation(QStringLiteral("Stage"));
        EXPECT_EQ(namesOf(read.services()), adapters + QStringList{"50 - Video (DOCK)"})
            << (sameSession ? "same session" : "later session");
        EXPECT_EQ(shownRanking(machine, QStringLiteral("Stage")), serviceIDsOf(read.services()));
    }
}

// A copy ranks its services as the source does, whatever order the source stores.
TEST_F(StoreShow, ACopyRanksItsServicesAsTheSourceDoes)
{
    for (const StoredOrder& stored : storedOrders) {
        TempRoot fresh{QStringLiteral("store/show")};
        editPreferences(fresh, [&](QJsonObject& prefs) {
            editEach(prefs, "Sets", "SetID", "SET-STUDIO", [&](QJsonObject& set) {
                set.insert("Services", QJsonArray::fromStringList(studioServices));
                if (stored.order)
                    set.insert("ServiceOrder", QJsonArray::fromStringList(*stored.order));
                else
                    set.remove("ServiceOrder");
            });
        });
        Writable store;
        store->duplicateLocation(QStringLiteral("Studio"), QStringLiteral("Studio copy"));
        store->commit();
        VLANStore read;
        read.selectLocation(QStringLiteral("Studio copy"));
        EXPECT_EQ(namesOf(read.services()), stored.ranking) << stored.name;
    }
}
