/*
 * The player's control bar. It builds the bar's buttons, sliders and time labels, and opens a
 * lecture into shared replay data, a replay engine, a canvas, a media object and a checkpoint
 * thread. A 10 ms clock then drives them. Time counts in 100-ns media units and is the media
 * position while m_mediaClock is set; otherwise it is an elapsed timer that setClock starts from a
 * base. Position reads that time, onReplayClock replays the canvas to it, and the tracker slider
 * shows it in milliseconds. Every state change goes through setState, which grays buttons and
 * blinks the time while paused.
 */
#include "uPlayerMain.h"

#include "ImageButton.h"
#include "MMDevApi.h"
#include "uHelpers.h"
#include "uInstance.h"
#include "uLang.h"
#include "uPCanvas.h"
#include "uPictures.h"
#include "uPlayerNavi.h"
#include "uPreviewVideo.h"
#include "uProgress.h"
#include "uProjectFile.h"
#include "uSettings.h"
#include "uVideoCap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace tavlo {

// Messages of this category are logged from the info level up by default.
Q_LOGGING_CATEGORY(lcPlayer, "tavlo.player", QtInfoMsg)

namespace {

// Every failure to make a player folder ends up with this message.
const char* const kWorkFolderError = "Cannot Create Work Folder!";
constexpr int kBarWidth = 872, kBarHeight = 48;

// A folder of our own, made empty: a link or a file in its place is removed, never followed.
void makeEmptyFolder(const QString& path) {
    const QFileInfo fi(path);
    // A link in the folder's place is removed, not followed, so removeRecursively never runs on
    // what it points to; a plain file is removed too.
    if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
        QFile::remove(path);
    else if (fi.exists())
        QDir(path).removeRecursively();
    // Mode 0700 keeps the folder to its owner. EEXIST is let through here, and the lstat check
    // below decides.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(kWorkFolderError);
    struct stat st {};
    // lstat does not follow links, so a link left at the path, or anything that is not a folder,
    // fails here.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error(kWorkFolderError);
}

QImage picture(const char* name) {
    return LoadPicture(QString::fromLatin1(name));
}

void setPictures(TImageButton* b, const QString& base) {
    b->setPictureDown(LoadPicture(base + QStringLiteral("_Down")));
    b->setPictureOver(LoadPicture(base + QStringLiteral("_Over")));
    b->setPictureUp(LoadPicture(base + QStringLiteral("_Up")));
    b->setPicture(LoadPicture(base));
}

TImageButton* imageButton(QWidget* parent, const char* name, const QString& pictures,
                          const QString& hint, QRect at) {
    auto* b = new TImageButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    setPictures(b, pictures);
    b->setHint(hint);
    b->setAutoSize(false);
    b->setStretch(true);
    b->setGeometry(at);
    return b;
}

QLabel* pictureLabel(QWidget* parent, const char* name, const char* pic, QRect at) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(QPixmap::fromImage(picture(pic)));
    l->setScaledContents(true);
    l->setGeometry(at);
    return l;
}

// Falls back to the given English text when the language table has no entry for that section and
// key.
QString textOr(const char* section, int key, const char* fallback) {
    const QString t = PlayerLangText(section, key);
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

// The name a folder listing gives the file (a differently spelt path of a case-insensitive file
// system becomes the stored one); the path itself when the file is not there.
QString listedName(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return path;
    const QDir dir = info.absoluteDir();
    // Lists files, including hidden and system entries, and returns the first name that matches
    // ignoring case and names the same file. For example, a path ending in LECTURE.TVC becomes
    // lecture.tvc when that is how the folder stores it.
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0 &&
            QFileInfo(dir.filePath(n)) == info)
            return dir.filePath(n);
    // The file exists but no listed name matched: the absolute path as given.
    return info.absoluteFilePath();
}

} // namespace

