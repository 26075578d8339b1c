/*
 * The whiteboard window: a frameless window with a scroll area over the paint box that shows the
 * note bitmap. It owns the document, state, selection and tool state, plus helpers for the popup,
 * zoom view, palettes and project commands, and connects their signals to itself. Each engine
 * answers with a TCanvasUpdate, which ApplyUpdate turns into repaints, tool changes, the modified
 * mark and messages. The first show runs the start-up, and destruction runs the clean-up one
 * guarded step at a time. Pointer events, note commands and zooms catch exceptions, so none
 * reaches the event loop.
 */
#include "uCanvas.h"

#include "uConfigRules.h"
#include "uDebugKeys.h"
#include "uEraser.h"
#include "uFloatMain.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uObjectPopup.h"
#include "uPaletteController.h"
#include "uPictures.h"
#include "uProjectCommands.h"
#include "uScreenKeyboard.h"
#include "uSettingsCommand.h"
#include "uSplash.h"
#include "uToolChrome.h"
#include "uZoomView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace tavlo {

// By default only warnings and above are logged in this category.
Q_LOGGING_CATEGORY(lcShell, "tavlo.shell", QtWarningMsg)

namespace {

// Runs one clean-up step; a failure must not keep the later steps from running.
template <class Fn>
void guarded(Fn&& fn) {
    try {
        fn();
    } catch (...) {
    }
}

// Does nothing for a null or hidden window, so it may be called on a palette that is not shown.
void setTopmost(QWidget* w, bool on) {
    if (!w || !w->isVisible()) return;
    // The palette changes its layer without being hidden and shown again, sub-palettes too.
    if (auto* palette = qobject_cast<TfrmFloatMain*>(w)) {
        palette->SetPaletteTopmost(on);
        return;
    }
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    w->show(); // changing the flags hides the window
}

} // namespace

// ---- the window ----

TfrmCanvas::TfrmCanvas(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCanvas"));
    setWindowTitle(QApplication::applicationName());

    // The scroll area does not resize its widget. The paint box keeps the note's size and scrolls,
    // and it is 0 by 0 until the note bitmap is made.
    m_sb = new QScrollArea(this);
    m_sb->setObjectName(QStringLiteral("sb"));
    m_sb->setFrameShape(QFrame::NoFrame);
    m_sb->setWidgetResizable(false);
    m_sb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pb = new TPaintBox(this, m_sb);
    m_pb->resize(0, 0);
    m_sb->setWidget(m_pb);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sb);

    // The interface language is chosen once, before any text is put on a window.
    m_state.SystemLanguageId = SystemLanguageId();
    SelectLanguage(static_cast<uint16_t>(m_state.SystemLanguageId));

    m_popup = std::make_unique<TObjectPopup>(
        this, m_doc, m_state, m_sel, m_tools, [this] { return AppendContext(); },
        [this](const TCanvasUpdate& u) { ApplyUpdate(u); });

    // The canvas size for the zoom: the virtual width only when dual screens are enabled and there
    // is more than one screen, otherwise the primary width; the height is always the primary
    // screen's.
    m_zoomView = std::make_unique<TZoomView>(
        m_sb, m_pb, m_note, m_state,
        [this] {
            const TScreenLayout screens = CurrentScreens();
            const bool dual = m_settings.UseDual && screens.Count > 1;
            return QSize((dual ? screens.Virtual : screens.Primary).width(),
                         screens.Primary.height());
        },
        [this] {
            // Where the navigator may go. A missing chrome or bar counts as size 0.
            TToolChrome* chrome = Chrome();
            TNaviPlace p;
            p.ToolbarPosition = m_tools.ToolbarPosition();
            p.Canvas = geometry();
            p.BottomBar = chrome && chrome->pnlTopBottom ? chrome->pnlTopBottom->height() : 0;
            p.SideBar = chrome && chrome->pnlLeftRight ? chrome->pnlLeftRight->width() : 0;
            return p;
        });
    // Scrolls are logged while a lecture is recorded.
    connect(m_zoomView.get(), &TZoomView::scrolled, this,
            [this](int h, int v) { static_cast<void>(LogScroll(m_doc, AppendContext(), h, v)); });

    m_palette = std::make_unique<TPaletteController>(m_tools, m_settings,
                                                     [this] { return PaletteScreen(); });
    m_commands = std::make_unique<TProjectCommands>(*this);
    connect(this, &TfrmCanvas::openingProjectChanged, m_palette.get(),
            &TPaletteController::SetOpeningProject);

    // What the tool state asks of the note.
    m_tools.setEraseAllHandler([this] { return EraseAllNow(); });
    connect(&m_tools, &TToolState::zoomRequested, this, &TfrmCanvas::ZoomCommand);
    connect(&m_tools, &TToolState::toolChanged, this, &TfrmCanvas::ToolChanged);
    connect(&m_tools, &TToolState::selectionCleared, this,
            [this] { ApplyUpdate(m_sel.ClearSelection()); });
    // A whole-note request repaints the entire bitmap; otherwise only the visible part is
    // refreshed.
    connect(&m_tools, &TToolState::repaintRequested, this, [this](bool wholeNote) {
        if (wholeNote)
            ShowRect(QRect(QPoint(0, 0), m_note.size()));
        else
            Refresh(false, false);
    });
    connect(&m_tools, &TToolState::toolbarPositionChanged, this, [this] {
        m_note.endGraphics(); // the note's drawing context is made anew at its next use
        ShowRect(QRect(QPoint(0, 0), m_note.size()));
    });
    // Queued: the bars take their new places first, and the navigator keeps clear of them.
    connect(
        &m_tools, &TToolState::toolbarPositionChanged, this, [this] { m_zoomView->Place(); },
        Qt::QueuedConnection);
    connect(&m_tools, &TToolState::newNoteRequested, this, &TfrmCanvas::AddNote);
    connect(&m_tools, &TToolState::previousNoteRequested, this, &TfrmCanvas::PreviousNote);
    connect(&m_tools, &TToolState::nextNoteRequested, this, &TfrmCanvas::NextNote);

    // The notes leave the zoom before a note is stored, left or added: the cache and the
    // backgrounds always hold unmagnified notes.
    m_notes.LeaveZoom = [this] { LeaveZoom(); };
}

