// Saving and opening a large lecture document: 20 notes of 1920 x 1080 (24-bit bitmaps, 124 MB
// in all) and 5,000 strokes of 40 points. The open covers unpacking and reading the document;
// the note rebuild that follows it in the program is not included.
#include "LargeDocument.h"

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

using bench::TBigDocument;

TBigDocument& bigDocument() {
    static TBigDocument doc;
    return doc;
}

} // namespace

static void BM_SaveLargeProject(benchmark::State& state) {
    TBigDocument& d = bigDocument();
    for (auto _ : state)
        SaveArchive(d.Path, TArchiveMode::Project, d.Doc, d.State, d.Save);
    state.counters["archive MB"] = QFileInfo(d.Path).size() / 1e6;
}
BENCHMARK(BM_SaveLargeProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

static void BM_OpenLargeProject(benchmark::State& state) {
    TBigDocument& d = bigDocument();
    if (!QFileInfo::exists(d.Path))
        SaveArchive(d.Path, TArchiveMode::Project, d.Doc, d.State, d.Save);
    QTemporaryDir root;
    TOpenContext ctx;
    ctx.WorkFolder = root.filePath(QStringLiteral("$tmp_Tavlo4"));
    for (auto _ : state) {
        TDocument doc;
        TProjectState opened;
        OpenProject(d.Path, doc, opened, ctx);
        benchmark::DoNotOptimize(doc.ObjectList.size());
    }
}
BENCHMARK(BM_OpenLargeProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
