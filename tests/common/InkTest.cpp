// The smooth pen and the spline smoother: smoothing numbers, the walk, the two drawing modes and
// the player's variant.
#include "uSmoothPen.h"
#include "uSpline.h"
#include "uStrokeRaster.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <QPainterPath>

#include <functional>
#include <random>

using namespace tavlo;

namespace {

QImage blank(int w = 240, int h = 120) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Bounding box of the pixels with any ink.
QRect inkBox(const QImage& img, int minAlpha = 1) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= minAlpha) box |= QRect(x, y, 1, 1);
    return box;
}

// Covered area in pixels: anti-aliased coverage summed.
double inkArea(const QImage& img) {
    double a = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            a += qAlpha(img.pixel(x, y)) / 255.0;
    return a;
}

// Pixels that are solidly inked in `a` with no ink at all within one pixel in `b`.
int strayPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qAlpha(a.pixel(x, y)) < 128) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && qAlpha(b.pixel(x + dx, y + dy)) >= 32;
            n += !near;
        }
    return n;
}

struct TStroke {
    std::vector<TIntPoint> Points;
};

// Draws a stroke the way the canvas does live (each piece at once) or the way a stored stroke is
// re-drawn (one path at the end).
QImage drawFixed(const TStroke& s, int width, bool live, TPenVariant variant = TPenVariant::Canvas,
                 QSize size = {240, 120}) {
    QImage img = blank(size.width(), size.height());
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    TSmoothPen pen(variant);
    pen.StrokeColor = 0x000000FF;
    pen.StrokeWidth = width;
    pen.FixedWidth = true;
    pen.PressureMode = false;
    pen.DrawEachSegment = live;
    pen.BeginStroke(&g, s.Points.front().X, s.Points.front().Y);
    for (size_t i = 1; i + 1 < s.Points.size(); ++i)
        pen.StrokeTo(s.Points[i].X, s.Points[i].Y);
    pen.EndStroke(s.Points.back().X, s.Points.back().Y, live);
    g.end();
    return img;
}

} // namespace

