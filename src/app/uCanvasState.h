// The canvas window's state that is not a widget, and the rules the shell applies to it.
#pragma once

#include "uProjectFile.h"
#include "uColors.h"
#include "uTypes.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

namespace tavlo {

// Canvas state shared with the other pieces of the canvas (gestures, tool chrome, recording).
struct TCanvasState {
    float ZoomFactor = 1.0f;
    int ToolbarPosition = 5; // 1 bottom, 2 top, 3 left, 4 right, 5 floating
    bool FirstShow = true;   // the start-up sequence has not run yet
    int SelHit = -1;         // selection handle under the pointer, -1 = none
    int CurrentNote = 0;     // 1-based; 0 while there is no note
    int CurrentTool = tlFreePen;
    int PreviousTool = tlFreePen; // saved by the zoom commands before they pick a zoom tool
    uint32_t PenColor = 0;        // TColor, 0x00BBGGRR
    int PenColorIndex = 0;        // index into PenColorTable; 16 = automatic colour
    int PenWidth = 1;             // 1..10
    bool TransparentPen = false;
    int CanvasMode = 3;  // 1 = desktop overlay, 3 = whiteboard
    int RecordState = 0; // 4 = a lecture is being recorded
    double LectureClock = 0.0;
    bool Drawing = false; // a gesture is in progress
    bool ModifiedFlag = false;
    bool HasFileName = false;
    bool ParkedForImport = false;
    int PaletteLeftBeforePark = 0; // the floating palette's left edge while the canvas is parked
    int SystemLanguageId = 1033;
};

// Left edges of a parked canvas: while the player runs, and while a document is printed for
// import.
constexpr int kParkedForPlayback = -20000;
constexpr int kParkedForImport = -10000;

// The screens as the window system reports them.
struct TScreenLayout {
    QRect Primary; // the primary screen's geometry
    QRect Virtual; // the bounding box of all screens
    int Count = 1;
};

// The canvas covers the primary screen, or the whole virtual desktop when several monitors
// are attached and UseDual is set; its height is the primary screen's in both cases.
QRect CanvasBounds(const TScreenLayout& screens, bool useDual);

// The canvas font by interface language id.
struct TCanvasFont {
    QString Family;
    int PointSize = 8;
};
TCanvasFont CanvasFontFor(int languageId);

// Whether the save question is asked before the document is given up (the archive engine's
// rule, TSaveQuestion, for the canvas's flags).
TSaveQuestion SaveQuestionFor(bool hasFileName, bool closing, bool modified);

// What the first instance does with a path handed over by a second start.
enum class THandOverAction {
    Ignore,
    OpenContents, // ask to save, then open as a document
};
struct THandOver {
    THandOverAction Action = THandOverAction::Ignore;
    QString Path; // as the folder listing spells it when the file exists
};
THandOver HandOverFor(const QByteArray& text);

// ".TVP" in any letter case: opened at the end of start-up.
bool IsProjectPath(const QString& path);

// Removes the page pictures a finished import leaves in `folder`: the entries directly in it
// that are files or links (a link is removed, never its target); sub-folders stay. Nothing
// happens unless `folder` is an absolute path to a real folder. Returns the number removed.
int DeletePageFiles(const QString& folder);

} // namespace tavlo
