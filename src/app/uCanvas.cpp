#include "uCanvas.h"

#include "uFloatMain.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uPictures.h"
#include "uRender.h"
#include "uSplash.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <stdexcept>

namespace tavlo {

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

QString errorText(const std::exception& ex) {
    return QString::fromUtf8(ex.what());
}

// Pointer events come from the event loop, which an exception must never reach: the gesture is
// given up and the teacher told.
template <class Fn>
void guardedEvent(TfrmCanvas& canvas, Fn&& handle) {
    try {
        handle();
    } catch (const std::exception& ex) {
        canvas.State.Drawing = false;
        canvas.ShowError(errorText(ex));
    }
}

} // namespace

TPaintBox::TPaintBox(TfrmCanvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("pb"));
    // Every pixel comes from NoteBitmap: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hovering sets the pointer shape of the current tool.
    setMouseTracking(true);
    setAcceptDrops(true);
}

void TPaintBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    m_canvas->pbPaint(p, e->rect());
}

// The paint box keeps the pointer from press to release (Qt's implicit grab), so every press
// gets its release.
void TPaintBox::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseDown(e->button(), e->buttons(), e->modifiers(), at.x(), at.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseMove(e->buttons(), e->modifiers(), at.x(), at.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseUp(e->button(), at.x(), at.y());
}

void TPaintBox::dragEnterEvent(QDragEnterEvent* e) {
    if (m_canvas->pbDragOver(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TPaintBox::dragMoveEvent(QDragMoveEvent* e) {
    if (m_canvas->pbDragOver(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TPaintBox::dropEvent(QDropEvent* e) {
    if (!m_canvas->pbDragOver(e->source())) return;
    e->acceptProposedAction();
    const QPoint at = e->position().toPoint();
    m_canvas->pbDragDrop(e->source(), at.x(), at.y());
}

TfrmCanvas::TfrmCanvas(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCanvas"));
    setWindowTitle(QApplication::applicationName());

    sb = new QScrollArea(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setFrameShape(QFrame::NoFrame);
    sb->setWidgetResizable(false);
    sb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pb = new TPaintBox(this, sb);
    pb->resize(0, 0);
    sb->setWidget(pb);

    // The interface language is chosen once, before any text is put on a window.
    State.SystemLanguageId = SystemLanguageId();
    SelectLanguage(static_cast<uint16_t>(State.SystemLanguageId));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sb);

    createPopup();
    ConnectSelection();
}

TfrmCanvas::~TfrmCanvas() {
    FormDestroy();
}

TScreenLayout TfrmCanvas::CurrentScreens() {
    TScreenLayout s;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        s.Primary = primary->geometry();
        s.Virtual = primary->virtualGeometry();
    }
    s.Count = static_cast<int>(QGuiApplication::screens().size());
    return s;
}

void TfrmCanvas::CreateNoteBitmap(QSize size, const QColor& fill) {
    m_note.create(size, fill);
    m_notes.BindSurfaces();
    pb->resize(size);
    NoteLoaded();
}

void TfrmCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_firstShow) FormShow();
}

// The start-up sequence of the first show. Steps that belong to pieces not in this program
// yet (default printer, cursors and tool chrome, capture devices,
// floating palettes, the new-document reset, the tablet) join here in their places.
void TfrmCanvas::FormShow() {
    std::unique_ptr<TfrmSplash> splash;
    QString failure;
    try {
        // Scroll bar moves are logged while a lecture is recorded.
        connect(sb->horizontalScrollBar(), &QScrollBar::actionTriggered, this,
                [this](int action) { sbScrolled(Qt::Horizontal, action); });
        connect(sb->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                [this](int action) { sbScrolled(Qt::Vertical, action); });

        const TScreenLayout screens = CurrentScreens();
        Settings = LoadSettings({screens.Primary.width()}, SettingsPath);
        ApplyNoteLook();
        if (m_notes.PaperFolder.isEmpty())
            m_notes.PaperFolder = QDir(ProgramDataFolder()).filePath(QStringLiteral("Paper"));

        State.ZoomFactor = 1.0f;

        const TCanvasFont f = CanvasFontFor(State.SystemLanguageId);
        QFont font(f.Family);
        font.setPointSize(f.PointSize);
        setFont(font);

        splash = std::make_unique<TfrmSplash>();
        splash->centreOn(screens.Primary);
        splash->show();
        QApplication::processEvents();

        CreateFloatingPalettes();

        const QRect bounds = CanvasBounds(screens, Settings.UseDual);
        setGeometry(bounds);

        CreateNoteBitmap(bounds.size(), NoteColorOf(Settings.NoteColor));

        PlaceToolChrome();
        PlaceProjectCommands();

        m_scrivo.load();

        // The pen colour of the settings; the tool chrome shows it once it is placed.
        State.PenColorIndex = Settings.PenColorIndex;
        ApplyUpdate(m_notes.NewDocument(QString(), size(), AppendContext()));
        emit documentReset(false);

        QApplication::processEvents();
        ShowRect(QRect(QPoint(0, 0), m_note.size()));
    } catch (const std::exception& ex) {
        failure = errorText(ex);
    }

    splash.reset();
    const QString first = QFile::decodeName(FirstParameter);
    if (IsProjectPath(first)) {
        try {
            OpenProject(first);
        } catch (const std::exception& ex) {
            failure = failure.isEmpty() ? errorText(ex) : failure + '\n' + errorText(ex);
        }
    }
    m_firstShow = false;
    if (!failure.isEmpty()) ShowError(failure);
    emit startupFinished();
}

// Clean-up at destruction: every step runs even when an earlier one failed. The tablet, the
// capture devices and the default printer join here.
void TfrmCanvas::FormDestroy() {
    guarded([this] { m_note.release(); });
    guarded([this] { m_doc.ClearAll(); });
    guarded([this] {
        if (m_firstShow) return; // never shown: nothing was read, nothing to write back
        QString error;
        if (!SaveSettings(Settings, QPoint(Settings.FloatingX, Settings.FloatingY),
                          Settings.PenWidth, SettingsPath, &error))
            qCWarning(lcShell).noquote() << "settings not saved:" << error;
    });
    guarded([this] { m_scrivo.unload(); });
    qCInfo(lcShell) << "clean-up done";
}

void TfrmCanvas::closeEvent(QCloseEvent* e) {
    // Closing by the window manager (Alt+F4, the session ending) must not lose a modified
    // document without the question the Close command asks.
    if (!m_closeConfirmed && State.ModifiedFlag) {
        bool goOn = false;
        try {
            goOn = AskSaveChanges(true);
        } catch (const std::exception& ex) {
            ShowError(errorText(ex));
        }
        if (!goOn) {
            e->ignore();
            ReshowPalette();
            return;
        }
    }
    CanvasClosed();
    e->accept();
}

void TfrmCanvas::mnuCloseClick() {
    if (AbortCapture) AbortCapture();
    if (State.ModifiedFlag) {
        try {
            if (!AskSaveChanges(true)) return;
        } catch (const std::exception& ex) {
            ShowError(errorText(ex));
            return;
        }
    }
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

void TfrmCanvas::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

// Coming back after the teacher printed a document from its own application.
void TfrmCanvas::Activated() {
    if (!m_parkedForImport) return;
    m_parkedForImport = false;
    if (m_tools.ToolbarPosition() == 5 && m_floatMain) {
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

uint32_t TfrmCanvas::InstanceMessage(const TInstanceMessage& msg) {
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
    if (dwData == cdSecondInstance)
        HandOverReceived(data);
    else
        PageFolderReceived(QFile::decodeName(data));
}

void TfrmCanvas::HandOverReceived(const QByteArray& text) {
    // A save or open under way runs nested event loops (dialogs, progress): the file waits.
    if (m_fileCommands > 0) {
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
    try {
        // The answer only decides whether to save first; the file opens either way, except
        // after a failed save, when opening would throw the unsaved work away.
        if (SaveChangesFirst(false) == TSaveOutcome::SaveFailed) return;
        OpenProject(h.Path);
    } catch (const std::exception& ex) {
        ShowError(errorText(ex));
    }
}

void TfrmCanvas::PageFolderReceived(const QString& folder) {
    qCInfo(lcShell) << "page folder:" << folder;
    // Leaving the desktop overlay for the whiteboard joins here with the overlay.
    move(0, y());
    bringToFront();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        ImportPageFolder(folder);
    } catch (const std::exception& ex) {
        failure = errorText(ex);
    }
    // The printer leaves the folder to us: it is emptied also when the import failed.
    DeletePageFiles(folder);
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) ShowError(failure);
}

void TfrmCanvas::PlaybackReturned() {
    if (x() != kParkedForPlayback) return;
    ClosePaletteRec();
    move(0, y());
    show();
    switch (m_tools.ToolbarPosition()) {
    case 4: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : width();
        move(screenWidth - width(), y());
        break;
    }
    case 5:
        if (m_floatMain) m_floatMain->move(m_paletteLeftBeforePark, m_floatMain->y());
        break;
    default:
        move(0, y());
        break;
    }
}

int TfrmCanvas::AskDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    int result = 0;
    WithPaletteLowered([&] { result = MessageDialog(this, text, type, buttons); });
    return result;
}

bool TfrmCanvas::AskSaveChanges(bool closing) {
    return SaveChangesFirst(closing) == TSaveOutcome::GoOn;
}

void TfrmCanvas::ShowError(const QString& text) {
    qCWarning(lcShell).noquote() << text;
    ShowErrorMessage(this, text);
}

void TfrmCanvas::WithPaletteLowered(const std::function<void()>& run) {
    QPointer<QWidget> palette;
    // Under another modal dialog the palette is lowered already; its owner raises it again.
    if (m_tools.ToolbarPosition() == 5 && m_floatMain && m_floatMain->isVisible() &&
        m_floatMain->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        palette = m_floatMain;
        setTopmost(palette, false);
    }
    struct TRaiseAgain {
        QPointer<QWidget>& w;
        ~TRaiseAgain() { setTopmost(w, true); }
    } raiseAgain{palette};
    run();
}

void TfrmCanvas::ImportPageFolder(const QString&) {
    throw std::runtime_error("Cannot import the printed pages: this version of Tavlo cannot "
                             "import documents yet.");
}

TAppendContext TfrmCanvas::AppendContext() const {
    TAppendContext ctx;
    ctx.NoteNo = State.CurrentNote;
    ctx.LectureClock = State.LectureClock;
    ctx.BitmapWidth = m_note.size().width();
    ctx.BitmapHeight = m_note.size().height();
    ctx.ScrollX = sb->horizontalScrollBar()->value();
    ctx.ScrollY = sb->verticalScrollBar()->value();
    ctx.Recording = State.RecordState == 4;
    return ctx;
}

void TfrmCanvas::sbScrolled(Qt::Orientation orientation, int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    if (State.RecordState == 4) {
        // The scrolled bar's new position is not its value yet; the other bar's is.
        TAppendContext ctx = AppendContext();
        if (orientation == Qt::Horizontal)
            ctx.ScrollX = sb->horizontalScrollBar()->sliderPosition();
        else
            ctx.ScrollY = sb->verticalScrollBar()->sliderPosition();
        m_doc.AppendEvent(kindScroll, ctx);
    }
    // The navigator's picture follows here once the navigator exists.
}

void TfrmCanvas::ShowRect(const QRect& rect) {
    pb->update(ZoomedArea(rect, State.ZoomFactor));
    // The navigator's picture and the selection frame follow here once they exist.
}

void TfrmCanvas::Refresh(bool rebuild, bool now) {
    if (rebuild) RebuildCurrentNote();
    const QRect visible =
        VisibleArea(QPoint(sb->horizontalScrollBar()->value(), sb->verticalScrollBar()->value()),
                    sb->viewport()->size(), State.ZoomFactor);
    ShowRect(visible);
    if (now) pb->repaint(ZoomedArea(visible, State.ZoomFactor));
}

void TfrmCanvas::pbPaint(QPainter& p, const QRect& dirty) {
    const QImage& bitmap = m_note.NoteBitmap();
    if (!bitmap.rect().contains(dirty)) p.fillRect(dirty, NoteColorOf(Settings.NoteColor));
    BlitArea(p, bitmap, dirty);
    // Rubber bands and the live transparent stroke live on the screen only.
    if (m_gestures.HasOverlay()) {
        p.save();
        p.setClipRect(dirty);
        m_gestures.PaintOverlay(p, dirty);
        p.restore();
    }
    PaintSelection(p);
}

TRenderParams TfrmCanvas::RenderParams() const {
    TRenderParams params = m_notes.RenderParams();
    params.TargetSize = m_note.size();
    params.Pictures = &m_pictures;
    return params;
}

void TfrmCanvas::RebuildCurrentNote() {
    if (m_note.isNull()) return;
    m_note.endGraphics(); // the rebuild paints with painters of its own
    RebuildNote(m_note.NoteBitmap(), m_doc, State.CurrentNote, RenderParams());
}

// ---- pointer input ----

TGestureContext TfrmCanvas::GestureContext() const {
    TGestureContext c;
    c.Append = AppendContext();
    c.ClientSize = size();
    const TScreenLayout screens = CurrentScreens();
    const QRect area = Settings.UseDual && screens.Count > 1 ? screens.Virtual : screens.Primary;
    c.PictureArea = area.translated(-geometry().topLeft());
    c.WorkFolder = m_notes.WorkFolder();
    c.DockedToolbar = m_tools.ToolbarPosition() != 5;
    // On the whiteboard the screen shows the note: its visible part is what is sampled.
    const QPoint scroll(sb->horizontalScrollBar()->value(), sb->verticalScrollBar()->value());
    const QImage* bitmap = &m_note.NoteBitmap();
    c.Screen = [bitmap, scroll](int x, int y) -> std::optional<QRgb> {
        const QPoint at = QPoint(x, y) + scroll;
        if (!bitmap->valid(at)) return std::nullopt;
        return bitmap->pixel(at) & 0xFFFFFFu;
    };
    return c;
}

void TfrmCanvas::pbMouseDown(Qt::MouseButton button, Qt::MouseButtons,
                             Qt::KeyboardModifiers modifiers, int x, int y) {
    guardedEvent(*this, [&] {
        if (button == Qt::RightButton) {
            // Opening the pop-up ends any gesture; a stroke is finished where it got to.
            if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
            mnuPopup->popup(pb->mapToGlobal(QPoint(x, y)));
            return;
        }
        if (button != Qt::LeftButton) return;
        ApplyUpdate(m_gestures.Press(x, y, GestureContext()));
        SelectionPress(modifiers, x, y);
    });
}

void TfrmCanvas::pbMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                             int y) {
    PalettePointerMoved();
    if (!State.Drawing || buttons != Qt::LeftButton || modifiers != Qt::NoModifier) {
        if (SelectionHover(x, y)) return;
        if (m_hoverTool != State.CurrentTool) {
            m_hoverTool = State.CurrentTool;
            switch (PointerShapeFor(State.CurrentTool)) {
            case TPointerShape::DotPen:
                pb->setCursor(LoadPictureCursor(QStringLiteral("CR_DotPEN")));
                break;
            case TPointerShape::Cross:
                pb->setCursor(Qt::CrossCursor);
                break;
            case TPointerShape::Hand:
                pb->setCursor(Qt::PointingHandCursor);
                break;
            case TPointerShape::SizeAll:
                pb->setCursor(Qt::SizeAllCursor);
                break;
            case TPointerShape::Arrow:
                pb->setCursor(Qt::ArrowCursor);
                break;
            }
        }
        return;
    }
    guardedEvent(*this, [&] {
        ApplyUpdate(m_gestures.Move(x, y, GestureContext()));
        SelectionMove(x, y);
    });
}

void TfrmCanvas::pbMouseUp(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || !State.Drawing) return;
    guardedEvent(*this, [&] {
        ApplyUpdate(m_gestures.Release(x, y, GestureContext()));
        SelectionRelease(x, y);
    });
}

bool TfrmCanvas::pbDragOver(QObject* source) const {
    return qobject_cast<QListView*>(source) != nullptr;
}

void TfrmCanvas::pbDragDrop(QObject* source, int x, int y) {
    auto* list = qobject_cast<QListView*>(source);
    if (!list) return;
    const QString folder = list->property(kGalleryFolderProperty).toString();
    const QString caption = list->currentIndex().data(Qt::DisplayRole).toString();
    if (folder.isEmpty() || !IsBareFileName(caption)) {
        ShowError(QStringLiteral("The dropped item \"%1\" is not a picture of the gallery.")
                      .arg(caption));
        return;
    }
    m_gestures.PendingImagePath = QDir(folder).filePath(caption);
    const size_t before = m_doc.ObjectList.size();
    if (!PlacePicture(m_gestures.PendingImagePath, x, y)) return;
    if (m_doc.ObjectList.size() == before) return;
    State.CurrentTool = tlSelect;
    emit toolChanged(tlSelect);
    emit selectObjectRequested(m_doc.ObjectList.back().Id);
    emit navigatorChanged();
}

bool TfrmCanvas::PlacePicture(const QString& path, int x, int y) {
    const TCanvasUpdate u = m_gestures.PlacePicture(path, x, y, GestureContext());
    ApplyUpdate(u);
    return u.Error.isEmpty();
}

void TfrmCanvas::createPopup() {
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    struct TItem {
        const char* Name;
        int Key;
        bool Shown;
    };
    // The ordering commands have texts but no command on this canvas.
    static const TItem items[] = {
        {"mnuCut", 1300, true},    {"mnuCopy", 1301, true},      {"mnuPaste", 1302, true},
        {"mnuDelete", 1303, true}, {"mnuSelectAll", 1304, true}, {"mnuBtF", 1305, false},
        {"mnuStB", 1306, false},   {"mnuBF", 1307, false},       {"mnuSB", 1308, false},
        {"mnuReset", 1309, true},
    };
    for (const TItem& item : items) {
        QAction* a = mnuPopup->addAction(LangText("Popup", item.Key));
        a->setObjectName(QLatin1String(item.Name));
        a->setVisible(item.Shown);
        a->setEnabled(false);
    }
    connect(mnuPopup, &QMenu::aboutToShow, this, &TfrmCanvas::mnuPopupPopup);
}

void TfrmCanvas::mnuPopupPopup() {
    PopupOpening();
    State.Drawing = false;
    bool noteHasObjects = false;
    m_doc.ForEachVisible(State.CurrentNote, [&](const TDrawObj& o) {
        if (o.Kind >= kindPicture && o.Kind <= kindEArrow) noteHasObjects = true;
    });
    const bool selected = !m_doc.SelectionList.empty();
    const auto enable = [&](const char* name, bool rule) {
        if (QAction* a = mnuPopup->findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(rule && PopupCommands.contains(a));
    };
    enable("mnuCut", selected);
    enable("mnuCopy", selected);
    enable("mnuDelete", selected);
    enable("mnuReset", selected);
    enable("mnuPaste", !m_doc.ClipObjectList.empty());
    enable("mnuSelectAll", noteHasObjects);
}

// ---- notes ----

void TfrmCanvas::ApplyNoteLook() {
    TNoteLook look;
    look.NoteColor = NoteTColor(Settings.NoteColor);
    look.BGFile = Settings.BGFile;
    look.BGTrans = Settings.BGTrans;
    look.Logo = {Settings.LogoFile, Settings.LogoPos, Settings.LogoTrans};
    m_notes.Look = look;
}

template <class Fn>
bool TfrmCanvas::runNoteCommand(bool hourglass, Fn&& command) {
    if (hourglass) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        // A note command never runs inside a gesture: the stroke is finished first.
        if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
        ApplyUpdate(command());
    } catch (const std::exception& ex) {
        failure = errorText(ex);
    }
    if (hourglass) QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        // What the failed step left on the screen is shown as it now is.
        Refresh(false, false);
        ShowError(failure);
        return false;
    }
    return true;
}

bool TfrmCanvas::NewDocument(const QString& projectName) {
    const bool ok = runNoteCommand(true, [&] {
        LeaveZoom();
        return m_notes.NewDocument(projectName, size(), AppendContext());
    });
    if (ok) emit documentReset(!projectName.isEmpty());
    return ok;
}

bool TfrmCanvas::AddNote(int paperType) {
    const bool ok =
        runNoteCommand(true, [&] { return m_notes.AddNote(paperType, size(), AppendContext()); });
    if (ok) MarkModified();
    return ok;
}

// A new note or background is part of the teacher's work: closing must not drop it unasked.
void TfrmCanvas::MarkModified() {
    if (State.RecordState == 4) return;
    State.ModifiedFlag = true;
    emit saveEnabledChanged(true);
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
        u.Rebuild = true;
        u.ShowWhole = true;
        u.NavigatorChanged = true;
        return u;
    });
}