TEST(Smoothing, WeightsAreTheBezierBasisAtPointEight) {
    const double listed[10] = {0.000001, 0.000018, 0.000295, 0.002753, 0.016515,
                               0.066060, 0.176161, 0.301990, 0.301990, 0.134218};
    double sum = 0;
    for (int j = 0; j < 10; ++j) {
        EXPECT_NEAR(SmoothingWeights()[j], listed[j], 5e-7) << j;
        sum += SmoothingWeights()[j];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(Spline, SmoothsAndSkipsRepeatedPoints) {
    struct Row {
        const char* what;
        TIntPoint start, add;
        float x, y;
    } rows[] = {
        {"the first move pulls 13 % of the way", {10, 20}, {30, 20}, 12.68436f, 20.0f},
        {"left of and above the paint box", {-10, -20}, {-30, -20}, -12.68436f, -20.0f},
        {"both axes", {0, 0}, {-100, 50}, -13.4217728f, 6.7108864f},
    };
    for (const Row& r : rows) {
        TSpline s;
        s.StartAt(r.start.X, r.start.Y);
        const TFloatPoint p = s.AddPoint(r.add.X, r.add.Y);
        EXPECT_NEAR(p.X, r.x, 1e-4) << r.what;
        EXPECT_NEAR(p.Y, r.y, 1e-4) << r.what;
        // The same point again comes back raw and does not advance the history.
        const TFloatPoint again = s.AddPoint(r.add.X, r.add.Y);
        EXPECT_EQ(again.X, float(r.add.X)) << r.what;
        EXPECT_EQ(again.Y, float(r.add.Y)) << r.what;
        // Finish with the same point evaluates the history shifted once: slots 8 and 9 hold it.
        const TFloatPoint fin = s.Finish(r.add.X, r.add.Y);
        const double w89 = SmoothingWeights()[8] + SmoothingWeights()[9];
        EXPECT_NEAR(fin.X, r.start.X + (r.add.X - r.start.X) * w89, 1e-3) << r.what;
        EXPECT_EQ(s.Finish(r.add.X, r.add.Y).X, fin.X) << "Finish does not shift";
    }
}

TEST(SmoothPen, WalkTakesCeilNStepsAndJumpsBelowPointSix) {
    struct Row {
        const char* what;
        TIntPoint to;
        int64_t steps;
        float posX, posY;
    } rows[] = {
        // S = 13.4218: 14 steps of 0.99999993 end one step past S.
        {"a 100 px move", {100, 0}, 14, 13.999999f, 0.0f},
        // S = 0.4027 < 0.6: one draw at the start, then Pos jumps to S.
        {"a 3 px move", {3, 0}, 1, 0.40265318f, 0.0f},
        {"no move at all", {0, 0}, 1, 0.0f, 0.0f},
        // Diagonal: n follows the larger axis.
        {"up and left", {-50, -100}, 14, -6.9999995f, -13.999999f},
    };
    QImage img = blank();
    QPainter g(&img);
    for (const Row& r : rows) {
        TSmoothPen pen;
        pen.DrawEachSegment = true;
        pen.BeginStroke(&g, 0, 0);
        pen.StrokeTo(r.to.X, r.to.Y);
        EXPECT_EQ(pen.StepCount(), r.steps) << r.what;
        EXPECT_NEAR(pen.Pos().X, r.posX, 1e-4) << r.what;
        EXPECT_NEAR(pen.Pos().Y, r.posY, 1e-4) << r.what;
    }
}

TEST(SmoothPen, InkTrailsThePointerAtTheStart) {
    // All ten slots start at the press point, so the first smoothed points stay near it: after a
    // fast straight drag of three 40 px moves the ink is still behind the second input point.
    QImage img = blank();
    QPainter g(&img);
    TSmoothPen pen;
    pen.DrawEachSegment = true;
    pen.BeginStroke(&g, 0, 0);
    for (int x : {40, 80, 120})
        pen.StrokeTo(x, 0);
    EXPECT_LT(pen.Pos().X, 80.0f);
    EXPECT_GT(pen.Pos().X, 40.0f);
}

TEST(SmoothPen, LiveAndRedrawnStrokesHaveTheSameShape) {
    // A wandering stroke with fast moves, sub-pixel moves (jumps) and reversals. Live ink is drawn
    // piece by piece, the re-drawn stroke as one collected path: the covered pixels must agree.
    std::mt19937 rng(7);
    TStroke s;
    int x = 60, y = 60;
    s.Points.push_back({x, y});
    for (int i = 0; i < 80; ++i) {
        const int step = (i % 9 == 0) ? 0 : (i % 5 == 0 ? 1 : 12);
        x = std::clamp(x + int(rng() % (2 * step + 1)) - step, 15, 225);
        y = std::clamp(y + int(rng() % (2 * step + 1)) - step, 15, 105);
        s.Points.push_back({x, y});
    }
    for (int width : {1, 3, 10}) {
        const QImage live = drawFixed(s, width, true);
        const QImage redrawn = drawFixed(s, width, false);
        // Live pieces overlap and darken their fringe, so compare shapes, not alpha values.
        EXPECT_EQ(strayPixels(live, redrawn), 0) << "width " << width;
        EXPECT_EQ(strayPixels(redrawn, live), 0) << "width " << width;
        const QRect a = inkBox(live, 32), b = inkBox(redrawn, 32);
        EXPECT_NEAR(a.left(), b.left(), 1) << "width " << width;
        EXPECT_NEAR(a.right(), b.right(), 1) << "width " << width;
        EXPECT_NEAR(a.top(), b.top(), 1) << "width " << width;
        EXPECT_NEAR(a.bottom(), b.bottom(), 1) << "width " << width;
    }
}

TEST(SmoothPen, ClickDrawsARoundDotOfThePenWidth) {
    for (int width : {3, 7, 10}) {
        const QImage img = drawFixed({{{50, 50}, {50, 50}}}, width, false);
        const QRect box = inkBox(img, 128);
        EXPECT_NEAR(box.width(), width, 1) << width;
        EXPECT_NEAR(box.height(), width, 1) << width;
        EXPECT_NEAR(box.center().x(), 50, 1) << width;
        // A disk, not a square: about pi/4 of the box.
        const double disk = 3.14159 * width * width / 4;
        EXPECT_NEAR(inkArea(img), disk, disk * 0.1) << width;
    }
}

TEST(SmoothPen, CanvasEndsExactlyAtTheReleasePointThePlayerDoesNot) {
    const TStroke s{{{20, 50}, {100, 50}, {180, 50}}};
    const QRect canvas = inkBox(drawFixed(s, 6, false), 128);
    const QRect player = inkBox(drawFixed(s, 6, false, TPenVariant::Player), 128);
    EXPECT_NEAR(canvas.right(), 180 + 3, 1);
    EXPECT_NEAR(canvas.left(), 20 - 3, 1);
    // The player walks once toward the smoothed end point and stops there.
    EXPECT_LT(player.right(), 150);
    EXPECT_NEAR(player.left(), 20 - 3, 1);
}

TEST(SmoothPen, EndStrokeResetsTheCanvasPenOnly) {
    QImage img = blank();
    QPainter g(&img);
    for (TPenVariant v : {TPenVariant::Canvas, TPenVariant::Player}) {
        TSmoothPen pen(v);
        pen.FixedWidth = false;
        pen.PressureMode = true;
        pen.DrawEachSegment = true;
        pen.BeginStroke(&g, 10, 10);
        pen.CurWidth = 8;
        pen.StrokeTo(20, 10);
        pen.PrevWidth = pen.CurWidth;
        pen.EndStroke(30, 10, true);
        const bool canvas = v == TPenVariant::Canvas;
        EXPECT_EQ(pen.CurWidth, canvas ? 0.0 : 8.0);
        EXPECT_EQ(pen.PrevWidth, canvas ? 0.0 : 8.0);
        EXPECT_EQ(pen.DrawEachSegment, !canvas);
    }
}

TEST(SmoothPen, PlayerIgnoresARepeatedPoint) {
    QImage img = blank();
    QPainter g(&img);
    TSmoothPen canvas, player(TPenVariant::Player);
    for (TSmoothPen* pen : {&canvas, &player}) {
        pen->DrawEachSegment = true;
        pen->BeginStroke(&g, 0, 0);
        pen->StrokeTo(100, 0);
        pen->StrokeTo(100, 0);
    }
    EXPECT_EQ(player.StepCount(), 14);
    EXPECT_GT(canvas.StepCount(), 14);
    EXPECT_GT(canvas.Pos().X, player.Pos().X);
}

TEST(SmoothPen, PressureDiskSizes) {
    struct Row {
        double r;
        std::vector<double> sizes;
    } rows[] = {
        {0.0, {1.0}}, // zero widths: one disk of diameter 1 per step
        {2.5, {0.5 * 2.38 + 1, 1.5 * 2.34 + 1, 2.5 * 2.3 + 1}},
        {3.0, {1.0, 1 * 2.36 + 1, 2 * 2.32 + 1, 3 * 2.28 + 1}},
        {0.4, {0.4 * (2.4 - 0.016) + 1}},
    };
    for (const Row& r : rows) {
        const std::vector<double> got = TSmoothPen::PressureDiskSizes(r.r);
        ASSERT_EQ(got.size(), r.sizes.size()) << r.r;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], r.sizes[i], 1e-9) << r.r;
    }
    // The widest brush (width 10 at full pressure: 21 px, r = 10.5): 11 disks up to 21.79 px.
    const auto widest = TSmoothPen::PressureDiskSizes(10.5);
    EXPECT_EQ(widest.size(), 11u);
    EXPECT_NEAR(widest.back(), 10.5 * (2.4 - 10.5 / 25) + 1, 1e-9);
    // A damaged width cannot make a step stamp without end: sizes turn negative past v = 60.4.
    EXPECT_EQ(TSmoothPen::PressureDiskSizes(1e12).size(), 61u);
    EXPECT_EQ(TSmoothPen::PressureDiskSizes(100.0).size(), 61u);
}

