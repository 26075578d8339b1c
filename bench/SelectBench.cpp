// Selection, eraser and zoom on a 1920 x 1080 note: the hit test of a click that finds nothing,
// the area eraser, and the re-render of a note zoomed to 400 %.
#include "uEraser.h"
#include "uNaviGeometry.h"
#include "uSelection.h"
#include "uZoom.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

using namespace tavlo;

namespace {

constexpr int kW = 1920, kH = 1080;

TAppendContext noteContext() {
    TAppendContext ctx;
    ctx.NoteNo = 1;
    ctx.BitmapWidth = kW;
    ctx.BitmapHeight = kH;
    return ctx;
}

// Appends a free-pen stroke through `pts` with its Bounds and Corners as drawing leaves them.
void addStroke(TDocument& doc, const std::vector<TIntPoint>& pts, int width) {
    TDrawObj o;
    o.Kind = kindFreePen;
    o.DrawClass = dcStroke;
    o.LineWidth = width;
    int l = pts[0].X, t = pts[0].Y, r = l, b = t;
    for (const TIntPoint& p : pts) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    o.StartPt = o.CurStart = pts.front();
    o.EndPt = o.CurEnd = pts.back();
    o.Bounds = o.OrgBounds = {float(l), float(t), float(r - l), float(b - t)};
    o.Corners = o.OrgCorners = {TFloatPoint{float(l), float(t)}, TFloatPoint{float(r), float(t)},
                                TFloatPoint{float(r), float(b)}, TFloatPoint{float(l), float(b)}};
    const int id = doc.AppendObject(o, noteContext()).Id;
    for (size_t k = 0; k < pts.size(); ++k) {
        TPoints p;
        p.ObjIndex = id;
        p.Phase = k == 0 ? phDown : (k + 1 == pts.size() ? phUp : phMove);
        p.OrgPt = p.CurPt = p.CurPt2 = pts[k];
        doc.AppendPoint(p);
    }
}

// Handwriting: `count` strokes of 100 points wandering about 8 px per move over the note. With
// `keepClear`, strokes that pass within 15 px of that point are drawn again elsewhere.
void addHandwriting(TDocument& doc, int count, uint32_t seed,
                    std::optional<QPoint> keepClear = std::nullopt) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int widths[] = {1, 3, 7, 10};
    std::vector<TIntPoint> pts(100);
    for (int s = 0; s < count; ++s) {
        double x = 50 + unit(rng) * (kW - 100), y = 50 + unit(rng) * (kH - 100);
        double heading = unit(rng) * 2 * std::numbers::pi;
        for (TIntPoint& p : pts) {
            p = {int(x), int(y)};
            heading += (unit(rng) - 0.5) * 1.2;
            x = std::clamp(x + 8 * std::cos(heading), 0.0, kW - 1.0);
            y = std::clamp(y + 8 * std::sin(heading), 0.0, kH - 1.0);
        }
        if (keepClear && std::any_of(pts.begin(), pts.end(), [&](TIntPoint p) {
                return std::hypot(p.X - keepClear->x(), p.Y - keepClear->y()) < 15;
            })) {
            --s;
            continue;
        }
        addStroke(doc, pts, widths[s % 4]);
    }
}

// The worst case for a click on nothing: 5,000 strokes of 100 points, each an arc of 300
// degrees around the clicked point, at least 30 px away, so every stroke's box holds the point
// and every segment must be measured.
void addRings(TDocument& doc, QPoint centre) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<TIntPoint> pts(100);
    for (int s = 0; s < 5000; ++s) {
        const double radius = 30 + unit(rng) * 480;
        const double start = unit(rng) * 2 * std::numbers::pi;
        for (size_t k = 0; k < pts.size(); ++k) {
            const double a = start + (300.0 / 360.0) * 2 * std::numbers::pi * k / 99;
            pts[k] = {int(std::lround(centre.x() + radius * std::cos(a))),
                      int(std::lround(centre.y() + radius * std::sin(a)))};
        }
        addStroke(doc, pts, 3);
    }
}

// 5,000 handwritten strokes, so many that they cover the note several times over, except for
// a small clearing in the middle where the click lands.
struct THandwritingNote {
    TDocument Doc;
    const QPoint Miss{960, 540};
    THandwritingNote() { addHandwriting(Doc, 5000, 2024, Miss); }
};

