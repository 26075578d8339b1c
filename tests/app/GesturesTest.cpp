// Drawing with the pointer on the real canvas: pens, figures, rubber bands, pictures, the pop-up
// menu and what a recorded lecture logs.
#include "CanvasDriver.h"
#include "uCanvas.h"
#include "uGestures.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Every test starts on note 1 with a red pen three wide, so the expected objects have known
// settings; SettingsPath puts the settings file in the temporary folder.
struct GesturesTest : ::testing::Test {
    // Before the canvas: the canvas writes its settings into it as it is destroyed.
    QTemporaryDir settingsDir;
    TfrmCanvas canvas;
    void SetUp() override {
        canvas.SettingsPath = settingsDir.filePath("Config.ini");
        canvas.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(StateOf(canvas).CurrentNote, 1);
        StateOf(canvas).PenColor = 0x0000FF; // red as 0x00BBGGRR
        StateOf(canvas).PenColorIndex = 9;
        StateOf(canvas).PenWidth = 3;
    }
    void TearDown() override { takeErrors(); }

    TDocument& doc() { return canvas.Document(); }
    const TDrawObj& last() { return doc().ObjectList.back(); }
    // Copies the point records the document lists for one object, in the order PointsOf gives
    // them; an object without points gives an empty vector.
    std::vector<TPoints> pointsOf(int32_t id) {
        std::vector<TPoints> out;
        for (uint32_t i : doc().PointsOf(id))
            out.push_back(doc().PointList[i]);
        return out;
    }
    // Sets the tool straight in the state, without going through the toolbar.
    void useTool(TTool tool) { StateOf(canvas).CurrentTool = tool; }
};

} // namespace

// A line or arrow is kept only when the drag exceeds 10 px along either axis: (10, 10) makes
// nothing, while (11, 0), (0, 11) and (-11, 3) each make one. With or without an object, the
// drawing flag and the rubber band are cleared after the release.
TEST_F(GesturesTest, LinesAndArrowsCountOnlyBeyondTenPixels) {
    struct Row {
        const char* what;
        TTool tool;
        QPoint delta;
        bool made;
    } rows[] = {
        {"line 10 right and 10 down: nothing", TTool::Line, {10, 10}, false},
        {"line 11 right", TTool::Line, {11, 0}, true},
        {"line 11 down", TTool::Line, {0, 11}, true},
        {"line 11 left", TTool::Line, {-11, 3}, true},
        {"both-ends arrow 10 left: nothing", TTool::BArrow, {-10, 0}, false},
        {"end arrow 11 up", TTool::EArrow, {0, -11}, true},
    };
    const QPoint from(300, 300);
    for (const Row& r : rows) {
        useTool(r.tool);
        const size_t before = doc().ObjectList.size();
        drag(canvas, from, from + r.delta, 3);
        ASSERT_EQ(doc().ObjectList.size(), before + (r.made ? 1 : 0)) << r.what;
        EXPECT_FALSE(StateOf(canvas).Drawing) << r.what;
        EXPECT_EQ(canvas.Gestures().Band(), TBandShape::None) << r.what;
        if (!r.made) continue;
        const TDrawObj& o = last();
        const QPoint to = from + r.delta;
        // Kind takes the tool's numeric value, so for these figures the tool and object kind
        // numbers line up.
        EXPECT_EQ(o.Kind, int(r.tool)) << r.what;
        EXPECT_EQ(o.DrawClass, dcFigure);
        // StartPt and CurEnd keep the press and release points as dragged, while Bounds is the
        // normalised box. For (-11, 3) from (300, 300) that is (289, 300, 11, 3), and Corners[2],
        // the lower right, is (300, 303).
        EXPECT_EQ(o.StartPt, (TIntPoint{from.x(), from.y()}));
        EXPECT_EQ(o.CurEnd, (TIntPoint{to.x(), to.y()}));
        EXPECT_EQ(o.LineStart, o.StartPt) << r.what;
        EXPECT_EQ(o.LineEnd, o.EndPt) << r.what;
        const float l = std::min(from.x(), to.x()), t = std::min(from.y(), to.y());
        EXPECT_EQ(o.Bounds,
                  (TFloatRect{l, t, float(std::abs(r.delta.x())), float(std::abs(r.delta.y()))}))
            << r.what;
        EXPECT_EQ(o.Corners[2],
                  (TFloatPoint{l + std::abs(r.delta.x()), t + std::abs(r.delta.y())}));
        EXPECT_EQ(o.Color, 0x0000FFu);
        EXPECT_EQ(o.LineWidth, 3);
    }
}

