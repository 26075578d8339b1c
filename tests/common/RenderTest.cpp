// Object rendering: transforms, arrow heads, every kind on a bitmap, and note rebuilds.
#include "uRender.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tavlo;

namespace {

// The canvas is premultiplied ARGB and transparent by default, so inkBox and inkRun can find
// painted pixels by alpha alone.
QImage canvas(int w = 200, int h = 100, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Bounding box of the pixels with at least `minAlpha` ink (on a transparent canvas).
QRect inkBox(const QImage& img, int minAlpha = 128) {
    // Joins 1x1 rectangles for each pixel that qualifies; with no such pixel the result stays a
    // null QRect, and the tests compare that with QRect() to mean nothing was drawn.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= minAlpha) box |= QRect(x, y, 1, 1);
    return box;
}

// Inked pixels along one row or column.
int inkRun(const QImage& img, int x0, int y0, int dx, int dy, int minAlpha = 128) {
    int n = 0;
    // Steps from (x0, y0) by (dx, dy) until it leaves the image; inkRun(img, 0, 70, 1, 0) counts
    // row 70, and inkRun(img, 80, 0, 0, 1) counts column 80.
    for (int x = x0, y = y0; img.valid(x, y); x += dx, y += dy)
        n += qAlpha(img.pixel(x, y)) >= minAlpha;
    return n;
}

// Assumes both images have the same size; returns the largest absolute difference in any one
// channel over all pixels, 0 for identical images.
int maxChannelDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// Start, current and line points all get the same two corners, and Bounds is their box:
// a=(100,150), b=(300,225) gives {100, 150, 200, 75}. `base` is the note size the object was drawn
// on, which rendering scales to the bitmap size.
TDrawObj figure(uint8_t kind, TIntPoint a, TIntPoint b, int width = 1, QSize base = {200, 100}) {
    TDrawObj o;
    o.Kind = kind;
    o.DrawClass = dcFigure;
    o.BaseWidth = base.width();
    o.BaseHeight = base.height();
    o.StartPt = o.CurStart = o.LineStart = a;
    o.EndPt = o.CurEnd = o.LineEnd = b;
    o.Bounds = o.OrgBounds = {float(std::min(a.X, b.X)), float(std::min(a.Y, b.Y)),
                              float(std::abs(a.X - b.X)), float(std::abs(a.Y - b.Y))};
    // The checks below read this colour back as qRgb(0, 0, 255), and 0x000000FF as red, so the low
    // byte is the red channel.
    o.Color = 0x00FF0000;
    o.LineWidth = width;
    return o;
}

// One stroke point with all three positions equal; `speed` fills SpeedWidth, which the brush tests
// use, and `pressure` fills PressureWidth, which the pressure test uses with UsedPressure set.
TPoints point(uint8_t phase, TIntPoint p, float speed = 0, double pressure = 0) {
    TPoints t;
    t.Phase = phase;
    t.OrgPt = t.CurPt = t.CurPt2 = p;
    t.SpeedWidth = speed;
    t.PressureWidth = pressure;
    return t;
}

// A stroke without bounds or points; the points are passed to render or TNoteFixture::add
// separately.
TDrawObj stroke(uint8_t kind, int width, QSize base = {200, 100}) {
    TDrawObj o;
    o.Kind = kind;
    o.DrawClass = dcStroke;
    o.BaseWidth = base.width();
    o.BaseHeight = base.height();
    o.Color = 0x000000FF;
    o.LineWidth = width;
    return o;
}

// Paints one object onto a fresh transparent canvas of `size`, with the point list wrapped in
// TStrokePoints.
QImage render(const TDrawRecord& obj, const std::vector<TPoints>& pts = {}, QSize size = {200, 100},
              const TRenderParams& params = {}) {
    QImage img = canvas(size.width(), size.height());
    RenderObject(img, obj, TStrokePoints(pts), params);
    return img;
}

void savePicture(const QString& path, QSize size, QColor color) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    ASSERT_TRUE(img.save(path));
}

} // namespace

