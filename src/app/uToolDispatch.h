// The one way in for the pointer on the note: a press, the moves and the release go to the
// engine of the current tool (the pens and figures, the select tool, move-all, the click and area
// erasers, the zoom rectangle), and a move without a gesture is a hover that asks for a pointer
// shape. Every call answers with the one TCanvasUpdate the window applies.
//
// Coordinates are paint-box pixels, which are NoteBitmap pixels.
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uGestures.h"
#include "uSelection.h"
#include "uZoom.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <functional>

namespace tavlo {

// What the window knows when a pointer event arrives.
struct TPointerContext {
    TGestureContext Gesture;
    // Move-all is offered on the current note (its background moves with it).
    bool NoteCanMove = false;
    // What a zoom by rectangle needs; asked only when one is released.
    std::function<TZoomEnv()> Zoom;
};

class TToolDispatch {
public:
    TToolDispatch(TDocument& doc, TCanvasState& state, TGestures& gestures, TSelection& selection,
                  TZoom& zoom)
        : m_doc(doc), m_state(state), m_gestures(gestures), m_sel(selection), m_zoom(zoom) {}

    // The left button pressed; `shift` adds to or takes from the selection.
    TCanvasUpdate Press(QPoint at, bool shift, const TPointerContext& ctx);
    // The right button pressed: any gesture ends and the object pop-up opens there.
    TCanvasUpdate RightPress(QPoint at, const TPointerContext& ctx);
    // The pointer moved. `dragging`: the left button alone is held, without modifier keys; the
    // running gesture follows. Anything else is a hover.
    TCanvasUpdate Move(QPoint at, bool dragging, const TPointerContext& ctx);
    // The left button let go.
    TCanvasUpdate Release(QPoint at, const TPointerContext& ctx);
    // Ends whatever gesture runs before a command changes the note: a stroke is finished where it
    // got to, a figure band or a selection drag is dropped.
    TCanvasUpdate EndGesture(const TGestureContext& ctx);

    // What lives on the screen only, painted over the copy of the note: rubber bands, the live
    // transparent stroke, the selection frame and its rubber band.
    void Paint(QPainter& p, const QRect& dirty, QSize bitmap) const;

private:
    TCanvasUpdate hover(QPoint at, QSize bitmap);

    TDocument& m_doc;
    TCanvasState& m_state;
    TGestures& m_gestures;
    TSelection& m_sel;
    TZoom& m_zoom;
};

} // namespace tavlo
