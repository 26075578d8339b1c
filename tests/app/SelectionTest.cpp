/*
 * Checks hit testing and the selection tool on small documents built with the fixture helpers.
 * Each test makes its own TDocument with a TSelection over it. It drives gestures through
 * SelectPress, SelectMove and SelectRelease, or through AreaSelect, MoveAll*, Copy, Paste, Cut and
 * Delete, with an append context. It then checks object fields, the point and recording lists and
 * the TCanvasUpdate returned. The helpers in the anonymous namespace turn an object, place a point
 * at a compass angle, and play click and drag sequences.
 */
#include "SelectFixture.h"
#include "uSelection.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Turns an object's Corners by `angle` about the centre of its Bounds, as a rotate gesture
// leaves them.
void turn(TDrawObj& o, float angle) {
    // Bounds is left alone. Only Angle and Corners change, with Corners taken from the unturned
    // box and turned about its centre. With angle 90, corner (100, 100) of a box centred on (200,
    // 150) goes to (250, 50), a clockwise turn on screen.
    o.Angle = angle;
    const QPointF c(o.Bounds.Left + o.Bounds.Width / 2, o.Bounds.Top + o.Bounds.Height / 2);
    const TCorners plain = cornersOf(o.Bounds);
    for (size_t k = 0; k < 4; ++k) {
        const QPointF t = TurnPointF(QPointF(plain[k].X, plain[k].Y), c, angle);
        o.Corners[k] = {float(t.x()), float(t.y())};
    }
}

// Degrees are counted clockwise from straight up, and screen y grows downward, hence the minus on
// the cosine. For example 90 degrees at radius 150 from (500, 350) gives (650, 350). toPoint
// rounds to whole pixels.
QPoint pointAt(QPointF centre, double degreesFromUp, double radius) {
    const double a = degreesFromUp * std::numbers::pi / 180;
    return QPointF(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)).toPoint();
}

// A click on an object with the select tool: press and release in place.
void clickSelect(TSelection& sel, const TAppendContext& ctx, int x, int y, bool shift = false) {
    // With no move between press and release, no drag threshold is crossed, so this only selects.
    sel.SelectPress(ctx, x, y, shift);
    sel.SelectRelease(ctx, x, y);
}

// One move to the integer midpoint, then one to the target. The update returned is the release's,
// which carries Rebuild when the gesture commits.
TCanvasUpdate drag(TSelection& sel, const TAppendContext& ctx, QPoint from, QPoint to) {
    sel.SelectPress(ctx, from.x(), from.y(), false);
    sel.SelectMove(ctx, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    sel.SelectMove(ctx, to.x(), to.y());
    return sel.SelectRelease(ctx, to.x(), to.y());
}

} // namespace

// The rows show a 10 px reach: 9 px hits and 11 px misses, including past a stroke's end. On a
// bitmap twice as large the stroke at y 100 sits at y 200, and the same 9 and 11 px apply there.
TEST(HitTest, PenRuleTurnedObjectsAndZoom) {
    TDocument doc;
    const auto ctx = context();
    TDrawObj& stroke = addHorizontalStroke(doc, ctx, 100, 300, 100);
    TDrawObj& line = addFigure(doc, ctx, kindLine, 100, 200, 300, 200);
    TDrawObj& arrow = addFigure(doc, ctx, kindEArrow, 100, 300, 300, 300);
    // Only Angle is set and Corners stay as drawn. The miss row at (130, 300) shows that the line
    // test follows the angle.
    arrow.Angle = 90; // turned about (200, 300): from (200, 200) down to (200, 400)
    TDrawObj& box = addFigure(doc, ctx, kindFillRectangle, 500, 100, 700, 200);
    turn(box, 90); // 550..650 x 50..250
    // Two equal points give a zero-size Bounds.
    TDrawObj& click = addStroke(doc, ctx, {{800, 600}, {800, 600}});

    struct Row {
        const char* what;
        QSize bitmap;
        QPoint at;
        const TDrawObj* expected;
    } rows[] = {
        {"9 px beside a stroke", {kW, kH}, {200, 109}, &stroke},
        {"11 px beside a stroke", {kW, kH}, {200, 111}, nullptr},
        {"9 px beyond a stroke's end (round end)", {kW, kH}, {309, 100}, &stroke},
        {"9 px beside a line", {kW, kH}, {150, 209}, &line},
        {"11 px beside a line", {kW, kH}, {150, 189}, nullptr},
        {"9 px beside a turned arrow", {kW, kH}, {209, 250}, &arrow},
        {"11 px beside a turned arrow", {kW, kH}, {189, 250}, nullptr},
        {"where the arrow was before it turned", {kW, kH}, {130, 300}, nullptr},
        {"inside a turned rectangle", {kW, kH}, {600, 60}, &box},
        {"inside it as drawn, outside as turned", {kW, kH}, {520, 110}, nullptr},
        {"a click stroke (zero length) is still hit", {kW, kH}, {805, 605}, &click},
        {"the stroke on a bitmap twice as large", {2 * kW, 2 * kH}, {400, 209}, &stroke},
        {"11 px beside it there", {2 * kW, 2 * kH}, {400, 189}, nullptr},
    };
    // HitTest takes the note number and the bitmap size, and returns the object's address or
    // nullptr.
    for (const Row& r : rows)
        EXPECT_EQ(HitTest(doc, 1, r.bitmap, r.at.x(), r.at.y()), r.expected) << r.what;
}