TEST(Transforms, ScaleEachAxisAndRoundHalvesToEven) {
    // A 1024 x 768 note shown on a 1280 x 1024 bitmap: x times 1.25, y times 4/3.
    const TCoordMap m(1024, 768, 1280, 1024);
    // x is multiplied by 1280/1024 = 1.25 and y by 1024/768 = 4/3: (100, 300) becomes (125, 400).
    EXPECT_EQ(m.ObjToBmpF(100, 300), QPointF(125, 400));
    EXPECT_EQ(m.ObjToBmpF(TFloatRect{100, 150, 200, 75}), QRectF(125, 200, 250, 100));
    // The reverse map divides by the same factors: 5 / 1.25 = 4 and 2 / (4/3) = 1.5.
    EXPECT_EQ(m.BmpToObjF(5, 2), QPointF(4, 1.5));
    struct Row {
        TIntPoint obj;
        QPoint bmp;
    } toBitmap[] = {
        {{2, 3}, {2, 4}},   // 2.5 -> 2
        {{6, 1}, {8, 1}},   // 7.5 -> 8, 1.333 -> 1
        {{-2, 2}, {-2, 3}}, // -2.5 -> -2, 2.667 -> 3
        {{1024, 768}, {1280, 1024}},
    };
    for (const Row& r : toBitmap)
        EXPECT_EQ(m.ObjToBmp(r.obj), r.bmp) << r.obj.X << "," << r.obj.Y;
    struct Back {
        QPointF bmp;
        TIntPoint obj;
    } toObject[] = {
        {{125, 400}, {100, 300}},
        {{5, 2}, {4, 2}},     // y 1.5 -> 2
        {{3, 6}, {2, 4}},     // x 2.4 -> 2, y 4.5 -> 4
        {{-5, -2}, {-4, -2}}, // -1.5 -> -2
    };
    for (const Back& r : toObject)
        EXPECT_EQ(m.BmpToObj(r.bmp.x(), r.bmp.y()), r.obj) << r.bmp.x() << "," << r.bmp.y();
    // With a zero note width there is no scale to use, so the map reports itself invalid.
    EXPECT_FALSE(TCoordMap(0, 768, 1280, 1024).IsValid());
}

TEST(Transforms, ObjectOnAnotherBitmapSizeIsDrawnScaled) {
    // Drawn on a 1024 x 768 note, shown on 1280 x 1024: the filled rectangle lands at the scaled
    // place and size.
    TDrawObj o = figure(kindFillRectangle, {100, 150}, {300, 225}, 1, {1024, 768});
    const QImage img = render(o, {}, {1280, 1024});
    // 100 x 1.25 = 125, 150 x 4/3 = 200, width 200 x 1.25 = 250, height 75 x 4/3 = 100.
    EXPECT_EQ(inkBox(img), QRect(125, 200, 250, 100));
}

TEST(Render, RectangleOnAHalfSizeNoteKeepsItsOutlineWidth) {
    // The note is 100x60 and the bitmap 200x120, so positions double while the expected outline is
    // still 4 px, not 8.
    TDrawObj o = figure(kindRectangle, {20, 20}, {60, 50}, 4, {100, 60});
    const QImage img = render(o, {}, {200, 120});
    // (40, 40)-(120, 100) with a 4 px outline centred on it.
    EXPECT_EQ(inkBox(img), QRect(38, 38, 84, 64));
    EXPECT_EQ(inkRun(img, 0, 70, 1, 0), 8); // two sides, 4 px each
    EXPECT_EQ(inkRun(img, 80, 0, 0, 1), 8);
}

TEST(Render, ArrowHeadPoints) {
    struct Row {
        const char* what;
        QPoint p, q;
        QPoint first, second;
    } rows[] = {
        {"to the right", {0, 0}, {100, 0}, {80, 15}, {80, -15}},
        {"downwards", {0, 0}, {0, 100}, {-15, 80}, {15, 80}},
        {"3-4-5 diagonal", {0, 0}, {30, 40}, {6, 33}, {30, 15}},
        {"rounded per coordinate", {0, 0}, {100, 1}, {80, 16}, {80, -14}},
        {"shorter than 20 px: behind the start", {0, 0}, {10, 0}, {-10, 15}, {-10, -15}},
        {"no length at all", {5, 5}, {5, 5}, {-15, 20}, {-15, -10}},
    };
    for (const Row& r : rows) {
        // The barbs sit 20 px back from q along the line and 15 px to each side. For the 3-4-5 row
        // the unit direction is (0.6, 0.8): 20 back gives (18, 24), and the side offset of 15 x
        // (0.8, -0.6) gives (30, 15) and (6, 33). With no length, the direction is taken as +x.
        const TArrowHead h = ArrowHeadPoints(r.p, r.q);
        EXPECT_EQ(h.First, r.first) << r.what;
        EXPECT_EQ(h.Second, r.second) << r.what;
    }
}

