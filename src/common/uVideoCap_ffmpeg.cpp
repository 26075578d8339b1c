// Playback through FFmpeg (demuxing, decoding, resampling, scaling) and the PulseAudio simple API.
#include "uVideoCap.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>

#include <pulse/error.h>
#include <pulse/simple.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tavlo {

// Log messages for media files, shown from the info level up by default.
Q_LOGGING_CATEGORY(lcMedia, "tavlo.media", QtInfoMsg)

namespace {

using TSteady = std::chrono::steady_clock;

// The sound server gets 48 kHz stereo 16-bit sound, so one frame is 4 bytes.
constexpr int kOutRate = 48000;
constexpr int kOutChannels = 2;
constexpr int kBytesPerFrame = kOutChannels * 2; // 16-bit samples
// The sound server is asked to keep about this much sound ahead of the speakers: little enough
// for the position to follow what is heard, enough not to stutter.
constexpr int kLatencyMs = 50;
// At most this many decoded pictures wait for CurrentFrame; when more arrive, the oldest are
// dropped.
constexpr size_t kMaxQueuedFrames = 12;

// Rescales a stream timestamp to 100-ns media units; the no-timestamp marker passes through
// unchanged.
int64_t toUnits(int64_t ts, AVRational tb) {
    if (ts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
    return av_rescale_q(ts, tb, AVRational{1, int(kMediaUnitsPerSecond)});
}

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Steady-clock time in 100-ns units; only differences between two readings have meaning.
int64_t nowUnits() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TSteady::now().time_since_epoch())
               .count() /
           100;
}

} // namespace

// State shared by the owner's calls and the worker thread; the fields that both sides touch are
// read and written under Lock.
struct TVideoCap::TImpl {
    QObject* Owner = nullptr;

    // Lock guards the state, the clock, the seek flags, Frames and Events; Wake wakes the worker's
    // main wait and cuts short the sleeps in pace.
    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::thread Worker;
    // Set by close to end the worker, and reset after the join so that the next opening can start
    // a new one.
    bool Quit = false;

    TMediaState State = TMediaState::Failed;
    QString Error;
    QString SoundError;
    int64_t DurationUnits = 0;
    // The end the position is clamped to; 0 falls back to DurationUnits, and both 0 means no upper
    // clamp.
    int64_t StopUnits = 0;
    QSize VideoSize;
    std::deque<long> Events;

    // Decoding (worker thread, once opened).
    AVFormatContext* Fmt = nullptr;
    // Decoders are null, and their index is -1, when the stream is absent or could not be opened.
    AVCodecContext* Audio = nullptr;
    AVCodecContext* Video = nullptr;
    int AudioIndex = -1, VideoIndex = -1;
    SwrContext* Swr = nullptr;
    SwsContext* Sws = nullptr;
    pa_simple* Pulse = nullptr;

    // The clock. With sound heard: the media time of the sound played at a steady moment,
    // refreshed after every write. Otherwise (and while not running): Frozen, plus the steady
    // time since Run.
    bool SoundClock = false;
    // The position while not running, and the base of the steady clock while running.
    int64_t Frozen = 0;
    int64_t RunSince = 0; // steady units when the clock last started
    // Played is the media time heard at steady time PlayedAt; Written is the media time of the end
    // of the sound handed to the server, which the position never passes.
    int64_t Played = 0, PlayedAt = 0, Written = 0;
    bool PlayedValid = false;

    // Set by SetPositions and consumed by the worker, which seeks to SeekTarget.
    bool SeekPending = false;
    int64_t SeekTarget = 0;
    // Set when the file has been read to its end; the worker then idles until a seek clears it.
    bool Ended = false;

    // Decoded pictures with their media times, in decoding order; mutable because the const
    // CurrentFrame consumes them.
    mutable std::deque<std::pair<int64_t, QImage>> Frames;
    mutable QImage Current;

    ~TImpl() { close(); }

    // Called with Lock held; each code queued also posts one notify event, so the owner may read
    // several codes from one wake-up.
    void post(long code) {
        Events.push_back(code);
        if (Owner) QCoreApplication::postEvent(Owner, new QEvent(QEvent::Type(kMediaEventNotify)));
    }

    // Caller holds Lock. Example on the steady clock: Frozen 100,000,000 (10 s) and 2 s since
    // RunSince give 12 s; with StopUnits at 11 s the result is 11 s.
    int64_t positionLocked() const {
        if (State != TMediaState::Running) return Frozen;
        const int64_t now = nowUnits();
        int64_t pos;
        // The sound clock extrapolates from its last reading, but never past the sound written.
        if (SoundClock && PlayedValid)
            pos = std::min(Played + (now - PlayedAt), Written);
        else
            pos = Frozen + (now - RunSince);
        const int64_t end = StopUnits > 0 ? StopUnits : DurationUnits;
        return end > 0 ? std::clamp<int64_t>(pos, 0, end) : std::max<int64_t>(pos, 0);
    }

