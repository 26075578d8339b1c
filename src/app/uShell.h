// The rules of the program's shell: where the canvas stands on the screens, its font, what a
// second start's hand-over asks for, the save question, and the clean-up of printed pages.
#pragma once

#include "uProjectFile.h"

#include <QByteArray>
#include <QRect>
#include <QString>

namespace tavlo {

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
