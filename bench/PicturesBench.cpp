// A tool change reloads the pictures of a dozen buttons in both bars and the palette; a cached
// picture must cost next to nothing, and the first drawing of one must stay far below a frame.
#include "uPictures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "bench_pictures";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// First drawing: a size not drawn before each time (about the picture's own) defeats the cache.
void BM_LoadPictureFirstTime(benchmark::State& state) {
    ensureApp();
    const bool small = state.range(0) == 0;
    const char* name = small ? "FreePen_Select" : "f_color_back";
    const QSize base = small ? QSize(40, 36) : QSize(239, 239);
    int n = 0;
    for (auto _ : state) {
        const QImage img = LoadPicture(name, base + QSize(n % 40, n / 40));
        benchmark::DoNotOptimize(img.constBits());
        ++n;
    }
    state.SetLabel(name);
}
BENCHMARK(BM_LoadPictureFirstTime)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_LoadPictureCached(benchmark::State& state) {
    ensureApp();
    LoadPicture("FreePen_Select");
    for (auto _ : state) {
        const QImage img = LoadPicture("freepen_select");
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_LoadPictureCached)->Unit(benchmark::kNanosecond);

} // namespace