TEST(Render, ArrowsDrawTheirHeads) {
    struct Row {
        const char* what;
        uint8_t kind;
        TIntPoint from, to;
        QRect box; // painted extent, width 1 pen
    } rows[] = {
        {"end arrow", kindEArrow, {40, 50}, {140, 50}, QRect(40, 35, 101, 31)},
        {"both heads", kindBArrow, {40, 50}, {140, 50}, QRect(40, 35, 101, 31)},
        // The short arrow's head points lie 10 px behind its start.
        {"short end arrow", kindEArrow, {100, 50}, {110, 50}, QRect(90, 35, 21, 31)},
    };
    for (const Row& r : rows) {
        // For the first row the box runs from the start x 40 to the tip x 140, and from 50 - 15 to
        // 50 + 15 in y, the reach of the barbs.
        const QImage img = render(figure(r.kind, r.from, r.to));
        const QRect box = inkBox(img, 64);
        EXPECT_NEAR(box.left(), r.box.left(), 1) << r.what;
        EXPECT_NEAR(box.right(), r.box.right(), 1) << r.what;
        EXPECT_NEAR(box.top(), r.box.top(), 1) << r.what;
        EXPECT_NEAR(box.bottom(), r.box.bottom(), 1) << r.what;
    }
    // Only the two-headed arrow has head lines at its start.
    const QImage one = render(figure(kindEArrow, {40, 50}, {140, 50}));
    const QImage two = render(figure(kindBArrow, {40, 50}, {140, 50}));
    // (50, 57) lies on a barb of a head at the start: from (40, 50) back towards (60, 65), y is
    // 57.5 at x = 50. The one-headed arrow leaves it nearly clear.
    EXPECT_LT(qAlpha(one.pixel(50, 57)), 64);
    EXPECT_GE(qAlpha(two.pixel(50, 57)), 64);
}

TEST(Render, RotationTurnsAboutTheCentreOfBounds) {
    struct Row {
        float angle;
        QRect box;
    } rows[] = {
        {0, QRect(50, 80, 100, 40)},
        {90, QRect(80, 50, 40, 100)},
        {180, QRect(50, 80, 100, 40)},
        {-90, QRect(80, 50, 40, 100)},
    };
    // The ellipse is 100x40 around (100, 100); turning by ±90 swaps width and height about that
    // centre, and 180 gives back the same box.
    for (const Row& r : rows) {
        TDrawObj o = figure(kindFillEllipse, {50, 80}, {150, 120}, 1, {200, 200});
        o.Angle = r.angle;
        const QRect box = inkBox(render(o, {}, {200, 200}));
        EXPECT_NEAR(box.left(), r.box.left(), 1) << r.angle;
        EXPECT_NEAR(box.top(), r.box.top(), 1) << r.angle;
        EXPECT_NEAR(box.width(), r.box.width(), 1) << r.angle;
        EXPECT_NEAR(box.height(), r.box.height(), 1) << r.angle;
    }
    // Clockwise on the screen: a line to the right turned by 90 degrees points down.
    TDrawObj line = figure(kindLine, {100, 100}, {180, 100}, 3, {200, 200});
    line.Angle = 90;
    const QRect box = inkBox(render(line, {}, {200, 200}));
    EXPECT_NEAR(box.center().x(), 140, 1);
    EXPECT_GT(box.height(), 70);
    EXPECT_LT(box.width(), 6);
}