TPlayerFolders MakePlayerFolders(const QString& rootIn) {
    QString root = rootIn;
    // An empty root means the private state root. Its failure is logged and reported with the
    // work-folder message.
    if (root.isEmpty()) {
        try {
            root = PrivateStateRoot();
        } catch (const std::exception& e) {
            qCWarning(lcPlayer) << e.what();
            throw std::runtime_error(kWorkFolderError);
        }
    }
    TPlayerFolders f;
    f.PlayerWorkFolder = QDir(root).filePath(QStringLiteral("$tmp_TavloPlayer4"));
    f.PlayerCacheFolder = QDir(root).filePath(QStringLiteral("$tmp_TavloPlayer4Cache"));
    f.PristineFolder = QDir(root).filePath(QStringLiteral("$tmp_TavloPlayer4Cache_"));
    // All three folders are emptied on each call, so nothing of an earlier run is left in them.
    for (const QString& p : {f.PlayerWorkFolder, f.PlayerCacheFolder, f.PristineFolder})
        makeEmptyFolder(p);
    return f;
}

QPoint PlayerBarPosition(QPoint saved, QSize desktop, int taskbarTop, int barHeight) {
    // The point -1,-1 means no saved position. A point beyond the desktop's size is handled the
    // same way, and the bar goes to the left edge just above the taskbar. For example, taskbarTop
    // 1040 and height 48 give 0,992.
    if ((saved.x() == -1 && saved.y() == -1) || saved.x() > desktop.width() ||
        saved.y() > desktop.height())
        return {0, taskbarTop - barHeight};
    return saved;
}