// Unlike lines, these figures come from any drag, even a plain click. The transparent pen widens
// the line by 5 px (3 becomes 8) only with the docked toolbar of row three; with the floating
// palette of row four it stays 3.
TEST_F(GesturesTest, RectanglesAndEllipsesHaveNoThresholdAndTakeThePenSettings) {
    struct Row {
        const char* what;
        TTool tool;
        QPoint delta;
        bool transparent;
        int toolbar;
        int width; // LineWidth expected with PenWidth 3
    } rows[] = {
        {"a click makes a zero-size rectangle", TTool::Rectangle, {0, 0}, false, 1, 3},
        {"filled rectangle dragged up-left", TTool::FillRectangle, {-40, -25}, false, 1, 3},
        {"ellipse with the transparent pen, docked: 5 px wider",
         TTool::Ellipse,
         {5, 3},
         true,
         1,
         8},
        {"filled ellipse, transparent, floating palette: plain width",
         TTool::FillEllipse,
         {30, 30},
         true,
         5,
         3},
    };
    const QPoint from(200, 200);
    for (const Row& r : rows) {
        canvas.Tools().SetToolbarPosition(
            TToolbarPosition(r.toolbar)); // reselects the figure: the tool next
        useTool(r.tool);
        StateOf(canvas).TransparentPen = r.transparent;
        const size_t before = doc().ObjectList.size();
        drag(canvas, from, from + r.delta, 2);
        ASSERT_EQ(doc().ObjectList.size(), before + 1) << r.what;
        const TDrawObj& o = last();
        const QPoint to = from + r.delta;
        EXPECT_EQ(o.Kind, int(r.tool)) << r.what;
        EXPECT_EQ(o.Bounds,
                  (TFloatRect{float(std::min(from.x(), to.x())), float(std::min(from.y(), to.y())),
                              float(std::abs(r.delta.x())), float(std::abs(r.delta.y()))}))
            << r.what;
        EXPECT_EQ(o.LineWidth, r.width) << r.what;
        EXPECT_EQ(o.Transparent, r.transparent ? 1 : 0) << r.what;
        EXPECT_EQ(o.LineStart, (TIntPoint{})) << "only lines and arrows keep a line copy";
    }
    // The filled rectangle is on the note.
    EXPECT_EQ(canvas.NoteBitmap().pixel(180, 190), qRgb(255, 0, 0));
}

// While the button is held the band appears on the screen only, and the note copy stays unchanged.
// More than 30 of the 101 pixels on the band's current lower edge (y = 150) are dark. Nothing
// remains on y = 160, where the previous band's edge was, so each move removes the old band before
// drawing the new one.
TEST_F(GesturesTest, RubberBandIsShownOnTheScreenButNeverDrawnIntoTheNote) {
    useTool(TTool::Rectangle);
    const QImage before = noteCopy(canvas);
    press(canvas, {100, 100});
    move(canvas, {180, 160});
    move(canvas, {200, 150});
    EXPECT_EQ(noteCopy(canvas), before);
    const QImage shown = screenOf(canvas, QRect(0, 0, 400, 300));
    int inverted = 0, stale = 0;
    for (int x = 100; x <= 200; ++x)
        inverted += !isWhite(shown.pixel(x, 150)); // the band's lower edge, dotted
    for (int x = 100; x <= 180; ++x)
        stale += !isWhite(shown.pixel(x, 160)); // where the previous band was
    EXPECT_GT(inverted, 30);
    EXPECT_EQ(stale, 0);
    // After the release the band's inside is white again on the screen, and the red outline lies
    // in the note on its lower edge at (150, 150).
    release(canvas, {200, 150});
    // The band is gone from the screen; the rectangle is in the note.
    const QImage after = screenOf(canvas, QRect(0, 0, 400, 300));
    EXPECT_EQ(after.pixel(150, 125), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(canvas.NoteBitmap().pixel(150, 150)), 255);
    EXPECT_LT(qGreen(canvas.NoteBitmap().pixel(150, 150)), 60);
}

