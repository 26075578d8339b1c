// TfrmCanvas: the teacher's full-screen whiteboard window. It owns the document, the note
// surface, the canvas state and the engines that change them, runs the start-up and clean-up
// sequences and receives the messages of other starts and companion programs. Pointer events go
// to the tool dispatcher, commands to their engines; every engine answers with one
// TCanvasUpdate, which ApplyUpdate carries out. The toolbars are the palette controller's, the
// scroll bars and the navigator the zoom view's, the project commands TProjectCommands'.
#pragma once

#include "uAskDialog.h"
#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uGestures.h"
#include "uInstanceMessage.h"
#include "uNoteSurface.h"
#include "uNotes.h"
#include "uPaintBox.h"
#include "uProjectFile.h"
#include "uRender.h"
#include "uScrivoModule.h"
#include "uSelection.h"
#include "uSettings.h"
#include "uShell.h"
#include "uToolDispatch.h"
#include "uToolState.h"
#include "uZoom.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QMenu;
class QScrollArea;

namespace tavlo {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

class TfrmCanvas;
class TfrmNavi;
class TObjectPopup;
class TPaletteController;
class TProjectCommands;
class TToolChrome;
class TZoomView;
struct TFloatPalettes;
namespace test {
struct TCanvasProbe; // the tests' view of the window's private state
}

class TfrmCanvas : public QWidget {
    Q_OBJECT
    friend struct test::TCanvasProbe;

public:
    explicit TfrmCanvas(QWidget* parent = nullptr);
    ~TfrmCanvas() override;

    // Where the settings are read at start and written at exit; set before the first show.
    QString SettingsPath = ConfigFilePath();
    // The program's first command-line parameter (a ".tvp" is opened after start-up).
    QByteArray FirstParameter;

    const TSettings& Settings() const { return m_settings; }
    const TCanvasState& State() const { return m_state; }
    TDocument& Document() { return m_doc; }
    TNotes& Notes() { return m_notes; }
    TGestures& Gestures() { return m_gestures; }
    TSelection& Selection() { return m_sel; }
    TZoom& Zoom() { return m_zoom; }
    TToolState& Tools() { return m_tools; }
    TNoteSurface& NoteSurface() { return m_note; }
    QImage& NoteBitmap() { return m_note.NoteBitmap(); }
    TScrivoModule& Scrivo() { return m_scrivo; }
    // The docked toolbar and the floating palettes; null before start-up places them.
    TToolChrome* Chrome() const;
    TFloatPalettes* Palettes() const;
    TPaletteController* PaletteController() const { return m_palette.get(); }
    // The navigator; it exists only while the note is magnified.
    TfrmNavi* Navi() const;
    TProjectCommands& ProjectCommands() { return *m_commands; }
    QWidget* PaintBox() const;
    QScrollArea* ScrollBox() const { return m_sb; }
    // The object pop-up (right button).
    QMenu* PopupMenu() const;

    // The floating main palette; parking and dialogs move it with the canvas.
    void setFloatingPalette(QWidget* palette) { m_floatMain = palette; }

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
    void pbPaint(QPainter& p, const QRect& dirty);

    // --- the engines' one answer ---
    void ApplyUpdate(const TCanvasUpdate& update);
    // Ends a stroke, band or selection drag before a command changes the note.
    void EndGesture();
    TAppendContext AppendContext() const;
    TGestureContext GestureContext() const;
    // How the current note is painted from the document: sizes, zoom, note colour, folders.
    TRenderParams RenderParams() const;
    // A fresh NoteBitmap of `size` in `fill` with the pens bound to it; the paint box follows.
    void CreateNoteBitmap(QSize size, const QColor& fill);
    // Shows a note rectangle (unzoomed note units), or the visible area anew.
    void ShowRect(const QRect& rect);
    void Refresh(bool rebuild, bool now);

    // --- notes (failures are shown to the teacher; false when the command failed) ---
    bool NewDocument(const QString& projectName = {});
    bool AddNote(int paperType);
    bool NextNote();
    bool PreviousNote();
    bool SetBackgroundPicture(const QString& file);
    // After the note colour or the background picture changed: plain notes repainted, every
    // cached note rendered again and the current note shown anew.
    bool RepaintBlankNotes();
    // Places a picture with its top-left corner at (x, y), or centred for (-1, -1).
    bool PlacePicture(const QString& path, int x, int y);
    // The settings' note colour, background picture and logo, given to the notes.
    void ApplyNoteLook();

