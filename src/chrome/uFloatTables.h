// What the floating palettes are made of, as data: the sectors of the main palette, every
// button of the seven sub-palettes with its tag and hint, and the rules that pick a sector or a
// hint from the tool state. The windows (uFloat*.h) are built from these tables; the pictures'
// places come from uPaletteLayout.h.
#pragma once

#include "uTypes.h"

#include <QString>

#include <vector>

namespace tavlo {

// Highlight values of the main palette's sectors.
enum TSector : int {
    secNone = 0,
    secColor = 1,
    secMode = 2,
    secNote = 3,
    secEraser = 4,
    secRec = 5,
    secFigure = 6,
    secZoom = 7,
};

struct TSectorInfo {
    TSector Sector;
    const char* Button;    // control of TfrmFloatMain
    const char* Picture;   // idle picture; "_over", "_down" and the highlighted "_sel" follow it
    int HintKey;           // [Hint]
    const char* SubWindow; // the sub-palette the sector opens
};

// The seven sector buttons in the order they are created.
const std::vector<TSectorInfo>& FloatSectors();
const TSectorInfo* FindSector(TSector sector);

// The sector that shows the current tool: figures 2..10, select and move-all 11 and 27, the
// erasers 12..14, the zoom tools 15..18; secNone for any other tool.
TSector SectorOfTool(TTool tool);

// One button of a sub-palette (or one of the main palette's two page buttons).
struct TFloatButtonInfo {
    const char* Window;
    const char* Button;
    int Tag;     // 0 where the button has none
    int HintKey; // [Hint] key; 0 where the hint is made by the window (preset widths, video)
};

// Every button of every floating window except the sectors, in the order they are created.
const std::vector<TFloatButtonInfo>& FloatButtons();
const TFloatButtonInfo* FindFloatButton(const char* window, const char* button);

// The automatic pen colour is not offered on the systems the programs know as "Vista" and later.
bool AutoColorOffered(const QString& osName);

// The [Hint] key naming the tool a centre picture shows ("f_s_m_pen" -> 923 "Pen"), 0 when the
// picture is not a tool's. Screen readers read the centre by it.
int CenterPictureHintKey(const QString& picture);

// The number of pixels every sub-palette sits left of and above the main palette.
inline constexpr int kSubPaletteOffset = 28;
// Milliseconds the centre must be held for the palette menu.
inline constexpr int kLongPressMs = 300;

} // namespace tavlo
