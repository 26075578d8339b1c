#include "uToolDispatch.h"

#include "uEraser.h"
#include "uHelpers.h"

namespace tavlo {

TCanvasUpdate TToolDispatch::Press(QPoint at, bool shift, const TPointerContext& ctx) {
    TCanvasUpdate u = m_gestures.Press(at.x(), at.y(), ctx.Gesture);
    const TAppendContext& append = ctx.Gesture.Append;
    switch (m_state.CurrentTool) {
    case TTool::Select:
        u |= m_sel.SelectPress(append, at.x(), at.y(), shift);
        break;
    case TTool::EraserSel:
        u |= EraseAt(m_doc, append, at.x(), at.y());
        break;
    case TTool::MoveAll:
        // The tool is offered only on notes that can move; a note that cannot is never moved.
        if (ctx.NoteCanMove) u |= m_sel.MoveAllPress(append, at.x(), at.y());
        break;
    default:
        break;
    }
    if (u.OpenPopup) m_state.Drawing = false; // the selection's menu handle ends the gesture
    return u;
}

TCanvasUpdate TToolDispatch::RightPress(QPoint at, const TPointerContext& ctx) {
    // Opening the pop-up ends any gesture; a stroke is finished where it got to.
    TCanvasUpdate u = m_gestures.Finish(ctx.Gesture);
    u.OpenPopup = at;
    return u;
}

TCanvasUpdate TToolDispatch::Move(QPoint at, bool dragging, const TPointerContext& ctx) {
    if (!m_state.Drawing || !dragging) return hover(at, ctx.Gesture.Append.bitmapSize());
    TCanvasUpdate u = m_gestures.Move(at.x(), at.y(), ctx.Gesture);
    if (m_state.CurrentTool == TTool::Select)
        u |= m_sel.SelectMove(ctx.Gesture.Append, at.x(), at.y());
    else if (m_state.CurrentTool == TTool::MoveAll)
        u |= m_sel.MoveAllMove(ctx.Gesture.Append, at.x(), at.y());
    if (u.OpenPopup) m_state.Drawing = false;
    return u;
}

TCanvasUpdate TToolDispatch::hover(QPoint at, QSize bitmap) {
    TCanvasUpdate u;
    if (m_state.CurrentTool != TTool::MoveAll && !m_sel.GestureActive()) {
        m_sel.HoverTest(at.x(), at.y(), bitmap);
        // Without a selection the tool's own pointer stays.
        if (!m_sel.Empty()) {
            u.Pointer = m_sel.Cursor();
            return u;
        }
    }
    u.Pointer = PointerShapeFor(m_state.CurrentTool);
    return u;
}

TCanvasUpdate TToolDispatch::Release(QPoint at, const TPointerContext& ctx) {
    if (!m_state.Drawing) return {};
    const TTool tool = m_state.CurrentTool;
    TCanvasUpdate u = m_gestures.Release(at.x(), at.y(), ctx.Gesture);
    const TAppendContext& append = ctx.Gesture.Append;
    if (tool == TTool::EraserFreeSel) {
        const QRect region = m_gestures.DragSpan();
        u |= EraseArea(m_doc, append, region.topLeft(), region.bottomRight());
    } else if (tool == TTool::ZoomRect && ctx.Zoom) {
        const QRect area = m_gestures.DragSpan();
        try {
            u |= m_zoom.ZoomToRect(area.topLeft(), area.bottomRight(), ctx.Zoom());
        } catch (const std::exception& ex) {
            // The note keeps the bitmap it has; the pens are bound to it again.
            u.RebindNote = u.ShowWhole = true;
            u.Error = ErrorText(ex);
        }
    }
    if (m_sel.GestureActive()) {
        if (m_state.CurrentTool == TTool::Select)
            u |= m_sel.SelectRelease(append, at.x(), at.y());
        else if (m_state.CurrentTool == TTool::MoveAll)
            u |= m_sel.MoveAllRelease(append, at.x(), at.y());
        else
            u |= m_sel.CancelGesture();
    }
    return u;
}

TCanvasUpdate TToolDispatch::EndGesture(const TGestureContext& ctx) {
    TCanvasUpdate u;
    if (m_state.Drawing) u |= m_gestures.Finish(ctx);
    u |= m_sel.CancelGesture();
    return u;
}

void TToolDispatch::Paint(QPainter& p, const QRect& dirty, QSize bitmap) const {
    // Rubber bands and the live transparent stroke live on the screen only.
    if (m_gestures.HasOverlay()) {
        p.save();
        p.setClipRect(dirty);
        m_gestures.PaintOverlay(p, dirty);
        p.restore();
    }
    if (m_state.CurrentTool != TTool::MoveAll && !m_sel.Empty())
        m_sel.DrawSelectionFrame(p, bitmap);
    m_sel.DrawFeedback(p);
}

} // namespace tavlo
