// The palette on the running canvas: a click in the figure palette goes through the tool state,
// which reloads the pictures of every button it changes in both docked bars and the palette
// (figure marks, centre picture, sector highlight). It must answer within a frame.
#include "uCanvas.h"
#include "uFloatMain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavlo;

namespace {

TfrmCanvas& canvas() {
    static int argc = 1;
    static char name[] = "bench_canvas_palette";
    static char* argv[] = {name, nullptr};
    static QTemporaryDir runtime;
    static std::unique_ptr<TfrmCanvas> c = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(runtime.path())); // the work folders
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        new QApplication(argc, argv);
        auto canvas = std::make_unique<TfrmCanvas>();
        canvas->SettingsPath = runtime.filePath("Config.ini");
        canvas->show();
        QCoreApplication::processEvents();
        return canvas;
    }();
    return *c;
}

// Line and rectangle in turn, as a teacher switching figures in the palette.
void BM_PaletteFigureClick(benchmark::State& state) {
    TfrmCanvas& c = canvas();
    TfrmFloatFigure* figures = c.Palettes()->Figure.get();
    int n = 0;
    for (auto _ : state)
        (++n % 2 ? figures->btnLine : figures->btnRectangle)->click();
}
BENCHMARK(BM_PaletteFigureClick)->Unit(benchmark::kMicrosecond);

// From a figure to the object eraser and back: every group's pictures change.
void BM_PaletteToolGroupChange(benchmark::State& state) {
    TfrmCanvas& c = canvas();
    TfrmFloatMain* main = c.Palettes()->Main.get();
    int n = 0;
    for (auto _ : state)
        (++n % 2 ? main->btnEraser : main->btnFigure)->click();
}
BENCHMARK(BM_PaletteToolGroupChange)->Unit(benchmark::kMicrosecond);

} // namespace