// The stroke is one kindFreePen object. Press, the three moves and the release each add a point:
// five points with phases down, move, move, move, up. Bounds come from the extreme coordinates: x
// 100..260 and y 190..240 give (100, 190, 160, 50), with Corners[1] the upper right (260, 190).
TEST_F(GesturesTest, FreePenStrokeIsOneObjectWithItsPoints) {
    bool saveEnabled = false;
    QObject::connect(&canvas, &TfrmCanvas::saveEnabledChanged, [&](bool on) { saveEnabled = on; });
    StateOf(canvas).ModifiedFlag = false;
    useTool(TTool::FreePen);
    const std::vector<QPoint> path = {{100, 200}, {130, 210}, {160, 190}, {220, 230}, {260, 240}};
    press(canvas, path[0]);
    EXPECT_TRUE(StateOf(canvas).Drawing);
    for (size_t i = 1; i + 1 < path.size(); ++i)
        move(canvas, path[i]);
    release(canvas, path.back());

    const TDrawObj& o = last();
    EXPECT_EQ(o.Kind, kindFreePen);
    EXPECT_EQ(o.DrawClass, dcStroke);
    EXPECT_EQ(o.NoteNo, 1);
    EXPECT_EQ(o.StartPt, (TIntPoint{100, 200}));
    EXPECT_EQ(o.CurEnd, (TIntPoint{260, 240}));
    EXPECT_EQ(o.Bounds, (TFloatRect{100, 190, 160, 50}));
    EXPECT_EQ(o.Corners[1], (TFloatPoint{260, 190}));
    EXPECT_EQ(o.Color, 0x0000FFu);
    EXPECT_EQ(o.LineWidth, 3);
    const std::vector<TPoints> pts = pointsOf(o.Id);
    ASSERT_EQ(pts.size(), path.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].Phase, i == 0 ? phDown : i + 1 == pts.size() ? phUp : phMove);
        EXPECT_EQ(pts[i].OrgPt, (TIntPoint{path[i].x(), path[i].y()}));
        EXPECT_EQ(pts[i].CurPt2, pts[i].OrgPt);
    }
    // The ink went straight into the note, near the middle of the path.
    int inked = 0;
    // Column x = 180 lies between the path points (160, 190) and (220, 230); at least two pixels
    // there must have lost most of their green, that is, carry the red ink.
    for (int y = 180; y < 250; ++y)
        inked += qGreen(canvas.NoteBitmap().pixel(180, y)) < 100;
    EXPECT_GE(inked, 2);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_TRUE(saveEnabled);
}

// A press and release on one spot still makes an object with two points and StartPt equal to
// EndPt. The dot across its middle row is about the pen width, for example 2 to 5 inked pixels at
// width 3. Each dot is 50 px right of the last, so the counts never overlap.
TEST_F(GesturesTest, ClickWithThePenLeavesARoundDotOfThePenWidth) {
    useTool(TTool::FreePen);
    struct Row {
        int width;
        int minAcross, maxAcross; // inked pixels across the dot's middle row
    } rows[] = {{1, 1, 3}, {3, 2, 5}, {7, 6, 9}};
    int x = 100;
    for (const Row& r : rows) {
        StateOf(canvas).PenWidth = r.width;
        press(canvas, {x, 100});
        release(canvas, {x, 100});
        const TDrawObj& o = last();
        EXPECT_EQ(o.StartPt, o.EndPt);
        EXPECT_EQ(pointsOf(o.Id).size(), 2u);
        int across = 0;
        for (int dx = -10; dx <= 10; ++dx)
            across += qGreen(canvas.NoteBitmap().pixel(x + dx, 100)) < 200;
        EXPECT_GE(across, r.minAcross) << "width " << r.width;
        EXPECT_LE(across, r.maxAcross) << "width " << r.width;
        x += 50;
    }
}