TfrmCanvas::~TfrmCanvas() {
    FormDestroy();
}

TToolChrome* TfrmCanvas::Chrome() const {
    return m_palette->Chrome();
}

TFloatPalettes* TfrmCanvas::Palettes() const {
    return m_palette->Palettes();
}

TfrmNavi* TfrmCanvas::Navi() const {
    return m_zoomView->Navi();
}

QWidget* TfrmCanvas::PaintBox() const {
    return m_pb;
}

QMenu* TfrmCanvas::PopupMenu() const {
    return m_popup->Menu();
}

// Without a primary screen, Primary and Virtual stay empty, while Count still holds the number of
// screens.
TScreenLayout TfrmCanvas::CurrentScreens() {
    TScreenLayout s;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        s.Primary = primary->geometry();
        s.Virtual = primary->virtualGeometry();
    }
    s.Count = static_cast<int>(QGuiApplication::screens().size());
    return s;
}

QRect TfrmCanvas::PaletteScreen() const {
    return CanvasBounds(CurrentScreens(), m_settings.UseDual);
}

// FormShow runs once, because m_firstShow is cleared at its end.
void TfrmCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_firstShow) FormShow();
}

// The start-up sequence of the first show.
void TfrmCanvas::FormShow() {
    std::unique_ptr<TfrmSplash> splash;
    QString failure;
    try {
        const TScreenLayout screens = CurrentScreens();
        // Settings come first: the note look, the canvas bounds, the note colour and the toolbar
        // position all read them.
        m_settings = LoadSettings({screens.Primary.width()}, SettingsPath);
        ApplyNoteLook();
        if (m_notes.PaperFolder.isEmpty())
            m_notes.PaperFolder = QDir(ProgramDataFolder()).filePath(QStringLiteral("Paper"));
        m_state.ZoomFactor = 1.0f;

        const TCanvasFont f = CanvasFontFor(m_state.SystemLanguageId);
        QFont font(f.Family);
        font.setPointSize(f.PointSize);
        setFont(font);

        splash = std::make_unique<TfrmSplash>();
        splash->centreOn(screens.Primary);
        splash->show();
        // Lets the splash paint before the slower work of making the palettes.
        QApplication::processEvents();

        m_palette->CreatePalettes();
        setFloatingPalette(m_palette->MainPalette());

        const QRect bounds = CanvasBounds(screens, m_settings.UseDual);
        setGeometry(bounds);
        // The note bitmap exists before PlaceToolbars, whose host reads its size, and before the
        // new document is made.
        CreateNoteBitmap(bounds.size(), NoteColorOf(m_settings.NoteColor));
        PlaceToolbars();
        m_scrivo.load();

        // The pen colour of the settings; the tool chrome shows it once it is placed.
        m_state.PenColorIndex = m_settings.PenColorIndex;
        // Start-up begins with an unnamed new document, so DocumentReset gets false.
        ApplyUpdate(m_notes.NewDocument(QString(), size(), AppendContext()));
        DocumentReset(false);

        QApplication::processEvents();
        ShowRect(QRect(QPoint(0, 0), m_note.size()));
    } catch (const std::exception& ex) {
        // A start-up failure is kept and shown later; the project from the command line is still
        // tried.
        failure = ErrorText(ex);
    }

    splash.reset();
    const QString first = QFile::decodeName(FirstParameter);
    // Only a first parameter that is a project path is opened here.
    if (IsProjectPath(first)) {
        try {
            m_commands->OpenProject(first);
        } catch (const std::exception& ex) {
            // Both failures are shown together, one per line.
            failure = failure.isEmpty() ? ErrorText(ex) : failure + '\n' + ErrorText(ex);
        }
    }
    // Cleared before StartupFinished; FormDestroy writes the settings only when this is false.
    m_firstShow = false;
    m_palette->StartupFinished();
    if (!failure.isEmpty()) ShowError(failure);
    emit startupFinished();
}