TfrmPlayerMain::TfrmPlayerMain(const QString& folderRoot, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_folderRoot(folderRoot) {
    setObjectName(QStringLiteral("TfrmPlayerMain"));
    setWindowTitle(QStringLiteral("Tavlo Player"));
    setAccessibleName(QStringLiteral("Tavlo Player"));
    LoadPlayerLanguageTexts(SystemCodePage());
    setFont(PlayerLanguageFont());
    setFixedSize(kBarWidth, kBarHeight);

    Image1 = pictureLabel(this, "Image1", "PlayerGrip", QRect(0, 0, 96, 48));
    // The grip picture lets mouse events through, so the bar's own handlers do the dragging and
    // the double click.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->setCursor(Qt::SizeAllCursor);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 starts right after the 96-px grip and ends where Panel3 begins: 872 - 100 - 676 = 96.
    Panel1->setGeometry(kBarWidth - 100 - 676, 0, 676, 48);
    pictureLabel(Panel1, "Image2", "PlayerBack", QRect(0, 0, 676, 48));
    btnOpen = imageButton(Panel1, "btnOpen", QStringLiteral("Open"), textOr("Common", 3, "Open"),
                          QRect(6, 6, 40, 36));
    btnPlay = imageButton(Panel1, "btnPlay", QStringLiteral("Play"), QStringLiteral("Play"),
                          QRect(45, 6, 40, 36));
    btnStop = imageButton(Panel1, "btnStop", QStringLiteral("Stop"), QStringLiteral("Stop"),
                          QRect(86, 6, 40, 36));
    btnViewVideo = imageButton(Panel1, "btnViewVideo", QStringLiteral("ViewVideo"),
                               QStringLiteral("Video"), QRect(129, 6, 40, 36));
    jtMedia = new QSlider(Qt::Horizontal, Panel1);
    jtMedia->setObjectName(QStringLiteral("jtMedia"));
    jtMedia->setAccessibleName(QStringLiteral("Media position"));
    jtMedia->setGeometry(175, 12, 372, 24);
    // The range stays 0..0 until openMediaForPlayback sets it to the lecture's length in
    // milliseconds.
    jtMedia->setRange(0, 0);
    Image4 = pictureLabel(Panel1, "Image4", "Speaker", QRect(551, 9, 27, 27));
    jtVolume = new QSlider(Qt::Horizontal, Panel1);
    jtVolume->setObjectName(QStringLiteral("jtVolume"));
    jtVolume->setAccessibleName(QStringLiteral("Volume"));
    jtVolume->setGeometry(576, 12, 97, 24);
    jtVolume->setRange(0, 100);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(kBarWidth - 100, 0, 100, 48);
    pictureLabel(Panel3, "Image3", "PlayerTimeBack", QRect(0, 0, 100, 48));
    QFont bold = font();
    bold.setBold(true);
    lblTime = new QLabel(QStringLiteral("0:00:00"), Panel3);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAccessibleName(QStringLiteral("Time"));
    lblTotalTime = new QLabel(QStringLiteral("0:00:00"), Panel3);
    lblTotalTime->setObjectName(QStringLiteral("lblTotalTime"));
    lblTotalTime->setAccessibleName(QStringLiteral("Total time"));
    for (QLabel* l : {lblTime, lblTotalTime}) {
        l->setFont(bold);
        l->setFixedWidth(50);
    }
    lblTime->move(10, 9);
    lblTotalTime->move(10, 24);
    btnMinumize = imageButton(Panel3, "btnMinumize", QStringLiteral("Minimize"),
                              textOr("Common", 5, "Minimize"), QRect(62, 18, 15, 14));
    ImageButton1 = imageButton(Panel3, "ImageButton1", QStringLiteral("Close"),
                               textOr("Common", 4, "Close"), QRect(77, 18, 15, 14));

    tmrPause = new QTimer(this);
    tmrPause->setInterval(500);
    // The time label blinks at 500 ms; setState runs this timer only while paused.
    connect(tmrPause, &QTimer::timeout, this,
            [this] { lblTime->setVisible(!lblTime->isVisible()); });
    // The replay clock: every 10 ms a clock event, carried out in the event loop like any other.
    ReplayTimer = new QTimer(this);
    ReplayTimer->setTimerType(Qt::PreciseTimer);
    ReplayTimer->setInterval(10);
    // Ticks are posted, not handled here, so several can queue up behind a slow replay step. Each
    // one reads the current Position when it is handled.
    connect(ReplayTimer, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kReplayClockEvent)));
    });
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(20);
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        // Every 20 ms the media's current frame goes to the video window, and only while that
        // window is shown.
        if (m_media && m_video && m_video->isVisible()) m_video->SetFrame(m_media->CurrentFrame());
    });

    connect(btnOpen, &TImageButton::clicked, this, &TfrmPlayerMain::btnOpenClick);
    connect(btnPlay, &TImageButton::clicked, this, &TfrmPlayerMain::btnPlayClick);
    connect(btnStop, &TImageButton::clicked, this, &TfrmPlayerMain::btnStopClick);
    connect(btnViewVideo, &TImageButton::clicked, this, &TfrmPlayerMain::btnViewVideoClick);
    connect(btnMinumize, &TImageButton::clicked, this, [this] {
        showMinimized();
        // The canvas is minimized along with the bar.
        if (m_canvas) m_canvas->showMinimized();
    });
    connect(ImageButton1, &TImageButton::clicked, this, &QWidget::close);
    connect(jtMedia, &QSlider::sliderPressed, this, &TfrmPlayerMain::jtMediaMouseDown);
    connect(jtMedia, &QSlider::sliderReleased, this, &TfrmPlayerMain::jtMediaMouseUp);
    connect(jtMedia, &QSlider::sliderMoved, this,
            [this](int ms) { lblTime->setText(FormatMediaTime(int64_t(ms) * 10000)); });
    // A value set without the mouse (keyboard, accessibility) is a seek as well.
    connect(jtMedia, &QSlider::valueChanged, this, [this] {
        // Skips values set by updateTracker, by a drag still under way, or during a seek. A
        // down/up pair then seeks just as a mouse drag would.
        if (m_trackerUpdate || jtMedia->isSliderDown() || m_seeking) return;
        if (m_state == TPlayerState::NoFile) return;
        jtMediaMouseDown();
        jtMediaMouseUp();
    });
    connect(jtVolume, &QSlider::valueChanged, this, &TfrmPlayerMain::jtVolumeChanged);

    // Start-up: the volume, the folders, the position, the texts, the state.
    if (const auto v = SpeakerVolume()) {
        const QSignalBlocker block(jtVolume);
        jtVolume->setValue(*v);
    } else {
        jtVolume->setEnabled(false);
    }
    try {
        // A folder failure only gives a notice here; OpenFile tries again while PlayerWorkFolder
        // is still empty.
        m_folders = MakePlayerFolders(m_folderRoot);
    } catch (const std::exception& e) {
        notice(ErrorText(e));
    }
    setState(TPlayerState::NoFile);
}

TfrmPlayerMain::~TfrmPlayerMain() {
    // The checkpoint thread uses this object's flag, so it is joined before the members are
    // destroyed.
    stopCheckpoints();
}