    // The worker is told to quit and joined before anything is freed, since it uses the decoders
    // and the stream; every field then returns to the unopened Failed state except Error and
    // SoundError.
    void close() {
        {
            std::lock_guard l(Lock);
            Quit = true;
        }
        Wake.notify_all();
        if (Worker.joinable()) Worker.join();
        Quit = false;
        if (Pulse) pa_simple_free(Pulse);
        Pulse = nullptr;
        swr_free(&Swr);
        sws_freeContext(Sws);
        Sws = nullptr;
        avcodec_free_context(&Audio);
        avcodec_free_context(&Video);
        avformat_close_input(&Fmt);
        AudioIndex = VideoIndex = -1;
        Frames.clear();
        Current = QImage();
        Events.clear();
        VideoSize = {};
        DurationUnits = StopUnits = 0;
        Frozen = Played = Written = 0;
        PlayedValid = SoundClock = SeekPending = Ended = false;
        State = TMediaState::Failed;
    }

    // Null on any failure, after freeing the partly set-up context.
    AVCodecContext* openDecoder(int index) {
        const AVStream* st = Fmt->streams[index];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c || avcodec_parameters_to_context(c, st->codecpar) < 0 ||
            avcodec_open2(c, codec, nullptr) < 0) {
            avcodec_free_context(&c);
            return nullptr;
        }
        return c;
    }

    // Expects a closed object; on failure it returns false with Error set and leaves what it
    // opened for close to free.
    bool open(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        int rc = avformat_open_input(&Fmt, native.constData(), nullptr, nullptr);
        if (rc < 0) {
            Error = avError(rc);
            return false;
        }
        if ((rc = avformat_find_stream_info(Fmt, nullptr)) < 0) {
            Error = avError(rc);
            return false;
        }
        AudioIndex = av_find_best_stream(Fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        VideoIndex = av_find_best_stream(Fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A stream whose decoder cannot be opened is treated as absent.
        if (AudioIndex >= 0 && !(Audio = openDecoder(AudioIndex))) AudioIndex = -1;
        if (VideoIndex >= 0 && !(Video = openDecoder(VideoIndex))) VideoIndex = -1;
        if (AudioIndex < 0 && VideoIndex < 0) {
            Error = QStringLiteral("it holds no sound or picture that can be decoded");
            return false;
        }
        // The container's duration is in microseconds (AV_TIME_BASE); without one DurationUnits
        // stays 0.
        if (Fmt->duration > 0) DurationUnits = toUnits(Fmt->duration, AVRational{1, AV_TIME_BASE});
        StopUnits = DurationUnits;
        if (Video) VideoSize = QSize(Video->width, Video->height);
        if (Audio) {
            AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
            // The resampler turns any source layout, sample format and rate into the stereo 16-bit
            // 48 kHz sound the server expects.
            if (swr_alloc_set_opts2(&Swr, &out, AV_SAMPLE_FMT_S16, kOutRate, &Audio->ch_layout,
                                    Audio->sample_fmt, Audio->sample_rate, 0, nullptr) < 0 ||
                swr_init(Swr) < 0) {
                Error = QStringLiteral("its sound cannot be converted");
                return false;
            }
            pa_sample_spec spec{PA_SAMPLE_S16LE, kOutRate, kOutChannels};
            pa_buffer_attr attr;
            attr.maxlength = uint32_t(-1);
            // 48000 × 4 × 50 / 1000 = 9600 bytes, 50 ms of sound; the fields set to -1 keep the
            // server's defaults.
            attr.tlength = uint32_t(kOutRate * kBytesPerFrame * kLatencyMs / 1000);
            attr.prebuf = uint32_t(-1);
            attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(-1);
            int err = 0;
            Pulse = pa_simple_new(nullptr, "TavloPlayer", PA_STREAM_PLAYBACK, nullptr, "Lecture",
                                  &spec, nullptr, &attr, &err);
            // No sound server is not a failure: the reason is kept and the position runs on the
            // steady clock.
            if (!Pulse) SoundError = QString::fromUtf8(pa_strerror(err));
            SoundClock = Pulse != nullptr;
        }
        State = TMediaState::Ready;
        // The worker starts only once all fields are set; it waits until Run or SetPositions gives
        // it work.
        Worker = std::thread([this] { run(); });
        return true;
    }

    // ---- worker ----

    // Written in pieces of 10 ms, each followed by a fresh reading of what has been heard: the
    // position between readings is only extrapolated that far.
    void writeSound(const uint8_t* data, int frames) {
        // 48000 / 100 = 480 frames, 10 ms of sound per piece.
        constexpr int kPiece = kOutRate / 100;
        while (Pulse && frames > 0) {
            const int n = std::min(frames, kPiece);
            int err = 0;
            // A failed write drops the rest of this buffer and leaves the clock as it was.
            if (pa_simple_write(Pulse, data, size_t(n) * kBytesPerFrame, &err) < 0) return;
            const pa_usec_t latency = pa_simple_get_latency(Pulse, &err);
            data += size_t(n) * kBytesPerFrame;
            frames -= n;
            std::lock_guard l(Lock);
            // A piece of 480 frames adds 480 × 10,000,000 / 48000 = 100,000 units, 10 ms.
            Written += int64_t(n) * kMediaUnitsPerSecond / kOutRate;
            const int64_t now = nowUnits();
            // The latency reading is in microseconds, ×10 gives units; what is heard is what was
            // written less what still waits in the server.
            const int64_t heard = Written - int64_t(latency) * 10;
            // The clock keeps its course between readings: it catches up with a reading ahead of
            // it at once, and falls back towards one behind it by at most 0.5 ms a piece (the
            // speakers' clock is not quite the machine's), so that it never jumps back.
            const int64_t course = PlayedValid ? Played + (now - PlayedAt) : heard;
            // Example: a course of 1,000,000 and a reading of 990,000 give max(990,000, 995,000) =
            // 995,000; a reading of 1,010,000 is taken as it is.
            Played = heard >= course ? heard : std::max(heard, course - 5000);
            Played = std::min(Played, Written);
            PlayedAt = now;
            PlayedValid = true;
        }
    }

    void handleAudio(AVFrame* f) {
        const int64_t pts = toUnits(f->best_effort_timestamp, Fmt->streams[AudioIndex]->time_base);
        int64_t target;
        {
            std::lock_guard l(Lock);
            // The target of the latest seek, read under Lock because SetPositions writes it from
            // the owner's thread.
            target = SeekTarget;
        }
        // Room for what the resampler says it may return, plus 256 frames to spare.
        std::vector<uint8_t> out(size_t(swr_get_out_samples(Swr, f->nb_samples) + 256) *
                                 kBytesPerFrame);
        uint8_t* dst = out.data();
        // The frame count returned can differ from the input's, because of the rate change and the
        // resampler's own buffering.
        const int n = swr_convert(Swr, &dst, int(out.size() / kBytesPerFrame),
                                  const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n <= 0) return;
        int skip = 0;
        // After a seek the decoder starts before the target: that sound is not played.
        if (pts != AV_NOPTS_VALUE && pts < target)
            skip = int(std::min<int64_t>(n, (target - pts) * kOutRate / kMediaUnitsPerSecond));
        // Without a sound server the converted sound is not played; its timestamp only sets the
        // pace of decoding.
        if (!Pulse) {
            pace(pts);
            return;
        }
        // When every frame is skipped the count is zero and nothing is written.
        writeSound(out.data() + size_t(skip) * kBytesPerFrame, n - skip);
    }

    // Without sound out, decoding keeps to the steady clock.
    void pace(int64_t pts) {
        // Returns when the data is at most 20 ms ahead of the position, or on quit, a pending seek
        // or a state other than Running. ahead / 10 turns units into microseconds, so each sleep
        // is the whole lead but at most 20 ms, and Wake can end it early.
        if (pts == AV_NOPTS_VALUE) return;
        for (;;) {
            std::unique_lock l(Lock);
            if (Quit || SeekPending || State != TMediaState::Running) return;
            const int64_t ahead = pts - positionLocked();
            if (ahead <= 200000) return; // 20 ms
            Wake.wait_for(l, std::chrono::microseconds(std::min<int64_t>(ahead / 10, 20000)));
        }
    }

    void handleVideo(AVFrame* f) {
        const int64_t pts = toUnits(f->best_effort_timestamp, Fmt->streams[VideoIndex]->time_base);
        // The cached context is reused while the picture size and format stay the same; the
        // picture keeps its size and is converted to BGRA for the RGB32 image.
        Sws = sws_getCachedContext(Sws, f->width, f->height, AVPixelFormat(f->format), f->width,
                                   f->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
        if (!Sws) return;
        QImage img(f->width, f->height, QImage::Format_RGB32);
        uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
        int stride[4] = {int(img.bytesPerLine()), 0, 0, 0};
        sws_scale(Sws, f->data, f->linesize, 0, f->height, dst, stride);
        {
            std::lock_guard l(Lock);
            // A picture without a timestamp is queued at 0, so CurrentFrame takes it at once.
            Frames.emplace_back(pts == AV_NOPTS_VALUE ? 0 : pts, std::move(img));
            while (Frames.size() > kMaxQueuedFrames)
                Frames.pop_front();
        }
        // With sound going to the server the sound writes set the pace, so a picture waits on the
        // steady clock only when no sound is played.
        if (!Pulse || AudioIndex < 0) pace(pts);
    }

    // A null packet drains the decoder at the end of the file; every frame received is handled and
    // then released.
    void decode(AVCodecContext* c, const AVPacket* pkt, bool audio) {
        if (avcodec_send_packet(c, pkt) < 0) return;
        AVFrame* f = av_frame_alloc();
        while (avcodec_receive_frame(c, f) == 0) {
            if (audio)
                handleAudio(f);
            else
                handleVideo(f);
            av_frame_unref(f);
        }
        av_frame_free(&f);
    }

    // Runs on the worker without Lock. The target goes to microseconds for the default stream, and
    // AVSEEK_FLAG_BACKWARD lands at or before it, hence the skipping in handleAudio.
    void doSeek(int64_t target) {
        const int64_t ts = av_rescale_q(target, AVRational{1, int(kMediaUnitsPerSecond)},
                                        AVRational{1, AV_TIME_BASE});
        av_seek_frame(Fmt, -1, ts, AVSEEK_FLAG_BACKWARD);
        if (Audio) avcodec_flush_buffers(Audio);
        if (Video) avcodec_flush_buffers(Video);
        // The decoders and the server's buffer are emptied so that no sound or picture from before
        // the seek follows it.
        if (Pulse) pa_simple_flush(Pulse, nullptr);
        std::lock_guard l(Lock);
        Frames.clear();
        Written = Played = target;
        PlayedAt = nowUnits();
        // With PlayedValid false the first write after the seek takes its reading as it is instead
        // of easing towards it.
        PlayedValid = false;
        Ended = false;
    }

    // Reads and decodes one packet; false at the end of the file.
    bool step(AVPacket* pkt) {
        // Packets of any other stream are read and dropped.
        if (av_read_frame(Fmt, pkt) < 0) return false;
        if (pkt->stream_index == AudioIndex)
            decode(Audio, pkt, true);
        else if (pkt->stream_index == VideoIndex)
            decode(Video, pkt, false);
        av_packet_unref(pkt);
        return true;
    }

    void run() {
        AVPacket* pkt = av_packet_alloc();
        for (;;) {
            std::unique_lock l(Lock);
            // Waits until there is a quit, a seek, or playback running with data still to read.
            Wake.wait(l, [&] {
                return Quit || SeekPending || (State == TMediaState::Running && !Ended);
            });
            if (Quit) break;
            if (SeekPending) {
                const int64_t target = SeekTarget;
                SeekPending = false;
                l.unlock();
                doSeek(target);
                // A paused video shows the picture at the new position.
                if (Video) {
                    // Decodes up to 500 packets until a picture at or after the target is queued,
                    // stopping early on quit, a new seek or the end of the file.
                    for (int i = 0; i < 500; ++i) {
                        {
                            std::lock_guard g(Lock);
                            if (!Frames.empty() && Frames.back().first >= target) break;
                            if (Quit || SeekPending) break;
                        }
                        if (!step(pkt)) break;
                    }
                }
                continue;
            }
            l.unlock();
            if (!step(pkt)) {
                // At the end the audio decoder gives up its last frames, and the drain waits until
                // the server has played them.
                if (Audio) decode(Audio, nullptr, true);
                if (Pulse) pa_simple_drain(Pulse, nullptr);
                std::lock_guard g(Lock);
                Ended = true;
                // Once everything written has been played, the sound clock stands at Written.
                Played = Written;
                PlayedAt = nowUnits();
                if (!SoundClock || !PlayedValid) {
                    // The steady clock ends the file when its duration has passed.
                    Frozen = std::max(positionLocked(), DurationUnits);
                    RunSince = nowUnits();
                }
                post(ecComplete);
            }
        }
        av_packet_free(&pkt);
    }
};

// The log level set here holds for all FFmpeg use in the process.
TVideoCap::TVideoCap(QObject* owner) : m_impl(std::make_unique<TImpl>()) {
    m_impl->Owner = owner;
    // The demuxers' complaints about files they read anyway (a seek in a file without an
    // index) are not the reader's business; failures reach MediaError.
    av_log_set_level(AV_LOG_FATAL);
}

TVideoCap::~TVideoCap() = default;

// Whatever was open is closed first; when opening fails, the partly opened state is closed again
// with the reason kept.
bool TVideoCap::OpenMedia(const QString& path) {
    m_impl->close();
    m_impl->Error.clear();
    m_impl->SoundError.clear();
    if (!m_impl->open(path)) {
        qCInfo(lcMedia).noquote() << "cannot open" << path << ":" << m_impl->Error;
        const QString error = m_impl->Error;
        m_impl->close();
        m_impl->Error = error;
        return false;
    }
    return true;
}

TMediaState TVideoCap::MediaState() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->State;
}

QString TVideoCap::MediaError() const {
    return m_impl->Error;
}

// Restarting sets a new steady base, so the position resumes from Frozen; with the sound clock,
// Played starts there too. The worker is woken after the lock is released.
void TVideoCap::Run() {
    {
        std::lock_guard l(m_impl->Lock);
        TImpl& d = *m_impl;
        if (d.State != TMediaState::Ready && d.State != TMediaState::Stopped &&
            d.State != TMediaState::Paused)
            return;
        d.RunSince = nowUnits();
        if (d.SoundClock) {
            d.Played = d.Frozen;
            d.PlayedAt = d.RunSince;
        }
        d.State = TMediaState::Running;
    }
    m_impl->Wake.notify_all();
}

void TVideoCap::Pause() {
    std::lock_guard l(m_impl->Lock);
    TImpl& d = *m_impl;
    if (d.State == TMediaState::Failed) return;
    // The position is frozen where it stands; the worker finishes its current packet and then
    // waits, because the state is no longer Running.
    d.Frozen = d.positionLocked();
    d.State = TMediaState::Paused;
}

void TVideoCap::Stop() {
    std::lock_guard l(m_impl->Lock);
    TImpl& d = *m_impl;
    if (d.State == TMediaState::Failed) return;
    d.Frozen = d.positionLocked();
    d.State = TMediaState::Stopped;
}

void TVideoCap::SetPositions(int64_t current, int64_t stop) {
    {
        std::lock_guard l(m_impl->Lock);
        TImpl& d = *m_impl;
        if (d.State == TMediaState::Failed) return;
        const int64_t end = d.DurationUnits;
        // The position is clamped to 0..duration, and a stop outside 0..duration falls back to the
        // duration: with 60 s, a stop of 0 or of 90 s gives 60 s.
        current = std::clamp<int64_t>(current, 0, std::max<int64_t>(end, 0));
        d.StopUnits = stop > 0 && stop <= end ? stop : end;
        // The new position shows at once, before the worker has carried out the seek.
        d.Frozen = current;
        d.RunSince = nowUnits();
        d.SeekTarget = current;
        d.SeekPending = true;
        d.Ended = false;
        d.PlayedValid = false;
        d.Played = d.Written = current;
    }
    m_impl->Wake.notify_all();
}

int64_t TVideoCap::CurrentPosition() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->positionLocked();
}