TEST(Render, ClickDots) {
    struct Row {
        int lineWidth;
        int opaque, transparent; // dot diameters
        int extent;              // a free-pen click: the pen's own dot and the outline together
    } rows[] = {
        {1, 1, 1, 2},
        {3, 2, 3, 4}, // outline of diameter 2 drawn 2 px wide
        {5, 2, 5, 5}, // the pen's own 5 px dot is the larger
        {7, 4, 7, 8},
    };
    // ClickDotDiameter gives the click dot size; as the rows show, an opaque dot is smaller than
    // the line width from width 3 up, while a transparent dot equals it.
    for (const Row& r : rows) {
        EXPECT_EQ(ClickDotDiameter(r.lineWidth, false), r.opaque) << r.lineWidth;
        EXPECT_EQ(ClickDotDiameter(r.lineWidth, true), r.transparent) << r.lineWidth;
        TDrawObj o = stroke(kindFreePen, r.lineWidth);
        // A press and release at the same point form a click; the measured extent must stay
        // centred on x = 50 within 1 px.
        const QImage img = render(o, {point(phDown, {50, 50}), point(phUp, {50, 50})});
        const QRect box = inkBox(img, 100);
        EXPECT_NEAR(box.width(), r.extent, 1) << r.lineWidth;
        EXPECT_NEAR(box.height(), r.extent, 1) << r.lineWidth;
        EXPECT_NEAR(box.center().x(), 50, 1) << r.lineWidth;
    }
}

TEST(Render, TransparentStrokeIsOnePathAtHalfAlpha) {
    TDrawObj o = stroke(kindFreePen, 9);
    o.Transparent = 1;
    // Doubling back over itself: the overlap is not darker.
    const QImage img = render(o, {point(phDown, {20, 50}), point(phMove, {150, 50}),
                                  point(phMove, {40, 50}), point(phUp, {150, 52})});
    // Alpha near 127 is half of 255. Column 100 is crossed by all three segments and column 25
    // only by the first, yet both show the same alpha, so the overlap is painted once.
    EXPECT_NEAR(qAlpha(img.pixel(100, 50)), 127, 2);
    EXPECT_NEAR(qAlpha(img.pixel(25, 50)), 127, 2);
    // Round ends reach half the width beyond the end points.
    EXPECT_NEAR(inkBox(img, 64).left(), 20 - 4, 1);

    // A click (two points) is a filled disk of the pen's width at the last point.
    const QImage click = render(o, {point(phDown, {60, 40}), point(phUp, {60, 40})});
    const QRect box = inkBox(click, 64);
    EXPECT_NEAR(box.width(), 9, 1);
    EXPECT_NEAR(box.left(), 60 - 4, 1);
    EXPECT_NEAR(qAlpha(click.pixel(60, 40)), 127, 2);
}

TEST(Render, BrushSegmentsTakeTheWidthOfTheirStartPoint) {
    TDrawObj o = stroke(kindBrushPen, 5);
    const QImage img = render(o, {point(phDown, {20, 50}, 2), point(phMove, {70, 50}, 8),
                                  point(phMove, {120, 50}, 8), point(phUp, {170, 50}, 8)});
    // Column 45 lies on the first segment, whose start point has width 2; column 95 lies on the
    // second, whose start point has width 8.
    EXPECT_NEAR(inkRun(img, 45, 0, 0, 1), 2, 1);
    EXPECT_NEAR(inkRun(img, 95, 0, 0, 1), 8, 1);
    // The last segment, to the release point, is not drawn.
    EXPECT_EQ(inkRun(img, 150, 0, 0, 1), 0);
    // Ink stops at the third point, x = 120, plus about half of that segment's 8 px width.
    EXPECT_NEAR(inkBox(img).right(), 124, 1);
}

TEST(Render, PressureBrushStampsCappedDisks) {
    TDrawObj o = stroke(kindBrushPen, 2);
    o.UsedPressure = 1;
    // A pressure width far above LineWidth x 2.1 (4.2) is capped: the disks stay small.
    const QImage img = render(o, {point(phDown, {20, 50}), point(phMove, {100, 50}, 0, 500),
                                  point(phMove, {180, 50}, 0, 500), point(phUp, {180, 50})});
    // A threshold of 1 counts even faint stamp edges, yet the ink stays between 4 and 8 px tall
    // and starts no higher than y = 48.
    const QRect box = inkBox(img, 1);
    EXPECT_LE(box.height(), 8);
    EXPECT_GE(box.height(), 4);
    EXPECT_GE(box.top(), 48);
    // Translucent stamps overlapping along the walk.
    EXPECT_GT(qAlpha(img.pixel(60, 51)), 0x5A);
}

