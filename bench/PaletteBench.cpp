// The floating palette at start-up and on the canvas's hot path: the eight windows are made
// while the splash shows, and every pointer move over the canvas asks the palette to close its
// sub-palettes and show the tool's sector, which must cost nothing when nothing changes.
#include "BitmapRgn.h"
#include "uFloatMain.h"
#include "uPictures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "bench_palette";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QApplication(argc, argv);
    }();
    (void)app;
}

void BM_CreateRegionFromBitmap(benchmark::State& state) {
    ensureApp();
    const QImage img = LoadPicture(state.range(0) == 0 ? "f_s_pen" : "f_color_back");
    for (auto _ : state) {
        const QRegion r = CreateRegionFromBitmap(img);
        benchmark::DoNotOptimize(r.rectCount());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(img.width()).arg(img.height()).toStdString());
}
BENCHMARK(BM_CreateRegionFromBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// All eight windows with their buttons, pictures and shapes (pictures already drawn once).
void BM_CreatePalettes(benchmark::State& state) {
    ensureApp();
    { TFloatPalettes warm; }
    for (auto _ : state) {
        TFloatPalettes p;
        benchmark::DoNotOptimize(p.Main.get());
    }
}
BENCHMARK(BM_CreatePalettes)->Unit(benchmark::kMillisecond);

// A pointer move over the canvas with nothing open and the sector already shown.
void BM_CanvasPointerMoved(benchmark::State& state) {
    ensureApp();
    TFloatPalettes p;
    p.Main->ShowFloating({100, 100}, {0, 0, 1920, 1080});
    p.Main->CanvasPointerMoved(TTool::FreePen);
    for (auto _ : state)
        p.Main->CanvasPointerMoved(TTool::FreePen);
}
BENCHMARK(BM_CanvasPointerMoved)->Unit(benchmark::kNanosecond);

// A tool change: the seven sector pictures reloaded and reshaped.
void BM_HighlightSector(benchmark::State& state) {
    ensureApp();
    TFloatPalettes p;
    int n = 0;
    for (auto _ : state)
        p.Main->HighlightSector(++n % 2 ? secFigure : secEraser);
}
BENCHMARK(BM_HighlightSector)->Unit(benchmark::kMicrosecond);

} // namespace