// Walks from the last object back, so a later object hides an earlier one. The background, erased
// objects, objects of other notes and events are passed over.
TEST(HitTest, ReverseWalkAndWhatIsNeverHit) {
    TDocument doc;
    const auto ctx = context();
    TDrawObj bg;
    bg.Kind = kindBackground;
    bg.Bounds = {0, 0, kW, kH};
    bg.Corners = cornersOf(bg.Bounds);
    doc.AppendObject(bg, ctx);
    TDrawObj& box = addFigure(doc, ctx, kindFillRectangle, 100, 400, 300, 500);
    TDrawObj& across = addHorizontalStroke(doc, ctx, 50, 350, 450);
    TDrawObj& erased = addHorizontalStroke(doc, ctx, 50, 350, 600);
    erased.Erased = 1;
    addHorizontalStroke(doc, context(2), 50, 350, 700); // another note
    // Appended last, the zoom event is the first thing the reverse walk meets.
    doc.AppendEvent(kindZoom, ctx);

    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 200, 450), &across); // drawn last, wins
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 200, 480), &box);
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 200, 600), nullptr); // erased
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 200, 700), nullptr); // note 2
    // The background covers the whole page, yet it is not returned.
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 900, 50), nullptr);  // only the background there

    // A picture appended after the box and the stroke is reached first at the same point.
    TDrawObj& picture = addFigure(doc, ctx, kindPicture, 150, 420, 250, 480);
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 200, 450), &picture);
}

// The rows show that a reading within 4 degrees of a right angle snaps to it (88 to 90, 356 to 0,
// 271 to 270). Readings 6 degrees off (96, 354, 186) are kept as they are.
TEST(Selection, GestureAngleSnaps) {
    const QPointF c(500, 500);
    struct Row {
        double pointer; // degrees clockwise from straight up
        float expected;
    } rows[] = {{88, 90},   {96, 96}, {4, 0}, {356, 0}, {354, 354}, {178, 180}, {186, 186},
                {266, 270}, {45, 45}, {0, 0}, {90, 90}, {271, 270}, {200, 200}};
    // Radius 1000 keeps the rounding in pointAt well below the 0.1 degree allowed.
    for (const Row& r : rows)
        EXPECT_NEAR(GestureAngleFor(c, pointAt(c, r.pointer, 1000)), r.expected, 0.1) << r.pointer;
}

// The frame top is at 300 - 5 = 295 and the handle 20 px above it, so the rotate handle is at
// (500, 275).
TEST(Selection, RotateGestureSetsTheAbsoluteAngleAfterTenPixels) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& box = addFigure(doc, ctx, kindRectangle, 400, 300, 600, 400);
    clickSelect(sel, ctx, 500, 350);
    ASSERT_EQ(sel.Count(), 1);

    // The rotate handle sits 20 px above the frame (which stands 5 px off the object).
    ASSERT_EQ(sel.HoverTest(500, 275, {kW, kH}), shRotate);
    EXPECT_EQ(sel.Cursor(), TPointerShape::Rotate);
    sel.SelectPress(ctx, 500, 275, false);
    EXPECT_EQ(sel.SelDrag(), sdRotate);
    // A move of (5, 5) stays within the 10 px threshold, so release commits nothing and Angle
    // stays 0.
    sel.SelectMove(ctx, 505, 280);
    EXPECT_TRUE(sel.SelectRelease(ctx, 505, 280).Rebuild == false); // within 10 px: nothing
    EXPECT_EQ(box.Angle, 0);

    // Aims 96 degrees from the box centre (500, 350), far enough off a right angle not to snap.
    const QPoint to = pointAt({500, 350}, 96, 150);
    sel.SelectPress(ctx, 500, 275, false);
    sel.SelectMove(ctx, to.x(), to.y());
    const TCanvasUpdate r = sel.SelectRelease(ctx, to.x(), to.y());
    EXPECT_TRUE(r.Rebuild);
    EXPECT_NEAR(box.Angle, 96, 0.5);
    // PrevAngle keeps the angle from before the gesture.
    EXPECT_EQ(box.PrevAngle, 0);
    // Corners: the box turned about its centre.
    const QPointF tl = TurnPointF({400, 300}, {500, 350}, box.Angle);
    EXPECT_NEAR(box.Corners[0].X, tl.x(), 1.0);
    EXPECT_NEAR(box.Corners[0].Y, tl.y(), 1.0);
    EXPECT_EQ(box.Bounds, (TFloatRect{400, 300, 200, 100})); // Bounds stay as drawn

    // Absolute, not added: turning to 88 degrees gives 90.
    const QPoint handle = sel.SelectionFrame({kW, kH})->Handles[4].center().toPoint();
    const QPoint to88 = pointAt({500, 350}, 88, 150);
    sel.SelectPress(ctx, handle.x(), handle.y(), false);
    ASSERT_EQ(sel.SelDrag(), sdRotate);
    sel.SelectMove(ctx, to88.x(), to88.y());
    sel.SelectRelease(ctx, to88.x(), to88.y());
    // 88 snaps to 90, which replaces 96 rather than adding to it. PrevAngle now holds the 96.
    EXPECT_EQ(box.Angle, 90);
    EXPECT_NEAR(box.PrevAngle, 96, 0.5);
}