TEST(SmoothPen, PressureWalkStampsDisksFromTheWalkPosition) {
    struct Row {
        const char* what;
        double prevWidth;
        int extent;             // painted width and height, right of and below the point
        QPoint probe;           // a pixel inside every disk of the stamp
        int minAlpha, maxAlpha; // its alpha
    } rows[] = {
        {"zero widths stamp one 1 px disk at alpha 0x5A", 0.0, 1, {40, 30}, 50, 0x5A},
        // r = 10.5: 11 separate disks at alpha 0x5A each pile up far beyond one disk's alpha.
        {"the widest brush stamps 11 disks up to 21.8 px", 21.0, 22, {41, 31}, 180, 255},
    };
    for (const Row& r : rows) {
        QImage img = blank();
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        TSmoothPen pen;
        pen.StrokeColor = 0x00FF0000;
        pen.FixedWidth = false;
        pen.PressureMode = true;
        pen.DrawEachSegment = true;
        pen.BeginStroke(&g, 40, 30);
        pen.CurWidth = r.prevWidth * 2; // the first segment starts from half of CurWidth
        pen.StrokeTo(40, 30);           // n = 0.000001: one step, at the press point
        g.end();
        const QRect box = inkBox(img);
        EXPECT_EQ(box.left(), 40) << r.what;
        EXPECT_EQ(box.top(), 30) << r.what;
        EXPECT_NEAR(box.width(), r.extent, 1) << r.what;
        EXPECT_NEAR(box.height(), r.extent, 1) << r.what;
        const int a = qAlpha(img.pixel(r.probe));
        EXPECT_GE(a, r.minAlpha) << r.what;
        EXPECT_LE(a, r.maxAlpha) << r.what;
    }
}