struct TRingsNote {
    TDocument Doc;
    const QPoint Centre{960, 540};
    TRingsNote() { addRings(Doc, Centre); }
};

} // namespace

// Goal: under 2 ms. Arg 0: 5,000 handwritten strokes and a click between them that hits nothing
// (the walk goes through every stroke); arg 1: the rings, where every stroke's box holds the
// point and every point must be measured.
static void BM_HitTestMiss(benchmark::State& state) {
    static THandwritingNote handwriting;
    static TRingsNote rings;
    TDocument& doc = state.range(0) == 0 ? handwriting.Doc : rings.Doc;
    const QPoint at = state.range(0) == 0 ? handwriting.Miss : rings.Centre;
    if (HitTest(doc, 1, {kW, kH}, at.x(), at.y())) {
        state.SkipWithError("the point hits a stroke");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTest(doc, 1, {kW, kH}, at.x(), at.y()));
}
BENCHMARK(BM_HitTestMiss)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Goal: under 20 ms. Arg 0: a 300 x 300 area over 5,000 handwritten strokes, erasing what it
// touches (restored between runs); arg 1: the rings with an area inside the innermost ring,
// where every stroke's box meets the area and no point lies in it.
static void BM_EraseArea(benchmark::State& state) {
    static THandwritingNote handwriting;
    static TRingsNote rings;
    const bool erasing = state.range(0) == 0;
    TDocument& doc = erasing ? handwriting.Doc : rings.Doc;
    const size_t objects = doc.ObjectList.size();
    const QPoint c = erasing ? QPoint(960, 540) : rings.Centre;
    const int half = erasing ? 150 : 20;
    int erased = 0;
    for (auto _ : state) {
        const TCanvasUpdate r =
            EraseArea(doc, noteContext(), c - QPoint(half, half), c + QPoint(half, half));
        benchmark::DoNotOptimize(r.Rebuild);
        state.PauseTiming();
        erased = 0;
        for (TDrawObj& o : doc.ObjectList) {
            erased += o.Erased;
            o.Erased = 0;
        }
        doc.ObjectList.resize(objects);
        state.ResumeTiming();
    }
    state.counters["erased"] = erased;
}
BENCHMARK(BM_EraseArea)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Goal: under 1.5 s. A 1920 x 1080 note with a background picture and 2,000 handwritten
// strokes, zoomed to 400 %: a 7680 x 4320 bitmap made and rendered anew (the strokes four times
// as long).
static void BM_ApplyZoom400(benchmark::State& state) {
    QTemporaryDir dir;
    QImage bg(kW, kH, QImage::Format_RGB32);
    bg.fill(QColor(255, 255, 250));
    bg.save(dir.filePath("bg.bmp"));
    TDocument doc;
    TDrawObj background;
    background.Kind = kindBackground;
    background.FileName = "bg.bmp";
    doc.AppendObject(background, noteContext());
    addHandwriting(doc, 2000, 2024);

    TNoteSurface note;
    note.create({kW, kH}, Qt::white);
    TSelection sel(doc);
    TCanvasState canvas;
    canvas.CurrentNote = 1;
    TZoom zoom(doc, note, sel, canvas);
    zoom.SetBaseSize({kW, kH});
    TPictureCache pictures;
    TRenderParams params;
    params.WorkFolder = dir.path();
    params.Pictures = &pictures;
    canvas.ZoomFactor = 4.0f;
    for (auto _ : state) {
        if (!zoom.ApplyZoom(params)) {
            state.SkipWithError("no 7680 x 4320 bitmap");
            return;
        }
        benchmark::DoNotOptimize(note.NoteBitmap().constBits());
    }
    state.counters["width"] = note.size().width();
}
BENCHMARK(BM_ApplyZoom400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Goal: well under the zoom's own render. The navigator's thumbnails of a 400 % note of a
// 1920 x 1080 screen (7680 x 4320, every pixel averaged into 160 x 90), made at every zoom step.
static void BM_NaviThumbnails400(benchmark::State& state) {
    QImage note(kW * 4, kH * 4, QImage::Format_ARGB32_Premultiplied);
    note.fill(QColor(255, 255, 250));
    for (auto _ : state) {
        const TNaviThumbnails t = MakeThumbnails(note, FitThumbnail(NaviPictureSize, note.rect()));
        benchmark::DoNotOptimize(t.Grey.constBits());
    }
}
BENCHMARK(BM_NaviThumbnails400)->Unit(benchmark::kMillisecond)->UseRealTime();