TEST(Selection, FrameOfATurnedObjectAndHover) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& box = addFigure(doc, ctx, kindRectangle, 100, 100, 300, 200);
    // After turning by 90, the box's own top-left corner is at the screen's upper right.
    turn(box, 90);
    sel.AddToSelection(box, {kW, kH});

    const auto f = sel.SelectionFrame({kW, kH});
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Group);
    // The box grown by 5 px, turned about (200, 150).
    const QPointF expected[] = {{255, 45}, {255, 255}, {145, 255}, {145, 45}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(f->Outline[k].x(), expected[k].x(), 1e-6) << k;
        EXPECT_NEAR(f->Outline[k].y(), expected[k].y(), 1e-6) << k;
        EXPECT_EQ(f->Handles[k].center(), expected[k]) << k;
        EXPECT_EQ(f->Handles[k].size(), QSizeF(10, 10));
    }
    // 20 px "above" the turned top edge, i.e. to its right; the menu handle 15 px further along.
    EXPECT_EQ(f->Handles[4].center(), QPointF(275, 150));
    EXPECT_EQ(f->Handles[5].center(), QPointF(275, 165));

    struct Row {
        QPoint at;
        int hit;
        TPointerShape cursor;
    } rows[] = {
        {{255, 45}, shTopLeft, TPointerShape::SizeNWSE},
        {{250, 255}, shTopRight, TPointerShape::SizeNESW},
        {{145, 255}, shBottomRight, TPointerShape::SizeNWSE},
        {{140, 50}, shBottomLeft, TPointerShape::SizeNESW},
        {{275, 150}, shRotate, TPointerShape::Rotate},
        {{279, 169}, shMenu, TPointerShape::Hand},
        {{200, 230}, shInside, TPointerShape::SizeAll},
        {{120, 120}, shNone, TPointerShape::Hand},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(sel.HoverTest(r.at.x(), r.at.y(), {kW, kH}), r.hit)
            << r.at.x() << "," << r.at.y();
        EXPECT_EQ(sel.Cursor(), r.cursor);
    }

    // Painted on the screen painter given, never anywhere else.
    QImage screen(kW, kH, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        QPainter g(&screen);
        sel.DrawSelectionFrame(g, {kW, kH});
    }

    // The rotate handle is painted green. The inside of the corner handles and of the frame is
    // left unfilled (white).
    EXPECT_EQ(screen.pixelColor(275, 150), QColor(0, 255, 0));
    int cyan = 0; // the menu handle, under its red "M"
    // More than 10 cyan pixels in the 10 x 10 square are asked for, since the letter covers part
    // of the handle.
    for (int y = 160; y < 170; ++y)
        for (int x = 270; x < 280; ++x)
            cyan += screen.pixelColor(x, y) == QColor(0, 255, 255);
    EXPECT_GT(cyan, 10);
    EXPECT_EQ(screen.pixelColor(255, 45), QColor(255, 255, 255)); // a corner handle's inside
    EXPECT_EQ(screen.pixelColor(200, 150), QColor(255, 255, 255));
}

