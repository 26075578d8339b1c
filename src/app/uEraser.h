// The three erasers of the current note: erase all, the object under a click and every object an
// area touches. Erasing never removes an object: it is marked and an event is appended, so that a
// recorded lecture can replay it. Pictures (kind 1) and backgrounds (kind 0) are never erased
// here; the selection's Delete and Cut remove pictures.
#pragma once

#include "uDocument.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace tavlo {

// Eraser modes: the tag of the eraser buttons and the argument of SelectEraser.
enum TEraserMode : int {
    emEraseAll = 1,
    emClick = 2, // tlEraserSel
    emArea = 3,  // tlEraserFreeSel
};

struct TEraseResult {
    int Erased = 0;       // objects marked erased
    bool Rebuild = false; // rebuild the note and paint it at once
    bool NavigatorChanged = false;
};

// Marks `obj` erased and appends its kind-24 event (logged while recording), and takes the object
// out of the selection so that no frame stays around what is gone.
TDrawObj& MarkErased(TDocument& doc, TDrawObj& obj, const TAppendContext& ctx);

// Erases every stroke, line, shape and arrow (kinds 2-10) of the note and appends one kind-23
// event (with a recording header while recording). The canvas's tool handling around it is
// EraseAllCommand's.
TEraseResult EraseAll(TDocument& doc, const TAppendContext& ctx);

// The tool that returns after an erase-all: the remembered one when it drew (2-10), else the
// free pen.
int ToolAfterEraseAll(int rememberedTool);

// What the canvas and its tool chrome lend to SelectEraser(1).
struct TEraseAllHost {
    // Asks "Do you want to delete all?" (confirmation, Yes and No); true on Yes.
    std::function<bool()> Confirm;
    // The tool selector; it makes the tool current and updates every picture.
    std::function<void(int tool)> SelectTool;
    // Shows the "ERASERALL" pictures on both docked eraser buttons.
    std::function<void()> ShowEraseAllPictures;
};

// SelectEraser(1): asks first when `askFirst` ([Option] Eraser) is set, and on Yes (or without
// the question) erases all under the transient tool tlEraserAll, then selects
// ToolAfterEraseAll(currentTool). The answer No changes nothing.
TEraseResult EraseAllCommand(TDocument& doc, const TAppendContext& ctx, int currentTool,
                             bool askFirst, const TEraseAllHost& host);

// The question asked before erasing all, in the interface language.
QString EraseAllQuestion();

// The click eraser's press: erases the object HitTest finds at (x, y) unless it is a picture.
// One object per click.
TEraseResult EraseAt(TDocument& doc, const TAppendContext& ctx, int x, int y);

// The area eraser's release over the rectangle between the two corners (bitmap pixels, either
// order; right and bottom edges left out). Rectangles and ellipses are erased when the area
// overlaps their filled shape, strokes when one of their points lies in it, lines and arrows
// when an end lies in it or the segment crosses it.
TEraseResult EraseArea(TDocument& doc, const TAppendContext& ctx, QPoint dragStart, QPoint dragEnd);

} // namespace tavlo
