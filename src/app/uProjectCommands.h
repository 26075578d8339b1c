// The project commands of the canvas: New, Open, Save, Save as and the save question before a
// document is given up, and opening a file as the document with its notes rebuilt. The archive
// itself is the engine's (uProjectFile): a refused file changes nothing, a failed save leaves
// the old file and the document as they were.
#pragma once

#include "uProjectFile.h"

#include <QObject>
#include <QString>

namespace tavlo {

class TfrmCanvas;

class TProjectCommands : public QObject {
    Q_OBJECT

public:
    explicit TProjectCommands(TfrmCanvas& canvas);

    // The two headers, the file name and the flags as the archive engine sees them; the
    // recording fills ContentsHeader before a contents save.
    TProjectState& ProjectState();
    // A new document gets a fresh header; an opened one brings its own.
    void DocumentReset(bool named);

    // Writes the document to `path` with the progress window. A project save clears the
    // modified mark and disables "_Save". Throws TArchiveError, leaving the old file as it was
    // and the document modified.
    void SaveArchive(const QString& path, TArchiveMode mode);
    // The save dialog titled `title`; false when it was cancelled or the overwrite question was
    // answered No. Throws when the save failed.
    bool SaveProjectAs(const QString& title);
    // To the document's own file, else through the save dialog titled "Save". false when the
    // dialog was cancelled; throws when the save failed.
    bool SaveDocument();
    // Opens `path` as the document, its notes rebuilt with the progress window, note 1 shown.
    // Throws for a file that is refused; the open document stays as it was.
    void OpenProject(const QString& path);

    // A contents file handed over by a second start: the save question, then the file is
    // opened whatever the answer, unless a save the teacher asked for failed.
    void OpenHandedOver(const QString& path);

    void mnuSaveClick();
    void mnuSaveasClick();
    void mnuNewClick();
    void mnuOpenClick();

    // The save question before the document is given up, carried out: GoOn (saved, or not to
    // be saved), Stop (cancelled) or SaveFailed (a save the teacher asked for failed; its error
    // was shown and the document is still modified).
    enum class TSaveOutcome { GoOn, Stop, SaveFailed };
    TSaveOutcome SaveChangesFirst(bool closing);
    // true when the caller may go on giving up the document.
    bool AskSaveChanges(bool closing) { return SaveChangesFirst(closing) == TSaveOutcome::GoOn; }

    // A save or an open runs (they run nested event loops): a hand-over waits for it.
    bool Busy() const { return m_running > 0; }

private:
    void openProject(const QString& path);

    TfrmCanvas& m_canvas;
    TProjectState m_project;
    int m_running = 0; // commands running
};

} // namespace tavlo
