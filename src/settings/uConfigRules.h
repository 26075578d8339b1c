// The rules of the settings dialog that do not need its widgets: the two numberings of the
// toolbar position, the checks on OK, the copy of the dialog's values into the settings record
// with the report of what changed, the re-rendering of the notes that a new note appearance
// asks for, the recording profile lists and the note preview picture.
#pragma once

#include "uDocument.h"
#include "uSettings.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

namespace tavlo {

// ---- Toolbar position ------------------------------------------------------------------------
// ToolPos always holds a position code (1 bottom, 2 top, 3 left, 4 right, 5 floating; 0 is read
// as 5), whoever writes it. The dialog's radio buttons have numbers of their own (0 top,
// 1 bottom, 2 right, 3 left, 4 floating), which never reach the file.

// The position the program starts with for a ToolPos value (0 and anything unknown: floating).
TToolbarPosition StartToolbarPosition(int toolPos);
TToolbarPosition ToolbarPositionOfDialogNumber(int number); // unknown numbers: floating
int DialogNumberOfToolbarPosition(TToolbarPosition position);
// The radio button the dialog opens with: with "store the position at exit" unchecked the stored
// ToolPos, otherwise the position in use.
int InitialDialogNumber(const TSettings& settings, TToolbarPosition currentPosition);

// ---- Checks on OK ----------------------------------------------------------------------------

enum class TConfigPage { Folder, Pen, Note, DualMonitor, Record, Volume, Option, About };

struct TConfigProblem {
    TConfigPage Page;
    std::string_view Field; // the control to focus
    int MessageKey;         // [Messages]
    bool operator==(const TConfigProblem&) const = default;
};

// The first problem of `edited`, in this order: the project folder must exist ([Messages] 108),
// the recording folder must exist (109), a background picture that is named must exist (130),
// a logo that is named must exist (132).
std::optional<TConfigProblem> ValidateConfig(const TSettings& edited);

// The program's own default folders (project and recording folders under "~/Documents/Tavlo 4")
// are made when they are still missing, as an installation would have made them; any other
// folder is the teacher's and is left to the checks. Returns false when making one failed.
bool CreateDefaultFolders(const TSettings& edited,
                          const QString& settingsFolder = SettingsFolder());

// ---- Copy-back -------------------------------------------------------------------------------

struct TConfigChanges {
    QStringList Changed;                // "Section/Key" of every value that changed, file order
    bool NoteAppearanceChanged = false; // note colour, logo or background
    bool NoteColorChanged = false;      // Reserved24 of every object holds the new colour
    bool MoveToolbar = false;           // the chosen position differs from the one in use
    TToolbarPosition ToolbarPosition = TToolbarPosition::None; // the chosen position
};

// Copies what the dialog edits from `edited` into `settings` (folders, preset widths, dual
// monitor, recording values, confirmations, RememberToolPos, ShowImportMsg, the note
// appearance, ToolPos = `chosenPosition`); nothing else of `edited` is taken. When the note
// colour changed, its colour (0x00BBGGRR) goes into Reserved24 of every object of `objects`.
TConfigChanges CopyBackConfig(TSettings& settings, const TSettings& edited,
                              TToolbarPosition chosenPosition, TToolbarPosition currentPosition,
                              TObjectList* objects);

// The notes engine's part of a new note appearance, called in this order.
struct TNoteRepaintHooks {
    std::function<void()> RepaintBlankNotes;
    std::function<void(int note)> RenderCachedNote; // note 1..count
    // A progress window for more than kProgressNoteThreshold notes.
    std::function<void(const QString& caption, int maximum)> BeginProgress;
    std::function<void(int position)> StepProgress;
    std::function<void()> EndProgress;
};

inline constexpr int kProgressNoteThreshold = 5;

// Nothing when the note appearance is unchanged. Otherwise the blank notes are repainted and
// every cached note is rendered again, with the progress window ("Progress status", one step
// per note) for more than 5 notes; the window is closed also when rendering throws. Returns the
// number of notes rendered.
int ApplyNoteAppearance(const TConfigChanges& changes, int noteCount,
                        const TNoteRepaintHooks& hooks);

// ---- Recording profiles ----------------------------------------------------------------------

// The ".prx" files of `folder`, sorted without regard to case.
QStringList ListProfiles(const QString& folder);
// The entry to select for a stored name: the first entry when the name is empty, -1 when the
// list is empty or lacks the name.
int ProfileIndex(const QStringList& profiles, const QString& stored);

// ---- Note preview ----------------------------------------------------------------------------

// A new plain note as `values` would make it, drawn `previewSize` large: the note colour, the
// word "Background" in red (alpha 200), the background picture stretched inside a 10-pixel
// border at its opacity, and the logo at its place and opacity, scaled by preview size / canvas
// size like everything else on the note.
QImage PaintNotePreview(QSize previewSize, QSize canvasSize, const TSettings& values);

} // namespace tavlo