// The docked bar, the main menu's commands and the tool state's start.
void TfrmCanvas::PlaceToolbars() {
    TChromeHost host;
    // The host reports an empty size until the note bitmap exists.
    host.NoteBitmapSize = [this] { return m_note.isNull() ? QSize() : m_note.size(); };
    host.NoteCount = [this] { return m_doc.NoteCount(); };
    m_palette->PlaceDockedBar(this, m_pb, host);

    TProjectCommands* commands = m_commands.get();
    // The commands are bound to the menu items by these object names.
    const std::pair<const char*, std::function<void()>> menu[] = {
        {"mnuNew", [commands] { commands->mnuNewClick(); }},
        {"mnuOpen", [commands] { commands->mnuOpenClick(); }},
        {"mnuSaveas", [commands] { commands->mnuSaveasClick(); }},
        // Its enabling follows the document (saveEnabledChanged).
        {"mnuSave", [commands] { commands->mnuSaveClick(); }},
        {"mnuConfig", [this] { mnuConfigClick(); }},
        {"mnuVk", [this] { mnuVkClick(); }},
        {"mnuClose", [this] { mnuCloseClick(); }},
    };
    for (const auto& [item, command] : menu)
        m_palette->setMenuCommand(QLatin1String(item), command);

    // The tool state starts from the settings' toolbar position and pen colour. Only then are the
    // note buttons set for the current note.
    m_tools.StartUp(StartToolbarPosition(m_settings.ToolPos), m_settings.PenColorIndex);
    m_tools.ApplyNoteButtons(m_state.CurrentNote, m_doc.NoteCount(),
                             m_notes.CanMoveAll(m_state.CurrentNote));
}

// Clean-up at destruction: every step runs even when an earlier one failed.
void TfrmCanvas::FormDestroy() {
    guarded([this] { m_note.release(); });
    guarded([this] { m_doc.ClearAll(); });
    // A normal end takes the note bitmaps along; a crash leaves them for recovery.
    guarded([this] { m_notes.RemoveFolders(); });
    guarded([this] {
        // SaveSettings stores the floating palette's position and pen width from the settings; a
        // failure is only logged.
        if (m_firstShow) return; // never shown: nothing was read, nothing to write back
        QString error;
        if (!SaveSettings(m_settings, QPoint(m_settings.FloatingX, m_settings.FloatingY),
                          m_settings.PenWidth, SettingsPath, &error))
            qCWarning(lcShell).noquote() << "settings not saved:" << error;
    });
    guarded([this] { m_scrivo.unload(); });
    qCInfo(lcShell) << "clean-up done";
}

void TfrmCanvas::closeEvent(QCloseEvent* e) {
    // Closing by the window manager (Alt+F4, the session ending) must not lose a modified
    // document without the question the Close command asks.
    if (!m_closeConfirmed && m_state.ModifiedFlag) {
        bool goOn = false;
        try {
            // Any answer but going on, or an exception, keeps the window open and shows the
            // palette again.
            goOn = m_commands->AskSaveChanges(true);
        } catch (const std::exception& ex) {
            ShowError(ErrorText(ex));
        }
        if (!goOn) {
            e->ignore();
            m_palette->ReshowPalette();
            return;
        }
    }
    // The zoom view is told before the close is accepted.
    m_zoomView->CanvasClosed();
    e->accept();
}

