// The three erasers of the current note: erase all, the object under a click and every object an
// area touches. Erasing never removes an object: it is marked and an event is appended, so that a
// recorded lecture can replay it. Pictures (kind 1) and backgrounds (kind 0) are never erased
// here; the selection's Delete and Cut remove pictures.
#pragma once

#include "uCanvasUpdate.h"
#include "uDocument.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace tavlo {

// Eraser modes: the tag of the eraser buttons and the argument of SelectEraser.
enum TEraserMode : int {
    emEraseAll = 1,
    emClick = 2, // TTool::EraserSel
    emArea = 3,  // TTool::EraserFreeSel
};

// Marks `obj` erased and appends its kind-24 event (logged while recording), and takes the object
// out of the selection so that no frame stays around what is gone.
TDrawObj& MarkErased(TDocument& doc, TDrawObj& obj, const TAppendContext& ctx);

// Erases every stroke, line, shape and arrow (kinds 2-10) of the note and appends one kind-23
// event (with a recording header while recording). The question before it and the tool after it
// are the tool state's and the canvas's.
TCanvasUpdate EraseAll(TDocument& doc, const TAppendContext& ctx);

// The question asked before erasing all, in the interface language.
QString EraseAllQuestion();

// The click eraser's press: erases the object HitTest finds at (x, y) unless it is a picture.
// One object per click.
TCanvasUpdate EraseAt(TDocument& doc, const TAppendContext& ctx, int x, int y);

// The area eraser's release over the rectangle between the two corners (bitmap pixels, either
// order; right and bottom edges left out). Rectangles and ellipses are erased when the area
// overlaps their filled shape, strokes when one of their points lies in it, lines and arrows
// when an end lies in it or the segment crosses it.
TCanvasUpdate EraseArea(TDocument& doc, const TAppendContext& ctx, QPoint dragStart,
                        QPoint dragEnd);

} // namespace tavlo