TEST(Render, OpaqueFreePenFollowsTheSmoothedPoints) {
    TDrawObj o = stroke(kindFreePen, 4);
    const QImage img = render(o, {point(phDown, {20, 50}), point(phMove, {60, 50}),
                                  point(phMove, {100, 50}), point(phUp, {140, 50})});
    // Ends exactly at the release point, 4 px wide all along.
    EXPECT_EQ(inkBox(img), QRect(18, 48, 124, 4));
}

TEST(Render, PicturesAreReadFromTheWorkFolderByBareNameOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    // The same red picture exists both inside and outside the work folder, so a refused path draws
    // nothing even though its file is there.
    savePicture(QDir(work).filePath("pic.png"), {10, 10}, Qt::red);
    savePicture(dir.filePath("outside.png"), {10, 10}, Qt::red);
    TRenderParams params;
    params.WorkFolder = work;
    struct Row {
        const char* what;
        std::string name;
        bool drawn;
    } rows[] = {
        {"a picture in the work folder", "pic.png", true},
        {"a missing file draws nothing", "gone.png", false},
        {"a path out of the folder is refused", "../outside.png", false},
        {"an absolute path is refused", dir.filePath("outside.png").toStdString(), false},
        {"no name", "", false},
    };
    // A drawn picture fills the figure's bounds, 50x30 at (20, 20), stretched from its 10x10
    // source.
    for (const Row& r : rows) {
        TDrawObj o = figure(kindPicture, {20, 20}, {70, 50});
        o.FileName = r.name;
        const QImage img = render(o, {}, {200, 100}, params);
        EXPECT_EQ(inkBox(img), r.drawn ? QRect(20, 20, 50, 30) : QRect()) << r.what;
    }
}

TEST(Render, BareFileNames) {
    struct Row {
        const char* name;
        bool bare;
    } rows[] = {
        {"20260304050607089.bmp", true},
        {"d_note.bmp", true},
        {"..bmp", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b.png", false},
        {"a\\b.png", false},
        {"C:pic.png", false},
        {"/etc/passwd", false},
    };
    // Going by the rows, a name counts as bare only if it has no slash, backslash or drive colon
    // and is not empty, "." or ".."; "..bmp" is still bare.
    for (const Row& r : rows)
        EXPECT_EQ(IsBareFileName(QString::fromUtf8(r.name)), r.bare) << r.name;
    // A name with an embedded NUL character is also not bare.
    EXPECT_FALSE(IsBareFileName(QString("a") + QChar(0) + "b"));
}

TEST(Render, BackgroundIsFittedAndCentred) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* what;
        QSize picture;
        float zoom;
        QRect box; // on a 1024 x 768 note
    } rows[] = {
        {"too wide and too high: fits the height", {2048, 1700}, 1, QRect(49, 0, 925, 768)},
        {"smaller: natural size, centred", {400, 300}, 1, QRect(312, 234, 400, 300)},
        {"only too wide", {2048, 300}, 1, QRect(0, 309, 1024, 150)},
        {"zoomed beyond the height", {500, 400}, 2, QRect(32, 0, 960, 768)},
    };
    // A picture too large for the note shrinks to fit and keeps its aspect ratio; a smaller one is
    // drawn at its natural size times ZoomFactor; the result is centred. For 2048x1700 the factor
    // is 768/1700, which gives about 925x768 at left (1024 - 925) / 2 = 49. At zoom 2, 500x400
    // would be 1000x800, so it is fitted to 960x768 at left 32.
    for (const Row& r : rows) {
        savePicture(dir.filePath("bg.bmp"), r.picture, Qt::blue);
        TDrawObj bg;
        bg.Kind = kindBackground;
        bg.FileName = "bg.bmp";
        TRenderParams params;
        params.WorkFolder = dir.path();
        params.ZoomFactor = r.zoom;
        // The canvas starts black, so the white corner checked below shows that DrawBackground
        // filled the whole bitmap, not only the picture.
        QImage img = canvas(1024, 768, Qt::black);
        QPainter g(&img);
        DrawBackground(g, img.size(), bg, params);
        g.end();
        QRect blue;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 50)
                    blue |= QRect(x, y, 1, 1);
        EXPECT_EQ(blue, r.box) << r.what;
        EXPECT_EQ(img.pixel(0, 0), r.box.contains(0, 0) ? qRgb(0, 0, 255) : qRgb(255, 255, 255))
            << r.what << ": the rest is white";
    }
}

