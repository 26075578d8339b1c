// Opening a large lecture document in the running program, as the teacher waits for it: the
// archive unpacked, checked and read, every note rebuilt from its background and objects into
// the note cache with the progress window, and note 1 shown.
#include "LargeDocument.h"
#include "uCanvas.h"
#include "uProjectCommands.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

void startApplication() {
    static QTemporaryDir runtime; // the work and cache folders of this run, private to it
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(runtime.path()));
        static int argc = 1;
        static char name[] = "bench_project";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tavlo"));
        return a;
    }();
    (void)app;
}

} // namespace

static void BM_OpenLargeProjectInTheCanvas(benchmark::State& state) {
    startApplication();
    bench::TBigDocument d;
    SaveArchive(d.Path, TArchiveMode::Project, d.Doc, d.State, d.Save);
    QTemporaryDir settings;
    TfrmCanvas canvas;
    canvas.SettingsPath = settings.filePath(QStringLiteral("Config.ini"));
    canvas.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        canvas.ProjectCommands().OpenProject(d.Path);
        benchmark::DoNotOptimize(canvas.NoteBitmap().constBits());
    }
    if (canvas.Document().NoteCacheFiles.size() != bench::kNotes)
        state.SkipWithError("not every note was rebuilt");
    state.counters["notes"] = canvas.Document().NoteCount();
    state.counters["objects"] = double(canvas.Document().ObjectList.size());
}
BENCHMARK(BM_OpenLargeProjectInTheCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
