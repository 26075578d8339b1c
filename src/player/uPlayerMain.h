// TfrmPlayerMain: the player's control bar. It opens a contents file, plays its media, runs the
// replay clock that moves the canvas to the media position, seeks with the media tracker, sets
// the volume, and shows the time.
#pragma once

#include "uInstanceMessage.h"
#include "uReplay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QSlider;
class QTimer;

namespace tavlo {

class TImageButton;
class TVideoCap;
class TfrmPCanvas;
class TfrmPreviewVideo;

enum class TPlayerState { NoFile, Stopped, Playing, Paused };

// Private window events, numbered as the messages they stand for.
constexpr int kReplayClockEvent = 0x464; // WM_USER + 100
constexpr int kEndOfMediaEvent = 0x466;  // WM_USER + 102

// The player's three folders in the private state root ("$tmp_TavloPlayer4", ...).
struct TPlayerFolders {
    QString PlayerWorkFolder, PlayerCacheFolder, PristineFolder;
};
// Creates the folders (the cache folders empty); throws std::runtime_error
// "Cannot Create Work Folder!" when one cannot be made. `root` empty: PrivateStateRoot().
TPlayerFolders MakePlayerFolders(const QString& root = {});

// Where the bar goes: the saved place, or the left edge just above the taskbar when nothing was
// saved or the saved place lies beyond the desktop.
QPoint PlayerBarPosition(QPoint saved, QSize desktop, int taskbarTop, int barHeight);

class TfrmPlayerMain : public QWidget {
    Q_OBJECT
public:
    // `folderRoot`: where the work folders go ("" for the private state root).
    explicit TfrmPlayerMain(const QString& folderRoot = {}, QWidget* parent = nullptr);
    ~TfrmPlayerMain() override;

    // The command line's file, opened when the bar is first shown.
    QString FirstParameter;
    // Where Config.ini is ("" for the user's own); the tests give their own.
    QString ConfigPath;

    // The controls.
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    TImageButton* btnOpen = nullptr;
    TImageButton* btnPlay = nullptr;
    TImageButton* btnStop = nullptr;
    TImageButton* btnViewVideo = nullptr;
    QSlider* jtMedia = nullptr;
    QLabel* Image4 = nullptr;
    QSlider* jtVolume = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblTotalTime = nullptr;
    TImageButton* btnMinumize = nullptr;
    TImageButton* ImageButton1 = nullptr;
    QTimer* tmrPause = nullptr;
    QTimer* ReplayTimer = nullptr;

    TPlayerState PlayerState() const { return m_state; }
    TfrmPCanvas* Canvas() const { return m_canvas.get(); }
    TReplayEngine* Engine() const { return m_engine.get(); }
    TVideoCap* Media() const { return m_media.get(); }
    TfrmPreviewVideo* VideoWindow() const { return m_video.get(); }
    const TCheckpointStore* Checkpoints() const { return m_checkpoints.get(); }
    // The notices shown since the last opening, one line each.
    const QStringList& Notices() const { return m_notices; }

    // Opens a contents file. A file that cannot be opened leaves the player as it was and shows
    // one message naming it; returns false then.
    bool OpenFile(const QString& path);
    // A message of the single-instance layer (a second start's hand-over).
    uint32_t InstanceMessage(const TInstanceMessage& msg);

    void btnPlayClick();
    void btnStopClick();
    void btnOpenClick();
    void btnViewVideoClick();
    void jtMediaMouseDown();
    void jtMediaMouseUp();
    // The media position now, in 100-ns units (the media's, else the steady clock's).
    int64_t Position() const;
    // The tracker's range: the media's duration, or the log's length when that is longer.
    int64_t Length() const { return m_length; }

    // Set when a notice would wait for a person: tests and automation read Notices() instead.
    bool QuietNotices = false;

signals:
    void fileOpened(bool ok);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void setState(TPlayerState s);
    void onReplayClock();
    void endOfMedia();
    void canvasStart();
    void openMediaForPlayback();
    void stopCheckpoints();
    void notice(const QString& text);
    void updateTracker(int64_t position);
    void setClock(int64_t position, bool running);
    void jtVolumeChanged(int value);
    void showCanvas();

    TPlayerState m_state = TPlayerState::NoFile;
    TPlayerFolders m_folders;
    std::unique_ptr<TfrmPCanvas> m_canvas;
    std::shared_ptr<TReplayData> m_data;
    std::unique_ptr<TReplayEngine> m_engine;
    std::unique_ptr<TCheckpointStore> m_checkpoints;
    std::atomic<bool> m_stopCheckpoints{false};
    std::thread m_checkpointWorker;
    std::unique_ptr<TVideoCap> m_media;
    std::unique_ptr<TfrmPreviewVideo> m_video;
    QTimer* m_frameTimer = nullptr;
    QString m_path;
    QStringList m_notices;
    int64_t m_length = 0;

    // The clock when the media cannot give one (no media, no sound, or past its end).
    bool m_mediaClock = false;
    int64_t m_clockBase = 0;
    bool m_clockRunning = false;
    QElapsedTimer m_clockSince;

    QString m_folderRoot;
    bool m_replayBusy = false;
    bool m_seeking = false;
    bool m_trackerUpdate = false;
    bool m_opening = false;
    bool m_shown = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace tavlo
