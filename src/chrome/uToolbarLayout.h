// Geometry of the docked toolbar: where each bar sits on the screen, where its buttons sit in
// it, where the pop-up windows open, and where the note number goes. Plain arithmetic, so the
// widget layer only applies it.
#pragma once

#include "uTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace tavlo {

constexpr int kBarHeight = 45; // the horizontal bar (bottom, top)
constexpr int kBarWidth = 51;  // the vertical bar (left, right)
constexpr QSize kButtonSize{40, 36};
constexpr QSize kArrowSizeH{11, 36}; // beside the button on the horizontal bar
constexpr QSize kArrowSizeV{40, 11}; // under the button on the vertical bar
constexpr QSize kLogoSizeH{96, 45};  // img1
constexpr QSize kLogoSizeV{49, 70};  // img2

// Positions: 1 bottom, 2 top, 3 left, 4 right, 5 floating.
bool IsHorizontalPosition(TToolbarPosition pos);
bool IsVerticalPosition(TToolbarPosition pos);

// The bar of `pos` inside `screen` (the canvas' screen, in the canvas' coordinates); an empty
// rectangle for the floating position.
QRect BarRect(TToolbarPosition pos, const QRect& screen);

struct TBarSlot {
    QString Button; // horizontal names ("img1", "btnFigure", "btnFigureUp"); the vertical bar
                    // uses the same slots with "img2" and "LR" names
    QRect Rect;     // inside the bar
};

// Every control of the bar in order along it: the logo, then each button, an arrow right of
// (horizontal) or under (vertical) its group button. Hidden buttons take no room.
std::vector<TBarSlot> BarLayout(bool vertical);
// The slot of `button` (horizontal name) in the layout, or an empty rectangle.
QRect BarSlotRect(bool vertical, const QString& button);

// What opens: the sub-menu of a kind (1 note ... 7 window mode) or the pen width window.
enum class TPopup { Note = 1, Colour, Figure, Eraser, Zoom, Select, WindowMode, PenWidth };

// Where a pop-up window of `size` opens for the bar at `pos`. `bar` is the bar's rectangle,
// `button` the group button's and `arrow` its arrow's (all in screen coordinates). On a
// horizontal bar the window starts at the button's left edge, above the bottom bar or below
// the top one; on a vertical bar it opens beside the bar at the height each kind is given.
QPoint PopupPosition(TToolbarPosition pos, TPopup popup, const QRect& bar, const QRect& button,
                     const QRect& arrow, QSize size);

// Moves `window` inside `screen` as far as needed (a small screen, a tall colour menu).
QRect KeepOnScreen(const QRect& window, const QRect& screen);

// The note number label's top-left in paint-box coordinates: right-aligned to the note
// bitmap (width `bitmapWidth`), clear of the bar; 30 pixels from the edge while zoomed, else 10.
QPoint NoteNumberPoint(TToolbarPosition pos, int bitmapWidth, int labelWidth, bool zoomed);

} // namespace tavlo
