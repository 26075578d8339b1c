// Start-up cost of the interface texts and the settings file: both are read before the first
// window shows, so they must stay well under a frame's time.
#include "uLang.h"
#include "uSettings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

const QString kLanguageFolder = QStringLiteral(TAVLO_BENCH_DATA_DIR "/Language");

// SelectLanguage for a language with the largest file: every entry looked up in its section.
void BM_SelectLanguage(benchmark::State& state) {
    for (auto _ : state) {
        SelectLanguage(1041, kLanguageFolder);
        benchmark::DoNotOptimize(LanguageTexts().data());
    }
}
BENCHMARK(BM_SelectLanguage)->Unit(benchmark::kMillisecond);

// The whole LoadSettings of a complete Config.ini.
void BM_LoadSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    TSettings s = DefaultSettings(1920);
    s.UserClipartFolders = {"Maps|/srv/maps", "Art|/srv/art"};
    WriteSettings(s, path);
    for (auto _ : state) {
        TSettings loaded = LoadSettings({1920, 185, 185}, path);
        benchmark::DoNotOptimize(loaded.FloatingX);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

} // namespace