void TfrmPlayerMain::stopCheckpoints() {
    // The flag, which is passed to BuildCheckpoints, asks the worker to stop. It is cleared after
    // the join so the next worker starts unstopped.
    m_stopCheckpoints = true;
    if (m_checkpointWorker.joinable()) m_checkpointWorker.join();
    m_stopCheckpoints = false;
}

void TfrmPlayerMain::notice(const QString& text) {
    // Every notice is kept and logged, even when QuietNotices suppresses the message box.
    m_notices.push_back(text);
    qCInfo(lcPlayer).noquote() << text;
    if (QuietNotices) return;
    // Not modal: the lecture goes on while the notice is read.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavlo Player"), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setModal(false);
    box->show();
}

void TfrmPlayerMain::setState(TPlayerState s) {
    m_state = s;
    const bool loaded = s != TPlayerState::NoFile;
    btnPlay->setGray(!loaded);
    btnStop->setGray(!loaded);
    // Open is grayed only while playing, and Play and Stop only without a file. The video button
    // is grayed while there is no video window.
    btnOpen->setGray(s == TPlayerState::Playing);
    btnViewVideo->setGray(!m_video);
    setPictures(btnPlay,
                s == TPlayerState::Playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    btnPlay->setHint(s == TPlayerState::Playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    if (s == TPlayerState::Paused) {
        tmrPause->start();
    } else {
        tmrPause->stop();
        // The blink may have left the time hidden, so any other state shows it again.
        lblTime->setVisible(true);
    }
}

void TfrmPlayerMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show places the bar and opens the command-line file; later shows, such as
    // after minimizing, change nothing.
    if (m_shown) return;
    m_shown = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QPoint saved =
            ConfigPath.isEmpty() ? LoadPlayerPosition() : LoadPlayerPosition(ConfigPath);
        move(PlayerBarPosition(saved, screen->geometry().size(),
                               screen->availableGeometry().bottom() + 1, height()));
    }
    if (!FirstParameter.isEmpty())
        QTimer::singleShot(0, this, [this] { OpenFile(FirstParameter); });
}

void TfrmPlayerMain::closeEvent(QCloseEvent* e) {
    // The clock, the media and the checkpoint thread are stopped before the windows close.
    ReplayTimer->stop();
    if (m_media) m_media->Stop();
    stopCheckpoints();
    try {
        // Tells a running Tavlo 4 that playback has returned. A failure to build the names or to
        // send is only logged.
        PostInstanceMessage(InstanceNames(QStringLiteral("Tavlo 4")).Endpoint,
                            TInstanceMessage::posted(msgPlaybackReturn));
    } catch (const std::exception& ex) {
        qCInfo(lcPlayer) << "the return message was not sent:" << ex.what();
    }
    if (ConfigPath.isEmpty())
        SavePlayerPosition(pos());
    else
        SavePlayerPosition(pos(), ConfigPath);
    if (m_video) m_video->close();
    if (m_canvas) {
        if (m_canvas->Navi()) m_canvas->Navi()->close();
        m_canvas->close();
    }
    e->accept();
    // Closing windows does not end the application, so the bar ends it here.
    QApplication::quit();
}

