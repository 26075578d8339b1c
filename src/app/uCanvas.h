// TfrmCanvas: the teacher's full-screen whiteboard window. It owns the document, the note
// surface and the canvas state, runs the start-up and clean-up sequences, and receives the
// messages of other starts and companion programs. The engine pieces of drawing, notes,
// selection, zoom and project files are separate classes given the document and the surface;
// this window only routes to them.
#pragma once

#include "uAskDialog.h"
#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uGestures.h"
#include "uInstanceMessage.h"
#include "uNavi.h"
#include "uNoteSurface.h"
#include "uNotes.h"
#include "uProjectFile.h"
#include "uRender.h"
#include "uScrivoModule.h"
#include "uShell.h"
#include "uSelection.h"
#include "uSettings.h"
#include "uToolState.h"
#include "uZoom.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;
class QMenu;
class QScrollArea;

namespace tavlo {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

class TfrmCanvas;
class TToolChrome;
namespace test {
struct TCanvasProbe; // the tests' view of the window's private state
}
struct TFloatPalettes;

// The paint box: shows NoteBitmap at bitmap coordinates inside the scroll box and hands its
// pointer and drop events to the canvas's handlers.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TfrmCanvas* canvas, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TfrmCanvas* m_canvas;
};

class TfrmCanvas : public QWidget {
    Q_OBJECT
    friend struct test::TCanvasProbe;

public:
    explicit TfrmCanvas(QWidget* parent = nullptr);
    ~TfrmCanvas() override;

    // Set before the first show.
    TSettings Settings;
    // Where the settings are read at start and written at exit.
    QString SettingsPath = ConfigFilePath();
    // The program's first command-line parameter (a ".tvp" is opened after start-up).
    QByteArray FirstParameter;

    TCanvasState State;
    TDocument& Document() { return m_doc; }
    TNotes& Notes() { return m_notes; }
    TGestures& Gestures() { return m_gestures; }
    TNoteSurface& NoteSurface() { return m_note; }
    QImage& NoteBitmap() { return m_note.NoteBitmap(); }
    QPainter& NoteGraphics() { return m_note.NoteGraphics(); }
    TScrivoModule& Scrivo() { return m_scrivo; }

    QScrollArea* sb = nullptr; // the scroll box
    TPaintBox* pb = nullptr;   // the paint box

    // A fresh NoteBitmap of `size` in `fill` with the pens bound to it; the paint box follows
    // its size.
    void CreateNoteBitmap(QSize size, const QColor& fill);