namespace {

// A note with a background, strokes of every sort and figures, and objects that must not show.
struct TNoteFixture {
    QTemporaryDir Dir;
    TDocument Doc;
    TAppendContext Ctx;

    // A 320x240 note bitmap with a background picture of the same size in the temporary folder;
    // the background object is appended before any other object.
    TNoteFixture() {
        Ctx.BitmapWidth = 320;
        Ctx.BitmapHeight = 240;
        savePicture(Dir.filePath("bg.bmp"), {320, 240}, QColor(250, 250, 240));
        TDrawObj bg;
        bg.Kind = kindBackground;
        bg.FileName = "bg.bmp";
        Doc.AppendObject(bg, Ctx);
    }

    // The object goes to `note`, then each point is tagged with the Id the document gave the
    // stored object. Ctx keeps the last note number until the next call.
    TDrawObj& add(TDrawObj o, const std::vector<TPoints>& pts = {}, int note = 1) {
        Ctx.NoteNo = note;
        TDrawObj& added = Doc.AppendObject(std::move(o), Ctx);
        for (TPoints p : pts) {
            p.ObjIndex = added.Id;
            Doc.AppendPoint(p);
        }
        return added;
    }

    // Each call gives the same work folder; only the thread count changes between runs in the band
    // test.
    TRenderParams params(int threads) const {
        TRenderParams p;
        p.WorkFolder = Dir.path();
        p.Threads = threads;
        return p;
    }
};

} // namespace

TEST(RebuildNote, DrawsTheVisibleObjectsOfTheNoteOnly) {
    TNoteFixture f;
    QSize base(320, 240);
    f.add(figure(kindFillRectangle, {10, 10}, {60, 60}, 1, base));
    TDrawObj& erased = f.add(figure(kindFillRectangle, {100, 10}, {150, 60}, 1, base));
    f.Doc.MarkErased(erased, f.Ctx);
    f.add(figure(kindFillRectangle, {200, 10}, {250, 60}, 1, base), {}, 2);
    f.add(stroke(kindFreePen, 3, base),
          {point(phDown, {20, 200}), point(phMove, {150, 200}), point(phUp, {300, 200})});

    QImage img = canvas(320, 240, Qt::green); // leftovers of the previous note
    {
        // The canvas keeps its live pens' painter open on the note bitmap meanwhile.
        QPainter noteGraphics(&img);
        RebuildNote(img, f.Doc, 1, f.params(1));
    }
    EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 255));      // drawn
    EXPECT_EQ(img.pixel(120, 30), qRgb(250, 250, 240)); // erased: background
    EXPECT_EQ(img.pixel(220, 30), qRgb(250, 250, 240)); // another note's
    EXPECT_EQ(qRed(img.pixel(200, 200)), 255);          // the stroke
    EXPECT_EQ(qGreen(img.pixel(200, 200)), 0);
    EXPECT_EQ(img.pixel(5, 120), qRgb(250, 250, 240)); // no leftovers

    // A note without a background object is filled with the note colour first.
    TRenderParams p = f.params(1);
    p.NoteColor = 0x00000080; // dark red
    QImage other = canvas(320, 240, Qt::green);
    RebuildNote(other, f.Doc, 2, p);
    // The green leftovers are replaced by the note colour, since note 2 has no background object.
    EXPECT_EQ(other.pixel(5, 120), qRgb(0x80, 0, 0));
    // The rectangle appended to note 2 does appear when note 2 is rebuilt.
    EXPECT_EQ(other.pixel(220, 30), qRgb(0, 0, 255));
}