void TfrmCanvas::mnuCloseClick() {
    // A running capture is given up before the question is asked.
    if (AbortCapture) AbortCapture();
    if (m_state.ModifiedFlag) {
        try {
            if (!m_commands->AskSaveChanges(true)) return;
        } catch (const std::exception& ex) {
            ShowError(ErrorText(ex));
            return;
        }
    }
    // closeEvent skips its question while this is set. It is reset afterwards, so a later close by
    // the window manager asks again.
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

void TfrmCanvas::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Activated runs only when the window becomes active, not when it loses focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

// Coming back after the teacher printed a document from its own application.
void TfrmCanvas::Activated() {
    // Acts once after parking for an import: the flag is cleared before anything else.
    if (!m_parkedForImport) return;
    m_parkedForImport = false;
    if (m_tools.ToolbarPosition() == TToolbarPosition::Floating && m_floatMain) {
        m_floatMain->show();
        setTopmost(m_floatMain, true);
    }
    move(0, y());
}

void TfrmCanvas::bringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// ---- messages from other processes ----

uint32_t TfrmCanvas::InstanceMessage(const TInstanceMessage& msg) {
    // WM_COPYDATA answers 1; every other message answers 0.
    switch (msg.Id) {
    case WM_COPYDATA:
        CopyData(msg.DwData, msg.text());
        return 1;
    case msgPlaybackReturn:
        PlaybackReturned();
        return 0;
    default: // WM_USER+107 and anything unknown: accepted and ignored
        qCInfo(lcShell, "message 0x%x ignored", msg.Id);
        return 0;
    }
}

void TfrmCanvas::CopyData(uint32_t dwData, const QByteArray& data) {
    // A second start's data is a hand-over path, taken as raw bytes; any other dwData is a page
    // folder, decoded with decodeName.
    if (dwData == cdSecondInstance)
        HandOverReceived(data);
    else
        PageFolderReceived(QFile::decodeName(data));
}

void TfrmCanvas::HandOverReceived(const QByteArray& text) {
    // A save or open under way runs nested event loops (dialogs, progress): the file waits.
    if (m_commands->Busy()) {
        // The handed-over text is kept in the lambda and tried again every 200 ms until the
        // commands are no longer busy.
        QTimer::singleShot(200, this, [this, text] { HandOverReceived(text); });
        return;
    }
    bringToFront();
    const THandOver h = HandOverFor(text);
    if (h.Action == THandOverAction::Ignore) {
        qCInfo(lcShell) << "hand-over ignored:" << h.Path;
        return;
    }
    qCInfo(lcShell) << "hand-over opens:" << h.Path;
    m_commands->OpenHandedOver(h.Path);
}

void TfrmCanvas::PageFolderReceived(const QString& folder) {
    qCInfo(lcShell) << "page folder:" << folder;
    move(0, y());
    bringToFront();
    QString failure;
    {
        TWaitCursor wait;
        try {
            ImportPageFolder(folder);
        } catch (const std::exception& ex) {
            failure = ErrorText(ex);
        }
        // The printer leaves the folder to us: it is emptied also when the import failed.
        DeletePageFiles(folder);
    }
    if (!failure.isEmpty()) ShowError(failure);
}

void TfrmCanvas::ImportPageFolder(const QString&) {
    throw std::runtime_error("Cannot import the printed pages: this version of Tavlo cannot "
                             "import documents yet.");
}

void TfrmCanvas::PlaybackReturned() {
    // Acts only when the canvas is parked at kParkedForPlayback.
    if (x() != kParkedForPlayback) return;
    m_palette->ClosePaletteRec();
    move(0, y());
    show();
    // A right toolbar puts the canvas against the right edge of the primary screen, using the
    // canvas width when there is no screen. A floating one puts the palette back at its left
    // before the park. Any other position puts the canvas at x 0.
    switch (m_tools.ToolbarPosition()) {
    case TToolbarPosition::Right: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : width();
        move(screenWidth - width(), y());
        break;
    }
    case TToolbarPosition::Floating:
        if (m_floatMain) m_floatMain->move(m_paletteLeftBeforePark, m_floatMain->y());
        break;
    default:
        move(0, y());
        break;
    }
}

// ---- dialogs ----

int TfrmCanvas::AskDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    int result = 0;
    WithPaletteLowered([&] { result = MessageDialog(this, text, type, buttons); });
    return result;
}

void TfrmCanvas::ShowError(const QString& text) {
    qCWarning(lcShell).noquote() << text;
    ShowErrorMessage(this, text);
}

void TfrmCanvas::WithPaletteLowered(const std::function<void()>& run) {
    // Stays null unless the palette was lowered here, so the raise at the end does nothing in that
    // case; it also becomes null if the palette is destroyed while run is running.
    QPointer<QWidget> palette;
    // Under another modal dialog the palette is lowered already; its owner raises it again.
    if (m_tools.ToolbarPosition() == TToolbarPosition::Floating && m_floatMain &&
        m_floatMain->isVisible() && m_floatMain->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        palette = m_floatMain;
        setTopmost(palette, false);
    }
    // The palette is raised again in a destructor, so this happens even when run throws.
    struct TRaiseAgain {
        QPointer<QWidget>& w;
        ~TRaiseAgain() { setTopmost(w, true); }
    } raiseAgain{palette};
    run();
}

QString TfrmCanvas::ExecFileDialog(QFileDialog& dialog) {
    QString chosen;
    WithPaletteLowered([&] {
        // The first selected file, or an empty string when the dialog is cancelled.
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    });
    return chosen;
}