TEST(Selection, GroupFrameAndGroupRotation) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& a = addFigure(doc, ctx, kindFillRectangle, 100, 100, 200, 200);
    TDrawObj& b = addFigure(doc, ctx, kindFillEllipse, 300, 100, 400, 200);
    sel.SelectAll(ctx);
    ASSERT_EQ(sel.Count(), 2);

    auto f = sel.SelectionFrame({kW, kH});
    ASSERT_TRUE(f && f->Group);
    // A group frame is the union of the members' Bounds grown by 5 px.
    EXPECT_EQ(f->Outline.boundingRect(), QRectF(QPointF(95, 95), QPointF(405, 205)));
    // An empty corner handle means a group offers no resize.
    EXPECT_TRUE(f->Handles[0].isEmpty()); // no corner handles on a group
    // The rotate handle is centred above the union, 20 px over its top edge at 95.
    EXPECT_EQ(f->Handles[4].center(), QPointF(250, 75));
    EXPECT_EQ(sel.HoverTest(250, 150, {kW, kH}), shInside);

    sel.SelectPress(ctx, 250, 75, false);
    ASSERT_EQ(sel.SelDrag(), sdRotate);
    // From (250, 150), the point (400, 152) reads about 90.8 degrees, which snaps to 90.
    sel.SelectMove(ctx, 400, 152);
    EXPECT_TRUE(sel.SelectRelease(ctx, 400, 152).Rebuild);

    EXPECT_EQ(sel.GroupAngle(), 90);
    // The centres turned about the group's centre (250, 150), the objects with them.
    EXPECT_EQ(a.Bounds, (TFloatRect{200, 0, 100, 100}));
    EXPECT_EQ(b.Bounds, (TFloatRect{200, 200, 100, 100}));
    EXPECT_EQ(a.Angle, 90);
    EXPECT_EQ(b.Angle, 90);
    f = sel.SelectionFrame({kW, kH});
    EXPECT_NEAR(f->Outline[0].x(), 305, 1e-6); // (95, 95) turned about (250, 150)
    EXPECT_NEAR(f->Outline[0].y(), -5, 1e-6);
    // The turned frame spans y -5..305 over x 195..305, so (250, 20) is inside it, though it was
    // above the frame before the turn.
    EXPECT_EQ(sel.HoverTest(250, 20, {kW, kH}), shInside); // inside the turned frame only
    EXPECT_EQ(HitTest(doc, 1, {kW, kH}, 250, 20), &a);

    sel.ClearSelection();
    // Clearing the selection resets the group angle.
    EXPECT_EQ(sel.GroupAngle(), 0);
}

// (10, 10) is about 14 px in a straight line, yet it does not commit, so the 10 px limit is
// checked per axis.
TEST(Selection, MoveCommitsOnlyBeyondTenPixels) {
    struct Row {
        QPoint by;
        bool moves;
    } rows[] = {{{10, 0}, false}, {{0, -10}, false}, {{10, 10}, false},
                {{11, 0}, true},  {{0, -11}, true},  {{-30, 25}, true}};
    for (const Row& r : rows) {
        TDocument doc;
        TSelection sel(doc);
        const auto ctx = context();
        TDrawObj& s = addStroke(doc, ctx, {{100, 100}, {150, 120}, {200, 100}});
        TDrawObj& l = addFigure(doc, ctx, kindBArrow, 100, 300, 200, 350);
        sel.SelectAll(ctx);
        const TCanvasUpdate res = drag(sel, ctx, {150, 120}, QPoint(150, 120) + r.by);
        EXPECT_EQ(res.Rebuild, r.moves);
        const QPoint d = r.moves ? r.by : QPoint();
        // A committed move shifts CurPt and CurPt2 and keeps OrgPt. StartPt on the figure likewise
        // stays while CurEnd and LineStart move.
        EXPECT_EQ(pointsOf(doc, s)[1].CurPt, (TIntPoint{150 + d.x(), 120 + d.y()}));
        EXPECT_EQ(pointsOf(doc, s)[1].CurPt2, (TIntPoint{150 + d.x(), 120 + d.y()}));
        EXPECT_EQ(pointsOf(doc, s)[1].OrgPt, (TIntPoint{150, 120}));
        EXPECT_EQ(s.Bounds.Left, 100 + d.x());
        // Corners[2] is the bottom-right corner of the stroke's 100..200 x 100..120 box.
        EXPECT_EQ(s.Corners[2].Y, 120 + d.y());
        EXPECT_EQ(l.CurEnd, (TIntPoint{200 + d.x(), 350 + d.y()}));
        EXPECT_EQ(l.LineStart, (TIntPoint{100 + d.x(), 300 + d.y()}));
        EXPECT_EQ(l.StartPt, (TIntPoint{100, 300}));
        EXPECT_EQ(sel.Count(), 2); // the selection stays
    }
}

TEST(Selection, ResizeFollowsTheDraggedCorner) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& s = addStroke(doc, ctx, {{100, 100}, {200, 150}, {300, 200}});
    clickSelect(sel, ctx, 200, 150);
    // The 200 x 100 box stands 5 px inside its frame, so the bottom-right handle is at (305, 205).
    ASSERT_EQ(sel.HoverTest(305, 205, {kW, kH}), shBottomRight);
    // Dragging across the opposite corner is not followed; the last good frame stays.
    sel.SelectPress(ctx, 305, 205, false);
    // At (500, 300) the box doubles to 400 x 200 about its fixed top-left corner. Its points scale
    // with it: (200, 150) goes to (300, 200).
    sel.SelectMove(ctx, 500, 300);
    // x 50 lies left of the fixed corner at 100, so this move is dropped and the 400 x 200 frame
    // stays.
    sel.SelectMove(ctx, 50, 300);
    EXPECT_TRUE(sel.SelectRelease(ctx, 50, 300).Rebuild);
    EXPECT_EQ(s.Bounds, (TFloatRect{100, 100, 400, 200}));
    const auto p = pointsOf(doc, s);
    EXPECT_EQ(p[0].CurPt, (TIntPoint{100, 100}));
    EXPECT_EQ(p[1].CurPt, (TIntPoint{300, 200}));
    EXPECT_EQ(p[2].CurPt, (TIntPoint{500, 300}));
    EXPECT_EQ(p[2].CurPt2, (TIntPoint{500, 300}));
    EXPECT_EQ(p[2].OrgPt, (TIntPoint{300, 200}));
}

