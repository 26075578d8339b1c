// The player on a generated one-hour lecture: 20 notes of 1920 x 1080 and about 20,000 steps
// (strokes of 100 points, pastes and group moves in bursts, erasures, zooms and scrolls).
//   bench_player --benchmark_filter=Seek        50 random and worst-case seeks (goal <= 100 ms)
//   bench_player --benchmark_filter=Tick        ticks while playing (median goal < 1 ms)
//   bench_player --benchmark_filter=Redraw      a note of 1,000 strokes drawn anew (< 100 ms)
//   bench_player --benchmark_filter=Index       the checkpoint pass (<= 15 s, <= 256 MB)
//   bench_player --benchmark_filter=Open        opening the file to the first tick (<= 2 s)
//   bench_player --benchmark_filter=NullSink    2 minutes against the sound's clock (PULSE_SERVER)
#include "LectureFixture.h"
#include "MediaWriter.h"
#include "uReplay.h"
#include "uVideoCap.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace tavlo;
using namespace tavlo::test;

namespace {

constexpr int kNotes = 20;
constexpr double kNoteSeconds = 180.0;

struct TGenerated {
    QTemporaryDir dir;
    std::shared_ptr<TReplayData> data;
    std::vector<double> noteChanges;
    QString archive;
};

// About 1,000 steps per note: strokes, pastes of 10 strokes, group moves of 10, erasures, and twice
// a note a zoom to 200 % with a scroll, and back.
TGenerated& lecture() {
    static TGenerated* g = [] {
        auto* out = new TGenerated;
        TLectureBuilder b(out->dir.path(), kNotes, QSize(1920, 1080));
        QRandomGenerator gen(7);
        double t = 0.5;
        for (int note = 1; note <= kNotes; ++note) {
            if (note > 1) {
                b.ShowNote(t, note);
                out->noteChanges.push_back(t);
                t += 0.1;
            }
            std::vector<int> strokes;
            const double end = note * kNoteSeconds;
            int step = 0;
            while (t < end - 1.0) {
                const int kind = step % 25;
                const int zoom = step++ % 500;
                if (kind == 10 && strokes.size() > 10) { // a paste of ten
                    std::vector<int> src(strokes.end() - 10, strokes.end());
                    auto pasted = b.Paste(t, src, QPoint(int(gen.bounded(200)), 40));
                    strokes.insert(strokes.end(), pasted.begin(), pasted.end());
                } else if (kind == 15 && strokes.size() > 10) { // a group move of ten
                    for (size_t i = strokes.size() - 10; i < strokes.size(); ++i)
                        b.Move(t, strokes[i], QPoint(int(gen.bounded(60)) - 30, 25));
                } else if ((kind == 5 || kind == 20) && strokes.size() > 3) {
                    const size_t at = gen.bounded(quint32(strokes.size()));
                    b.EraseOne(t, strokes[at]);
                    strokes.erase(strokes.begin() + qsizetype(at));
                } else if (zoom == 200) {
                    b.Zoom(t, 2.0f);
                } else if (zoom == 201) {
                    b.Scroll(t, int(gen.bounded(1900)), int(gen.bounded(1000)));
                } else if (zoom == 260) {
                    b.Zoom(t, 1.0f);
                } else {
                    const QPoint a(int(gen.bounded(1700)) + 100, int(gen.bounded(900)) + 90);
                    const QPoint d(int(gen.bounded(300)) - 150, int(gen.bounded(160)) - 80);
                    strokes.push_back(b.Stroke(t, TLectureBuilder::Line(a, a + d, 100), 0x0000FF,
                                               1 + int(gen.bounded(9)), 1000));
                }
                t += 0.3;
            }
            t = end;
        }
        out->data = b.Data();
        return out;
    }();
    return *g;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

TCheckpointStore& checkpoints() {
    static TCheckpointStore* store = [] {
        auto* s = new TCheckpointStore;
        std::atomic<bool> stop{false};
        BuildCheckpoints(lecture().data, *s, stop);
        return s;
    }();
    return *store;
}

void BM_Index(benchmark::State& state) {
    auto data = lecture().data;
    for (auto _ : state) {
        TCheckpointStore store;
        std::atomic<bool> stop{false};
        BuildCheckpoints(data, store, stop);
        state.counters["checkpoints"] = double(store.Count());
        state.counters["MB"] = double(store.Bytes()) / (1 << 20);
    }
    state.counters["steps"] = double(data->Steps().size());
}
BENCHMARK(BM_Index)->Unit(benchmark::kSecond)->Iterations(1);

// 50 seeks: random times and the worst places (just before each note change, the end).
void BM_Seek(benchmark::State& state) {
    auto data = lecture().data;
    TReplayEngine engine(data, {{}, {}, &checkpoints()});
    (void)engine.Start();
    QRandomGenerator gen(11);
    std::vector<double> times;
    for (double c : lecture().noteChanges)
        times.push_back(c - 0.01);
    while (times.size() < 50)
        times.push_back(gen.bounded(kNotes * kNoteSeconds));
    std::vector<double> ms;
    for (auto _ : state) {
        for (const double t : times) {
            QElapsedTimer clock;
            clock.start();
            (void)engine.SeekRedraw(t);
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["worst_ms"] = quantile(ms, 1.0);
    state.counters["median_ms"] = quantile(ms, 0.5);
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten minutes of playing in 10 ms ticks, from a seek into the third note.
void BM_Tick(benchmark::State& state) {
    auto data = lecture().data;
    TReplayEngine engine(data, {{}, {}, &checkpoints()});
    (void)engine.Start();
    std::vector<double> us;
    for (auto _ : state) {
        const double from = 2 * kNoteSeconds + 5;
        (void)engine.SeekRedraw(from);
        for (double t = from; t < from + 600; t += 0.01) {
            QElapsedTimer clock;
            clock.start();
            (void)engine.ReplayTick(t);
            us.push_back(double(clock.nsecsElapsed()) / 1e3);
        }
    }
    state.counters["median_us"] = quantile(us, 0.5);
    state.counters["p99_us"] = quantile(us, 0.99);
    state.counters["worst_us"] = quantile(us, 1.0);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kSecond)->Iterations(1);

// A note of 1,000 strokes drawn anew, as a zoom step does.
void BM_RedrawNote(benchmark::State& state) {
    static TGenerated* g = [] {
        auto* out = new TGenerated;
        TLectureBuilder b(out->dir.path(), 1, QSize(1920, 1080));
        QRandomGenerator gen(3);
        double t = 0.1;
        for (int i = 0; i < 1000; ++i, t += 0.2) {
            const QPoint a(int(gen.bounded(1700)) + 100, int(gen.bounded(900)) + 90);
            const QPoint d(int(gen.bounded(300)) - 150, int(gen.bounded(160)) - 80);
            b.Stroke(t, TLectureBuilder::Line(a, a + d, 100), 0x0000FF, 1 + int(gen.bounded(9)),
                     1000);
        }
        b.Zoom(t + 1, 1.1f);
        out->data = b.Data();
        return out;
    }();
    TReplayEngine engine(g->data, {});
    (void)engine.Start();
    const double zoomAt = g->data->Steps().back().Time;
    (void)engine.ReplayTick(zoomAt - 0.5);
    for (auto _ : state) {
        state.PauseTiming();
        (void)engine.SeekRedraw(zoomAt - 0.5);
        state.ResumeTiming();
        (void)engine.ReplayTick(zoomAt);
    }
}
BENCHMARK(BM_RedrawNote)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the contents file: unpacking, reading, the plan, the notes' first pictures, the
// sound started and the board of the first tick (700 strokes a note).
void BM_OpenArchive(benchmark::State& state) {
    static QTemporaryDir files;
    static QString path;
    if (path.isEmpty()) {
        TLectureBuilder b(files.path(), kNotes, QSize(1920, 1080));
        QRandomGenerator gen(5);
        double t = 0.5;
        for (int note = 1; note <= kNotes; ++note) {
            if (note > 1) b.ShowNote(t, note);
            for (int i = 0; i < 700; ++i, t += 0.2) {
                const QPoint a(int(gen.bounded(1700)) + 100, int(gen.bounded(900)) + 90);
                b.Stroke(t, TLectureBuilder::Line(a, a + QPoint(120, 40), 100), 0xFF0000, 4, 1000);
            }
        }
        WriteLectureMedia(files.filePath(QStringLiteral("$Audio.wma")), 5, false);
        path = files.filePath(QStringLiteral("hour.tvc"));
        b.Save(path);
    }
    QTemporaryDir root;
    for (auto _ : state) {
        TDocument doc;
        TContentsHeader header;
        TOpenContext ctx;
        ctx.WorkFolder = root.filePath(QStringLiteral("work"));
        OpenContents(path, doc, header, ctx);
        auto data = std::make_shared<TReplayData>(std::move(doc), header, ctx.WorkFolder);
        QDir().mkpath(root.filePath(QStringLiteral("cache")));
        QDir().mkpath(root.filePath(QStringLiteral("pristine")));
        TReplayEngine engine(data, {root.filePath(QStringLiteral("cache")),
                                    root.filePath(QStringLiteral("pristine")), nullptr});
        engine.PrepareNoteImages();
        (void)engine.Start();
        TVideoCap media(nullptr);
        media.OpenMedia(QDir(ctx.WorkFolder).filePath(QStringLiteral("$Audio.wma")));
        media.Run();
        (void)engine.ReplayTick(0);
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(2);

// Two minutes of the generated lecture against the sound played on the null sink: how late each
// step starts after its time on the sound's clock.
void BM_NullSinkLateness(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("no sound server: run with scripts/test-pulse.sh");
        return;
    }
    static QTemporaryDir files;
    const QString sound = files.filePath(QStringLiteral("two-minutes.wma"));
    if (!QFileInfo::exists(sound)) WriteLectureMedia(sound, 121, false);
    auto data = lecture().data;
    std::vector<double> late;
    for (auto _ : state) {
        TReplayEngine engine(data, {{}, {}, &checkpoints()});
        (void)engine.Start();
        TVideoCap media(nullptr);
        media.OpenMedia(sound);
        media.Run();
        // Ticks every 10 ms on a fixed period, as the player's precise timer gives them.
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
            const double t = double(media.CurrentPosition()) / kMediaUnitsPerSecond;
            (void)engine.ReplayTick(t);
            for (const double due : engine.LastWork().StartedDue)
                late.push_back((t - due) * 1000);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }
    state.counters["steps"] = double(late.size());
    state.counters["worst_late_ms"] = quantile(late, 1.0);
    state.counters["p99_late_ms"] = quantile(late, 0.99);
}
BENCHMARK(BM_NullSinkLateness)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
