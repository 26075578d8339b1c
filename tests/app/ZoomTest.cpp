/*
 * Drives TZoom's commands on a 200 x 150 note: zoom steps in and out and their limits, fixed
 * levels, reset, rectangle mode and rectangle zoom, the zoom and scroll events logged into the
 * document, re-rendering, and the scroll-bar helpers. TZoomRig ties one document, note surface,
 * selection and canvas state to a TZoom. Each command builds a fresh TZoomEnv from the rig's
 * recording flag and clock, so a test changes those fields between calls to steer what gets
 * logged. Results are read both from the returned TCanvasUpdate and from the state, note and
 * object list the zoom changed.
 */
#include "SelectFixture.h"
#include "uHelpers.h"
#include "uZoom.h"

#include <gtest/gtest.h>

#include <bit>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// A small note (200 x 150) on a canvas of the same size, the line tool current.
struct TZoomRig {
    TDocument doc;
    TNoteSurface note;
    TSelection sel{doc};
    TCanvasState state;
    // The zoom holds the document, note, selection and state it was built with, so it must be
    // declared after them.
    TZoom zoom{doc, note, sel, state};
    bool recording = false;
    double clock = 0;

    TZoomRig() {
        note.create({200, 150}, Qt::white);
        // The base size is the unzoomed note size; every factor scales from it, so 3.0 gives 600 x
        // 450.
        zoom.SetBaseSize({200, 150});
        state.CurrentNote = 1;
        state.CurrentTool = TTool::Line;
    }

    // Built on each call, so changes to recording and clock between commands take effect.
    TZoomEnv env() const {
        TZoomEnv e;
        e.Context = context(1, recording, clock, note.size().width(), note.size().height());
        e.CanvasSize = {200, 150};
        e.ScreenHeight = 150;
        // A single render thread.
        e.Render.Threads = 1;
        return e;
    }
    TCanvasUpdate command(int code) { return zoom.ZoomCommand(code, env()); }
    TCanvasUpdate toRect(QPoint a, QPoint b) { return zoom.ZoomToRect(a, b, env()); }

    // Counts logged objects of one kind, for example the zoom events one per applied step.
    int events(uint8_t kind) const {
        return static_cast<int>(std::count_if(doc.ObjectList.begin(), doc.ObjectList.end(),
                                              [&](const TDrawObj& o) { return o.Kind == kind; }));
    }
};

} // namespace

// Each step in multiplies by 1.2, so twelve steps give 1.2^12 ≈ 8.916. A thirteenth step would
// reach about 10.7, which is refused. A refused step leaves the factor, the note size and the
// event count unchanged.
TEST(Zoom, TwelveStepsInAndTheThirteenthRefused) {
    TZoomRig z;
    for (int i = 0; i < 12; ++i) {
        const TCanvasUpdate r = z.command(zcZoomIn);
        ASSERT_TRUE(r.Message.isEmpty()) << i;
        EXPECT_TRUE(r.ZoomApplied);
        EXPECT_EQ(r.Navigator, TNaviAction::Show);
        EXPECT_EQ(r.ZoomButtonTag, ztZoomIn);
        EXPECT_EQ(r.ScrollBars, (TScrollBars{true, true}));
    }
    EXPECT_NEAR(z.state.ZoomFactor, 8.916, 0.001);
    // The note is resized to the base size times the factor, rounded half to even.
    EXPECT_EQ(z.note.size(), QSize(RoundHalfEven(200 * double(z.state.ZoomFactor)),
                                   RoundHalfEven(150 * double(z.state.ZoomFactor))));
    EXPECT_EQ(z.events(kindZoom), 12);
    // A zoom event stores the factor's float bits, which must equal the state's factor exactly.
    EXPECT_EQ(std::bit_cast<float>(z.doc.ObjectList.back().ZoomBits), z.state.ZoomFactor);

    const float before = z.state.ZoomFactor;
    const QSize size = z.note.size();
    const TCanvasUpdate r = z.command(zcZoomIn);
    EXPECT_EQ(r.Message, QStringLiteral("Out of magnifying range!"));
    EXPECT_EQ(z.state.ZoomFactor, before);
    EXPECT_EQ(z.note.size(), size);
    EXPECT_FALSE(r.ZoomApplied);
    EXPECT_EQ(r.Navigator, TNaviAction::None);
    EXPECT_EQ(r.ZoomButtonTag, ztZoomOut); // the next click zooms out
    EXPECT_EQ(z.events(kindZoom), 12);
    EXPECT_EQ(r.SelectTool, TTool::Line); // the tool before the command comes back
    EXPECT_EQ(z.state.CurrentTool, TTool::Line);
    EXPECT_EQ(z.state.PreviousTool, TTool::Line);
}