void TfrmCanvas::ApplyUpdate(const TCanvasUpdate& u) {
    if (u.BitmapReplaced) pb->resize(m_note.size());
    if (u.BitmapReplaced) NoteLoaded();
    if (u.ScrollTop) sb->verticalScrollBar()->setValue(0);
    if (u.Rebuild) RebuildCurrentNote();
    if (u.ShowWhole) {
        Refresh(false, u.PaintNow);
    } else if (!u.Dirty.isEmpty()) {
        ShowRect(u.Dirty);
        if (u.PaintNow) pb->repaint(ZoomedArea(u.Dirty, State.ZoomFactor));
    }
    if (u.NoteChanged)
        emit noteChanged(State.CurrentNote, m_doc.NoteCount(),
                         m_notes.CanMoveAll(State.CurrentNote));
    if (u.ToolChanged) {
        m_hoverTool = -1;
        emit toolChanged(State.CurrentTool);
    }
    if (u.PenReset) emit penReset();
    if (u.SaveEnabled) emit saveEnabledChanged(*u.SaveEnabled);
    if (u.NavigatorChanged) emit navigatorChanged();
    if (u.EraseRegion) emit eraseRegionRequested(*u.EraseRegion);
    if (u.ZoomRect) emit zoomRectRequested(*u.ZoomRect);
    if (u.SelectObject) emit selectObjectRequested(*u.SelectObject);
    if (!u.Error.isEmpty()) ShowError(u.Error);
}