void TfrmCanvas::setPaletteTopmost(bool on) {
    setTopmost(m_floatMain, on);
}

void TfrmCanvas::mnuConfigClick() {
    RunSettingsDialog(*this);
}

void TfrmCanvas::SetPresentationToolShown(bool shown) {
    m_palette->SetPresentationToolShown(shown);
}

// ---- the engines' answer ----

TAppendContext TfrmCanvas::AppendContext() const {
    TAppendContext ctx;
    ctx.NoteNo = m_state.CurrentNote;
    ctx.LectureClock = m_state.LectureClock;
    ctx.BitmapWidth = m_note.size().width();
    ctx.BitmapHeight = m_note.size().height();
    // The scroll comes from the zoom view, in the same coordinates that LogScroll records.
    const QPoint scroll = m_zoomView->ScrollPosition();
    ctx.ScrollX = scroll.x();
    ctx.ScrollY = scroll.y();
    ctx.Recording = m_state.RecordState == TRecordState::Recording;
    return ctx;
}

TGestureContext TfrmCanvas::GestureContext() const {
    TGestureContext c;
    c.Append = AppendContext();
    c.ClientSize = size();
    const TScreenLayout screens = CurrentScreens();
    // The screen area in use, moved into the canvas's coordinates: a window at (0,0) leaves it
    // unchanged.
    const QRect area = m_settings.UseDual && screens.Count > 1 ? screens.Virtual : screens.Primary;
    c.PictureArea = area.translated(-geometry().topLeft());
    c.WorkFolder = m_notes.WorkFolder();
    c.DockedToolbar = m_tools.ToolbarPosition() != TToolbarPosition::Floating;
    // On the whiteboard the screen shows the note: its visible part is what is sampled.
    const QPoint scroll(c.Append.ScrollX, c.Append.ScrollY);
    const QImage* bitmap = &m_note.NoteBitmap();
    // A screen point plus the scroll gives the bitmap pixel: with scroll (100,50), (10,10) samples
    // (110,60). A point outside the bitmap gives nullopt.
    c.Screen = [bitmap, scroll](int x, int y) -> std::optional<QRgb> {
        const QPoint at = QPoint(x, y) + scroll;
        if (!bitmap->valid(at)) return std::nullopt;
        // The alpha byte is dropped, so only the RGB value is compared.
        return bitmap->pixel(at) & 0xFFFFFFu;
    };
    return c;
}

TPointerContext TfrmCanvas::PointerContext() const {
    TPointerContext c;
    c.Gesture = GestureContext();
    c.NoteCanMove = m_notes.CanMoveAll(m_state.CurrentNote);
    // The zoom environment is built only when the engine asks for it, so it reflects the state at
    // that moment.
    c.Zoom = [this] { return ZoomEnv(); };
    return c;
}

TZoomEnv TfrmCanvas::ZoomEnv() const {
    TZoomEnv env;
    env.Context = AppendContext();
    env.CanvasSize = size();
    env.ScreenHeight = CurrentScreens().Primary.height();
    env.Render = RenderParams();
    return env;
}

TRenderParams TfrmCanvas::RenderParams() const {
    TRenderParams params = m_notes.RenderParams();
    // The notes' render parameters, plus the note bitmap's size and this canvas's picture cache.
    params.TargetSize = m_note.size();
    params.Pictures = &m_pictures;
    return params;
}