// The grip drags the bar; its double click closes the player.
void TfrmPlayerMain::mousePressEvent(QMouseEvent* e) {
    // Only a left press on the grip starts a drag. The offset keeps the grabbed point of the grip
    // under the cursor.
    if (e->button() != Qt::LeftButton || !Image1->geometry().contains(e->position().toPoint()))
        return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmPlayerMain::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TfrmPlayerMain::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void TfrmPlayerMain::mouseDoubleClickEvent(QMouseEvent* e) {
    if (Image1->geometry().contains(e->position().toPoint())) close();
}

// ---- the clock ----

int64_t TfrmPlayerMain::Position() const {
    // With the media as the clock, its position is the time. Otherwise the time is the base plus
    // the elapsed nanoseconds over 100, capped at m_length (at 0 if that is negative). For
    // example, a base of 5,000,000 plus 200 ms elapsed gives 7,000,000.
    if (m_mediaClock && m_media) return m_media->CurrentPosition();
    int64_t p = m_clockBase;
    if (m_clockRunning) p += m_clockSince.nsecsElapsed() / 100;
    return std::min(p, std::max<int64_t>(m_length, 0));
}

void TfrmPlayerMain::setClock(int64_t position, bool running) {
    m_clockBase = position;
    m_clockRunning = running;
    // Restarting the timer makes the elapsed part count from this base.
    m_clockSince.restart();
}

void TfrmPlayerMain::updateTracker(int64_t position) {
    // The flag tells the valueChanged handler that this value comes from the clock, not from a
    // seek.
    m_trackerUpdate = true;
    // Media units to slider milliseconds; for example, 12,345,678 units gives 1234.
    jtMedia->setValue(int(position / 10000));
    m_trackerUpdate = false;
    lblTime->setText(FormatMediaTime(position));
}

bool TfrmPlayerMain::event(QEvent* e) {
    switch (int(e->type())) {
    case kReplayClockEvent:
        onReplayClock();
        return true;
    case kMediaEventNotify: {
        if (m_state == TPlayerState::NoFile || !m_media) return true;
        long code = 0;
        // Drains every pending media event; only ecComplete is acted on.
        while (m_media->NextEvent(code))
            if (code == ecComplete) endOfMedia();
        return true;
    }
    case kEndOfMediaEvent:
        btnStopClick();
        return true;
    default:
        return QWidget::event(e);
    }
}

void TfrmPlayerMain::onReplayClock() {
    // m_replayBusy drops a clock event that arrives while the previous one is still replaying;
    // ticks outside Playing are ignored.
    if (m_replayBusy || m_state != TPlayerState::Playing || !m_canvas) return;
    m_replayBusy = true;
    const int64_t p = Position();
    updateTracker(p);
    m_canvas->ReplayTick(double(p) / kMediaUnitsPerSecond);
    m_replayBusy = false;
    // Without media (or past its end) the lecture ends with its last step.
    if (!m_mediaClock && p >= m_length)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kEndOfMediaEvent)));
}

void TfrmPlayerMain::endOfMedia() {
    const int64_t end = m_media ? m_media->CurrentPosition() : 0;
    // The media ended more than 100000 units (10 ms) before the last logged step. For example,
    // media ending at 60 s with a last step at 75 s switches to the timer from 60 s.
    if (m_data && end + 100000 < int64_t(m_data->LastStepTime() * kMediaUnitsPerSecond)) {
        // The media is shorter than the lecture's log: the clock runs on to the last step.
        m_mediaClock = false;
        setClock(end, m_state == TPlayerState::Playing);
        return;
    }
    // Otherwise the end is posted, and the event handler stops and rewinds.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kEndOfMediaEvent)));
}

// ---- commands ----

void TfrmPlayerMain::btnPlayClick() {
    if (m_state == TPlayerState::NoFile || !m_engine) return;
    if (m_state == TPlayerState::Playing) {
        if (m_media) m_media->Pause();
        // Pausing freezes the clock at the current position.
        setClock(Position(), false);
        setState(TPlayerState::Paused);
        return;
    }
    const int64_t from = Position();
    // The media runs only while it is the clock. Past its end, the timer alone runs on from the
    // same position.
    if (m_mediaClock && m_media) m_media->Run();
    setClock(from, true);
    ReplayTimer->start();
    setState(TPlayerState::Playing);
}

void TfrmPlayerMain::btnStopClick() {
    if (m_state == TPlayerState::NoFile || !m_engine) return;
    ReplayTimer->stop();
    lblTime->setVisible(true);
    if (m_media) {
        m_media->Stop();
        // Rewinds the media to its start. The engine then returns to its pristine state, and
        // canvasStart rebuilds the view and the media from the beginning.
        m_media->SetPositions(0, m_media->Duration());
    }
    setState(TPlayerState::Stopped);
    m_engine->RestorePristine();
    canvasStart();
    showCanvas();
    raise();
    activateWindow();
}

void TfrmPlayerMain::btnOpenClick() {
    // A grayed button does nothing, which keeps a file from being opened while one is playing.
    if (btnOpen->gray()) return;
    const QString path =
        QFileDialog::getOpenFileName(this, textOr("Common", 3, "Open"), QString(),
                                     QStringLiteral("Tavlo Contents File (*.tvc)"));
    if (!path.isEmpty()) OpenFile(path);
}

