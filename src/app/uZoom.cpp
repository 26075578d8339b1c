#include "uZoom.h"

#include "uHelpers.h"
#include "uLang.h"

#include <algorithm>
#include <bit>

namespace tavlo {

TScrollBars ScrollBarsFor(float zoom, bool hasBitmap, int screenHeight, int bitmapHeight) {
    if (!hasBitmap) return {};
    if (zoom != 1.0f) return {true, true};
    return {false, screenHeight != bitmapHeight};
}

QSize ScrollRangesFor(float zoom, QSize bitmap) {
    if (zoom == 1.0f) return {};
    return {bitmap.width() - 10, bitmap.height()};
}

TDrawObj* LogScroll(TDocument& doc, const TAppendContext& ctx, int horizontal, int vertical) {
    if (!ctx.Recording) return nullptr;
    TAppendContext at = ctx;
    at.ScrollX = horizontal;
    at.ScrollY = vertical;
    return &doc.AppendEvent(kindScroll, at);
}

void TZoom::selectTool(const TZoomHost& host, int tool) {
    if (host.SelectTool)
        host.SelectTool(tool);
    else
        m_state.CurrentTool = tool;
}

void TZoom::setButtonTag(const TZoomHost& host, TZoomResult& r, int tag) {
    m_buttonTag = r.ButtonTag = tag;
    if (host.SetButtonTag) host.SetButtonTag(tag);
}

void TZoom::zoomInPictures(const TZoomHost& host, TZoomResult& r) {
    r.ZoomInPictures = true;
    if (host.LoadZoomInPictures) host.LoadZoomInPictures();
}

void TZoom::saveTool() {
    m_state.PreviousTool = m_state.CurrentTool;
}

QSize TZoom::baseSize() const {
    if (m_baseSize.isValid() && !m_baseSize.isEmpty()) return m_baseSize;
    const double z = m_state.ZoomFactor > 0 ? m_state.ZoomFactor : 1.0;
    return {RoundHalfEven(m_note.size().width() / z), RoundHalfEven(m_note.size().height() / z)};
}

TScrollBars TZoom::SetZoom(float z, const TZoomEnv& env) {
    m_state.ZoomFactor = z;
    return ScrollBarsFor(z, !m_note.isNull(), env.ScreenHeight, m_note.size().height());
}

bool TZoom::resizeNote(QSize size, const TRenderParams& render) {
    if (size.isEmpty()) return false;
    // Held (shared, not copied) until the new bitmap exists: a size that cannot be allocated
    // leaves the note as it was shown, not a blank sheet of the old size.
    const QImage before = m_note.NoteBitmap();
    m_note.create(size, BgrColor(render.NoteColor));
    if (m_note.isNull()) {
        if (!before.isNull()) m_note.assign(before);
        return false;
    }
    TRenderParams params = render;
    params.TargetSize = size;
    params.ZoomFactor = m_state.ZoomFactor;
    RebuildNote(m_note.NoteBitmap(), m_doc, m_state.CurrentNote, params);
    return true;
}

bool TZoom::ApplyZoom(const TRenderParams& render) {
    const QSize base = baseSize();
    const double z = m_state.ZoomFactor;
    return resizeNote({RoundHalfEven(base.width() * z), RoundHalfEven(base.height() * z)}, render);
}

TDrawObj& TZoom::LogZoom(const TAppendContext& ctx) {
    TDrawObj& ev = m_doc.AppendEvent(kindZoom, ctx);
    ev.ZoomBits = std::bit_cast<int32_t>(m_state.ZoomFactor);
    return ev;
}

TAppendContext TZoom::afterZoom(const TZoomEnv& env) const {
    TAppendContext ctx = env.Context;
    ctx.BitmapWidth = m_note.size().width();
    ctx.BitmapHeight = m_note.size().height();
    return ctx;
}

void TZoom::applied(TZoomResult& r, const TZoomEnv& env) const {
    r.Applied = true;
    r.ScrollRanges = ScrollRangesFor(m_state.ZoomFactor, m_note.size());
    r.ScrollBars = m_state.ZoomFactor == 1.0f
                       ? TScrollBars{}
                       : ScrollBarsFor(m_state.ZoomFactor, !m_note.isNull(), env.ScreenHeight,
                                       m_note.size().height());
}

TZoomResult TZoom::ZoomCommand(int code, const TZoomEnv& env, const TZoomHost& host) {
    TZoomResult r;
    const float old = m_state.ZoomFactor;
    switch (code) {
    case zcZoomIn: {
        setButtonTag(host, r, ztZoomIn);
        saveTool();
        selectTool(host, tlZoomIn);
        r.ScrollBars = SetZoom(old * ZoomStepIn, env);
        bool ok = m_state.ZoomFactor <= MaxZoom;
        if (ok) {
            m_sel.ClearSelection();
            ok = ApplyZoom(env.Render);
        }
        if (!ok) {
            r.Message = LangText("Messages", 126);
            r.ScrollBars = SetZoom(old, env);
            setButtonTag(host, r, ztZoomOut); // the next click zooms out
            selectTool(host, m_state.PreviousTool);
            return r;
        }
        applied(r, env);
        LogZoom(afterZoom(env));
        r.Navigator = TNaviAction::Show;
        selectTool(host, m_state.PreviousTool);
        return r;
    }
    case zcZoomOut: {
        if (!(old > 1.0f)) return r;
        SetZoom(old * ZoomStepOut, env);
        if (m_state.ZoomFactor >= 1.0f) {
            setButtonTag(host, r, ztZoomOut);
            saveTool();
            selectTool(host, tlZoomOut);
            m_sel.ClearSelection();
            if (!ApplyZoom(env.Render)) {
                r.Message = LangText("Messages", 126);
                r.ScrollBars = SetZoom(old, env);
                selectTool(host, m_state.PreviousTool);
                return r;
            }
            applied(r, env);
            r.Navigator = TNaviAction::Show;
            LogZoom(afterZoom(env));
            selectTool(host, m_state.PreviousTool);
            return r;
        }
        SetZoom(1.0f, env);
        saveTool();
        setButtonTag(host, r, ztZoomIn);
        r.Navigator = TNaviAction::Close;
        selectTool(host, tlZoomIn);
        m_sel.ClearSelection();
        ApplyZoom(env.Render);
        applied(r, env);
        selectTool(host, m_state.PreviousTool);
        LogZoom(afterZoom(env));
        r.Message = LangText("Messages", 143);
        return r;
    }
    case zcZoomRectMode:
        setButtonTag(host, r, ztZoomRect);
        saveTool();
        selectTool(host, tlZoomRect);
        return r;
    case zcZoomReset:
        saveTool();
        selectTool(host, tlZoomFixed);
        r.Navigator = TNaviAction::Close;
        SetZoom(1.0f, env);
        m_sel.ClearSelection();
        ApplyZoom(env.Render);
        applied(r, env);
        zoomInPictures(host, r);
        selectTool(host, m_state.PreviousTool);
        LogZoom(afterZoom(env));
        return r;
    case zcZoomTo200:
    case zcZoomTo300:
    case zcZoomTo400: {
        saveTool();
        selectTool(host, tlZoomFixed);
        SetZoom(float(code - zcZoomTo200 + 2), env);
        m_sel.ClearSelection();
        if (!ApplyZoom(env.Render)) {
            r.Message = LangText("Messages", 126);
            r.ScrollBars = SetZoom(old, env);
            selectTool(host, m_state.PreviousTool);
            return r;
        }
        applied(r, env);
        LogZoom(afterZoom(env));
        r.Navigator = TNaviAction::Show;
        zoomInPictures(host, r);
        selectTool(host, m_state.PreviousTool);
        return r;
    }
    default:
        r.RefreshChrome = false;
        return r;
    }
}

TZoomResult TZoom::ZoomToRect(QPoint dragStart, QPoint dragEnd, const TZoomEnv& env,
                              const TZoomHost& host) {
    TZoomResult r;
    if (dragStart.x() == dragEnd.x()) {
        r.RefreshChrome = false;
        return r;
    }
    const QPoint first(std::min(dragStart.x(), dragEnd.x()), std::min(dragStart.y(), dragEnd.y()));
    const QPoint second(std::max(dragStart.x(), dragEnd.x()), std::max(dragStart.y(), dragEnd.y()));
    const double rw = second.x() - first.x();
    const float z = m_state.ZoomFactor;
    const double W = m_note.size().width(), H = m_note.size().height();
    const int cw = env.CanvasSize.width(), ch = env.CanvasSize.height();
    const int e = W > 0 ? RoundHalfEven(W * cw / rw) : 0;
    const int f = W > 0 ? RoundHalfEven(double(e) * H / W) : 0;
    const QSize base = baseSize();

    bool ok = !(z > MaxZoom || e >= 10 * cw || f >= 10 * ch) && e > 0 && f > 0 && base.width() > 0;
    if (ok) {
        SetZoom(float(double(e) / base.width()), env);
        m_sel.ClearSelection();
        ok = resizeNote({e, f}, env.Render);
    }
    if (!ok) {
        r.Message = LangText("Messages", 126);
        r.ScrollBars = SetZoom(z, env);
        selectTool(host, tlFreePen);
        return r;
    }
    applied(r, env);
    r.Navigator = TNaviAction::Show;

    // The rectangle zoom's event has no recording header (the player applies it when it seeks);
    // the scroll that follows it has one.
    TAppendContext quiet = afterZoom(env);
    quiet.Recording = false;
    LogZoom(quiet);
    r.ScrollTo = true;
    r.ScrollPos = {RoundHalfEven(double(e) * first.x() / W),
                   RoundHalfEven(double(f) * first.y() / H)};
    LogScroll(m_doc, afterZoom(env), r.ScrollPos.x(), r.ScrollPos.y());
    selectTool(host, tlFreePen);
    return r;
}

} // namespace tavlo
