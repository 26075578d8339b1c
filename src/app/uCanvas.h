// TfrmCanvas: the teacher's full-screen whiteboard window. It owns the document, the note
// surface and the canvas state, runs the start-up and clean-up sequences, and receives the
// messages of other starts and companion programs. The engine pieces of drawing, notes,
// selection, zoom and project files are separate classes given the document and the surface;
// this window only routes to them.
#pragma once

#include "uAskDialog.h"
#include "uCanvasState.h"
#include "uDocument.h"
#include "uInstanceMessage.h"
#include "uNoteSurface.h"
#include "uRender.h"
#include "uScrivoModule.h"
#include "uSettings.h"
#include "uToolState.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace tavlo {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

class TfrmCanvas;
class TToolChrome;

// The paint box: shows NoteBitmap at bitmap coordinates inside the scroll box.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TfrmCanvas* canvas, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TfrmCanvas* m_canvas;
};

class TfrmCanvas : public QWidget {
    Q_OBJECT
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
    TNoteSurface& NoteSurface() { return m_note; }
    QImage& NoteBitmap() { return m_note.NoteBitmap(); }
    QPainter& NoteGraphics() { return m_note.NoteGraphics(); }
    TScrivoModule& Scrivo() { return m_scrivo; }

    QScrollArea* sb = nullptr; // the scroll box
    TPaintBox* pb = nullptr;   // the paint box

    // A fresh NoteBitmap of `size` in `fill`; the paint box follows its size.
    void CreateNoteBitmap(QSize size, const QColor& fill);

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

signals:
    void startupFinished();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void FormDestroy();
    void HandOverReceived(const QByteArray& text);
    void PageFolderReceived(const QString& folder);
    void Activated();
    void sbScrolled(Qt::Orientation orientation, int action);
    void bringToFront();
    void PlaceToolChrome();

    TDocument m_doc;
    TNoteSurface m_note;
    TScrivoModule m_scrivo;
    mutable TPictureCache m_pictures; // decoded pictures kept between rebuilds
    QPointer<QWidget> m_floatMain;
    TToolState m_tools{State};
    TToolChrome* m_chrome = nullptr;
    bool m_closeConfirmed = false;
};

} // namespace tavlo