TEST(RebuildNote, LogoAndMissingFiles) {
    TNoteFixture f;
    QImage logo(30, 20, QImage::Format_ARGB32);
    logo.fill(QColor(0, 0, 0));
    ASSERT_TRUE(logo.save(f.Dir.filePath("logo.png")));
    TDrawObj pic = figure(kindPicture, {10, 10}, {60, 60}, 1, {320, 240});
    pic.FileName = "missing.png";
    f.add(pic);

    TRenderParams p = f.params(1);
    p.Logo = {f.Dir.filePath("logo.png"), 9, 255};
    QImage img = canvas(320, 240, Qt::green);
    RebuildNote(img, f.Doc, 1, p);
    // Bottom-right with 10 px margins: (320 - 30 - 10, 240 - 20 - 10).
    EXPECT_EQ(img.pixel(280, 210), qRgb(0, 0, 0));
    // The pixels just left of and just past the 30x20 logo area keep the background, which fixes
    // the logo's exact place.
    EXPECT_EQ(img.pixel(279, 210), qRgb(250, 250, 240));
    EXPECT_EQ(img.pixel(309, 229), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(310, 230), qRgb(250, 250, 240));
    EXPECT_EQ(img.pixel(30, 30), qRgb(250, 250, 240)); // the missing picture drew nothing

    // A missing background file leaves white; a missing logo file is skipped.
    QFile::remove(f.Dir.filePath("bg.bmp"));
    p.Logo.File = f.Dir.filePath("gone.png");
    RebuildNote(img, f.Doc, 1, p);
    // Neither the old black logo nor the background remains there: the rebuild leaves white where
    // the missing background file would have been.
    EXPECT_EQ(img.pixel(280, 210), qRgb(255, 255, 255));
}

TEST(RebuildNote, BandsOnSeveralThreadsGiveTheSameImage) {
    TNoteFixture f;
    const QSize base(320, 240);
    std::mt19937 rng(3);
    // 60 random-walk strokes from a fixed seed; brush, pressure, transparency and rotation are
    // chosen by remainders of s, so every run builds the same note.
    for (int s = 0; s < 60; ++s) {
        const uint8_t kind = s % 7 == 0 ? kindBrushPen : kindFreePen;
        TDrawObj o = stroke(kind, 1 + s % 10, base);
        o.UsedPressure = s % 14 == 0;
        o.Transparent = s % 11 == 0 && kind == kindFreePen;
        o.Angle = s % 13 == 0 ? 30.0f : 0.0f;
        o.Bounds = {0, 0, 320, 240};
        std::vector<TPoints> pts;
        int x = int(rng() % 320), y = int(rng() % 240);
        pts.push_back(point(phDown, {x, y}, 2));
        for (int i = 0; i < 30; ++i) {
            x += int(rng() % 21) - 10;
            y += int(rng() % 21) - 10;
            pts.push_back(point(phMove, {x, y}, float(1 + i % 6), 3.0 + i % 9));
        }
        pts.push_back(point(phUp, {x, y}, 3));
        f.add(o, pts);
    }
    // One figure for each kind value from kindLine to kindEArrow, so those kinds must be numbered
    // in a row; each starts 25 px further right per kind value.
    for (uint8_t kind = kindLine; kind <= kindEArrow; ++kind) {
        TDrawObj o =
            figure(kind, {int(kind) * 25, 30}, {int(kind) * 25 + 60, 200}, kind % 4 + 1, base);
        o.Transparent = kind % 2;
        o.Angle = kind * 10.0f;
        f.add(o);
    }
    QImage one = canvas(320, 240), two = canvas(320, 240), four = canvas(320, 240);
    // The same document is rendered on three fresh canvases with 1, 2 and 4 threads.
    RebuildNote(one, f.Doc, 1, f.params(1));
    RebuildNote(two, f.Doc, 1, f.params(2));
    RebuildNote(four, f.Doc, 1, f.params(4));
    // Clipping to a band may round an anti-aliased pixel differently, never more than that.
    EXPECT_LE(maxChannelDifference(one, two), 3);
    EXPECT_LE(maxChannelDifference(one, four), 3);
}