TEST_F(GesturesTest, BrushWidthFollowsTheSpeedWithinItsLimits) {
    useTool(TTool::BrushPen);
    struct Row {
        const char* what;
        int penWidth;
        int step; // pixels per move to the right
        int moves;
        std::vector<float> widths; // SpeedWidth stored with the moves, from the first
    } rows[] = {
        {"grows 10 % for six segments, then 0.7 while slow, up to PenWidth + 2",
         10,
         2,
         12,
         {3.3f, 3.63f, 3.993f, 4.3923f, 4.83153f, 5.314683f, 6.014683f, 6.714683f, 7.414683f,
          8.114683f, 8.814683f, 9.514683f}},
        {"never below 1", 1, 2, 8, {1.0f, 1.1f, 1.21f, 1.331f, 1.4641f, 1.61051f, 2.31051f, 3.0f}},
    };
    for (const Row& r : rows) {
        StateOf(canvas).PenWidth = r.penWidth;
        const QPoint from(100, 100 + 50 * r.penWidth);
        press(canvas, from);
        for (int i = 1; i <= r.moves; ++i)
            move(canvas, from + QPoint(r.step * i, 0));
        release(canvas, from + QPoint(r.step * r.moves, 0));
        const TDrawObj& o = last();
        EXPECT_EQ(o.Kind, kindBrushPen);
        EXPECT_EQ(o.UsedPressure, 0) << "no tablet: a mouse stroke";
        const std::vector<TPoints> pts = pointsOf(o.Id);
        ASSERT_EQ(pts.size(), size_t(r.moves) + 2) << r.what;
        // The press point's width is 0.09 times PenWidth, 0.9 for width 10.
        EXPECT_NEAR(pts[0].SpeedWidth, 0.09 * r.penWidth, 1e-5) << "the first segment's width";
        for (size_t i = 0; i < r.widths.size(); ++i)
            EXPECT_NEAR(pts[i + 1].SpeedWidth, r.widths[i], 1e-4) << r.what << ", move " << i + 1;
    }

    // Fast segments (10 px and more, measured between smoothed points) thin the brush by 0.3.
    StateOf(canvas).PenWidth = 10;
    // Thirty slow moves bring the width to its cap, PenWidth + 2 = 12. Moves of 40 px then count
    // as fast, each thinning it by 0.3, so the last width is below 11.
    press(canvas, {50, 500});
    for (int i = 1; i <= 30; ++i)
        move(canvas, {50 + 3 * i, 500});
    EXPECT_FLOAT_EQ(canvas.Gestures().SpeedWidth(), 12.0f);
    std::vector<float> fast;
    for (int i = 1; i <= 8; ++i) {
        move(canvas, {140 + 40 * i, 500});
        fast.push_back(canvas.Gestures().SpeedWidth());
    }
    release(canvas, {460, 500});
    EXPECT_NEAR(fast.back(), fast[fast.size() - 2] - 0.3f, 1e-4);
    EXPECT_LT(fast.back(), 11.0f);
}

// PenWidth 5 is drawn 10 px wide with the transparent pen. While drawing, the stroke exists only
// on the screen layer, so the note stays white. Black at half alpha over white reads as red near
// 128. The live stroke has a flat start, so x = 96, four pixels before the press, stays white.
TEST_F(GesturesTest, TransparentStrokeShowsAtHalfAlphaAndLandsOnTheNoteAsOnePath) {
    useTool(TTool::FreePen);
    StateOf(canvas).TransparentPen = true;
    StateOf(canvas).PenWidth = 5; // drawn 10 wide
    StateOf(canvas).PenColor = 0x000000;
    const QRect area(0, 0, 500, 400);
    press(canvas, {100, 300});
    for (int x = 120; x <= 300; x += 20)
        move(canvas, {x, 300});

    // While drawing: on the screen only, half alpha, 10 px wide, flat at the start.
    EXPECT_EQ(canvas.NoteBitmap().pixel(200, 300), qRgb(255, 255, 255));
    const QImage live = screenOf(canvas, area);
    EXPECT_NEAR(qRed(live.pixel(200, 300)), 128, 2);
    int across = 0;
    for (int y = 280; y <= 320; ++y)
        across += !isWhite(live.pixel(200, y));
    EXPECT_GE(across, 10);
    EXPECT_LE(across, 12);
    EXPECT_TRUE(isWhite(live.pixel(96, 300))) << "flat start";

    // At the release the stroke is painted into the note with the same half-alpha value and round
    // ends that reach x = 97. The overlay is dropped, so the screen matches the note; LineWidth is
    // stored as the drawn 10.
    release(canvas, {300, 300});
    const TDrawObj& o = last();
    EXPECT_EQ(o.Transparent, 1);
    EXPECT_EQ(o.LineWidth, 10);
    // On the note now, with round ends; the screen shows the note without the live layer.
    EXPECT_NEAR(qRed(canvas.NoteBitmap().pixel(200, 300)), 128, 2);
    EXPECT_FALSE(isWhite(canvas.NoteBitmap().pixel(97, 300))) << "round end";
    EXPECT_FALSE(canvas.Gestures().HasOverlay());
    EXPECT_EQ(screenOf(canvas, area).pixel(200, 300), canvas.NoteBitmap().pixel(200, 300));
}