void TfrmPlayerMain::btnViewVideoClick() {
    // Only a camera lecture with a video window can show or hide it.
    if (!m_data || m_data->Header().ContentsType != ctCamera || !m_video) return;
    m_video->setVisible(!m_video->isVisible());
}

void TfrmPlayerMain::jtMediaMouseDown() {
    if (m_state == TPlayerState::NoFile) return;
    // Pressing the tracker pauses and freezes the clock, so nothing replays while the slider
    // moves.
    if (m_media) m_media->Pause();
    setClock(Position(), false);
    setState(TPlayerState::Paused);
}

void TfrmPlayerMain::jtMediaMouseUp() {
    // m_seeking refuses re-entry from valueChanged or from events handled during the seek.
    if (m_state == TPlayerState::NoFile || !m_canvas || m_seeking) return;
    m_seeking = true;
    TWaitCursor wait;
    // Slider milliseconds to media units, clamped to the lecture. For example, 90,000 ms gives
    // 900,000,000 units, cut to m_length when beyond it.
    const int64_t target = std::clamp<int64_t>(int64_t(jtMedia->value()) * 10000, 0, m_length);
    if (m_media && m_media->MediaState() != TMediaState::Failed) {
        const int64_t duration = m_media->Duration();
        m_media->SetPositions(std::min(target, duration), duration);
        // A target at or past the media's end leaves the clock to the timer, as endOfMedia does.
        m_mediaClock = target < duration;
    }
    setClock(target, false);
    // The canvas replays to the target in seconds. The clock stays stopped, so Play resumes from
    // there.
    m_canvas->SeekRedraw(double(target) / kMediaUnitsPerSecond);
    updateTracker(target);
    m_seeking = false;
}

void TfrmPlayerMain::jtVolumeChanged(int value) {
    // The first failed write disables the slider.
    if (!SetSpeakerVolume(value)) jtVolume->setEnabled(false);
}

uint32_t TfrmPlayerMain::InstanceMessage(const TInstanceMessage& msg) {
    // Only copy-data messages are handled; 0 tells the sender that nothing was opened.
    if (msg.Id != WM_COPYDATA) return 0;
    const QString path = listedName(QFile::decodeName(msg.text()));
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only names ending in .tvc, in any case, are opened. For example, a.TVC passes and a.tvc.bak
    // does not.
    if (dot < 0 || name.mid(dot).toUpper() != QLatin1String(".TVC")) return 0;
    const bool ok = OpenFile(path);
    showCanvas();
    showNormal();
    raise();
    activateWindow();
    return ok ? 1 : 0;
}

void TfrmPlayerMain::showCanvas() {
    if (!m_canvas) return;
    m_canvas->show();
    m_canvas->raise();
    raise();
    if (m_video && m_video->isVisible()) m_video->raise();
}

// ---- opening ----