    // --- pointer input on the paint box (paint-box pixels are NoteBitmap pixels) ---
    void pbMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers, int x, int y);
    void pbMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void pbMouseUp(Qt::MouseButton button, int x, int y);
    // Drops are accepted from a list view: the clip-art list, whose folder is its
    // kGalleryFolderProperty and whose current item's caption is the file name.
    bool pbDragOver(QObject* source) const;
    void pbDragDrop(QObject* source, int x, int y);
    static constexpr const char* kGalleryFolderProperty = "GalleryFolder";
    // The object pop-up menu (right button).
    QMenu* mnuPopup = nullptr;
    // Pop-up items whose command exists; the others stay disabled when it opens.
    QSet<QAction*> PopupCommands;

    // --- notes (failures are shown to the teacher; false when the command failed) ---
    bool NewDocument(const QString& projectName = {});
    bool AddNote(int paperType);
    bool NextNote();
    bool PreviousNote();
    bool SetBackgroundPicture(const QString& file);
    // Sets ModifiedFlag and enables "_Save" (not while a lecture is recorded).
    void MarkModified();
    // After the note colour or the background picture changed: plain notes repainted, every
    // cached note rendered again and the current note shown anew.
    bool RepaintBlankNotes();
    // Places a picture with its top-left corner at (x, y), or centred for (-1, -1).
    bool PlacePicture(const QString& path, int x, int y);
    // The settings' note colour, background picture and logo, given to the notes.
    void ApplyNoteLook();

    // What the window does after a note operation or a gesture.
    void ApplyUpdate(const TCanvasUpdate& update);
    TGestureContext GestureContext() const;

    // --- messages from other processes ---
    // Dispatches one message; the result goes back to the sender.
    uint32_t InstanceMessage(const TInstanceMessage& msg);
    void CopyData(uint32_t dwData, const QByteArray& data);
    void PlaybackReturned();

    // --- dialogs ---
    // A message dialog; while the floating palette is in use it leaves the topmost layer for
    // the dialog's time.
    int AskDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    // true when the caller may go on giving up the document (it was saved, or the teacher
    // chose not to save).
    bool AskSaveChanges(bool closing);
    // The application's error display for an operation that failed.
    void ShowError(const QString& text);

    // --- documents: the project-file engine takes these over ---
    void OpenProject(const QString& path);
    bool SaveProjectAs(const QString& title);
    void mnuSaveClick();
    void ImportPageFolder(const QString& folder);

    // --- commands ---
    void mnuCloseClick();

    // --- repaint (rectangles in unzoomed note units) ---
    void ShowRect(const QRect& rect);
    void Refresh(bool rebuild, bool now);
    void pbPaint(QPainter& p, const QRect& dirty);
    // Paints the current note's objects into NoteBitmap; run by Refresh(true, ...).
    // How the current note is painted from the document: sizes, zoom, note colour, folders.
    TRenderParams RenderParams() const;
    // Paints NoteBitmap anew from the document's objects of the current note.
    void RebuildCurrentNote();

    // The floating main palette, once it exists; parking and dialogs move it with the canvas.
    void setFloatingPalette(QWidget* palette) { m_floatMain = palette; }

    // The context appended objects and events get from the canvas.
    TAppendContext AppendContext() const;

    // --- tool chrome ---
    // The tool state and the operations that change it (SelectTool, SelectFigure, ...).
    TToolState& Tools() { return m_tools; }
    // The docked toolbar, its menu and pop-up windows; null before start-up step 15.
    TToolChrome* Chrome() const { return m_chrome; }
    // Previous/next availability and move-all follow the current note: run whenever
    // CurrentNote or the note list changes.
    void UpdateNoteButtons();

    static TScreenLayout CurrentScreens();

    // --- selection, clipboard, erasers, zoom and the navigator (uCanvasSelect.cpp) ---
    TSelection& Selection() { return m_sel; }
    TZoom& Zoom() { return m_zoom; }
    // The navigator; it exists only while the note is magnified.
    TfrmNavi* Navi() const { return m_navi; }
    // The zoom command, codes 1-7 (TZoomCode), with what its result asks of the window.
    void ZoomCommand(int code);
    // Code 4 when the note is magnified, nothing at 100 %: for the commands that start from an
    // unmagnified note (paging, a new note or document, the settings, a recording). Code 4
    // itself always renders the note anew and logs a zoom event.
    void LeaveZoom();
    // The object pop-up's commands.
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuDeleteClick();
    void mnuSelectAllClick();
    void mnuResetClick();
    // --- project and contents files (uCanvasProject.cpp) ---
    // The two headers, the file name and the flags as the archive engine sees them; the
    // recording fills ContentsHeader before a contents save.
    TProjectState& ProjectState();
    // Writes the document to `path` with the progress window. A project save clears
    // ModifiedFlag and disables "_Save". Throws TArchiveError, leaving the old file as it was
    // and the document modified.
    void SaveArchive(const QString& path, TArchiveMode mode);
    // mnuSaveClick's work: to the document's own file, else through the save dialog titled
    // "Save". false when the dialog was cancelled; throws when the save failed.
    bool SaveDocument();
    void mnuSaveasClick();
    void mnuNewClick();
    void mnuOpenClick();
    // The save question before the document is given up, carried out: GoOn (saved, or not to
    // be saved), Stop (cancelled) or SaveFailed (a save the teacher asked for failed; its error
    // was shown and the document is still modified).
    enum class TSaveOutcome { GoOn, Stop, SaveFailed };
    TSaveOutcome SaveChangesFirst(bool closing);
    // Runs `run` with the floating palette out of the topmost layer, as AskDialog does for its
    // dialog, and puts it back afterwards, also when `run` throws.
    void WithPaletteLowered(const std::function<void()>& run);
    // A file dialog of the project commands, the palette lowered meanwhile; the chosen path, or
    // empty for Cancel.
    QString ExecFileDialog(QFileDialog& dialog);
    // Stops a running voice or camera recording without saving; the recording sets it. The
    // Close command runs it first.
    std::function<void()> AbortCapture;
    // The project commands are wired to the main menu and the document's header follows every
    // reset: run once the tool chrome is placed, before the first new document.
    void PlaceProjectCommands();

signals:
    // A project file is being opened (true) or the opening ended (false): the floating palette
    // ignores its sector clicks meanwhile (TfrmFloatMain::SetOpeningProject).
    void openingProjectChanged(bool opening);