int64_t TVideoCap::Duration() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->DurationUnits;
}

// Codes come out in the order they were posted.
bool TVideoCap::NextEvent(long& code) {
    std::lock_guard l(m_impl->Lock);
    if (m_impl->Events.empty()) return false;
    code = m_impl->Events.front();
    m_impl->Events.pop_front();
    return true;
}

QSize TVideoCap::NativeVideoSize() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->VideoSize;
}

// Takes every queued picture due at the position and keeps the latest: pictures at 1.00, 1.04 and
// 1.08 s with the position at 1.05 s return the 1.04 s one. Before any picture has been shown the
// first is taken even when early.
QImage TVideoCap::CurrentFrame() const {
    std::lock_guard l(m_impl->Lock);
    TImpl& d = *m_impl;
    const int64_t pos = d.positionLocked();
    while (!d.Frames.empty() && (d.Frames.front().first <= pos || d.Current.isNull())) {
        d.Current = d.Frames.front().second;
        d.Frames.pop_front();
    }
    return d.Current;
}

// True when sound reaches the server, and also for a file without sound, where nothing is lost.
bool TVideoCap::SoundOut() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->Pulse != nullptr || m_impl->AudioIndex < 0;
}

QString TVideoCap::SoundError() const {
    std::lock_guard l(m_impl->Lock);
    return m_impl->SoundError;
}

} // namespace tavlo
