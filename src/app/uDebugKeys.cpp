#include "uDebugKeys.h"

#include "uCanvas.h"
#include "uColors.h"

#include <QKeyEvent>

namespace tavlo {

// Tool keys for driving the canvas from scripts (screenshots, xdotool runs). Only with
// TAVLO_DEBUG_KEYS=1: digits 1-9 pick the figure choices (free pen ... end arrow), 0 the picture
// in TAVLO_DEBUG_PICTURE, T the transparent pen, C the next colour, W the next width, F1-F6 a
// new note on each paper, Page Up/Down page.
bool DebugKey(TfrmCanvas& canvas, QKeyEvent* e) {
    static const bool enabled = qEnvironmentVariableIntValue("TAVLO_DEBUG_KEYS") == 1;
    if (!enabled) return false;
    const int key = e->key();
    TToolState& tools = canvas.Tools();
    const TCanvasState& state = canvas.State();
    // Through the tool state, so the toolbar and the palette show what the keys chose.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        tools.SelectFigure(key - Qt::Key_0);
    } else if (key == Qt::Key_0) {
        canvas.Gestures().PendingImagePath = qEnvironmentVariable("TAVLO_DEBUG_PICTURE");
        tools.SelectTool(TTool::Image);
    } else if (key == Qt::Key_T) {
        if (state.CurrentTool != TTool::BrushPen) tools.SetTransparentPen(!state.TransparentPen);
    } else if (key == Qt::Key_C) {
        tools.SelectPenColor(PenColorTable[size_t((state.PenColorIndex + 1) % 16)]);
    } else if (key == Qt::Key_W) {
        tools.SetPenWidth(state.PenWidth % 10 + 1);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F6) {
        canvas.AddNote(key - Qt::Key_F1 + 1);
    } else if (key == Qt::Key_PageDown) {
        canvas.NextNote();
    } else if (key == Qt::Key_PageUp) {
        canvas.PreviousNote();
    } else {
        return false;
    }
    qCInfo(lcShell) << "debug key: tool" << int(state.CurrentTool) << "width" << state.PenWidth
                    << "colour" << state.PenColorIndex << "transparent" << state.TransparentPen;
    return true;
}

} // namespace tavlo