// Recording with the clock set by hand between events. A pen stroke adds one header at the press
// time, 2.5, and one detail at the release time, 2.7, with the final geometry. It adds one record
// point per event, phases 1 to 3 with those times, all tied to detail 0.
TEST_F(GesturesTest, RecordingLogsHeadersDetailsAndPoints) {
    StateOf(canvas).RecordState = TRecordState::Recording;
    StateOf(canvas).LectureClock = 2.5;
    StateOf(canvas).ModifiedFlag = false;
    TDocument& d = doc();
    ASSERT_TRUE(d.RecHeaderList.empty());

    // One stroke of three points.
    useTool(TTool::FreePen);
    press(canvas, {100, 100});
    StateOf(canvas).LectureClock = 2.6;
    move(canvas, {150, 120});
    StateOf(canvas).LectureClock = 2.7;
    release(canvas, {200, 110});
    const TDrawObj stroke = last();
    ASSERT_EQ(d.RecHeaderList.size(), 1u);
    EXPECT_EQ(d.RecHeaderList[0].HeaderIndex, 0);
    EXPECT_EQ(d.RecHeaderList[0].ObjId, stroke.Id);
    EXPECT_EQ(d.RecHeaderList[0].Time, 2.5);
    ASSERT_EQ(d.RecDetailList.size(), 1u);
    const TRecDetailObj& detail = d.RecDetailList[0];
    EXPECT_EQ(detail.DetailIndex, 0);
    EXPECT_EQ(detail.Action, actDrawn);
    EXPECT_EQ(detail.Id, stroke.Id);
    EXPECT_EQ(detail.Time, 2.7);
    EXPECT_EQ(detail.Bounds, stroke.Bounds) << "the final geometry";
    EXPECT_EQ(detail.EndPt, (TIntPoint{200, 110}));
    ASSERT_EQ(d.RecPointList.size(), 3u);
    const double times[] = {2.5, 2.6, 2.7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.RecPointList[i].DetailIndex, 0);
        EXPECT_EQ(d.RecPointList[i].Phase, i + 1);
        EXPECT_EQ(d.RecPointList[i].ObjIndex, stroke.Id);
        EXPECT_EQ(d.RecPointList[i].Time, times[i]);
    }
    EXPECT_EQ(stroke.Time, 2.5);

    // A figure: its header and snapshot at the release, no points.
    useTool(TTool::Rectangle);
    // A rectangle adds a second header and a detail with index 1 but no record points, so the
    // point list stays at 3.
    drag(canvas, {300, 300}, {340, 330}, 2);
    EXPECT_EQ(d.RecHeaderList.size(), 2u);
    ASSERT_EQ(d.RecDetailList.size(), 2u);
    EXPECT_EQ(d.RecDetailList[1].Kind, kindRectangle);
    EXPECT_EQ(d.RecDetailList[1].DetailIndex, 1);
    EXPECT_EQ(d.RecPointList.size(), 3u);

    // A brush stroke: the log keeps the pointer's positions, the stroke its smoothed ones.
    useTool(TTool::BrushPen);
    // The brush adds record points 3 to 5. Index 4 is the move at (140, 400) exactly as the
    // pointer gave it, under detail index 2. The stroke's own point 1 holds a smoothed position
    // that differs from it.
    press(canvas, {100, 400});
    move(canvas, {140, 400});
    release(canvas, {180, 400});
    ASSERT_EQ(d.RecPointList.size(), 6u);
    EXPECT_EQ(d.RecPointList[4].CurPt, (TIntPoint{140, 400}));
    EXPECT_EQ(d.RecPointList[4].DetailIndex, 2);
    EXPECT_NE(pointsOf(last().Id)[1].CurPt, (TIntPoint{140, 400}));

    EXPECT_FALSE(StateOf(canvas).ModifiedFlag) << "recording does not mark the document";
}