TEST(Selection, ResizeOfATurnedObjectWorksInItsOwnFrame) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& box = addFigure(doc, ctx, kindRectangle, 100, 100, 300, 200);
    turn(box, 90);
    sel.AddToSelection(box, {kW, kH});
    // Handle 5 (the object's bottom-right corner) shows at (145, 255) once turned.
    ASSERT_EQ(sel.HoverTest(145, 255, {kW, kH}), shBottomRight);
    sel.SelectPress(ctx, 145, 255, false);
    sel.SelectMove(ctx, 120, 300);
    sel.SelectRelease(ctx, 120, 300);
    // The dragged corner follows the pointer to (120, 300) while the opposite corner stays at
    // (250, 50). The new centre is (185, 175), and Bounds is the unturned 250 x 130 box about it:
    // Left 185 - 125 = 60, Top 175 - 65 = 110.
    EXPECT_EQ(box.Bounds, (TFloatRect{60, 110, 250, 130}));
    EXPECT_EQ(box.Angle, 90);
    const TFloatPoint corners[] = {{250, 50}, {250, 300}, {120, 300}, {120, 50}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(box.Corners[k], corners[k]) << k;
}

TEST(Selection, ResizeIsRefusedForAClickStroke) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    // Two equal points give a zero-size Bounds, which cannot be scaled.
    TDrawObj& dot = addStroke(doc, ctx, {{200, 200}, {200, 200}});
    clickSelect(sel, ctx, 200, 200);
    ASSERT_EQ(sel.HoverTest(205, 205, {kW, kH}), shBottomRight);
    sel.SelectPress(ctx, 205, 205, false);
    // The resize gesture still starts; only its moves and release do nothing.
    EXPECT_EQ(sel.SelDrag(), sdResize);
    EXPECT_TRUE(sel.SelectMove(ctx, 260, 260).ScreenDirty.isEmpty()); // no feedback
    EXPECT_FALSE(sel.SelectRelease(ctx, 260, 260).Rebuild);
    EXPECT_EQ(dot.Bounds, (TFloatRect{200, 200, 0, 0}));
    EXPECT_EQ(pointsOf(doc, dot)[1].CurPt, (TIntPoint{200, 200}));
}

TEST(Selection, ShiftClickAddsButKeepsWhatIsSelected) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& a = addFigure(doc, ctx, kindFillRectangle, 100, 100, 200, 200);
    TDrawObj& b = addFigure(doc, ctx, kindFillRectangle, 400, 100, 500, 200);
    addFigure(doc, ctx, kindFillRectangle, 100, 400, 200, 500);
    clickSelect(sel, ctx, 150, 150);
    // Shift adds b to a. The shift-clicks that follow on objects already selected keep the count
    // at 2 and do not remove them.
    clickSelect(sel, ctx, 450, 150, true);
    ASSERT_EQ(sel.Count(), 2);
    clickSelect(sel, ctx, 150, 150, true);
    clickSelect(sel, ctx, 450, 150, true);
    ASSERT_EQ(sel.Count(), 2);
    // SelectionList keeps the order in which objects were selected.
    EXPECT_EQ(doc.SelectionList[0].Obj, &a);
    EXPECT_EQ(doc.SelectionList[1].Obj, &b);
    EXPECT_EQ(a.Bounds.Left, 100); // clicks do not move

    // A plain click elsewhere selects that object alone; on nothing it clears.
    clickSelect(sel, ctx, 150, 450);
    EXPECT_EQ(sel.Count(), 1);
    clickSelect(sel, ctx, 700, 700);
    EXPECT_TRUE(sel.Empty());
}