signals:
    void startupFinished();
    // For the tool chrome and the other windows, which connect to these.
    // The current note or the number of notes changed (previous/next availability, the note
    // label, the move-all tool).
    void noteChanged(int current, int count, bool canMoveAll);
    void saveEnabledChanged(bool enabled);
    // The canvas set CurrentTool itself (a new note, a dropped picture).
    void toolChanged(int tool);
    // A new document reset the pen width, transparency and colour.
    void penReset();
    // The note changed as a whole for the navigator's thumbnail.
    void navigatorChanged();
    // Gestures that the region eraser and the zoom commands finish (note pixels).
    void eraseRegionRequested(const QRect& region);
    void zoomRectRequested(const QRect& rect);
    // The object with this Id should become the selection (a dropped picture).
    void selectObjectRequested(int id);
    // A new document was started; `named` when a project is being opened into it.
    void documentReset(bool named);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void FormDestroy();
    void HandOverReceived(const QByteArray& text);
    void PageFolderReceived(const QString& folder);
    void Activated();
    void sbScrolled(Qt::Orientation orientation, int action);
    void bringToFront();
    void PlaceToolChrome();
    void createPopup();
    void mnuPopupPopup();
    template <class Fn>
    bool runNoteCommand(bool hourglass, Fn&& command);
    bool debugKey(QKeyEvent* e);

    TDocument m_doc;
    TNoteSurface m_note;
    TNotes m_notes{m_doc, m_note, State};
    TGestures m_gestures{m_doc, m_note, State};
    int m_hoverTool = -1; // the tool the paint box's pointer shape was last set for
    TScrivoModule m_scrivo;
    mutable TPictureCache m_pictures; // decoded pictures kept between rebuilds
    QPointer<QWidget> m_floatMain;
    TToolState m_tools{State};
    TToolChrome* m_chrome = nullptr;
    bool m_closeConfirmed = false;
    bool m_firstShow = true; // the start-up sequence has not run yet
    bool m_parkedForImport = false;
    int m_paletteLeftBeforePark = 0; // the floating palette's left edge while the canvas is parked

    // --- selection, clipboard, erasers, zoom and the navigator (uCanvasSelect.cpp) ---
    void ConnectSelection();
    void SelectionPress(Qt::KeyboardModifiers modifiers, int x, int y);
    bool SelectionHover(int x, int y);
    void SelectionMove(int x, int y);
    void SelectionRelease(int x, int y);
    void PaintSelection(QPainter& p);
    void PopupOpening();
    void ApplySelResult(const TSelResult& r);
    void SelectObject(int id);
    bool EraseAllNow();
    void EraseRegion(const QRect& region);
    void ZoomToRect(const QRect& rect);
    TZoomEnv ZoomEnv() const;
    TZoomHost ZoomHost();
    void ApplyZoomResult(const TZoomResult& r);
    void NoteLoaded();
    TNaviView NaviView() const;
    void ShowNavi();
    void PlaceNavi();
    void NaviScrollRequested(int horizontal, int vertical);
    void MarkDocumentChanged();
    void CanvasClosed();
    TSelection m_sel{m_doc};
    TZoom m_zoom{m_doc, m_note, m_sel, State};
    QPointer<TfrmNavi> m_navi;
    bool m_naviScrolling = false; // the navigator's drag sets the scroll bars
    bool m_canvasClosed = false;
    int m_selectionTool = tlFreePen; // the tool the selection was last kept for
    // --- floating palette and settings dialog (uCanvasPalette.cpp) ---
public:
    // The eight palette windows; null before start-up step 11.
    TFloatPalettes* Palettes() const { return m_palettes.get(); }
    // Start-up steps 11 and 12: the palette windows made and connected to the tool state and
    // the commands, the main palette put at the saved floating position.
    void CreateFloatingPalettes();
    // Any pointer move over the paint box: at the floating position the sub-palettes close and
    // the current tool's sector is highlighted.
    void PalettePointerMoved();
    // While a project file opens, the palette ignores sector and paging clicks.
    void SetOpeningProject(bool on);
    // The spotlight or the warp screen was shown (true) or closed: Spotlight and Blind are off
    // in both menus while either is shown.
    void SetPresentationToolShown(bool shown);
    // "_Save" of both menus: on after a change, off after a save or an open.
    void SetSaveEnabled(bool on);
    // Return from playback: the record palette closes.
    void ClosePaletteRec();
    // A quit the teacher cancelled (the save question) may have closed the palette before it
    // reached the canvas: it comes back.
    void ReshowPalette();
    // Main-menu and palette-menu commands.
    void mnuConfigClick();
    void mnuVkClick();
    // The palette menu shows the main menu's enabling (commands that exist, a running lecture,
    // the position in use, "_Save").
    void UpdatePaletteMenu();

private:
    void connectPalettes();
    void connectPaletteMenus();
    void applyPaletteButton(const QString& name);
    void applyPaletteCentre();
    void applyPalettePosition(int pos);
    QRect paletteScreen() const;
    std::unique_ptr<TFloatPalettes> m_palettes;
    int m_palettePosition = 0; // the position the palette was last placed for
    // --- project and contents files ---
    void openProject(const QString& path);
    TProjectState m_project;
    int m_fileCommands = 0; // project commands running (they run nested event loops)
};

} // namespace tavlo
