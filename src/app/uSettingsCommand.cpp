/*
 * Runs the settings dialog over the canvas and applies what it changed. The dialog gets an
 * environment filled from the canvas state and a set of hooks, lambdas that reach back into the
 * canvas for the zoom, the note cache, the palette, the toolbar and a progress window used while
 * cached notes are rendered again. Afterwards the note look and the pen preset widths are applied
 * again. An exception from the dialog is kept as text and shown only after the canvas has been
 * refreshed.
 */
#include "uSettingsCommand.h"

#include "uCanvas.h"
#include "uConfig.h"
#include "uHelpers.h"
#include "uPaletteController.h"
#include "uProgress.h"
#include "uZoomView.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <exception>
#include <memory>
#include <optional>

namespace tavlo {

void RunSettingsDialog(TfrmCanvas& c) {
    TConfigEnvironment env = DesktopConfigEnvironment();
    env.RecordState = c.m_state.RecordState;
    env.ToolbarPosition = c.m_tools.ToolbarPosition();
    // The preview scales the logo as the canvas shows it on a note at 100 %.
    env.CanvasSize = c.size();

    // The three progress hooks share this one window. They capture it and the canvas by reference,
    // so they may only be called while this function runs.
    std::unique_ptr<TfrmProgress> progress;
    TSettingsDialogHooks hooks;
    hooks.ResetZoom = [&c] { c.LeaveZoom(); };
    hooks.StoreCurrentNote = [&c] { c.m_notes.SaveNoteToCache(c.m_state.CurrentNote); };
    hooks.SetPaletteTopmost = [&c](bool on) { c.setPaletteTopmost(on); };
    hooks.ShowMessage = [&c](const QString& text) { c.AskDialog(text, mtWarning, mbOK); };
    hooks.NoteCount = [&c] { return c.m_doc.NoteCount(); };
    hooks.Notes.RepaintBlankNotes = [&c] {
        c.ApplyNoteLook();
        c.m_notes.RepaintBlankNotes();
    };
    hooks.Notes.RenderCachedNote = [&c](int n) { c.m_notes.RenderCachedNote(n); };
    hooks.Notes.BeginProgress = [&c, &progress](const QString& caption, int maximum) {
        progress = std::make_unique<TfrmProgress>(&c);
        progress->setWindowTitle(caption);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->pbProgress->setRange(0, maximum);
        progress->pbProgress->setValue(0);
        progress->show();
        // ExcludeUserInputEvents lets the window paint while clicks and keys stay queued until the
        // rendering ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.Notes.StepProgress = [&progress](int position) {
        // A step without a preceding BeginProgress only pumps events.
        if (progress) progress->pbProgress->setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.Notes.EndProgress = [&progress] { progress.reset(); };
    hooks.SetToolbarPosition = [&c](TToolbarPosition pos) { c.m_tools.SetToolbarPosition(pos); };
    hooks.RefreshNoteTools = [&c] {
        c.m_tools.ApplyNoteButtons(c.m_state.CurrentNote, c.m_doc.NoteCount(),
                                   c.m_notes.CanMoveAll(c.m_state.CurrentNote));
    };
    hooks.Objects = &c.m_doc.ObjectList;

    QString failure;
    bool appearance = false;
    try {
        const std::optional<TConfigChanges> changes =
            ShowSettingsDialog(&c, c.m_settings, env, hooks);
        // A cancelled dialog returns before anything is applied or refreshed.
        if (!changes) return;
        appearance = changes->NoteAppearanceChanged;
    } catch (const std::exception& ex) {
        failure = ErrorText(ex);
        appearance = true; // some notes may show the new look already
    }
    // Reached after a confirmed dialog and after a failure alike.
    c.ApplyNoteLook();
    c.m_palette->PresetWidthsChanged();
    if (appearance) {
        c.Refresh(true, false);
        c.m_zoomView->NoteChanged();
    }
    // The error is shown last, over the already refreshed canvas.
    if (!failure.isEmpty()) c.ShowError(failure);
}

} // namespace tavlo
