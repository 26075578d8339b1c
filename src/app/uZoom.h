// Zooming the current note: the zoom command with its operation codes, the rectangle zoom, the
// resize and re-render of NoteBitmap, and the zoom and scroll events logged for the player.
//
// Zooming enlarges NoteBitmap itself and renders the note anew into it. The engine changes
// ZoomFactor, CurrentTool and PreviousTool in the canvas state, resizes the note surface, logs the
// events, and reports what the canvas must do with its widgets (paint box size, scroll bars and
// positions, the navigator, the zoom buttons).
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uNoteSurface.h"
#include "uRender.h"
#include "uSelection.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace tavlo {

// Operation codes of the zoom command (the Tags of the floating zoom palette's buttons).
enum TZoomCode : int {
    zcZoomIn = 1,
    zcZoomOut = 2,
    zcZoomRectMode = 3,
    zcZoomReset = 4,
    zcZoomTo200 = 5,
    zcZoomTo300 = 6,
    zcZoomTo400 = 7,
};

// The zoom buttons' Tag: the action a click on them repeats.
enum TZoomButtonTag : int {
    ztZoomIn = 1,
    ztZoomOut = 2,
    ztZoomRect = 3,
};

inline constexpr float ZoomStepIn = 1.2f;
inline constexpr float ZoomStepOut = 0.8f;
inline constexpr float MaxZoom = 10.0f;

// Which scroll bars SetZoom shows: none without a note bitmap; both while zoomed; at 100 % only
// the vertical one, and that only when the screen is not as high as the bitmap.
TScrollBars ScrollBarsFor(float zoom, bool hasBitmap, int screenHeight, int bitmapHeight);
// The scroll ranges (content extents) while zoomed: (bitmap width - 10, bitmap height); empty at
// 100 %, where both bars are hidden.
QSize ScrollRangesFor(float zoom, QSize bitmap);

// What the canvas knows when a zoom command runs.
struct TZoomEnv {
    // Note, lecture clock, scroll position and recording; the bitmap size is the current one.
    TAppendContext Context;
    // The canvas window's client size.
    QSize CanvasSize;
    // The primary screen's height (the vertical bar at 100 %).
    int ScreenHeight = 0;
    // How the note is painted; its target size and zoom are set by the engine.
    TRenderParams Render;
};

class TZoom {
public:
    TZoom(TDocument& doc, TNoteSurface& note, TSelection& selection, TCanvasState& state)
        : m_doc(doc), m_note(note), m_sel(selection), m_state(state) {}

    // The current note's bitmap size at 100 %, taken whenever a note is loaded.
    void SetBaseSize(QSize size) { m_baseSize = size; }
    QSize BaseSize() const { return m_baseSize; }

    // The zoom command: codes 1-7 (TZoomCode). Other codes do nothing. The tools it picks on the
    // way are CurrentTool at once; the answer names the one to show at the end.
    TCanvasUpdate ZoomCommand(int code, const TZoomEnv& env);
    // The zoom rectangle gesture's end: magnifies the area between the two corners (note bitmap
    // pixels, either order) to the canvas window's width.
    TCanvasUpdate ZoomToRect(QPoint dragStart, QPoint dragEnd, const TZoomEnv& env);

    // ZoomFactor := z, and the scroll bars that go with it.
    TScrollBars SetZoom(float z, const TZoomEnv& env);
    // Resizes NoteBitmap to BaseSize x ZoomFactor (rounded) and renders the note into it. False
    // (and NoteBitmap as it was) when a bitmap of that size cannot be had.
    bool ApplyZoom(const TRenderParams& render);
    // Appends the zoom event (kind 25) with ZoomFactor; a recording header only while recording.
    TDrawObj& LogZoom(const TAppendContext& ctx);

private:
    void selectTool(TCanvasUpdate& r, TTool tool);
    void saveTool();
    TAppendContext afterZoom(const TZoomEnv& env) const;
    bool resizeNote(QSize size, const TRenderParams& render);
    QSize baseSize() const;
    void applied(TCanvasUpdate& r, const TZoomEnv& env) const;

    TDocument& m_doc;
    TNoteSurface& m_note;
    TSelection& m_sel;
    TCanvasState& m_state;
    QSize m_baseSize;
};

// The scroll event (kind 26) with the new positions, and its recording header. Only while
// recording: the canvas logs scrolls made by the navigator and by the rectangle zoom this way.
TDrawObj* LogScroll(TDocument& doc, const TAppendContext& ctx, int horizontal, int vertical);

} // namespace tavlo
