// TVideoCap: the media object of both programs. This is its playback half: a lecture's sound or
// video file is decoded with FFmpeg, its sound played on the desktop's sound server (PulseAudio,
// also under PipeWire), its pictures handed to the video window, and its position reported from
// the sound actually played, which drives the replay of the board. Without a sound server, or
// for a file without sound, the position runs on the steady clock instead.
//
// All calls come from the owner's thread; a worker thread decodes and feeds the sound server.
// Events (the end of the stream) are posted to the owner as a QEvent of type kMediaEventNotify
// and read with NextEvent.
#pragma once

#include "uVideoCapTypes.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

namespace tavlo {

class TVideoCap {
public:
    // Events go to `owner` (may be null: none are posted).
    explicit TVideoCap(QObject* owner);
    ~TVideoCap();
    TVideoCap(const TVideoCap&) = delete;
    TVideoCap& operator=(const TVideoCap&) = delete;

    // Opens `path` for playback, releasing what was open. Ready on success (duration and
    // native video size read), Failed otherwise with the reason in MediaError().
    bool OpenMedia(const QString& path);
    TMediaState MediaState() const;
    QString MediaError() const;

    // Run only from Ready, Stopped or Paused; pause and stop as their names say.
    void Run();
    void Pause();
    void Stop();
    // Both positions are absolute media times; playback ends at `stop`.
    void SetPositions(int64_t current, int64_t stop);
    // Where playback stands: the sound heard so far, or the steady clock without sound. 0 when
    // nothing is open.
    int64_t CurrentPosition() const;
    int64_t Duration() const;
    QString DurationText() const { return FormatMediaTime(Duration()); }
    QString PositionText() const { return FormatMediaTime(CurrentPosition()); }

    // The next pending event code (ecComplete, ...); false when there is none.
    bool NextEvent(long& code);

    QSize NativeVideoSize() const;
    bool HasVideo() const { return !NativeVideoSize().isEmpty(); }
    // The picture due at the current position (null before the first one).
    QImage CurrentFrame() const;
    // Whether the sound is heard: false when the file has sound but no sound server took it
    // (the position then runs on the steady clock), with the reason.
    bool SoundOut() const;
    QString SoundError() const;

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace tavlo