TEST_F(GesturesTest, RightButtonOpensThePopupAndFinishesARunningStroke) {
    useTool(TTool::FreePen);
    const size_t before = doc().ObjectList.size();
    // Right-button press, move and release draw nothing and leave the pop-up menu open.
    canvas.pbMouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, 300, 300);
    canvas.pbMouseMove(Qt::RightButton, Qt::NoModifier, 350, 320);
    canvas.pbMouseUp(Qt::RightButton, 350, 320);
    EXPECT_EQ(doc().ObjectList.size(), before) << "the right button draws nothing";
    EXPECT_TRUE(canvas.PopupMenu()->isVisible());
    EXPECT_EQ(canvas.PopupMenu()->objectName(), "mnuPopup");
    canvas.PopupMenu()->close();

    // A right press in the middle of a stroke ends the stroke where it got to.
    press(canvas, {100, 100});
    move(canvas, {140, 120});
    // With the left button still down, the right press ends the free-pen stroke at its last moved
    // point (140, 120), not at the right press position. It writes a final up point and opens the
    // menu; the left release that follows adds nothing.
    canvas.pbMouseDown(Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier, 150, 130);
    EXPECT_FALSE(StateOf(canvas).Drawing);
    const TDrawObj& o = last();
    EXPECT_EQ(o.Kind, kindFreePen);
    EXPECT_EQ(o.CurEnd, (TIntPoint{140, 120}));
    EXPECT_EQ(o.LineWidth, 3);
    EXPECT_EQ(pointsOf(o.Id).back().Phase, phUp);
    release(canvas, {150, 130}); // the release that follows is ignored
    EXPECT_EQ(doc().ObjectList.size(), before + 1);
    canvas.PopupMenu()->close();
}

TEST_F(GesturesTest, MovesWithAModifierOrASecondButtonDrawNothing) {
    useTool(TTool::FreePen);
    // After the press the stroke has one point. A move with Shift and a move with the middle
    // button also held are both dropped, so one plain move and the release bring it to three.
    press(canvas, {100, 100});
    const int32_t id = last().Id;
    move(canvas, {110, 100}, Qt::ShiftModifier);
    canvas.pbMouseMove(Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier, 120, 100);
    EXPECT_EQ(pointsOf(id).size(), 1u);
    move(canvas, {130, 100});
    release(canvas, {140, 100});
    EXPECT_EQ(pointsOf(id).size(), 3u);
    // A release without a press is ignored.
    const size_t count = doc().ObjectList.size();
    // No press is pending, so the release adds no object.
    release(canvas, {10, 10});
    EXPECT_EQ(doc().ObjectList.size(), count);
}

// FitPictureSize scales down into 800 by 600, never up, keeping the proportions. For 1600 by 1800
// the width fit halves it to 800 by 900, still too high. The height fit then gives 600 high and
// 1600 × 600 / 1800 = 533.3 wide, stored as 533.
TEST(PictureFit, ShrinksToTheWindowKeepingProportions) {
    struct Row {
        QSize picture, expected;
    } rows[] = {
        {{400, 300}, {400, 300}},   // fits
        {{800, 600}, {800, 600}},   // exactly the window
        {{1600, 600}, {800, 300}},  // only too wide
        {{800, 1200}, {400, 600}},  // only too high
        {{1600, 1001}, {800, 500}}, // both; 500.5 rounds to the even 500
        {{1600, 1800}, {533, 600}}, // both; the width-fitted height 900 is still too high
    };
    for (const Row& r : rows)
        EXPECT_EQ(FitPictureSize(r.picture, {800, 600}), r.expected)
            << r.picture.width() << "x" << r.picture.height();
}

