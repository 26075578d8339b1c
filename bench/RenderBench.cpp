// Ink and rendering on a 1920 x 1080 note: live pen moves with their screen copy, a pressure
// brush segment at the widest width, and the rebuild of a full page.
//
// The per-move benchmarks time every move and report its median and 99th percentile as counters
// (median_us, p99_us) besides Google Benchmark's mean.
#include "uRender.h"
#include "uSmoothPen.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace tavlo;

namespace {

constexpr int kW = 1920, kH = 1080;

QImage note() {
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// Points 10 px apart on a circle around the middle of the note: an endless steady drag.
TIntPoint circlePoint(int i) {
    const double step = 10.0 / 400.0; // radians per 10 px at radius 400
    return {int(std::lround(960 + 400 * std::cos(i * step))),
            int(std::lround(540 + 400 * std::sin(i * step)))};
}

void reportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// One pointer move as the canvas handles it: the smooth pen draws the new segment into the note
// bitmap and the box it touched (plus 20 px) is copied to the screen.
void penMoves(benchmark::State& state, TSmoothPen& pen) {
    QImage bitmap = note();
    QImage screen = note();
    QPainter g(&bitmap);
    g.setRenderHint(QPainter::Antialiasing);
    QPainter s(&screen);
    TIntPoint p = circlePoint(0);
    pen.BeginStroke(&g, p.X, p.Y);
    int i = 1;
    for (; i < 30; ++i) { // past the start, where the ink still trails the pointer
        p = circlePoint(i);
        pen.StrokeTo(p.X, p.Y);
        pen.PrevWidth = pen.CurWidth;
    }
    pen.TakeDirtyRect();
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p = circlePoint(i++);
        pen.StrokeTo(p.X, p.Y);
        pen.PrevWidth = pen.CurWidth;
        BlitArea(s, bitmap, pen.TakeDirtyRect().adjusted(-20, -20, 20, 20));
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    reportPercentiles(state, us);
}

} // namespace

// Live free pen: a 10 px move at width 10. Goal: median under 60 us, 99th percentile under 200 us.
static void BM_LiveFreePenMove(benchmark::State& state) {
    TSmoothPen pen;
    pen.StrokeColor = 0x00800000;
    pen.StrokeWidth = 10;
    pen.FixedWidth = true;
    pen.PressureMode = false;
    pen.DrawEachSegment = true;
    penMoves(state, pen);
}
BENCHMARK(BM_LiveFreePenMove)->Unit(benchmark::kMicrosecond);

// Pressure brush at the widest width (10, full pressure: 21 px) over a 10 px segment.
// Goal: under 400 us.
static void BM_PressureBrushWidestSegment(benchmark::State& state) {
    TSmoothPen pen;
    pen.StrokeColor = 0x00000080;
    pen.StrokeWidth = 10;
    pen.FixedWidth = false;
    pen.PressureMode = true;
    pen.DrawEachSegment = true;
    pen.CurWidth = 10 * 2.1;
    pen.PrevWidth = pen.CurWidth;
    penMoves(state, pen);
}
BENCHMARK(BM_PressureBrushWidestSegment)->Unit(benchmark::kMicrosecond);

namespace {

// A full page: a background picture, 2,000 free-pen strokes of 100 points (handwriting-like
// wandering moves of about 8 px, the four preset widths 1, 3, 7 and 10) and 200 figures of every
// kind, some half-transparent, some turned.
struct TPage {
    QTemporaryDir Dir;
    TDocument Doc;
    TPictureCache Pictures;

    TPage() {
        QImage bg(kW, kH, QImage::Format_RGB32);
        bg.fill(QColor(255, 255, 250));
        bg.save(Dir.filePath("bg.bmp"));
        TAppendContext ctx;
        ctx.BitmapWidth = kW;
        ctx.BitmapHeight = kH;
        TDrawObj background;
        background.Kind = kindBackground;
        background.FileName = "bg.bmp";
        Doc.AppendObject(background, ctx);

        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int widths[] = {1, 3, 7, 10};
        const uint32_t colors[] = {0x00000000, 0x00C00000, 0x000000C0, 0x00008000};
        for (int s = 0; s < 2000; ++s) {
            TDrawObj o;
            o.Kind = kindFreePen;
            o.DrawClass = dcStroke;
            o.LineWidth = widths[s % 4];
            o.Color = colors[s % 4];
            const int id = Doc.AppendObject(o, ctx).Id;
            double x = 50 + unit(rng) * (kW - 100), y = 50 + unit(rng) * (kH - 100);
            double heading = unit(rng) * 2 * std::numbers::pi;
            for (int k = 0; k < 100; ++k) {
                TPoints p;
                p.ObjIndex = id;
                p.Phase = k == 0 ? phDown : (k == 99 ? phUp : phMove);
                p.CurPt = p.OrgPt = p.CurPt2 = {int(x), int(y)};
                Doc.AppendPoint(p);
                heading += (unit(rng) - 0.5) * 1.2;
                x = std::clamp(x + 8 * std::cos(heading), 0.0, kW - 1.0);
                y = std::clamp(y + 8 * std::sin(heading), 0.0, kH - 1.0);
            }
        }
        for (int f = 0; f < 200; ++f) {
            TDrawObj o;
            o.Kind = uint8_t(kindLine + f % 7);
            o.DrawClass = dcFigure;
            const int x0 = int(unit(rng) * (kW - 300)), y0 = int(unit(rng) * (kH - 300));
            const int x1 = x0 + 20 + int(unit(rng) * 280), y1 = y0 + 20 + int(unit(rng) * 280);
            o.StartPt = o.CurStart = o.LineStart = {x0, y0};
            o.EndPt = o.CurEnd = o.LineEnd = {x1, y1};
            o.Bounds = o.OrgBounds = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
            o.LineWidth = 1 + f % 10;
            o.Color = colors[f % 4];
            o.Transparent = f % 5 == 0;
            o.Angle = f % 6 == 0 ? 30.0f : 0.0f;
            Doc.AppendObject(o, ctx);
        }
    }
};

} // namespace

// Goal: under 300 ms. Arg: threads (0 = one per core).
static void BM_RebuildNote(benchmark::State& state) {
    static TPage page;
    TRenderParams params;
    params.WorkFolder = page.Dir.path();
    params.Pictures = &page.Pictures;
    params.Threads = int(state.range(0));
    QImage bitmap = note();
    for (auto _ : state) {
        RebuildNote(bitmap, page.Doc, 1, params);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_RebuildNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