TEST(Selection, AreaSelectionRulesPerKind) {
    using Build = std::function<void(TDocument&, const TAppendContext&)>;
    struct Row {
        const char* what;
        Build build;
        bool selected;
    } rows[] = {
        {"stroke with a point inside",
         [](TDocument& d, const auto& c) {
             addStroke(d, c, {{150, 150}, {250, 250}});
         },
         true},
        {"stroke crossing between two points",
         [](TDocument& d, const auto& c) {
             addStroke(d, c, {{150, 250}, {350, 250}});
         },
         false},
        {"turned stroke whose turned point falls inside",
         [](TDocument& d, const auto& c) {
             TDrawObj& s = addStroke(d, c, {{150, 350}, {350, 350}});
             s.Angle = 90; // about (250, 350): the points go to (250, 250) and (250, 450)
         },
         true},
        {"line across a diagonal",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindLine, 150, 150, 350, 350); }, true},
        {"arrow through the middle",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindEArrow, 150, 250, 350, 250); },
         true},
        {"line with one end inside",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindLine, 250, 250, 600, 600); }, true},
        {"line cutting a corner without a diagonal",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindLine, 150, 205, 205, 150); }, false},
        {"line left of the area",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindLine, 190, 150, 190, 350); }, false},
        {"rectangle with a corner inside",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindRectangle, 250, 250, 400, 400); },
         true},
        {"rectangle around the area (no corner inside)",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindRectangle, 100, 100, 400, 400); },
         false},
        {"picture with a corner inside",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindPicture, 290, 290, 500, 500); },
         true},
        {"corner on the right edge (left out)",
         [](TDocument& d, const auto& c) { addFigure(d, c, kindEllipse, 300, 250, 400, 280); },
         false},
        {"object of another note",
         [](TDocument& d, const auto&) {
             addStroke(d, context(2), {{250, 250}, {260, 260}});
         },
         false},
    };
    for (const Row& r : rows) {
        TDocument doc;
        TSelection sel(doc);
        const auto ctx = context();
        r.build(doc, ctx);
        // Dragged from bottom-right to top-left.
        const TCanvasUpdate res = sel.AreaSelect(ctx, {300, 300}, {200, 200});
        EXPECT_EQ(sel.Count(), r.selected ? 1 : 0) << r.what;
        EXPECT_EQ(res.ShowWhole, r.selected) << r.what;
    }
}

TEST(Selection, AreaDragShowsItsRubberBandAndSelectsOnRelease) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    addStroke(doc, ctx, {{150, 150}, {250, 250}});
    addStroke(doc, ctx, {{600, 600}, {610, 610}});
    // A press on nothing starts an area drag, and the moves draw a rubber band.
    sel.SelectPress(ctx, 100, 100, false);
    EXPECT_EQ(sel.SelDrag(), sdArea);
    const TCanvasUpdate m = sel.SelectMove(ctx, 300, 300);
    EXPECT_EQ(sel.Feedback().boundingRect(), QRect(QPoint(100, 100), QPoint(300, 300)));
    EXPECT_TRUE(m.ScreenDirty.contains(QRect(100, 100, 200, 200)));
    const TCanvasUpdate r = sel.SelectRelease(ctx, 300, 300);
    // Release removes the band, and its old rectangle is dirtied again so the screen is repainted
    // there. Only the first stroke lies in the band.
    EXPECT_TRUE(sel.Feedback().isEmpty());
    EXPECT_TRUE(r.ScreenDirty.contains(QRect(100, 100, 200, 200))); // the band is taken away
    EXPECT_EQ(sel.Count(), 1);
}

TEST(Selection, ResetPropertyThenMoveAllStartsFromTheDrawnPlace) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& s = addStroke(doc, ctx, {{100, 100}, {150, 120}, {200, 100}});
    TDrawObj& l = addFigure(doc, ctx, kindLine, 300, 300, 400, 300);
    sel.SelectAll(ctx);
    // The drag of (50, 50) crosses the threshold and moves both objects.
    drag(sel, ctx, {150, 120}, {200, 170});
    ASSERT_EQ(pointsOf(doc, s)[0].CurPt, (TIntPoint{150, 150}));
    ASSERT_EQ(l.CurStart, (TIntPoint{350, 350}));
    l.Angle = 30; // an angle for Reset to undo

    // Reset puts Cur values back to Org and Angle to 0, then empties the selection.
    const TCanvasUpdate r = sel.ResetProperty(ctx);
    EXPECT_TRUE(r.Rebuild);
    EXPECT_TRUE(sel.Empty());
    EXPECT_EQ(pointsOf(doc, s)[0].CurPt, (TIntPoint{100, 100}));
    EXPECT_EQ(l.CurStart, (TIntPoint{300, 300}));
    EXPECT_EQ(l.Angle, 0);

    // MoveAllPress selects every object of the note. Offsets are taken from the press point, so a
    // release at (40, 50) moves by (30, 40).
    sel.MoveAllPress(ctx, 10, 10);
    EXPECT_EQ(sel.Count(), 2);
    EXPECT_TRUE(sel.MoveAllMove(ctx, 20, 20).Rebuild);
    sel.MoveAllRelease(ctx, 40, 50);
    for (const TPoints& p : pointsOf(doc, s)) {
        EXPECT_EQ(p.CurPt, (TIntPoint{p.OrgPt.X + 30, p.OrgPt.Y + 40}));
        EXPECT_EQ(p.CurPt2, p.CurPt);
    }
    // The 100 x 20 box moved by (30, 40) from (100, 100). Corners are rebuilt from it, unturned.
    EXPECT_EQ(s.Bounds, (TFloatRect{130, 140, 100, 20}));
    EXPECT_EQ(s.Corners, cornersOf(s.Bounds));
    EXPECT_EQ(l.CurStart, (TIntPoint{330, 340}));
    EXPECT_EQ(l.LineEnd, (TIntPoint{430, 340}));
}