TEST_F(GesturesTest, PlacedPicturesAreFittedCentredAndKeptApartByName) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("a");
    QDir(dir.path()).mkdir("b");
    const QString first = dir.filePath("a/pic.png"), second = dir.filePath("b/pic.png");
    savePicture(first, {1000, 1000}, Qt::blue);
    savePicture(second, {100, 50}, Qt::green);
    const QSize client = canvas.size();

    // Placed at (-1, -1), the 1000 by 1000 picture is fitted to the window and centred, its side
    // being the window's shorter side. Each picture is copied into the notes' work folder under
    // its file name. A file of the same name from another folder gets pic_2.png, placing the first
    // file again reuses pic.png, and ImageFiles lists each copy once.
    ASSERT_TRUE(canvas.PlacePicture(first, -1, -1));
    const TDrawObj pic = last();
    const int side = std::min(client.width(), client.height());
    EXPECT_EQ(pic.Kind, kindPicture);
    EXPECT_EQ(pic.Bounds,
              (TFloatRect{float((client.width() - side) / 2), float((client.height() - side) / 2),
                          float(side), float(side)}));
    EXPECT_EQ(pic.FileName, "pic.png");
    EXPECT_EQ(canvas.NoteBitmap().pixel(client.width() / 2, client.height() / 2), qRgb(0, 0, 255));
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_FALSE(StateOf(canvas).Drawing);

    // The image tool places at the press; another picture of the same name gets its own copy.
    canvas.Gestures().PendingImagePath = second;
    useTool(TTool::Image);
    press(canvas, {10, 20});
    release(canvas, {10, 20});
    const TDrawObj other = last();
    // The image tool places the picture unscaled, with its top left at the press point (10, 20).
    EXPECT_EQ(other.Bounds, (TFloatRect{10, 20, 100, 50}));
    EXPECT_EQ(other.FileName, "pic_2.png");
    const QDir work(canvas.Notes().WorkFolder());
    EXPECT_EQ(QImage(work.filePath("pic.png")).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(QImage(work.filePath("pic_2.png")).pixel(0, 0), qRgb(0, 255, 0));
    // The same picture again shares its copy.
    ASSERT_TRUE(canvas.PlacePicture(first, 0, 0));
    EXPECT_EQ(last().FileName, "pic.png");
    EXPECT_EQ(canvas.Document().ImageFiles, QStringList({"pic.png", "pic_2.png"}));

    // What cannot be read leaves no object and says so.
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // A file that is not an image leaves the object count unchanged and reports one error naming
    // the file.
    const size_t count = doc().ObjectList.size();
    EXPECT_FALSE(canvas.PlacePicture(junk.fileName(), 0, 0));
    EXPECT_EQ(doc().ObjectList.size(), count);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("junk.png"));
}

TEST_F(GesturesTest, DropFromTheGalleryListPlacesThePictureAndSelectsIt) {
    QTemporaryDir dir;
    savePicture(dir.filePath("star.png"), {60, 40}, Qt::darkGreen);
    QListWidget list;
    // The gallery list names its folder through kGalleryFolderProperty; only a list widget is
    // accepted as a drag source, not another widget or null.
    list.setProperty(TfrmCanvas::kGalleryFolderProperty, dir.path());
    list.addItem("star.png");
    list.setCurrentRow(0);
    QWidget notAList;
    EXPECT_TRUE(canvas.pbDragOver(&list));
    EXPECT_FALSE(canvas.pbDragOver(&notAList));
    EXPECT_FALSE(canvas.pbDragOver(nullptr));

    // The drop places the 60 by 40 picture at (30, 40), switches to the select tool and makes the
    // picture the only selection.
    canvas.pbDragDrop(&list, 30, 40);
    const TDrawObj& pic = last();
    EXPECT_EQ(pic.Kind, kindPicture);
    EXPECT_EQ(pic.Bounds, (TFloatRect{30, 40, 60, 40}));
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::Select);
    // The select tool's buttons show it, and the picture is the selection.
    EXPECT_EQ(canvas.Tools().Button("btnSelect").Images.Shown, "Select_Select");
    ASSERT_EQ(canvas.Selection().Count(), 1);
    EXPECT_TRUE(canvas.Selection().IsSelected(pic));

    // A caption that is not a bare file name never reaches outside the gallery's folder.
    list.item(0)->setText("../star.png");
    const size_t count = doc().ObjectList.size();
    // The caption with a path part is refused: no object is added and one error is reported.
    canvas.pbDragDrop(&list, 0, 0);
    EXPECT_EQ(doc().ObjectList.size(), count);
    EXPECT_EQ(takeErrors().size(), 1);
}

