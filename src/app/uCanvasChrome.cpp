// The canvas' side of the tool chrome: start-up step 15 and the signals the chrome sends.
#include "uCanvas.h"
#include "uToolChrome.h"

namespace tavlo {

void TfrmCanvas::PlaceToolChrome() {
    m_tools.setPresetPenWidths(Settings.PresetPenWidth);
    TChromeHost host;
    host.NoteBitmapSize = [this] { return m_note.isNull() ? QSize() : m_note.size(); };
    host.NoteCount = [this] { return m_doc.NoteCount(); };
    m_chrome = new TToolChrome(this, pb, m_tools, host);

    connect(&m_tools, &TToolState::repaintRequested, this, [this](bool wholeNote) {
        if (wholeNote)
            ShowRect(QRect(QPoint(0, 0), m_note.size()));
        else
            Refresh(false, false);
    });
    connect(&m_tools, &TToolState::selectionCleared, this, [this] { m_sel.ClearSelection(); });
    connect(&m_tools, &TToolState::toolbarPositionChanged, this, [this](int pos) {
        // Unchecked "store the toolbar position", the start position stays the one the settings
        // dialog chose.
        if (Settings.RememberToolPos) Settings.ToolPos = pos;
        m_note.endGraphics(); // the note's drawing context is made anew at its next use
        ShowRect(QRect(QPoint(0, 0), m_note.size()));
    });
    connect(&m_tools, &TToolState::penChanged, this, [this] {
        Settings.PenColorIndex = State.PenColorIndex;
        Settings.PenWidth = State.PenWidth;
    });
    m_chrome->setMenuCommand(QStringLiteral("mnuClose"), [this] { mnuCloseClick(); });
    connectPaletteMenus();

    // Notes and paging.
    connect(&m_tools, &TToolState::newNoteRequested, this, [this](int paper) { AddNote(paper); });
    connect(&m_tools, &TToolState::previousNoteRequested, this, [this] { PreviousNote(); });
    connect(&m_tools, &TToolState::nextNoteRequested, this, [this] { NextNote(); });
    connect(this, &TfrmCanvas::noteChanged, this, [this] { UpdateNoteButtons(); });
    // The notes and gestures set CurrentTool or reset the pen themselves; the chrome's pictures
    // and remembered choices follow.
    connect(this, &TfrmCanvas::toolChanged, this, [this](int tool) { m_tools.SelectTool(tool); });
    connect(this, &TfrmCanvas::penReset, this,
            [this] { m_tools.ResetForNewPresentation(State.PenColorIndex); });

    m_tools.StartUp(Settings.ToolPos, Settings.PenColorIndex);
    UpdateNoteButtons();
}

void TfrmCanvas::UpdateNoteButtons() {
    const int n = State.CurrentNote;
    const bool canMove =
        n >= 1 && n <= m_doc.NoteCount() && m_doc.NoteFiles[n - 1].startsWith(QLatin1Char('d'));
    m_tools.ApplyNoteButtons(n, m_doc.NoteCount(), canMove);
}

} // namespace tavlo