TEST(Selection, PastesLandTenTwentyThirtyPixelsAway) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& s = addStroke(doc, ctx, {{100, 100}, {150, 120}, {200, 100}});
    addFigure(doc, ctx, kindRectangle, 300, 300, 400, 350);
    sel.SelectAll(ctx);
    // Copy puts both objects and the stroke's 3 points on the clipboard lists.
    sel.Copy();
    EXPECT_EQ(doc.ClipObjectList.size(), 2u);
    EXPECT_EQ(doc.ClipPointList.size(), 3u);

    for (int n = 1; n <= 3; ++n) {
        // The n-th paste lands 10 * n px right of and below the copied place. The pasted copies
        // become the selection, in copy order.
        const TCanvasUpdate r = sel.Paste(context(1, false, 0.0));
        EXPECT_TRUE(r.Rebuild);
        EXPECT_EQ(sel.PasteCount(), n);
        ASSERT_EQ(sel.Count(), 2);
        const TDrawObj& ps = *doc.SelectionList[0].Obj;
        const TDrawObj& pr = *doc.SelectionList[1].Obj;
        EXPECT_EQ(ps.Action, actPasted);
        // The pasted stroke comes second-to-last, so its Id counts the objects before it.
        EXPECT_EQ(ps.Id, int(doc.ObjectList.size()) - 2);
        EXPECT_EQ(pr.Bounds, (TFloatRect{300.f + 10 * n, 300.f + 10 * n, 100, 50}));
        EXPECT_EQ(pr.Corners[2], (TFloatPoint{400.f + 10 * n, 350.f + 10 * n}));
        EXPECT_EQ(pr.CurStart, (TIntPoint{300 + 10 * n, 300 + 10 * n}));
        const auto pts = pointsOf(doc, ps);
        ASSERT_EQ(pts.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const TPoints orig = pointsOf(doc, s)[i];
            EXPECT_EQ(pts[i].ObjIndex, ps.Id);
            EXPECT_EQ(pts[i].CurPt, (TIntPoint{orig.CurPt.X + 10 * n, orig.CurPt.Y + 10 * n}));
            // The pasted points' ObjIndex is the new Id, and OrgPt equals CurPt, so a Reset keeps
            // the pasted place.
            EXPECT_EQ(pts[i].OrgPt, pts[i].CurPt);
        }
    }
    // Two originals plus three pastes of two objects each make 8.
    EXPECT_EQ(doc.ObjectList.size(), 8u);

    // Pasted onto a note bitmap twice the size (zoomed), the copy keeps its size on screen.
    sel.Paste(context(1, false, 0.0, 2 * kW, 2 * kH));
    const TDrawObj& big = *doc.SelectionList[1].Obj;
    EXPECT_EQ(big.BaseWidth, 2 * kW);
    // The fourth paste scales to the doubled bitmap, then shifts: 300 * 2 + 4 * 10 = 640, and 100
    // * 2 = 200 wide.
    EXPECT_EQ(big.Bounds, (TFloatRect{640, 640, 200, 100}));
}

TEST(Selection, CutAndDeleteEraseThroughEvents) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    TDrawObj& a = addFigure(doc, ctx, kindPicture, 100, 100, 200, 200);
    TDrawObj& b = addStroke(doc, ctx, {{300, 300}, {350, 350}, {400, 300}});
    clickSelect(sel, ctx, 150, 150);
    // Cut sets Erased, copies to the clipboard and appends an erase-one object whose RefId names
    // the cut object.
    EXPECT_TRUE(sel.Cut(ctx).Rebuild);
    EXPECT_EQ(a.Erased, 1);
    EXPECT_TRUE(sel.Empty());
    EXPECT_EQ(doc.ClipObjectList.size(), 1u);
    EXPECT_EQ(doc.ObjectList.back().Kind, kindEraseOne);
    EXPECT_EQ(doc.ObjectList.back().RefId, a.Id);

    clickSelect(sel, ctx, 350, 350);
    ASSERT_EQ(sel.Count(), 1);
    // This delete runs while recording at clock 4.0, so it logs an erased detail. The cut was not
    // recorded, which leaves one detail.
    EXPECT_TRUE(sel.Delete(context(1, true, 4.0)).Rebuild);
    EXPECT_EQ(b.Erased, 1);
    EXPECT_TRUE(sel.Empty());
    EXPECT_EQ(doc.ObjectList.back().RefId, b.Id);
    ASSERT_EQ(doc.RecDetailList.size(), 1u);
    EXPECT_EQ(doc.RecDetailList[0].Action, actErased);
    EXPECT_EQ(doc.RecDetailList[0].Id, b.Id);
    EXPECT_EQ(doc.ClipObjectList.size(), 1u); // Delete leaves the clipboard alone
}