    // --- commands of the menus ---
    // The zoom command, codes 1-7 (TZoomCode).
    void ZoomCommand(int code);
    // Code 4 when the note is magnified, nothing at 100 %: for the commands that start from an
    // unmagnified note (paging, a new note or document, the settings, a recording).
    void LeaveZoom();
    void mnuConfigClick();
    void mnuVkClick();
    void mnuCloseClick();
    // Stops a running voice or camera recording without saving; the recording sets it. The
    // Close command runs it first.
    std::function<void()> AbortCapture;

    // --- messages from other processes ---
    // Dispatches one message; the result goes back to the sender.
    uint32_t InstanceMessage(const TInstanceMessage& msg);
    void CopyData(uint32_t dwData, const QByteArray& data);
    void PlaybackReturned();
    void ImportPageFolder(const QString& folder);

    // --- dialogs ---
    // A message dialog; while the floating palette is in use it leaves the topmost layer for
    // the dialog's time.
    int AskDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    // The application's error display for an operation that failed.
    void ShowError(const QString& text);
    // Runs `run` with the floating palette out of the topmost layer, as AskDialog does for its
    // dialog, and puts it back afterwards, also when `run` throws.
    void WithPaletteLowered(const std::function<void()>& run);
    // A file dialog, the palette lowered meanwhile; the chosen path, or empty for Cancel.
    QString ExecFileDialog(QFileDialog& dialog);
    // The Spotlight and Blind menu items while either screen is shown.
    void SetPresentationToolShown(bool shown);

    static TScreenLayout CurrentScreens();

signals:
    void startupFinished();
    // The current note or the number of notes changed (previous/next availability, the note
    // label, the move-all tool).
    void noteChanged(int current, int count, bool canMoveAll);
    // "_Save" of both menus.
    void saveEnabledChanged(bool enabled);
    // A project file is being opened (true) or the opening ended (false).
    void openingProjectChanged(bool opening);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class TProjectCommands;
    friend void RunSettingsDialog(TfrmCanvas& canvas);

    void FormShow();
    void FormDestroy();
    void PlaceToolbars();
    void HandOverReceived(const QByteArray& text);
    void PageFolderReceived(const QString& folder);
    void Activated();
    void bringToFront();
    void RebuildCurrentNote();
    void MarkModified();
    // "_Save" of both menus, and the signal for the other windows.
    void setSaveEnabled(bool on);
    // The floating palette in (true) or out of the topmost layer.
    void setPaletteTopmost(bool on);
    void NoteLoaded();
    void DocumentReset(bool named);
    void ToolChanged(TTool tool);
    bool EraseAllNow();
    void SelectObject(int id);
    TPointerContext PointerContext() const;
    TZoomEnv ZoomEnv() const;
    QRect PaletteScreen() const;
    template <class Fn>
    bool runNoteCommand(bool hourglass, Fn&& command);

    TSettings m_settings;
    TCanvasState m_state;
    TDocument m_doc;
    TNoteSurface m_note;
    TNotes m_notes{m_doc, m_note, m_state};
    TGestures m_gestures{m_doc, m_note, m_state};
    TSelection m_sel{m_doc};
    TZoom m_zoom{m_doc, m_note, m_sel, m_state};
    TToolDispatch m_dispatch{m_doc, m_state, m_gestures, m_sel, m_zoom};
    TToolState m_tools{m_state};
    TScrivoModule m_scrivo;
    mutable TPictureCache m_pictures; // decoded pictures kept between rebuilds

    QScrollArea* m_sb = nullptr; // the scroll box
    TPaintBox* m_pb = nullptr;   // the paint box
    std::unique_ptr<TObjectPopup> m_popup;
    std::unique_ptr<TZoomView> m_zoomView;
    std::unique_ptr<TPaletteController> m_palette;
    std::unique_ptr<TProjectCommands> m_commands;
    QPointer<QWidget> m_floatMain;
    TTool m_selectionTool = TTool::FreePen; // the tool the selection was last kept for
    bool m_closeConfirmed = false;
    bool m_firstShow = true; // the start-up sequence has not run yet
    bool m_parkedForImport = false;
    int m_paletteLeftBeforePark = 0; // the floating palette's left edge while the canvas is parked
};

} // namespace tavlo