TEST(SmoothPen, DirtyRectHoldsEverythingDrawn) {
    for (bool live : {true, false}) {
        QImage img = blank();
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        g.translate(5, 3); // the rectangle is in device pixels
        TSmoothPen pen;
        pen.StrokeWidth = 8;
        pen.DrawEachSegment = live;
        pen.BeginStroke(&g, 30, 30);
        pen.StrokeTo(120, 80);
        pen.StrokeTo(60, 90);
        pen.EndStroke(20, 70, live);
        const QRect dirty = pen.TakeDirtyRect();
        g.end();
        EXPECT_FALSE(inkBox(img).isEmpty()) << live;
        EXPECT_TRUE(dirty.contains(inkBox(img))) << "dirty rect misses ink, live " << live;
        EXPECT_TRUE(pen.TakeDirtyRect().isEmpty()) << live;
    }
}

TEST(SmoothPen, FarAwayPointsAndHugeWidthsFinishQuickly) {
    // Damaged stored strokes: the walk only visits steps near the bitmap, and a stamp's disks are
    // bounded, so neither a 2e9 px move nor an absurd pressure width stalls a repaint.
    QImage img = blank();
    QPainter g(&img);
    for (bool fixed : {true, false}) {
        for (bool each : {true, false}) {
            TSmoothPen pen;
            pen.FixedWidth = fixed;
            pen.PressureMode = !fixed;
            pen.DrawEachSegment = each;
            pen.BeginStroke(&g, -2000000000, 50);
            pen.CurWidth = 1e12;
            pen.StrokeTo(2000000000, 60);
            pen.StrokeTo(2000000000, -2000000000);
            pen.EndStroke(10, 10, false);
            EXPECT_GT(pen.StepCount(), 1000000000) << fixed << each;
        }
    }
}

TEST(StrokeRaster, CapsuleCoverageMatchesItsArea) {
    struct Row {
        QPointF a, b;
        double radius;
    } rows[] = {
        {{50.3, 40.7}, {50.3, 40.7}, 0.5}, // the smallest pressure disk
        {{50.3, 40.7}, {50.3, 40.7}, 10.9}, {{20.25, 30.5}, {180.5, 90.75}, 0.5},
        {{20.25, 30.5}, {180.5, 90.75}, 5}, {{100, 20}, {100, 100}, 3.5}, // vertical
        {{20, 60}, {220, 60}, 2}, // horizontal, on pixel centres
    };
    for (const Row& r : rows) {
        QImage img = blank();
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        const auto target = RasterTargetOf(g);
        ASSERT_TRUE(target.has_value());
        BlendCapsule(*target, r.a, r.b, r.radius, Qt::black);
        g.end();
        const double length = std::hypot(r.b.x() - r.a.x(), r.b.y() - r.a.y());
        const double area = 3.14159265 * r.radius * r.radius + 2 * r.radius * length;
        EXPECT_NEAR(inkArea(img), area, std::max(0.25, area * 0.02)) << r.radius << " " << length;
    }
}

TEST(StrokeRaster, FastTargetOnlyWhereItDrawsLikeThePainter) {
    QImage img = blank();
    QImage rgb888(40, 40, QImage::Format_RGB888);
    struct Row {
        const char* what;
        QImage* image;
        std::function<void(QPainter&)> setup;
        bool fast;
    } rows[] = {
        {"anti-aliased, untransformed", &img, [](QPainter&) {}, true},
        {"turned and moved", &img, [](QPainter& g) { g.translate(5, 7), g.rotate(30); }, true},
        {"rectangular clip", &img, [](QPainter& g) { g.setClipRect(10, 10, 50, 50); }, true},
        {"scaled", &img, [](QPainter& g) { g.scale(2, 2); }, false},
        {"elliptic clip", &img,
         [](QPainter& g) {
             QPainterPath p;
             p.addEllipse(10, 10, 50, 50);
             g.setClipPath(p);
         },
         false},
        {"half opacity", &img, [](QPainter& g) { g.setOpacity(0.5); }, false},
        {"not anti-aliased", &img,
         [](QPainter& g) { g.setRenderHint(QPainter::Antialiasing, false); }, false},
        {"another pixel format", &rgb888, [](QPainter&) {}, false},
    };
    for (const Row& r : rows) {
        QPainter g(r.image);
        g.setRenderHint(QPainter::Antialiasing);
        r.setup(g);
        EXPECT_EQ(RasterTargetOf(g).has_value(), r.fast) << r.what;
    }
}

TEST(StrokeRaster, PolylineStaysInsideTheClip) {
    for (bool rotated : {false, true}) {
        QImage img = blank();
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        g.setClipRect(QRect(40, 30, 100, 40));
        if (rotated) g.translate(120, 60), g.rotate(90), g.translate(-120, -60);
        const std::vector<QPointF> line = {{10, 50}, {120, 60}, {230, 20}};
        DrawRoundPolyline(g, line, Qt::black, 12);
        g.end();
        EXPECT_FALSE(inkBox(img).isEmpty()) << rotated;
        EXPECT_TRUE(QRect(40, 30, 100, 40).contains(inkBox(img))) << rotated;
    }
}
