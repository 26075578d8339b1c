// Per-move cost of a live stroke on a 1920 x 1080 note: pbMouseMove with the note's changed box
// copied to the screen (the window's pending repaint flushed into its backing store), as a
// teacher's pointer drives it. Counters give the median and the 95th percentile per move.
#include "CanvasProbe.h"
#include "uCanvas.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace tavlo;

namespace {

TfrmCanvas* g_canvas = nullptr;
// Counts the paint box's paints: one per move shows that every move's box reached the screen.
struct TPaintCounter : QObject {
    long Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
    }
};
TPaintCounter g_paints;

// A hand-like path: loops over the note at about 6 px per pointer event.
QPoint pathPoint(long i) {
    const double t = i * 0.012;
    return {960 + int(700 * std::sin(t) + 40 * std::sin(7 * t)),
            540 + int(380 * std::sin(1.3 * t + 0.5) + 30 * std::cos(5 * t))};
}

// What the event loop does after the handler: the posted repaint of the changed box (and
// whatever else was posted) is delivered, so the box is painted into the window's backing store.
void flushScreen(TfrmCanvas&) {
    QCoreApplication::sendPostedEvents();
}

void liveStroke(benchmark::State& st, TTool tool, bool transparent) {
    TfrmCanvas& c = *g_canvas;
    test::StateOf(c).CurrentTool = tool;
    test::StateOf(c).PenWidth = 10;
    test::StateOf(c).TransparentPen = transparent;
    test::StateOf(c).PenColor = 0x800000;
    test::StateOf(c).PenColorIndex = 4;
    constexpr long kMovesPerStroke = 600; // a long stroke, then the next one
    std::vector<double> micros;
    micros.reserve(1 << 16);
    long i = 0;
    for (auto _ : st) {
        if (i % kMovesPerStroke == 0) {
            st.PauseTiming();
            if (c.State().Drawing) {
                const QPoint p = pathPoint(i - 1);
                c.pbMouseUp(Qt::LeftButton, p.x(), p.y());
                flushScreen(c);
            }
            if (i % (kMovesPerStroke * 20) == 0) c.NewDocument(); // keep the lists small
            const QPoint p = pathPoint(i);
            c.pbMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
            flushScreen(c);
            ++i;
            st.ResumeTiming();
        }
        const QPoint p = pathPoint(i++);
        const auto t0 = std::chrono::steady_clock::now();
        c.pbMouseMove(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        flushScreen(c);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    if (c.State().Drawing) {
        const QPoint p = pathPoint(i - 1);
        c.pbMouseUp(Qt::LeftButton, p.x(), p.y());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    st.counters["median_us"] = micros[micros.size() / 2];
    st.counters["paints_per_move"] = double(g_paints.Paints) / double(micros.size());
    g_paints.Paints = 0;
    st.counters["p95_us"] = micros[micros.size() * 95 / 100];
}

void BM_FreePenWidth10(benchmark::State& st) {
    liveStroke(st, TTool::FreePen, false);
}
void BM_BrushPenMouse(benchmark::State& st) {
    liveStroke(st, TTool::BrushPen, false);
}
void BM_TransparentPen(benchmark::State& st) {
    liveStroke(st, TTool::FreePen, true);
}

BENCHMARK(BM_FreePenWidth10)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BrushPenMouse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TransparentPen)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Work folders of this run only; the settings are neither read from nor written to a home.
    auto runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(runtime->path()));
    QApplication app(argc, argv);
    auto canvas = std::make_unique<TfrmCanvas>();
    canvas->SettingsPath = runtime->filePath("Config.ini");
    canvas->show();
    // The whole 1920 x 1080 note on the screen, as on a teacher's desk.
    canvas->setGeometry(0, 0, 1920, 1080);
    canvas->ScrollBox()->resize(1920, 1080);
    QCoreApplication::processEvents();
    canvas->NewDocument();
    QCoreApplication::processEvents();
    g_canvas = canvas.get();
    canvas->PaintBox()->installEventFilter(&g_paints);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_canvas = nullptr;
    return 0;
}
