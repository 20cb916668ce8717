// Rebuilding the Current tab's rows at a reload: ServiceEdit::reseeded over up to 4094 VLAN
// rows (a full trunk), with 100 rows or every row holding edits. The time per row must stay
// flat as the number of rows grows: "x_per_row" is the time per row at 4094 rows against
// 1024, every row edited, medians of samples taken in alternation (goal at most 1.5).

#include "SideBySide.h"
#include "ThreadTime.h"

#include "model/ServiceEdit.h"

#include <benchmark/benchmark.h>

namespace
{

RowSource vlanRow(qint64 tag)
{
    VLANRecord record;
    record.tag = tag;
    record.bsdName = QStringLiteral("vlan") + QString::number(tag - 1);
    record.name = QString::number(tag) + QStringLiteral(" - Stage ") + QString::number(tag)
        + QStringLiteral(" (DOCK)");
    record.parentBSD = QStringLiteral("en5");
    record.live = true;
    record.serviceID = QStringLiteral("5A1C0DE0-0000-4000-8000-")
        + QString::number(tag).rightJustified(12, u'0');
    record.serviceEnabled = true;
    record.ip = IPConfig{IPMode::manual,
        QStringLiteral("192.168.") + QString::number(tag % 256) + QStringLiteral(".69"),
        QStringLiteral("255.255.255.0"), std::nullopt, {"192.168.1.1"}};
    record.ipv6 = IPv6Mode::automatic;
    record.searchDomains = {"show.lan"};
    RowSource source;
    source.kind = RowSource::Kind::vlan;
    source.id = record.bsdName;
    source.serviceID = record.serviceID;
    source.device = record.bsdName;
    source.tag = tag;
    source.name = record.name;
    source.parent = record.parentBSD;
    source.attached = true;
    source.ip = record.ip;
    source.ipv6 = record.ipv6;
    source.searchDomains = record.searchDomains;
    source.enabled = true;
    source.vlan = record;
    return source;
}

void reseed(benchmark::State& state, qint64 editedRows)
{
    const qint64 count = state.range(0);
    QList<RowSource> sources;
    for (qint64 tag = 1; tag <= count; ++tag)
        sources.append(vlanRow(tag));
    QList<ServiceEditPtr> rows = ServiceEdit::reseeded({}, sources);
    const qint64 edited = std::min(editedRows, count);
    for (qint64 i = 0; i < edited; ++i) {
        const ServiceEditPtr& row = rows[i * count / edited];
        row->setName(row->name() + QStringLiteral(" edited"));
    }
    for (auto _ : state) {
        QList<ServiceEditPtr> next = ServiceEdit::reseeded(rows, sources);
        benchmark::DoNotOptimize(next.data());
    }
    state.SetComplexityN(count);
    state.counters["rows"] = double(count);
}

void BM_ReseedWith100EditedRows(benchmark::State& state)
{
    reseed(state, 100);
}
void BM_ReseedWithEveryRowEdited(benchmark::State& state)
{
    reseed(state, 1 << 30);
}

BENCHMARK(BM_ReseedWith100EditedRows)
    ->Arg(1023)
    ->Arg(2047)
    ->Arg(4094)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReseedWithEveryRowEdited)
    ->Arg(1023)
    ->Arg(2047)
    ->Arg(4094)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Rows of `count` VLANs, every one edited, with their sources.
struct EditedRows {
    QList<RowSource> sources;
    QList<ServiceEditPtr> rows;

    explicit EditedRows(qint64 count)
    {
        for (qint64 tag = 1; tag <= count; ++tag)
            sources.append(vlanRow(tag));
        rows = ServiceEdit::reseeded({}, sources);
        for (const ServiceEditPtr& row : std::as_const(rows))
            row->setName(row->name() + QStringLiteral(" edited"));
    }

    // Nanoseconds per row of one reseed; negative when it did not keep every edited row.
    double reseedPerRow() const
    {
        QList<ServiceEditPtr> next;
        const double ns = timed([&] { next = ServiceEdit::reseeded(rows, sources); });
        return next == rows ? ns / double(rows.size()) : -1;
    }
};

void BM_ReseedEveryRowEditedGrowth(benchmark::State& state)
{
    const EditedRows few(1024);
    const EditedRows many(4094);
    std::vector<double> fewNs;
    std::vector<double> manyNs;
    for (auto _ : state) {
        fewNs.push_back(few.reseedPerRow());
        manyNs.push_back(many.reseedPerRow());
        if (fewNs.back() < 0 || manyNs.back() < 0) {
            state.SkipWithError("a reseed did not keep every edited row");
            return;
        }
    }
    reportMedians(state, "per_row_4094_ms", manyNs, "per_row_1024_ms", fewNs, "x_per_row", 1.5);
}
BENCHMARK(BM_ReseedEveryRowEditedGrowth)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

BENCHMARK_MAIN();