bool TfrmPlayerMain::OpenFile(const QString& path) {
    // A hand-over or click that comes while a file is being read is refused.
    if (m_opening) return false;
    m_opening = true;
    const TPlayerState before = m_state;
    const bool wasPlaying = before == TPlayerState::Playing;
    // Pausing is done by toggling Play, and the same toggle resumes the old lecture if reading
    // fails.
    if (wasPlaying) btnPlayClick(); // paused while the new file is read
    const QString fileName = QFileInfo(path).fileName();
    TDocument doc;
    TContentsHeader header;
    bool read = false;
    {
        TfrmProgress progress(this);
        progress.setWindowTitle(PlayerLangText("Progress", 300));
        progress.setFont(font());
        progress.lblStatus->setText(PlayerLangText("Progress", 304) + QStringLiteral(" - ") +
                                    fileName);
        progress.show();
        // Lets the progress window paint before the blocking read.
        QCoreApplication::processEvents();
        TWaitCursor wait;
        try {
            // Retries the folders that the constructor could not make.
            if (m_folders.PlayerWorkFolder.isEmpty()) m_folders = MakePlayerFolders(m_folderRoot);
            TOpenContext ctx;
            ctx.WorkFolder = m_folders.PlayerWorkFolder;
            ctx.Progress = progress.ProgressFn();
            OpenContents(path, doc, header, ctx);
            read = true;
        } catch (const std::exception& e) {
            progress.close();
            m_opening = false;
            notice(ErrorText(e));
            if (wasPlaying) btnPlayClick();
            emit fileOpened(false);
            return false;
        }
    }
    // The new lecture is read: the old one goes.
    ReplayTimer->stop();
    // The worker thread uses m_checkpoints and this, so it is joined before the store and the
    // engine are replaced.
    stopCheckpoints();
    m_frameTimer->stop();
    // The video goes before the media, and the canvas, which points to the engine, before the
    // engine.
    m_video.reset();
    m_media.reset();
    m_canvas.reset();
    m_engine.reset();
    m_notices.clear();
    m_path = path;
    try {
        // Only the cache and pristine folders are emptied; the work folder keeps what OpenContents
        // just wrote there.
        for (const QString& p : {m_folders.PlayerCacheFolder, m_folders.PristineFolder})
            makeEmptyFolder(p);
    } catch (const std::exception& e) {
        notice(ErrorText(e));
    }
    // The shared data is held by the engine and by the checkpoint thread alike.
    m_data = std::make_shared<TReplayData>(std::move(doc), std::move(header),
                                           m_folders.PlayerWorkFolder);
    for (const QString& w : m_data->Warnings())
        m_notices.push_back(w);
    m_checkpoints = std::make_unique<TCheckpointStore>();
    m_engine = std::make_unique<TReplayEngine>(
        m_data, TReplayEngine::TOptions{m_folders.PlayerCacheFolder, m_folders.PristineFolder,
                                        m_checkpoints.get()});
    m_canvas = std::make_unique<TfrmPCanvas>();
    m_canvas->SetEngine(m_engine.get());
    connect(m_canvas.get(), &TfrmPCanvas::pbClicked, this, [this] {
        raise();
        activateWindow();
    });
    try {
        TfrmProgress progress(this);
        progress.setWindowTitle(PlayerLangText("Progress", 300));
        progress.setFont(font());
        progress.lblStatus->setText(PlayerLangText("Progress", 304) + QStringLiteral(" - ") +
                                    fileName);
        progress.pbProgress->setRange(0, m_data->NoteCount());
        progress.show();
        // Progress is shown per note. A failure here gives only a notice, and the lecture still
        // opens.
        m_engine->PrepareNoteImages([&](int note, int) {
            progress.pbProgress->setValue(note);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& e) {
        notice(ErrorText(e));
    }
    // The checkpoints of the whole lecture are made while it plays; a seek meanwhile is slower.
    m_checkpointWorker = std::thread([data = m_data, store = m_checkpoints.get(), this] {
        BuildCheckpoints(data, *store, m_stopCheckpoints);
    });
    canvasStart();
    showCanvas();
    m_canvas->tmrWriteNo->start();
    m_canvas->NoteLabel();
    // At most three warnings are shown; five warnings, for example, show three plus "(2 more in
    // the log)".
    QStringList shown = m_data->Warnings().mid(0, 3);
    if (m_data->Warnings().size() > 3)
        shown.push_back(QStringLiteral("(%1 more in the log)").arg(m_data->Warnings().size() - 3));
    if (!shown.isEmpty()) notice(fileName + QStringLiteral(":\n") + shown.join(QLatin1Char('\n')));
    m_opening = false;
    // canvasStart leaves the state Stopped, so this starts playback from 0.
    btnPlayClick();
    emit fileOpened(read);
    return true;
}

void TfrmPlayerMain::canvasStart() {
    // Any navigator of the previous view is closed before the engine starts over.
    if (m_canvas && m_canvas->Navi()) m_canvas->Navi()->close();
    m_canvas->Apply(m_engine->Start());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 1920×1080 is assumed.
    const QSize scr = screen ? screen->geometry().size() : QSize(1920, 1080);
    const TContentsHeader& h = m_data->Header();
    // The canvas takes the lecture's size only when it is smaller than the screen both ways. For
    // example, 1280×720 on a 1920×1080 screen is used, while 1920×1080 on the same screen takes
    // the full screen.
    if (scr.width() > h.CanvasWidth && scr.height() > h.CanvasHeight && h.CanvasWidth > 0 &&
        h.CanvasHeight > 0)
        m_canvas->setGeometry(0, 0, h.CanvasWidth, h.CanvasHeight);
    else
        m_canvas->setGeometry(QRect(QPoint(0, 0), scr));
    m_canvas->ScrollBox1->setGeometry(m_canvas->rect());
    openMediaForPlayback();
}

void TfrmPlayerMain::openMediaForPlayback() {
    const TContentsHeader& h = m_data->Header();
    const int64_t lastStep = int64_t(m_data->LastStepTime() * kMediaUnitsPerSecond);
    // One media object serves repeated starts of the same lecture; OpenFile destroys it for a new
    // one.
    if (!m_media) m_media = std::make_unique<TVideoCap>(this);
    m_mediaClock = false;
    QString file;
    if (h.ContentsType == ctVoice) file = kAudioFile;
    if (h.ContentsType == ctCamera) file = kVideoFile;
    // Only a camera lecture keeps a video window and its frame timer.
    if (h.ContentsType != ctCamera) {
        m_video.reset();
        m_frameTimer->stop();
    }
    const QString lecture = QFileInfo(m_path).fileName();
    if (file.isEmpty()) {
        notice(QStringLiteral("%1 names no sound or video (contents type %2); its board is "
                              "replayed without sound.")
                   .arg(lecture)
                   .arg(h.ContentsType));
    } else if (m_media->MediaState() == TMediaState::Failed &&
               !m_media->OpenMedia(QDir(m_folders.PlayerWorkFolder).filePath(file))) {
        notice(
            QStringLiteral("The %1 of %2 cannot be played (%3); its board is replayed "
                           "without it.")
                .arg(h.ContentsType == ctCamera ? QStringLiteral("video") : QStringLiteral("sound"),
                     lecture, m_media->MediaError()));
    }
    const bool playable = m_media->MediaState() != TMediaState::Failed;
    if (playable) {
        // The sound-server notice is given once per lecture: a kept notice that already mentions
        // it suppresses a second one.
        if (!m_media->SoundOut() && !m_notices.join('\n').contains(QStringLiteral("sound server")))
            notice(QStringLiteral("No sound server can be reached (%1); the lecture plays "
                                  "without sound.")
                       .arg(m_media->SoundError()));
        // Without a sound server the media object keeps the steady clock itself.
        m_mediaClock = true;
        m_media->Stop();
        m_media->SetPositions(0, m_media->Duration());
    }
    if (playable && h.ContentsType == ctCamera && m_media->HasVideo()) {
        if (!m_video) m_video = std::make_unique<TfrmPreviewVideo>();
        QSize size = m_media->NativeVideoSize();
        const QSize canvas = m_canvas->size();
        // A video wider than a third of the canvas is scaled to fit a third of its width and
        // height, keeping its aspect. For example, 1920×1080 on a 1920×1080 canvas becomes
        // 640×360.
        if (size.width() > canvas.width() / 3)
            size = size.scaled(canvas.width() / 3, canvas.height() / 3, Qt::KeepAspectRatio);
        m_video->resize(size);
        // The video window sits in the canvas's bottom-right corner.
        m_video->move(m_canvas->geometry().right() + 1 - size.width(),
                      m_canvas->geometry().bottom() + 1 - size.height());
        m_video->KeepAspect = true;
        m_video->show();
        // Positions the media 100000 units (10 ms) in and pauses it there before playback starts.
        m_media->SetPositions(100000, m_media->Duration());
        m_media->Pause();
        m_frameTimer->start();
    }
    // Past the media's end (or without media) the lecture ends a second after its last step, so
    // that the last step is seen before Stop rewinds.
    const int64_t duration = playable ? m_media->Duration() : 0;
    // The length is the media's duration when that covers the last step, and otherwise the last
    // step plus one second. For example, no media and a last step at 75 s give 76 s.
    m_length = duration >= lastStep ? duration : lastStep + kMediaUnitsPerSecond;
    setClock(0, false);
    // Changing the range can move the slider's value, so the flag keeps that from being taken as a
    // seek.
    m_trackerUpdate = true;
    jtMedia->setRange(0, int(m_length / 10000));
    m_trackerUpdate = false;
    updateTracker(0);
    lblTotalTime->setText(FormatMediaTime(m_length));
    setState(TPlayerState::Stopped);
}

} // namespace tavlo
