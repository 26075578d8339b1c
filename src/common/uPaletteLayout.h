// Where the floating palettes' controls sit and which picture each shows at rest. The table is
// written by scripts/make-art.py with the very geometry that draws the pictures, so a button's
// region always lines up with its window's body.
#pragma once

#include <QRect>

#include <vector>

namespace tavlo {

struct TPaletteSlot {
    const char* Window;  // "TfrmFloatMain", "TfrmFloatFigure", ...
    const char* Button;  // control name; "Image1" is the window's body, the source of its region
    const char* Picture; // the picture shown at rest; a button adds "_over", "_down", "_select"
                         // (ring buttons) or "_sel" (main sectors) and "_dis"
    QRect Rect;          // inside the window
};

const std::vector<TPaletteSlot>& PaletteLayout();

// The slot of `button` in `window`, or nullptr.
const TPaletteSlot* FindPaletteSlot(const char* window, const char* button);

// A control of the floating palettes, by its slot in PaletteLayout(): what the tool state and the
// palette windows call it between them. The windows' and buttons' names stay their object names.
enum class TPaletteButton : int { None = -1 };
// The id of `button` in `window`; None when the table has no such control.
TPaletteButton FindPaletteButton(const char* window, const char* button);
// The slot of an id, or nullptr for None.
const TPaletteSlot* PaletteSlot(TPaletteButton id);

} // namespace tavlo