void TfrmCanvas::ApplyUpdate(const TCanvasUpdate& u) {
    // The paint box takes the new bitmap size and the base size is recomputed before anything
    // scrolls or paints.
    if (u.BitmapReplaced) {
        m_pb->resize(m_note.size());
        NoteLoaded();
    }
    if (u.ScrollTop) m_sb->verticalScrollBar()->setValue(0);
    // The zoom buttons' tag and pictures come before the tool, whose pictures follow them.
    if (u.ZoomButtonTag) m_tools.SetZoomTag(*u.ZoomButtonTag);
    if (u.ZoomInPictures) m_tools.LoadZoomInPictures();
    if (u.NewPresentation) m_tools.ResetForNewPresentation(m_state.PenColorIndex);
    if (u.SelectTool) m_tools.SelectTool(*u.SelectTool);
    // The zoom view rebinds the surfaces and refreshes through these two callbacks.
    m_zoomView->Apply(
        u, [this] { m_notes.BindSurfaces(); }, [this] { Refresh(false, true); });
    if (u.Rebuild) RebuildCurrentNote();
    if (u.ShowWhole) {
        Refresh(false, u.PaintNow);
    } else if (!u.Dirty.isEmpty()) {
        ShowRect(u.Dirty);
        // Dirty is in note coordinates and is zoomed for the paint box. ScreenDirty below is
        // passed as it is.
        if (u.PaintNow) m_pb->repaint(ZoomedArea(u.Dirty, m_state.ZoomFactor));
    }
    if (!u.ScreenDirty.isEmpty()) {
        if (u.PaintNow)
            m_pb->repaint(u.ScreenDirty);
        else
            m_pb->update(u.ScreenDirty);
    }
    if (u.SaveEnabled) setSaveEnabled(*u.SaveEnabled);
    if (u.Modified) MarkModified();
    if (u.NoteChanged) {
        // What was selected belongs to the note that was left.
        ApplyUpdate(m_sel.CancelGesture());
        ApplyUpdate(m_sel.ClearSelection());
        const bool canMove = m_notes.CanMoveAll(m_state.CurrentNote);
        m_tools.ApplyNoteButtons(m_state.CurrentNote, m_doc.NoteCount(), canMove);
        emit noteChanged(m_state.CurrentNote, m_doc.NoteCount(), canMove);
    }
    if (u.NavigatorChanged) m_zoomView->NoteChanged();
    if (u.RefreshToolHints) m_tools.UpdateToolHints();
    if (u.Pointer) m_pb->ShowPointer(*u.Pointer);
    if (u.OpenPopup) m_popup->Menu()->popup(m_pb->mapToGlobal(*u.OpenPopup));
    // A message becomes an information box with OK, shown with the palette lowered.
    if (!u.Message.isEmpty()) AskDialog(u.Message, mtInformation, mbOK);
    if (!u.Error.isEmpty()) ShowError(u.Error);
}

// The one rule of the modified mark: a change of the teacher's marks the document and enables
// "_Save", except while a lecture is recorded (the lecture is saved as contents).
void TfrmCanvas::MarkModified() {
    // While recording, nothing is marked and Save stays as it is.
    if (m_state.RecordState == TRecordState::Recording) return;
    m_state.ModifiedFlag = true;
    setSaveEnabled(true);
}

void TfrmCanvas::setSaveEnabled(bool on) {
    m_palette->SetSaveEnabled(on);
    emit saveEnabledChanged(on);
}

void TfrmCanvas::EndGesture() {
    ApplyUpdate(m_dispatch.EndGesture(GestureContext()));
}

void TfrmCanvas::DocumentReset(bool named) {
    ApplyUpdate(m_sel.CancelGesture());
    ApplyUpdate(m_sel.ClearSelection());
    m_commands->DocumentReset(named);
}

// Move-all selects the whole note without showing a frame; no other tool may inherit that
// selection and show it.
void TfrmCanvas::ToolChanged(TTool tool) {
    if (m_selectionTool == TTool::MoveAll && tool != TTool::MoveAll) {
        ApplyUpdate(m_sel.CancelGesture());
        ApplyUpdate(m_sel.ClearSelection());
    }
    m_selectionTool = tool;
}

// ---- the picture ----

void TfrmCanvas::CreateNoteBitmap(QSize size, const QColor& fill) {
    // The surfaces are bound to the new bitmap, and the paint box and base size follow its size.
    m_note.create(size, fill);
    m_notes.BindSurfaces();
    m_pb->resize(size);
    NoteLoaded();
}

// The zoom measures from the note's size at 100 %.
void TfrmCanvas::NoteLoaded() {
    const QSize shown = m_note.size();
    // A factor of 0 or less counts as 1. At 2.0, a 2560 by 1440 bitmap gives a base of 1280 by
    // 720.
    const double z = m_state.ZoomFactor > 0 ? m_state.ZoomFactor : 1.0;
    m_zoom.SetBaseSize(
        z == 1.0 ? shown
                 : QSize(RoundHalfEven(shown.width() / z), RoundHalfEven(shown.height() / z)));
}

void TfrmCanvas::ShowRect(const QRect& rect) {
    m_pb->update(ZoomedArea(rect, m_state.ZoomFactor));
}

void TfrmCanvas::Refresh(bool rebuild, bool now) {
    if (rebuild) RebuildCurrentNote();
    // The visible part in note coordinates, worked out from the scroll, the viewport size and the
    // zoom.
    const QRect visible =
        VisibleArea(m_zoomView->ScrollPosition(), m_sb->viewport()->size(), m_state.ZoomFactor);
    ShowRect(visible);
    if (now) m_pb->repaint(ZoomedArea(visible, m_state.ZoomFactor));
}

void TfrmCanvas::pbPaint(QPainter& p, const QRect& dirty) {
    const QImage& bitmap = m_note.NoteBitmap();
    // The parts of the dirty rectangle outside the bitmap are filled with the note colour, so
    // nothing stale shows there.
    if (!bitmap.rect().contains(dirty)) p.fillRect(dirty, NoteColorOf(m_settings.NoteColor));
    BlitArea(p, bitmap, dirty);
    // The dispatcher paints over the blitted bitmap.
    m_dispatch.Paint(p, dirty, m_note.size());
}