// ---- keys ----

void TfrmCanvas::keyPressEvent(QKeyEvent* e) {
    if (debugKey(e)) return;
    QWidget::keyPressEvent(e);
}

// Tool keys for driving the canvas before it has its toolbar (screenshots, xdotool runs). Only
// with TAVLO_DEBUG_KEYS=1: digits 1-9 pick the figure choices (free pen ... end arrow), 0 the
// picture in TAVLO_DEBUG_PICTURE, T the transparent pen, C the next colour, W the next width,
// F1-F6 a new note on each paper, Page Up/Down page.
bool TfrmCanvas::debugKey(QKeyEvent* e) {
    static const bool enabled = qEnvironmentVariableIntValue("TAVLO_DEBUG_KEYS") == 1;
    if (!enabled) return false;
    const int key = e->key();
    // Through the tool state, so the toolbar and the palette show what the keys chose.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        m_tools.SelectFigure(key - Qt::Key_0);
    } else if (key == Qt::Key_0) {
        m_gestures.PendingImagePath = qEnvironmentVariable("TAVLO_DEBUG_PICTURE");
        m_tools.SelectTool(tlImage);
    } else if (key == Qt::Key_T) {
        if (State.CurrentTool != tlBrushPen) m_tools.SetTransparentPen(!State.TransparentPen);
    } else if (key == Qt::Key_C) {
        m_tools.SelectPenColor(PenColorTable[size_t((State.PenColorIndex + 1) % 16)]);
    } else if (key == Qt::Key_W) {
        m_tools.SetPenWidth(State.PenWidth % 10 + 1);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F6) {
        AddNote(key - Qt::Key_F1 + 1);
    } else if (key == Qt::Key_PageDown) {
        NextNote();
    } else if (key == Qt::Key_PageUp) {
        PreviousNote();
    } else {
        return false;
    }
    qCInfo(lcShell) << "debug key: tool" << State.CurrentTool << "width" << State.PenWidth
                    << "colour" << State.PenColorIndex << "transparent" << State.TransparentPen;
    return true;
}

} // namespace tavlo
