/*
 * Changes the note's zoom factor, rebuilds the note bitmap at the matching size and reports the
 * outcome as a TCanvasUpdate. A zoom command sets the factor with SetZoom, clears the selection,
 * then resizes and renders the note through ApplyZoom or resizeNote. On failure it puts the old
 * factor back, asks for the note to be bound again and shows a message. On success it sets the
 * scroll bars, shows or closes the navigator and logs a zoom event whose context carries the new
 * bitmap size. baseSize ties the two together: the zoomed bitmap is the base size times the
 * factor.
 */
#include "uZoom.h"

#include "uHelpers.h"
#include "uLang.h"

#include <algorithm>
#include <bit>

namespace tavlo {

// Without a bitmap both flags stay off; zoomed, both are on; at 100 % only the second is set, and
// only when screen and bitmap heights differ.
TScrollBars ScrollBarsFor(float zoom, bool hasBitmap, int screenHeight, int bitmapHeight) {
    if (!hasBitmap) return {};
    if (zoom != 1.0f) return {true, true};
    return {false, screenHeight != bitmapHeight};
}

QSize ScrollRangesFor(float zoom, QSize bitmap) {
    // Example: a 3840x2160 bitmap at 2.0 gives ranges 3830 and 2160.
    if (zoom == 1.0f) return {};
    return {bitmap.width() - 10, bitmap.height()};
}

TDrawObj* LogScroll(TDocument& doc, const TAppendContext& ctx, int horizontal, int vertical) {
    // Nothing is logged, and nullptr returned, unless the context is recording.
    if (!ctx.Recording) return nullptr;
    TAppendContext at = ctx;
    at.ScrollX = horizontal;
    at.ScrollY = vertical;
    return &doc.AppendEvent(kindScroll, at);
}

// The tool is current at once (the steps after it read it); the chrome shows the last one.
void TZoom::selectTool(TCanvasUpdate& r, TTool tool) {
    m_state.CurrentTool = tool;
    r.SelectTool = tool;
}

void TZoom::saveTool() {
    m_state.PreviousTool = m_state.CurrentTool;
}

QSize TZoom::baseSize() const {
    // The stored base size wins; otherwise the current bitmap is divided by the factor, 3840x2160
    // at 2.0 giving 1920x1080, and a factor of zero or below counts as 1.
    if (m_baseSize.isValid() && !m_baseSize.isEmpty()) return m_baseSize;
    const double z = m_state.ZoomFactor > 0 ? m_state.ZoomFactor : 1.0;
    return {RoundHalfEven(m_note.size().width() / z), RoundHalfEven(m_note.size().height() / z)};
}

TScrollBars TZoom::SetZoom(float z, const TZoomEnv& env) {
    m_state.ZoomFactor = z;
    // Only the factor and the bar state change here; the bitmap keeps its size until ApplyZoom.
    return ScrollBarsFor(z, !m_note.isNull(), env.ScreenHeight, m_note.size().height());
}

bool TZoom::resizeNote(QSize size, const TRenderParams& render) {
    // An empty size is refused before the bitmap is touched.
    if (size.isEmpty()) return false;
    // Held (shared, not copied) until the new bitmap exists: a size that cannot be allocated
    // leaves the note as it was shown, not a blank sheet of the old size.
    const QImage before = m_note.NoteBitmap();
    m_note.create(size, BgrColor(render.NoteColor));
    if (m_note.isNull()) {
        // If there was no bitmap before, the note stays null and the zoom reports failure.
        if (!before.isNull()) m_note.assign(before);
        return false;
    }
    // The rebuild gets the new size and factor so objects are mapped onto the enlarged bitmap.
    TRenderParams params = render;
    params.TargetSize = size;
    params.ZoomFactor = m_state.ZoomFactor;
    RebuildNote(m_note.NoteBitmap(), m_doc, m_state.CurrentNote, params);
    return true;
}

bool TZoom::ApplyZoom(const TRenderParams& render) {
    const QSize base = baseSize();
    const double z = m_state.ZoomFactor;
    // Example: base 1920x1080 at 1.5 gives 2880x1620.
    return resizeNote({RoundHalfEven(base.width() * z), RoundHalfEven(base.height() * z)}, render);
}

TDrawObj& TZoom::LogZoom(const TAppendContext& ctx) {
    TDrawObj& ev = m_doc.AppendEvent(kindZoom, ctx);
    // The float's bits are stored unchanged, so the player reads back exactly the same factor.
    ev.ZoomBits = std::bit_cast<int32_t>(m_state.ZoomFactor);
    return ev;
}

TAppendContext TZoom::afterZoom(const TZoomEnv& env) const {
    TAppendContext ctx = env.Context;
    // Events logged after a zoom carry the resized bitmap's dimensions.
    ctx.BitmapWidth = m_note.size().width();
    ctx.BitmapHeight = m_note.size().height();
    return ctx;
}

void TZoom::applied(TCanvasUpdate& r, const TZoomEnv& env) const {
    r.ZoomApplied = true;
    // At 100 % the bars are always the default here, even when screen and bitmap heights differ.
    r.ScrollBars = m_state.ZoomFactor == 1.0f
                       ? TScrollBars{}
                       : ScrollBarsFor(m_state.ZoomFactor, !m_note.isNull(), env.ScreenHeight,
                                       m_note.size().height());
}

TCanvasUpdate TZoom::ZoomCommand(int code, const TZoomEnv& env) {
    TCanvasUpdate r;
    r.RefreshToolHints = true;
    const float old = m_state.ZoomFactor;
    switch (code) {
    case zcZoomIn: {
        r.ZoomButtonTag = ztZoomIn;
        // The previous tool is saved and ZoomIn made current only for the steps below; both exits
        // select PreviousTool again.
        saveTool();
        selectTool(r, TTool::ZoomIn);
        r.ScrollBars = SetZoom(old * ZoomStepIn, env);
        // The factor is checked after the step, and the selection is cleared only when the zoom is
        // allowed.
        bool ok = m_state.ZoomFactor <= MaxZoom;
        if (ok) {
            r |= m_sel.ClearSelection();
            ok = ApplyZoom(env.Render);
        }
        if (!ok) {
            r.Message = LangText("Messages", 126);
            r.RebindNote = true;
            r.ScrollBars = SetZoom(old, env);
            r.ZoomButtonTag = ztZoomOut; // the next click zooms out
            selectTool(r, m_state.PreviousTool);
            return r;
        }
        applied(r, env);
        LogZoom(afterZoom(env));
        r.Navigator = TNaviAction::Show;
        selectTool(r, m_state.PreviousTool);
        return r;
    }
    case zcZoomOut: {
        // At 100 % or below a zoom out does nothing beyond refreshing the tool hints.
        if (!(old > 1.0f)) return r;
        SetZoom(old * ZoomStepOut, env);
        // A step that stays at 1 or above is an ordinary zoom out; otherwise the factor lands
        // exactly on 1.0 below.
        if (m_state.ZoomFactor >= 1.0f) {
            r.ZoomButtonTag = ztZoomOut;
            saveTool();
            selectTool(r, TTool::ZoomOut);
            r |= m_sel.ClearSelection();
            if (!ApplyZoom(env.Render)) {
                r.Message = LangText("Messages", 126);
                r.RebindNote = true;
                r.ScrollBars = SetZoom(old, env);
                selectTool(r, m_state.PreviousTool);
                return r;
            }
            applied(r, env);
            r.Navigator = TNaviAction::Show;
            LogZoom(afterZoom(env));
            selectTool(r, m_state.PreviousTool);
            return r;
        }
        SetZoom(1.0f, env);
        saveTool();
        r.ZoomButtonTag = ztZoomIn;
        r.Navigator = TNaviAction::Close;
        selectTool(r, TTool::ZoomIn);
        r |= m_sel.ClearSelection();
        ApplyZoom(env.Render);
        applied(r, env);
        selectTool(r, m_state.PreviousTool);
        LogZoom(afterZoom(env));
        r.Message = LangText("Messages", 143);
        return r;
    }
    // Only the tool changes here; the zoom happens when the rectangle is released, in ZoomToRect.
    case zcZoomRectMode:
        r.ZoomButtonTag = ztZoomRect;
        saveTool();
        selectTool(r, TTool::ZoomRect);
        return r;
    case zcZoomReset:
        saveTool();
        selectTool(r, TTool::ZoomFixed);
        r.Navigator = TNaviAction::Close;
        SetZoom(1.0f, env);
        r |= m_sel.ClearSelection();
        ApplyZoom(env.Render);
        applied(r, env);
        r.ZoomInPictures = true;
        selectTool(r, m_state.PreviousTool);
        LogZoom(afterZoom(env));
        return r;
    case zcZoomTo200:
    case zcZoomTo300:
    case zcZoomTo400: {
        saveTool();
        selectTool(r, TTool::ZoomFixed);
        // The factor is the code minus zcZoomTo200 plus 2, so zcZoomTo200 itself gives 2.0.
        SetZoom(float(code - zcZoomTo200 + 2), env);
        r |= m_sel.ClearSelection();
        if (!ApplyZoom(env.Render)) {
            r.Message = LangText("Messages", 126);
            r.RebindNote = true;
            r.ScrollBars = SetZoom(old, env);
            selectTool(r, m_state.PreviousTool);
            return r;
        }
        applied(r, env);
        LogZoom(afterZoom(env));
        r.Navigator = TNaviAction::Show;
        r.ZoomInPictures = true;
        selectTool(r, m_state.PreviousTool);
        return r;
    }
    default:
        r.RefreshToolHints = false;
        return r;
    }
}

TCanvasUpdate TZoom::ZoomToRect(QPoint dragStart, QPoint dragEnd, const TZoomEnv& env) {
    TCanvasUpdate r;
    // A zero-width drag is ignored entirely, without even a tool-hint refresh.
    if (dragStart.x() == dragEnd.x()) return r;
    r.RefreshToolHints = true;
    const QPoint first(std::min(dragStart.x(), dragEnd.x()), std::min(dragStart.y(), dragEnd.y()));
    const QPoint second(std::max(dragStart.x(), dragEnd.x()), std::max(dragStart.y(), dragEnd.y()));
    const double rw = second.x() - first.x();
    const float z = m_state.ZoomFactor;
    const double W = m_note.size().width(), H = m_note.size().height();
    const int cw = env.CanvasSize.width(), ch = env.CanvasSize.height();
    // e stretches the rectangle's width to the canvas width, and f keeps the bitmap's aspect: W
    // 1920, H 1080, canvas 1920 and a rectangle 480 wide give e 7680 and f 4320.
    const int e = W > 0 ? RoundHalfEven(W * cw / rw) : 0;
    const int f = W > 0 ? RoundHalfEven(double(e) * H / W) : 0;
    const QSize base = baseSize();

    // Refused when the factor already exceeds MaxZoom, when the new bitmap would reach ten canvas
    // widths or heights, or when any size is not positive.
    bool ok = !(z > MaxZoom || e >= 10 * cw || f >= 10 * ch) && e > 0 && f > 0 && base.width() > 0;
    if (ok) {
        // The factor follows from the new width: 7680 over a base width of 1920 gives 4.0.
        SetZoom(float(double(e) / base.width()), env);
        r |= m_sel.ClearSelection();
        ok = resizeNote({e, f}, env.Render);
    }
    if (!ok) {
        r.Message = LangText("Messages", 126);
        r.RebindNote = true;
        r.ScrollBars = SetZoom(z, env);
        // Both outcomes leave FreePen as the current tool.
        selectTool(r, TTool::FreePen);
        return r;
    }
    applied(r, env);
    r.Navigator = TNaviAction::Show;

    // The rectangle zoom's event has no recording header (the player applies it when it seeks);
    // the scroll that follows it has one.
    TAppendContext quiet = afterZoom(env);
    quiet.Recording = false;
    LogZoom(quiet);
    // Scrolls so that the rectangle's top-left corner lands at the origin: x 240 of 1920 on a
    // 7680-wide bitmap gives 960.
    const QPoint scroll(RoundHalfEven(double(e) * first.x() / W),
                        RoundHalfEven(double(f) * first.y() / H));
    r.ScrollTo = scroll;
    LogScroll(m_doc, afterZoom(env), scroll.x(), scroll.y());
    selectTool(r, TTool::FreePen);
    return r;
}

} // namespace tavlo
