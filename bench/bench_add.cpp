// The Add VLANs tab on a show-sized machine (4094 VLANs, each with a service), measured side
// by side in one run, in CPU time of the main thread:
// - filling the tab with a project of 4094 build rows up to its first painted frame, against
//   the same with 40 rows, each going first in turn: "x_40_rows" at most 2;
// - typing one character into a row, until the rows' problems and the status line are up to
//   date, against the model's reload: "x_reload" at most 0.05;
// - opening the plan sheet for 4094 new VLANs (planning them, making the sheet and drawing
//   it), against the model's reload: "x_reload" at most 1.

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"
#include "ViewBenchmarks.h"

#include "add/AddView.h"
#include "add/DraftRow.h"
#include "main/KestruneMain.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "shell/HintField.h"
#include "shell/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kVLANs = 4094;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A key typed into a field, as the window system hands it over.
void typeKey(QWidget* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "benchmark setup failed: %s\n", what);
        std::abort();
    }
}

QList<DraftPtr> project(int rows, int firstTag = 1)
{
    QList<DraftPtr> drafts;
    for (int i = 0; i < rows; ++i)
        drafts.append(std::make_shared<Draft>(
            QString::number(firstTag + i), QStringLiteral("Stage ") + QString::number(i)));
    return drafts;
}

// The tab as the main window holds it, 1340 by 760 points.
struct Window {
    QWidget frame;
    AddView* view = nullptr;

    explicit Window(AppModel& model, QObject* paintWatch = nullptr)
    {
        view = new AddView(model, &frame);
        if (paintWatch)
            view->installEventFilter(paintWatch);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        frame.resize(1340, 760);
        frame.show();
        settle();
    }
};

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The time from handing the rows to the model to the tab's first painted frame (showing the
// window and letting it paint); the window is taken down after the clock stops. Checks that
// the tab painted and shows the first row.
double fillAndDraw(AppModel& model, const QList<DraftPtr>& drafts)
{
    std::unique_ptr<Window> window;
    PaintCount count;
    const double ns = timed([&] {
        model.setDrafts(drafts);
        window = std::make_unique<Window>(model, &count);
    });
    require(count.paints > 0, "the tab painted");
    require(model.drafts().size() == drafts.size()
            && window->view->draftRow(drafts.first()->id()) != nullptr,
        "the tab shows the build rows");
    return ns;
}

void BM_FillTabWith4094RowsAgainst40(benchmark::State& state)
{
    GeneratedRoot root(kVLANs);
    AppModel model;
    model.reload();
    require(model.existing().size() == kVLANs, "the machine's VLANs");
    const QList<DraftPtr> big = project(kVLANs);
    const QList<DraftPtr> small = project(40);
    double big_ns = 0;
    double small_ns = 0;
    // Each goes first in turn, so neither always meets the caches the other left.
    bool bigFirst = false;
    for (auto _ : state) {
        bigFirst = !bigFirst;
        if (bigFirst)
            big_ns += fillAndDraw(model, big);
        small_ns += fillAndDraw(model, small);
        if (!bigFirst)
            big_ns += fillAndDraw(model, big);
    }
    reportSideBySide(state, {"rows_4094_ms", big_ns}, {"rows_40_ms", small_ns}, "x_40_rows", 2);
}
BENCHMARK(BM_FillTabWith4094RowsAgainst40)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_TypeOneCharacterAgainstReload(benchmark::State& state)
{
    GeneratedRoot root(kVLANs);
    const QByteArray bytes = readFile(root.prefsFile);
    AppModel model;
    model.reload();
    model.setDrafts(project(kVLANs));
    Window window(model);
    DraftRow* row = window.view->draftRow(model.drafts().first()->id());
    require(row != nullptr, "the first row is built");
    QLineEdit* name = row->nameField();
    QLineEdit* tag = row->tagField();
    QApplication::setActiveWindow(&window.frame);
    double type_ns = 0;
    double reload_ns = 0;
    int keys = 0;
    int unanswered = 0;
    for (auto _ : state) {
        // A name typed and a tag changed, each with its reaction, problems and status line.
        for (QLineEdit* field : {name, tag}) {
            field->setFocus();
            const int evaluations = window.view->issueEvaluations();
            type_ns += timed([&] {
                typeKey(field);
                settle();
            });
            ++keys;
            // Every draft clashes with a VLAN of the machine, so the status line alone cannot
            // tell whether the rows' problems were worked out again after the key.
            unanswered += window.view->issueEvaluations() == evaluations ? 1 : 0;
        }
        reload_ns += timedReload(model, root.prefsFile, bytes);
        settle();
        row = window.view->draftRow(model.drafts().first()->id());
        name = row->nameField();
        tag = row->tagField();
    }
    require(window.view->statusLabel()->text().endsWith(QStringLiteral("need attention")),
        "the status line counts the rows' problems");
    if (unanswered > 0) {
        state.SkipWithError("a key did not make the tab work out the rows' problems again");
        return;
    }
    reportSideBySide(
        state, {"key_ms", type_ns, double(keys)}, {"reload_ms", reload_ns}, "x_reload", 0.05);
}
BENCHMARK(BM_TypeOneCharacterAgainstReload)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenPlanSheetFor4094NewVLANsAgainstReload(benchmark::State& state)
{
    GeneratedRoot full(kVLANs);
    const QByteArray bytes = readFile(full.prefsFile);
    AppModel loaded;
    loaded.reload();
    GeneratedRoot empty(0);
    AppModel building;
    building.reload();
    building.setSelectedAdapter(QStringLiteral("en0"));
    building.setDrafts(project(kVLANs));
    require(building.canBuild(), "4094 rows can be built on the empty machine");
    const auto makeSheet = KestruneMain::views().planSheet;
    double open_ns = 0;
    double reload_ns = 0;
    for (auto _ : state) {
        qputenv("KESTRUNE_SYSTEM_ROOT", empty.path.toLocal8Bit());
        open_ns += timed([&] {
            building.preparePlan();
            require(building.pendingPlan().has_value(), "a plan");
            std::unique_ptr<QWidget> sheet(makeSheet(
                building.pendingPlan()->plan, [] {}, [] {}, nullptr));
            sheet->show();
            settle();
            benchmark::DoNotOptimize(sheet->grab().cacheKey());
        });
        building.setPendingPlan(std::nullopt);
        qputenv("KESTRUNE_SYSTEM_ROOT", full.path.toLocal8Bit());
        reload_ns += timedReload(loaded, full.prefsFile, bytes);
    }
    reportSideBySide(state, {"open_ms", open_ns}, {"reload_ms", reload_ns}, "x_reload", 1);
}
BENCHMARK(BM_OpenPlanSheetFor4094NewVLANsAgainstReload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv, [] { Theme::applyAppearance(Appearance::dark); });
}