// Each step out multiplies by 0.8: 1.44 × 0.8 = 1.152. A result below 1.0 is clamped to 1.0. The
// second clamp, from 1.2 × 0.8 = 0.96, is the one checked for the reduction message.
TEST(Zoom, ZoomOutStopsAtOneHundredPercentWithTheMessage) {
    TZoomRig z;
    EXPECT_TRUE(z.command(zcZoomOut).Message.isEmpty()); // at 100 %: nothing happens
    EXPECT_EQ(z.events(kindZoom), 0);

    z.command(zcZoomIn);
    z.command(zcZoomIn);                    // 1.44
    TCanvasUpdate r = z.command(zcZoomOut); // 1.152
    EXPECT_TRUE(r.Message.isEmpty());
    EXPECT_NEAR(z.state.ZoomFactor, 1.152, 1e-5);
    EXPECT_EQ(r.ZoomButtonTag, ztZoomOut);
    EXPECT_EQ(r.Navigator, TNaviAction::Show);
    EXPECT_EQ(r.SelectTool, TTool::Line);
    EXPECT_EQ(z.state.CurrentTool, TTool::Line);

    z.command(zcZoomOut);     // 0.92 -> 1.0
    z.command(zcZoomIn);      // 1.2
    r = z.command(zcZoomOut); // 0.96 -> 1.0
    EXPECT_EQ(r.Message, QStringLiteral("Out of reduction range."));
    EXPECT_EQ(z.state.ZoomFactor, 1.0f);
    EXPECT_EQ(z.note.size(), QSize(200, 150));
    // Back at 100 % the navigator closes, and no scroll bars or scroll ranges remain.
    EXPECT_EQ(r.Navigator, TNaviAction::Close);
    EXPECT_EQ(r.ZoomButtonTag, ztZoomIn);
    EXPECT_EQ(r.ScrollBars, TScrollBars{});
    EXPECT_TRUE(ScrollRangesFor(z.state.ZoomFactor, z.note.size()).isEmpty());
    EXPECT_EQ(r.SelectTool, TTool::Line); // the tool before the command comes back
    EXPECT_EQ(z.state.CurrentTool, TTool::Line);
    EXPECT_EQ(z.doc.ObjectList.back().Kind, kindZoom);
}

TEST(Zoom, FixedLevelsResetAndRectangleMode) {
    TZoomRig z;
    z.command(zcZoomTo400);
    EXPECT_EQ(z.state.ZoomFactor, 4.0f);
    const TCanvasUpdate r = z.command(zcZoomTo300);
    EXPECT_TRUE(r.Message.isEmpty());
    EXPECT_EQ(z.state.ZoomFactor, 3.0f);
    EXPECT_EQ(z.note.size(), QSize(600, 450));
    // The horizontal range is the note width minus 10 and the vertical range is the full height:
    // 600 gives 590, and 450 stays 450.
    EXPECT_EQ(ScrollRangesFor(z.state.ZoomFactor, z.note.size()), QSize(590, 450));
    EXPECT_TRUE(r.ZoomInPictures);
    EXPECT_EQ(r.Navigator, TNaviAction::Show);
    EXPECT_EQ(r.SelectTool, TTool::Line);

    const TCanvasUpdate reset = z.command(zcZoomReset);
    EXPECT_EQ(z.state.ZoomFactor, 1.0f);
    EXPECT_EQ(z.note.size(), QSize(200, 150));
    EXPECT_EQ(reset.Navigator, TNaviAction::Close);
    EXPECT_TRUE(reset.ZoomInPictures);
    EXPECT_EQ(reset.SelectTool, TTool::Line);

    // Rectangle mode only arms the tool. It logs nothing, so the three zoom events are those of
    // 400 %, 300 % and reset.
    const TCanvasUpdate mode = z.command(zcZoomRectMode);
    EXPECT_EQ(mode.ZoomButtonTag, ztZoomRect);
    EXPECT_EQ(z.state.CurrentTool, TTool::ZoomRect); // stays for the next drag
    EXPECT_EQ(z.state.PreviousTool, TTool::Line);
    EXPECT_FALSE(mode.ZoomApplied);
    EXPECT_EQ(z.events(kindZoom), 3);
}

// Either drag direction gives the same result. A 100 px wide rectangle on a 200 px canvas gives
// 2.0, and its corner (50, 30) scaled by 2 becomes the scroll position (100, 60).
TEST(Zoom, RectangleZoomEitherWayAndItsLimits) {
    for (const bool reversed : {false, true}) {
        TZoomRig z;
        const QPoint a(50, 30), b(150, 105);
        const TCanvasUpdate r = reversed ? z.toRect(b, a) : z.toRect(a, b);
        EXPECT_TRUE(r.Message.isEmpty());
        EXPECT_EQ(z.state.ZoomFactor, 2.0f); // 100 px of 200 fill the window
        EXPECT_EQ(z.note.size(), QSize(400, 300));
        EXPECT_EQ(r.ScrollTo, QPoint(100, 60));
        EXPECT_EQ(r.Navigator, TNaviAction::Show);
        EXPECT_EQ(r.SelectTool, TTool::FreePen);
    }

    TZoomRig z;
    // A rectangle with no width changes nothing, logs nothing and selects no tool.
    const TCanvasUpdate none = z.toRect({80, 10}, {80, 140}); // no width: nothing
    EXPECT_FALSE(none.ZoomApplied);
    EXPECT_FALSE(none.SelectTool);
    EXPECT_EQ(z.doc.ObjectList.size(), 0u);

    // A 10 px wide rectangle asks for 200 / 10 = 20 times, beyond the magnifying limit. The note
    // is still rebound and the pen selected.
    const TCanvasUpdate tiny = z.toRect({80, 10}, {90, 20}); // 20 times: refused
    EXPECT_EQ(tiny.Message, QStringLiteral("Out of magnifying range!"));
    EXPECT_EQ(z.state.ZoomFactor, 1.0f);
    EXPECT_EQ(z.note.size(), QSize(200, 150));
    EXPECT_TRUE(tiny.RebindNote);
    EXPECT_EQ(tiny.SelectTool, TTool::FreePen);
}