TEST(RebuildNote, DamagedObjectsDrawNothingAndDoNotStall) {
    const float nan = std::nanf("");
    TNoteFixture figures;
    // (Appending stamps the base size: it is damaged afterwards.)
    figures.add(figure(kindFillRectangle, {10, 10}, {60, 60}, 1, {320, 240})).BaseWidth = 0;
    TDrawObj nanBox = figure(kindFillEllipse, {10, 10}, {60, 60}, 1, {320, 240});
    nanBox.Bounds.Width = nan;
    figures.add(nanBox);
    TDrawObj nanAngle = figure(kindFillRectangle, {70, 10}, {90, 30}, 1, {320, 240});
    nanAngle.Angle = nan;
    figures.add(nanAngle);
    QImage img = canvas(320, 240);
    RebuildNote(img, figures.Doc, 1, figures.params(2));
    // Neither the zero-base rectangle nor the ellipse with a NaN width covers (30, 30), so it
    // keeps the background colour.
    EXPECT_EQ(img.pixel(30, 30), qRgb(250, 250, 240));
    // The rectangle with an unusable angle is drawn unturned.
    EXPECT_EQ(img.pixel(80, 20), qRgb(0, 0, 255));

    // Strokes reaching two billion pixels out, an absurd pressure width, no points, no press:
    // the rebuild finishes (a stall would time the test out) and the note stays usable.
    TNoteFixture strokes;
    TDrawObj far = stroke(kindFreePen, 5, {320, 240});
    // Coordinates near the limits of int32 are scaled to the bitmap; the rebuild must finish and
    // draw nothing at the far corner.
    strokes.add(far, {point(phDown, {-2000000000, 5}), point(phMove, {2000000000, 100}),
                      point(phMove, {5, 2000000000}), point(phUp, {7, 7})});
    TDrawObj wide = stroke(kindBrushPen, 2000000000, {320, 240});
    wide.UsedPressure = 1;
    strokes.add(wide, {point(phDown, {0, 0}), point(phMove, {300, 200}, 0, 1e300),
                       point(phMove, {0, 239}, 0, std::nan(""))});
    strokes.add(stroke(kindFreePen, 3, {320, 240}));
    // These points have no press phase.
    strokes.add(stroke(kindFreePen, 3, {320, 240}), {point(phMove, {5, 5}), point(phUp, {9, 9})});
    RebuildNote(img, strokes.Doc, 1, strokes.params(2));
    // The top-right corner still shows the background after all these strokes.
    EXPECT_EQ(img.pixel(319, 0), qRgb(250, 250, 240));
}

TEST(ScreenCopy, ZoomedAndVisibleAreas) {
    struct Row {
        QRect unzoomed;
        float zoom;
        QRect bitmap;
    } rows[] = {
        {QRect(10, 20, 30, 40), 1.0f, QRect(10, 20, 30, 40)},
        {QRect(10, 20, 30, 40), 2.0f, QRect(20, 40, 60, 80)},
        {QRect(1, 3, 4, 4), 2.5f,
         QRect(2, 8, 10, 10)}, // 2.5 -> 2, 7.5 -> 8, 12.5 -> 12, 17.5 -> 18
    };
    // The edges are scaled, not the size: right 1 + 4 = 5 times 2.5 is 12.5, which rounds to 12,
    // and 12 - 2 gives width 10.
    for (const Row& r : rows)
        EXPECT_EQ(ZoomedArea(r.unzoomed, r.zoom), r.bitmap) << r.zoom;
    EXPECT_EQ(VisibleArea({0, 0}, {1920, 1080}, 1.0f), QRect(0, 0, 1920, 1080));
    // At zoom 2 both the screen size and the offset are halved: (400, 300) becomes (200, 150), and
    // the area is 960x540.
    EXPECT_EQ(VisibleArea({400, 300}, {1920, 1080}, 2.0f), QRect(200, 150, 960, 540));

    QImage note = canvas(100, 80, Qt::red);
    QImage screen = canvas(100, 80, Qt::white);
    QPainter g(&screen);
    // Only the part of the area inside the 100x80 bitmap, (90, 70) to (99, 79), is copied; pixels
    // left of it stay white.
    BlitArea(g, note, QRect(90, 70, 50, 50)); // clipped to the bitmap
    g.end();
    EXPECT_EQ(screen.pixel(95, 75), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(85, 75), qRgb(255, 255, 255));
}