void TfrmCanvas::RebuildCurrentNote() {
    if (m_note.isNull()) return;
    m_note.endGraphics(); // the rebuild paints with painters of its own
    RebuildNote(m_note.NoteBitmap(), m_doc, m_state.CurrentNote, RenderParams());
}

// ---- pointer input ----

namespace {

// Pointer events come from the event loop, which an exception must never reach: the gesture is
// given up and the teacher told.
template <class Fn>
void guardedEvent(TfrmCanvas& canvas, TCanvasState& state, Fn&& handle) {
    try {
        handle();
    } catch (const std::exception& ex) {
        // Clearing Drawing makes pbMouseUp ignore the release that follows.
        state.Drawing = false;
        canvas.ShowError(ErrorText(ex));
    }
}

} // namespace

void TfrmCanvas::pbMouseDown(Qt::MouseButton button, Qt::MouseButtons,
                             Qt::KeyboardModifiers modifiers, int x, int y) {
    guardedEvent(*this, m_state, [&] {
        if (button == Qt::RightButton)
            ApplyUpdate(m_dispatch.RightPress({x, y}, PointerContext()));
        else if (button == Qt::LeftButton)
            ApplyUpdate(
                m_dispatch.Press({x, y}, modifiers.testFlag(Qt::ShiftModifier), PointerContext()));
    });
}

void TfrmCanvas::pbMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                             int y) {
    m_palette->PointerMoved();
    // It counts as a drag only with the left button alone and no modifier held.
    const bool dragging = buttons == Qt::LeftButton && modifiers == Qt::NoModifier;
    guardedEvent(*this, m_state, [&] {
        ApplyUpdate(m_dispatch.Move({x, y}, dragging, PointerContext()));
    });
}

void TfrmCanvas::pbMouseUp(Qt::MouseButton button, int x, int y) {
    // Only a left release while drawing reaches the dispatcher.
    if (button != Qt::LeftButton || !m_state.Drawing) return;
    guardedEvent(*this, m_state, [&] {
        std::optional<TWaitCursor> wait;
        if (m_state.CurrentTool == TTool::ZoomRect) wait.emplace(); // the note is rendered anew
        ApplyUpdate(m_dispatch.Release({x, y}, PointerContext()));
    });
}

bool TfrmCanvas::pbDragOver(QObject* source) const {
    // Only drags from a list view are accepted: the gallery's lists.
    return qobject_cast<QListView*>(source) != nullptr;
}

void TfrmCanvas::pbDragDrop(QObject* source, int x, int y) {
    auto* list = qobject_cast<QListView*>(source);
    if (!list) return;
    const QString folder = list->property(kGalleryFolderProperty).toString();
    const QString caption = list->currentIndex().data(Qt::DisplayRole).toString();
    // The list needs a gallery folder, and the caption must pass IsBareFileName before it is
    // joined to that folder.
    if (folder.isEmpty() || !IsBareFileName(caption)) {
        ShowError(QStringLiteral("The dropped item \"%1\" is not a picture of the gallery.")
                      .arg(caption));
        return;
    }
    m_gestures.PendingImagePath = QDir(folder).filePath(caption);
    const size_t before = m_doc.ObjectList.size();
    if (!PlacePicture(m_gestures.PendingImagePath, x, y)) return;
    // If no object was added, nothing is selected. Otherwise the newest object is selected with
    // the select tool.
    if (m_doc.ObjectList.size() == before) return;
    m_tools.SelectTool(TTool::Select);
    SelectObject(m_doc.ObjectList.back().Id);
    m_zoomView->NoteChanged();
}

bool TfrmCanvas::PlacePicture(const QString& path, int x, int y) {
    const TCanvasUpdate u = m_gestures.PlacePicture(path, x, y, GestureContext());
    ApplyUpdate(u);
    // True when the placement reported no error.
    return u.Error.isEmpty();
}

void TfrmCanvas::SelectObject(int id) {
    // The id must index the object list and name that same object, which must not be erased and
    // must lie on the current note. An object already selected is not added twice, but the view is
    // refreshed either way.
    if (id < 0 || size_t(id) >= m_doc.ObjectList.size()) return;
    TDrawObj& obj = m_doc.ObjectList[size_t(id)];
    if (obj.Id != id || obj.Erased || obj.NoteNo != m_state.CurrentNote) return;
    if (!m_sel.IsSelected(obj)) m_sel.AddToSelection(obj, m_note.size());
    Refresh(false, false);
}

// ---- erase all and the zoom ----