TEST(Selection, PopupEnabling) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    // With no objects, every flag is off.
    EXPECT_EQ(sel.PopupEnabling(1), TPopupEnabling{});
    addStroke(doc, context(2), {{10, 10}, {20, 20}});
    // Objects of note 2 do not enable Select All for note 1.
    EXPECT_FALSE(sel.PopupEnabling(1).SelectAll);
    addStroke(doc, ctx, {{10, 10}, {20, 20}});
    EXPECT_EQ(sel.PopupEnabling(1), (TPopupEnabling{false, false, false, false, true, false}));
    sel.SelectAll(ctx);
    EXPECT_EQ(sel.PopupEnabling(1), (TPopupEnabling{true, true, false, true, true, true}));
    sel.Copy();
    sel.ClearSelection();
    // After a copy, Paste stays on with nothing selected, and stays on for note 2 as well.
    EXPECT_EQ(sel.PopupEnabling(1), (TPopupEnabling{false, false, true, false, true, false}));
    EXPECT_TRUE(sel.PopupEnabling(2).Paste); // the clipboard outlives note changes
}

TEST(Selection, MenuHandleOpensThePopupAndEndsTheGesture) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    addFigure(doc, ctx, kindRectangle, 100, 100, 300, 200);
    clickSelect(sel, ctx, 200, 150);
    const QPoint menu = sel.SelectionFrame({kW, kH})->Handles[5].center().toPoint();
    // Handles[5] is the menu handle. A press there asks for the popup and starts no gesture, and
    // the selection is kept.
    const TCanvasUpdate r = sel.SelectPress(ctx, menu.x(), menu.y(), false);
    EXPECT_TRUE(r.OpenPopup.has_value());
    EXPECT_EQ(sel.SelHit(), shNone);
    EXPECT_FALSE(sel.GestureActive());
    EXPECT_EQ(sel.Count(), 1);
}

TEST(Selection, RecordingOfAMove) {
    TDocument doc;
    TSelection sel(doc);
    TDrawObj& s = addStroke(doc, context(), {{100, 100}, {150, 120}, {200, 100}});
    const auto rec = context(1, true, 12.5);
    // The press lands on the unselected stroke, which selects and moves it. The 20 px move passes
    // the threshold.
    sel.SelectPress(rec, 150, 120, false);
    sel.SelectMove(rec, 170, 140);
    sel.SelectRelease(rec, 170, 140);

    // Each recorded object gets a header carrying its Id and the clock.
    ASSERT_EQ(doc.RecHeaderList.size(), 1u);
    EXPECT_EQ(doc.RecHeaderList[0].HeaderIndex, 0);
    EXPECT_EQ(doc.RecHeaderList[0].ObjId, s.Id);
    EXPECT_EQ(doc.RecHeaderList[0].Time, 12.5);
    ASSERT_EQ(doc.RecDetailList.size(), 1u);
    const TRecDetailObj& d = doc.RecDetailList[0];
    EXPECT_EQ(d.Action, actMoved);
    EXPECT_EQ(d.Id, s.Id);
    EXPECT_EQ(d.DetailIndex, 0);
    EXPECT_EQ(d.Time, 12.5);
    // The detail holds the Bounds after the move: 100 x 20 shifted by (20, 20).
    EXPECT_EQ(d.Bounds, (TFloatRect{120, 120, 100, 20}));
    ASSERT_EQ(doc.RecPointList.size(), 3u);
    for (const TRecPoints& p : doc.RecPointList) {
        EXPECT_EQ(p.DetailIndex, 0);
        EXPECT_EQ(p.ObjIndex, s.Id);
    }
    // The 3 points are logged moved as well, with the last at (200, 100) + (20, 20).
    EXPECT_EQ(doc.RecPointList[2].CurPt, (TIntPoint{220, 120}));

    // A resize and a rotation log codes 20 and 21; a paste logs the copy with its own action.
    sel.Copy();
    // Pasting while recording adds a second header and detail. Its 3 points carry DetailIndex 1.
    sel.Paste(rec);
    EXPECT_EQ(doc.RecHeaderList.size(), 2u);
    EXPECT_EQ(doc.RecDetailList.back().Action, actPasted);
    EXPECT_EQ(doc.RecPointList.size(), 6u);
    EXPECT_EQ(doc.RecPointList.back().DetailIndex, 1);
}

TEST(Selection, AGestureWhoseObjectsWentAwayEndsQuietly) {
    TDocument doc;
    TSelection sel(doc);
    const auto ctx = context();
    addFigure(doc, ctx, kindRectangle, 100, 100, 300, 200);
    clickSelect(sel, ctx, 200, 150);
    sel.SelectPress(ctx, 305, 205, false); // a corner handle: resize
    ASSERT_EQ(sel.SelDrag(), sdResize);
    // ClearAll empties the document while a resize is pending. The next move ends the gesture, and
    // release then commits nothing.
    doc.ClearAll(); // a new document under the pointer
    sel.SelectMove(ctx, 400, 300);
    EXPECT_FALSE(sel.GestureActive());
    EXPECT_FALSE(sel.SelectRelease(ctx, 400, 300).Rebuild);
}
