// What the docked toolbar's sub-menu window (TfrmMenu) lists for each kind, and in which rows.
// The window itself is a thin widget over these tables.
#pragma once

#include "uToolState.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace tavlo {

// Sub-menu kinds; they double as the group a docked button belongs to.
enum TSubMenuKind : int {
    smNote = 1,
    smColour = 2,
    smFigure = 3,
    smEraser = 4,
    smZoom = 5,
    smSelect = 6,
    smWindowMode = 7,
};

struct TSubMenuEntry {
    QString Family; // picture family: the shown picture, with _Over, _Up, _Down, _Dis
    QString Hint;   // in the current language
    int Choice = 0; // the item's tag, passed to the kind's action
    // Shown with the family's disabled picture in every state (move-all on a note that cannot
    // move). The entry still answers a click: its action falls back by itself.
    bool LooksDisabled = false;

    TButtonImages images() const;
};

// What the entries depend on besides the kind.
struct TSubMenuContext {
    bool AutoColorOffered = false; // the colour menu has 17 entries instead of 16
    bool ScreenRecording = false;  // the window-mode menu keeps only "Window mode"
    bool NoteCanMove = false;      // move-all is offered on the current note
};

// The entries of `kind` in choice order; empty for an unknown kind.
std::vector<TSubMenuEntry> SubMenuEntries(int kind, const TSubMenuContext& context);

// The choice shown in `row` (0 at the top) of a menu of `count` entries. On the bottom bar the
// menu opens upwards and is filled in reverse, so that choice 1 sits next to the bar.
int SubMenuRowChoice(int row, int count, bool bottomBar);

constexpr int kSubMenuItemWidth = 40;
constexpr int kSubMenuItemHeight = 36;
// Row `row`'s item inside the window.
QRect SubMenuItemRect(int row);
QSize SubMenuWindowSize(int count);

} // namespace tavlo
