#include "uCanvas.h"

#include "uLang.h"
#include "uRender.h"
#include "uSplash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    w->show(); // changing the flags hides the window
}

QString errorText(const std::exception& ex) {
    return QString::fromUtf8(ex.what());
}

} // namespace

TPaintBox::TPaintBox(TfrmCanvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("pb"));
    // Every pixel comes from NoteBitmap: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    m_canvas->pbPaint(p, e->rect());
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
    pb->resize(size);
}

void TfrmCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (State.FirstShow) FormShow();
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

        State.ZoomFactor = 1.0f;

        const TCanvasFont f = CanvasFontFor(State.SystemLanguageId);
        QFont font(f.Family);
        font.setPointSize(f.PointSize);
        setFont(font);

        splash = std::make_unique<TfrmSplash>();
        splash->centreOn(screens.Primary);
        splash->show();
        QApplication::processEvents();

        const QRect bounds = CanvasBounds(screens, Settings.UseDual);
        setGeometry(bounds);

        CreateNoteBitmap(bounds.size(), NoteColorOf(Settings.NoteColor));

        PlaceToolChrome();

        m_scrivo.load();

        State.SelHit = -1;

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
    State.FirstShow = false;
    if (!failure.isEmpty()) ShowError(failure);
    emit startupFinished();
}

// Clean-up at destruction: every step runs even when an earlier one failed. The tablet, the
// capture devices and the default printer join here.
void TfrmCanvas::FormDestroy() {
    guarded([this] { m_note.release(); });
    guarded([this] { m_doc.ClearAll(); });
    guarded([this] {
        if (State.FirstShow) return; // never shown: nothing was read, nothing to write back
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
            return;
        }
    }
    e->accept();
}

void TfrmCanvas::mnuCloseClick() {
    // A running voice or camera recording is stopped without saving here once recording
    // exists in this program.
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
    if (!State.ParkedForImport) return;
    State.ParkedForImport = false;
    if (State.ToolbarPosition == 5 && m_floatMain) {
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
    bringToFront();
    const THandOver h = HandOverFor(text);
    if (h.Action == THandOverAction::Ignore) {
        qCInfo(lcShell) << "hand-over ignored:" << h.Path;
        return;
    }
    qCInfo(lcShell) << "hand-over opens:" << h.Path;
    try {
        // The answer only decides whether to save first; the file opens either way.
        AskSaveChanges(false);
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
    // The recording palette closes here once recording exists in this program.
    move(0, y());
    show();
    switch (State.ToolbarPosition) {
    case 4: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : width();
        move(screenWidth - width(), y());
        break;
    }
    case 5:
        if (m_floatMain) m_floatMain->move(State.PaletteLeftBeforePark, m_floatMain->y());
        break;
    default:
        move(0, y());
        break;
    }
}

int TfrmCanvas::AskDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    QPointer<QWidget> palette;
    if (State.ToolbarPosition == 5 && m_floatMain && m_floatMain->isVisible()) {
        palette = m_floatMain;
        setTopmost(palette, false);
    }
    struct TRaiseAgain {
        QPointer<QWidget>& w;
        ~TRaiseAgain() { setTopmost(w, true); }
    } raiseAgain{palette};
    return MessageDialog(this, text, type, buttons);
}

bool TfrmCanvas::AskSaveChanges(bool closing) {
    switch (SaveQuestionFor(State.HasFileName, closing, State.ModifiedFlag)) {
    case TSaveQuestion::GoOn:
        return true;
    case TSaveQuestion::Stop:
        return false;
    case TSaveQuestion::Ask:
        break;
    }
    const int answer =
        AskDialog(LangText("Messages", 103), mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        if (State.HasFileName) {
            mnuSaveClick();
            return true;
        }
        return SaveProjectAs(LangText("Menu", 802));
    }
    return answer == mrNo;
}

void TfrmCanvas::ShowError(const QString& text) {
    qCWarning(lcShell).noquote() << text;
    ShowErrorMessage(this, text);
}

void TfrmCanvas::OpenProject(const QString& path) {
    throw std::runtime_error(
        QStringLiteral("Cannot open \"%1\": this version of Tavlo cannot read project or "
                       "contents files yet.")
            .arg(QFileInfo(path).fileName())
            .toStdString());
}

bool TfrmCanvas::SaveProjectAs(const QString&) {
    throw std::runtime_error("Cannot save the presentation: this version of Tavlo cannot "
                             "write project files yet.");
}

void TfrmCanvas::mnuSaveClick() {
    SaveProjectAs(LangText("Menu", 802));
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
}

TRenderParams TfrmCanvas::RenderParams() const {
    TRenderParams params;
    params.TargetSize = m_note.size();
    params.ZoomFactor = State.ZoomFactor;
    params.NoteColor = PenColorTable[static_cast<size_t>(
        Settings.NoteColor >= 0 && Settings.NoteColor < 16 ? Settings.NoteColor : 15)];
    params.Pictures = &m_pictures;
    return params;
}

void TfrmCanvas::RebuildCurrentNote() {
    if (m_note.isNull()) return;
    m_note.endGraphics(); // the rebuild paints with painters of its own
    RebuildNote(m_note.NoteBitmap(), m_doc, State.CurrentNote, RenderParams());
}

} // namespace tavlo