// ResolveAutoColor samples the screen through the given function and returns a 0x00BBGGRR colour
// that contrasts with the commonest tint. A white screen gives black, reddish gives blue
// (0xFF0000), bluish gives red, and greenish and black give white. Plain grey, where no channel
// leads, and samples off the screen count for nothing, so the result falls back to black.
TEST(AutoColor, StandsOutAgainstTheCommonestColourOfTheScreen) {
    struct Row {
        const char* what;
        QRgb fill;
        QRgb patch; // the upper-left area, a third of the samples
        uint32_t expected;
    } rows[] = {
        {"white screen: black", 0xFFFFFF, 0xFFFFFF, 0x000000},
        {"reddish: blue", 0xC02020, 0xFFFFFF, 0xFF0000},
        {"bluish: red", 0x2020C0, 0x2020C0, 0x0000FF},
        {"greenish: white", 0x20C020, 0x000000, 0xFFFFFF},
        {"black: white", 0x000000, 0x000000, 0xFFFFFF},
        {"grey only (ties count nowhere): black", 0x808080, 0x808080, 0x000000},
    };
    for (const Row& r : rows) {
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(r.fill);
        QPainter(&screen).fillRect(0, 0, 600, 420, QColor::fromRgb(r.patch));
        // Drops the alpha byte so the sampler hands back plain RGB; coordinates outside the image
        // give no sample.
        const TScreenSampler sampler = [&](int x, int y) -> std::optional<QRgb> {
            if (!screen.valid(x, y)) return std::nullopt;
            return screen.pixel(x, y) & 0xFFFFFF;
        };
        EXPECT_EQ(ResolveAutoColor(sampler), r.expected) << r.what;
    }
    // Samples off the screen count nowhere.
    EXPECT_EQ(ResolveAutoColor([](int, int) { return std::nullopt; }), 0x000000u);
}

TEST_F(GesturesTest, AutomaticColourIsResolvedAtThePress) {
    // The stored PenColor 0x111111 is not what lands: with this colour index the colour is
    // resolved at the press against the white note, giving black.
    StateOf(canvas).PenColorIndex = 16;
    StateOf(canvas).PenColor = 0x111111;
    useTool(TTool::FreePen);
    drag(canvas, {100, 100}, {200, 100}, 3);
    EXPECT_EQ(last().Color, 0x000000u) << "black on the white note";
}

namespace {
// A tablet whose queue the test fills.
struct TFakeTablet : TPacketSource {
    // Packets the next GetPackets call hands out, oldest first.
    std::vector<uint32_t> Queue;
    // Moves up to max packets from the front of Queue to the end of out and returns how many; an
    // empty queue returns 0.
    int GetPackets(std::vector<uint32_t>& out, int max) override {
        const int n = std::min<int>(max, int(Queue.size()));
        out.insert(out.end(), Queue.begin(), Queue.begin() + n);
        Queue.erase(Queue.begin(), Queue.begin() + n);
        return n;
    }
};
} // namespace

// With no packets queued at the press, the brush stroke is a mouse stroke. A packet queued at the
// press makes it a stylus stroke and is consumed. Width follows pressure in proportion: 512 gives
// 4.2 and 2048 gives four times that, 16.8. A zero pressure adds a point keeping 4.2, so the
// stroke has five points: down, three pressure points, up.
TEST_F(GesturesTest, StylusBrushStrokesFollowThePressure) {
    TFakeTablet tablet;
    canvas.Gestures().Tablet = &tablet;
    useTool(TTool::BrushPen);
    StateOf(canvas).PenWidth = 4;

    // Without packets at the press the stroke is a mouse stroke.
    drag(canvas, {100, 100}, {200, 100}, 2);
    EXPECT_EQ(last().UsedPressure, 0);

    tablet.Queue = {300};
    press(canvas, {100, 200});
    EXPECT_TRUE(canvas.Gestures().StylusDown());
    EXPECT_TRUE(tablet.Queue.empty()) << "the press takes the queued packets";
    tablet.Queue = {512};
    move(canvas, {120, 200});
    tablet.Queue = {0, 2048}; // a zero pressure keeps the last one
    move(canvas, {140, 200});
    release(canvas, {160, 200});
    const TDrawObj& o = last();
    EXPECT_EQ(o.UsedPressure, 1);
    EXPECT_FALSE(canvas.Gestures().StylusDown());
    const std::vector<TPoints> pts = pointsOf(o.Id);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts[1].PressureWidth, 4.2, 1e-9);
    EXPECT_NEAR(pts[2].PressureWidth, 4.2, 1e-9);
    EXPECT_NEAR(pts[3].PressureWidth, 16.8, 1e-9) << "stored as given; drawn capped at 8.4";
    EXPECT_EQ(pts[4].Phase, phUp);
    EXPECT_FALSE(isWhite(canvas.NoteBitmap().pixel(125, 201)));
    // The tablet is unhooked before the local fake goes out of scope, since the canvas belongs to
    // the fixture.
    canvas.Gestures().Tablet = nullptr;
}