// While recording, a zoom command adds a recording header that points at its event and carries the
// clock time.
TEST(Zoom, LoggedEventsWhileRecording) {
    TZoomRig z;
    z.recording = true;
    z.clock = 2.5;
    z.command(zcZoomIn);
    ASSERT_EQ(z.doc.RecHeaderList.size(), 1u);
    EXPECT_EQ(z.doc.RecHeaderList[0].ObjId, z.doc.ObjectList.back().Id);
    EXPECT_EQ(z.doc.RecHeaderList[0].Time, 2.5);

    z.command(zcZoomReset);
    z.clock = 3.0;
    z.toRect({50, 30}, {150, 105});
    // The rectangle's zoom event has no header; the scroll that follows it has one.
    const size_t n = z.doc.ObjectList.size();
    const TDrawObj& zoomEv = z.doc.ObjectList[n - 2];
    const TDrawObj& scrollEv = z.doc.ObjectList[n - 1];
    EXPECT_EQ(zoomEv.Kind, kindZoom);
    EXPECT_EQ(std::bit_cast<float>(zoomEv.ZoomBits), 2.0f);
    EXPECT_EQ(scrollEv.Kind, kindScroll);
    EXPECT_EQ(scrollEv.ScrollX, 100);
    EXPECT_EQ(scrollEv.ScrollY, 60);
    EXPECT_EQ(scrollEv.Time, 3.0);
    // The three headers come from the zoom-in, the reset and the rectangle's scroll.
    ASSERT_EQ(z.doc.RecHeaderList.size(), 3u);
    EXPECT_EQ(z.doc.RecHeaderList.back().ObjId, scrollEv.Id);

    // Without a recording the rectangle zoom still logs its zoom event, but no scroll.
    TZoomRig quiet;
    quiet.toRect({50, 30}, {150, 105});
    EXPECT_EQ(quiet.events(kindZoom), 1);
    EXPECT_EQ(quiet.events(kindScroll), 0);
    // Outside a recording, LogScroll returns nullptr and adds nothing.
    EXPECT_EQ(LogScroll(quiet.doc, context(), 1, 2), nullptr);
}

TEST(Zoom, TheNoteIsRenderedAnewAtTheNewSizeAndTheSelectionCleared) {
    TZoomRig z;
    TAppendContext ctx = context(1, false, 0, 200, 150);
    // A filled rectangle from (50, 50) to (100, 100) at 100 %; at 200 % it covers 100 to 200 in
    // both directions.
    TDrawObj& box = addFigure(z.doc, ctx, kindFillRectangle, 50, 50, 100, 100);
    // Colours are stored with blue in the low byte, so 0x0000FF is read back as QColor(255, 0, 0).
    box.Color = 0x0000FF; // red
    z.sel.AddToSelection(box, {200, 150});
    z.command(zcZoomTo200);
    EXPECT_TRUE(z.sel.Empty());
    const QImage& bmp = z.note.NoteBitmap();
    // (150, 150) lies inside the scaled box; (90, 90) and (210, 210) lie just outside it on either
    // side.
    EXPECT_EQ(bmp.pixelColor(150, 150), QColor(255, 0, 0));
    EXPECT_EQ(bmp.pixelColor(90, 90), QColor(255, 255, 255));
    EXPECT_EQ(bmp.pixelColor(210, 210), QColor(255, 255, 255));
}

// Without a picture bitmap no bars appear, even at 200 %. With a bitmap, 200 % shows both bars. At
// 100 % a screen taller than the bitmap (1024 against 768) shows only the second bar.
TEST(Zoom, ScrollBars) {
    struct Row {
        float zoom;
        bool bitmap;
        int screenHeight, bitmapHeight;
        TScrollBars expected;
    } rows[] = {
        {1.0f, false, 768, 768, {}},
        {2.0f, false, 768, 1536, {}},
        {2.0f, true, 768, 1536, {true, true}},
        {1.0f, true, 768, 768, {false, false}},
        {1.0f, true, 1024, 768, {false, true}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ScrollBarsFor(r.zoom, r.bitmap, r.screenHeight, r.bitmapHeight), r.expected);
    EXPECT_EQ(ScrollRangesFor(2.0f, {2048, 1536}), QSize(2038, 1536));
    EXPECT_TRUE(ScrollRangesFor(1.0f, {1024, 768}).isEmpty());
}