// The tool state has made TTool::EraserAll current around this and chooses the tool that follows.
bool TfrmCanvas::EraseAllNow() {
    // Gives false with no bitmap or no current note, or when the confirmation gets any answer but
    // Yes.
    if (m_note.isNull() || m_state.CurrentNote < 1) return false;
    EndGesture();
    if (m_settings.ConfirmEraser &&
        AskDialog(EraseAllQuestion(), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    ApplyUpdate(EraseAll(m_doc, AppendContext()));
    return true;
}

void TfrmCanvas::ZoomCommand(int code) {
    // Codes outside zcZoomIn to zcZoomTo400 are ignored.
    if (m_note.isNull() || code < zcZoomIn || code > zcZoomTo400) return;
    // A zoom never runs inside a gesture.
    EndGesture();
    TCanvasUpdate u;
    try {
        std::optional<TWaitCursor> wait;
        // Every code except zcZoomRectMode shows the wait cursor.
        if (code != zcZoomRectMode) wait.emplace(); // the note is rendered anew
        u = m_zoom.ZoomCommand(code, ZoomEnv());
    } catch (const std::exception& ex) {
        // A failed zoom still rebinds the note and shows it whole, along with the error.
        u = {};
        u.RebindNote = u.ShowWhole = true;
        u.Error = ErrorText(ex);
    }
    ApplyUpdate(u);
}

void TfrmCanvas::LeaveZoom() {
    // Only a zoomed note is reset.
    if (m_state.ZoomFactor != 1.0f) ZoomCommand(zcZoomReset);
}

// ---- notes ----

void TfrmCanvas::ApplyNoteLook() {
    TNoteLook look;
    look.NoteColor = NoteTColor(m_settings.NoteColor);
    look.BGFile = m_settings.BGFile;
    look.BGTrans = m_settings.BGTrans;
    look.Logo = {m_settings.LogoFile, m_settings.LogoPos, m_settings.LogoTrans};
    m_notes.Look = look;
}

template <class Fn>
bool TfrmCanvas::runNoteCommand(bool hourglass, Fn&& command) {
    QString failure;
    {
        std::optional<TWaitCursor> wait;
        // The wait cursor is released when this block ends, before any error is shown.
        if (hourglass) wait.emplace();
        try {
            // A note command never runs inside a gesture: the stroke is finished first.
            EndGesture();
            ApplyUpdate(command());
        } catch (const std::exception& ex) {
            failure = ErrorText(ex);
        }
    }
    if (failure.isEmpty()) return true;
    // What the failed step left on the screen is shown as it now is.
    Refresh(false, false);
    ShowError(failure);
    return false;
}

bool TfrmCanvas::NewDocument(const QString& projectName) {
    const bool ok = runNoteCommand(true, [&] {
        // The document is left unzoomed before it is replaced.
        LeaveZoom();
        return m_notes.NewDocument(projectName, size(), AppendContext());
    });
    // A non-empty project name resets the document as a named one.
    if (ok) DocumentReset(!projectName.isEmpty());
    return ok;
}

bool TfrmCanvas::AddNote(int paperType) {
    const bool ok =
        runNoteCommand(true, [&] { return m_notes.AddNote(paperType, size(), AppendContext()); });
    // Adding a note or setting a background marks the document modified; moving to the next or
    // previous note does not.
    if (ok) MarkModified();
    return ok;
}

bool TfrmCanvas::NextNote() {
    return runNoteCommand(false, [&] { return m_notes.NextNote(AppendContext()); });
}

bool TfrmCanvas::PreviousNote() {
    return runNoteCommand(false, [&] { return m_notes.PreviousNote(AppendContext()); });
}

bool TfrmCanvas::SetBackgroundPicture(const QString& file) {
    const bool ok = runNoteCommand(true, [&] { return m_notes.SetBackgroundPicture(file); });
    if (ok) MarkModified();
    return ok;
}

bool TfrmCanvas::RepaintBlankNotes() {
    return runNoteCommand(true, [&] {
        m_notes.RepaintBlankNotes();
        // The current note's cache line is written from NoteBitmap before the rebuild, which
        // then paints every note again from its background; the current one is shown anew.
        m_notes.RebuildCache();
        TCanvasUpdate u;
        // The rebuilt note is shown whole and the navigator is told.
        u.Rebuild = u.ShowWhole = u.NavigatorChanged = true;
        return u;
    });
}

// ---- the settings dialog and the screen keyboard ----

void TfrmCanvas::mnuVkClick() {
    QString error;
    // When the screen keyboard cannot start, its error is shown as a warning.
    if (!StartScreenKeyboard(&error)) AskDialog(error, mtWarning, mbOK);
}

// ---- keys ----

void TfrmCanvas::keyPressEvent(QKeyEvent* e) {
    // Debug keys are handled first; any other key goes to QWidget.
    if (DebugKey(*this, e)) return;
    QWidget::keyPressEvent(e);
}

} // namespace tavlo
