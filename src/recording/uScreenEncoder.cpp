/*
 * Records the X11 screen and a sound input through FFmpeg into an ASF file with WMV2 video and
 * WMA2 audio. Start opens both inputs, the output and the converters, then runs one thread that
 * grabs and encodes the screen and one that decodes, resamples and queues sound. Stop raises the
 * stop flag, joins both threads and only then flushes the encoders, writes the trailer and frees
 * everything. Both threads write to one muxer under MuxLock and place frames on a timeline
 * measured from StartUs.
 */
#include "uScreenEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tavlo {

namespace {

// Requested from the sound device and used for the resampler's output, the fifo and the audio
// encoder; the audio timeline counts in these samples.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// A sound source that delivers nothing for longer than this gets silence: the sound keeps its
// place against the picture.
constexpr int64_t kAudioGapUs = 100'000;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owns an opened input device and its decoder; close frees both and nulls the pointers, so calling
// it again, or the destructor after it, does nothing more.
struct TInput {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Decoder = nullptr;
    ~TInput() { close(); }
    void close() {
        avcodec_free_context(&Decoder);
        avformat_close_input(&Format);
    }
};

// Opens `url` with the input device `format` and a decoder for its first stream.
bool openInput(TInput& in, const char* format, const std::string& url, AVDictionary** options,
               std::string* error) {
    // On any failure the partly opened input stays in `in`; the caller's release closes it.
    const AVInputFormat* device = av_find_input_format(format);
    if (!device) {
        *error = std::string("the FFmpeg input device \"") + format + "\" is missing";
        return false;
    }
    int rc = avformat_open_input(&in.Format, url.c_str(), device, options);
    if (rc < 0) {
        *error = std::string("cannot open ") + format + " \"" + url + "\": " + avError(rc);
        return false;
    }
    if (in.Format->nb_streams < 1) {
        *error = std::string(format) + " gives no stream";
        return false;
    }
    // Only stream 0 is decoded; further streams of the device are ignored.
    const AVCodecParameters* par = in.Format->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        *error = std::string("no decoder for the ") + format + " stream";
        return false;
    }
    in.Decoder = avcodec_alloc_context3(codec);
    if (!in.Decoder || avcodec_parameters_to_context(in.Decoder, par) < 0 ||
        avcodec_open2(in.Decoder, codec, nullptr) < 0) {
        *error = std::string("cannot decode the ") + format + " stream";
        return false;
    }
    return true;
}

} // namespace

struct TScreenEncoder::TImpl {
    TScreenEncoderOptions Options;
    std::string Path;
    TInput Screen, Sound;
    AVFormatContext* Out = nullptr;
    AVCodecContext* VideoEnc = nullptr;
    AVCodecContext* AudioEnc = nullptr;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    SwsContext* Scaler = nullptr;
    SwrContext* Resampler = nullptr;
    AVAudioFifo* Fifo = nullptr;
    std::mutex MuxLock;
    std::thread VideoWorker, AudioWorker;
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Running{false};
    std::atomic<int64_t> Frames{0};
    std::atomic<int64_t> Samples{0};
    int64_t StartUs = 0;
    int64_t LastVideoPts = -1;
    int64_t AudioPts = 0; // samples handed to the encoder

    ~TImpl() { release(); }

    void release() {
        sws_freeContext(Scaler);
        Scaler = nullptr;
        swr_free(&Resampler);
        if (Fifo) av_audio_fifo_free(Fifo);
        Fifo = nullptr;
        avcodec_free_context(&VideoEnc);
        avcodec_free_context(&AudioEnc);
        if (Out) {
            if (Out->pb) avio_closep(&Out->pb);
            avformat_free_context(Out);
            Out = nullptr;
        }
        Screen.close();
        Sound.close();
    }

    // An empty Display option falls back to the DISPLAY environment variable; without either there
    // is nothing to grab.
    bool openScreen(std::string* error) {
        std::string display = Options.Display;
        if (display.empty()) {
            const char* env = std::getenv("DISPLAY");
            if (!env || !*env) {
                *error = "there is no X11 display to record";
                return false;
            }
            display = env;
        }
        AVDictionary* o = nullptr;
        av_dict_set(&o, "framerate", std::to_string(Options.FramesPerSecond).c_str(), 0);
        av_dict_set(&o, "draw_mouse", "1", 0);
        const bool ok = openInput(Screen, "x11grab", display, &o, error);
        av_dict_free(&o);
        return ok;
    }

    // Asks the device for 44.1 kHz stereo; whatever it actually delivers is converted by the
    // resampler set up in openOutput.
    bool openSound(std::string* error) {
        AVDictionary* o = nullptr;
        av_dict_set(&o, "sample_rate", std::to_string(kSampleRate).c_str(), 0);
        av_dict_set(&o, "channels", std::to_string(kChannels).c_str(), 0);
        const bool ok =
            openInput(Sound, Options.AudioFormat.c_str(), Options.AudioSource, &o, error);
        av_dict_free(&o);
        return ok;
    }

    bool openOutput(std::string* error) {
        // The container is chosen by name, ASF, not guessed from the path's extension.
        int rc = avformat_alloc_output_context2(&Out, nullptr, "asf", Path.c_str());
        if (rc < 0 || !Out) {
            *error = "the ASF writer is missing: " + avError(rc);
            return false;
        }
        // The picture: the screen's size rounded down to even numbers, as the encoder needs.
        const AVCodec* wmv2 = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        const AVCodec* wmav2 = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (!wmv2 || !wmav2) {
            *error = "the WMV2 or WMA2 encoder is missing";
            return false;
        }
        VideoEnc = avcodec_alloc_context3(wmv2);
        // E.g. a 1365x767 screen encodes as 1364x766; the scaler below maps each grab onto that
        // size.
        VideoEnc->width = Screen.Decoder->width & ~1;
        VideoEnc->height = Screen.Decoder->height & ~1;
        VideoEnc->pix_fmt = AV_PIX_FMT_YUV420P;
        VideoEnc->time_base = {1, Options.FramesPerSecond};
        VideoEnc->framerate = {Options.FramesPerSecond, 1};
        VideoEnc->gop_size = Options.FramesPerSecond * 5;
        VideoEnc->bit_rate = Options.VideoBitRate;
        AudioEnc = avcodec_alloc_context3(wmav2);
        AudioEnc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        AudioEnc->sample_rate = kSampleRate;
        av_channel_layout_default(&AudioEnc->ch_layout, kChannels);
        AudioEnc->bit_rate = Options.AudioBitRate;
        AudioEnc->time_base = {1, kSampleRate};
        // Containers that need codec headers up front get them in the stream parameters instead of
        // in each packet.
        if (Out->oformat->flags & AVFMT_GLOBALHEADER) {
            VideoEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            AudioEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if ((rc = avcodec_open2(VideoEnc, wmv2, nullptr)) < 0 ||
            (rc = avcodec_open2(AudioEnc, wmav2, nullptr)) < 0) {
            *error = "cannot start the encoders: " + avError(rc);
            return false;
        }
        VideoStream = avformat_new_stream(Out, nullptr);
        AudioStream = avformat_new_stream(Out, nullptr);
        if (!VideoStream || !AudioStream ||
            avcodec_parameters_from_context(VideoStream->codecpar, VideoEnc) < 0 ||
            avcodec_parameters_from_context(AudioStream->codecpar, AudioEnc) < 0) {
            *error = "cannot describe the streams of the file";
            return false;
        }
        // The muxer may change these time bases when the header is written, which is why write
        // rescales every packet.
        VideoStream->time_base = VideoEnc->time_base;
        AudioStream->time_base = AudioEnc->time_base;

        Scaler = sws_getContext(Screen.Decoder->width, Screen.Decoder->height,
                                Screen.Decoder->pix_fmt, VideoEnc->width, VideoEnc->height,
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // A device that reports no channel layout is taken as stereo.
        AVChannelLayout inLayout;
        if (Sound.Decoder->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&inLayout, &Sound.Decoder->ch_layout);
        else
            av_channel_layout_default(&inLayout, kChannels);
        rc = swr_alloc_set_opts2(&Resampler, &AudioEnc->ch_layout, AV_SAMPLE_FMT_FLTP, kSampleRate,
                                 &inLayout, Sound.Decoder->sample_fmt, Sound.Decoder->sample_rate,
                                 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        // Room for four encoder frames to start with; av_audio_fifo_write grows the fifo when more
        // is queued.
        Fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, kChannels, AudioEnc->frame_size * 4);
        if (!Scaler || rc < 0 || !Resampler || swr_init(Resampler) < 0 || !Fifo) {
            *error = "cannot convert the picture or the sound for the encoders";
            return false;
        }

        // The file is created only once every codec and converter is ready; if the header write
        // fails, Start removes it.
        if ((rc = avio_open(&Out->pb, Path.c_str(), AVIO_FLAG_WRITE)) < 0) {
            *error = "cannot create \"" + Path + "\": " + avError(rc);
            return false;
        }
        if ((rc = avformat_write_header(Out, nullptr)) < 0) {
            *error = "cannot write the file's header: " + avError(rc);
            return false;
        }
        return true;
    }

    // Drains every packet the encoder has ready, rescales it to the stream's time base and hands
    // it to the interleaving muxer under MuxLock, since both workers and finish write to the same
    // file.
    void write(AVCodecContext* enc, AVStream* stream) {
        AVPacket* pkt = av_packet_alloc();
        while (avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, stream->time_base);
            pkt->stream_index = stream->index;
            std::lock_guard lock(MuxLock);
            av_interleaved_write_frame(Out, pkt);
        }
        av_packet_free(&pkt);
    }

    // Reads grabs until Stopping is set or a read fails, decodes each, and encodes it in the frame
    // slot its capture time falls in, counted from StartUs.
    void videoLoop() {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* grabbed = av_frame_alloc();
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = VideoEnc->width;
        frame->height = VideoEnc->height;
        av_frame_get_buffer(frame, 0);
        const AVRational grabBase = Screen.Format->streams[0]->time_base;
        while (!Stopping) {
            if (av_read_frame(Screen.Format, pkt) < 0) break; // the display went away
            const int64_t atUs = av_rescale_q(pkt->pts, grabBase, AV_TIME_BASE_Q);
            if (avcodec_send_packet(Screen.Decoder, pkt) >= 0 &&
                avcodec_receive_frame(Screen.Decoder, grabbed) >= 0) {
                // The frame's place on the timeline: a late grab leaves a gap, never a shift.
                const int64_t pts = av_rescale(atUs - StartUs, Options.FramesPerSecond, 1'000'000);
                // A second grab in the same slot is dropped, keeping pts strictly increasing;
                // since LastVideoPts starts at -1, grabs stamped before StartUs get negative slots
                // and are dropped too.
                if (pts > LastVideoPts) {
                    // The encoder may still hold the previous frame's buffer; this gives the frame
                    // a buffer of its own before the scaler overwrites it.
                    av_frame_make_writable(frame);
                    sws_scale(Scaler, grabbed->data, grabbed->linesize, 0, grabbed->height,
                              frame->data, frame->linesize);
                    frame->pts = std::max<int64_t>(pts, 0);
                    LastVideoPts = frame->pts;
                    if (avcodec_send_frame(VideoEnc, frame) >= 0) {
                        ++Frames;
                        write(VideoEnc, VideoStream);
                    }
                }
                av_frame_unref(grabbed);
            }
            av_packet_unref(pkt);
        }
        av_frame_free(&frame);
        av_frame_free(&grabbed);
        av_packet_free(&pkt);
    }

    // Encodes whole encoder frames from the fifo; with `all`, the rest padded with silence.
    void encodeAudio(bool all) {
        // Every frame holds exactly frame_size samples: with frame_size 2048 and 3000 queued under
        // `all`, the first frame takes 2048 and the second 952, the silence written before the
        // read filling its last 1096.
        const int size = AudioEnc->frame_size;
        AVFrame* frame = av_frame_alloc();
        while (av_audio_fifo_size(Fifo) >= size || (all && av_audio_fifo_size(Fifo) > 0)) {
            frame->nb_samples = size;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = kSampleRate;
            // Layout and buffer are set again each pass because av_frame_unref at the end of the
            // pass clears them.
            av_channel_layout_copy(&frame->ch_layout, &AudioEnc->ch_layout);
            av_frame_get_buffer(frame, 0);
            av_samples_set_silence(frame->data, 0, size, kChannels, AV_SAMPLE_FMT_FLTP);
            av_audio_fifo_read(Fifo, reinterpret_cast<void**>(frame->data), size);
            // Pts counts samples handed to the encoder, so the audio timeline has no holes.
            frame->pts = AudioPts;
            AudioPts += size;
            if (avcodec_send_frame(AudioEnc, frame) >= 0) write(AudioEnc, AudioStream);
            av_frame_unref(frame);
        }
        av_frame_free(&frame);
    }

    // Appends that many zero samples to the fifo and counts them in Samples like captured sound;
    // encodeAudio later cuts them into frames.
    void addSilence(int64_t samples) {
        if (samples <= 0) return;
        uint8_t** planes = nullptr;
        av_samples_alloc_array_and_samples(&planes, nullptr, kChannels, int(samples),
                                           AV_SAMPLE_FMT_FLTP, 0);
        av_samples_set_silence(planes, 0, int(samples), kChannels, AV_SAMPLE_FMT_FLTP);
        av_audio_fifo_write(Fifo, reinterpret_cast<void**>(planes), int(samples));
        av_freep(&planes[0]);
        av_freep(&planes);
        Samples += samples;
    }

    // Decodes sound until Stopping or a read failure, resamples it, queues it in the fifo and
    // encodes each full frame as it fills. The fifo and AudioPts are used only here and, after
    // this thread is joined, by finish, so they take no lock.
    void audioLoop() {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* decoded = av_frame_alloc();
        const AVRational base = Sound.Format->streams[0]->time_base;
        int64_t queued = 0; // samples put into the fifo since the start
        while (!Stopping) {
            if (av_read_frame(Sound.Format, pkt) < 0) break;
            if (pkt->pts != AV_NOPTS_VALUE) {
                // Silence where the source was late or missing, so that the sound stays on the
                // picture's timeline.
                const int64_t atUs = av_rescale_q(pkt->pts, base, AV_TIME_BASE_Q) - StartUs;
                // Example: a packet 2.5 s after start is due at sample 110250; with 88200 queued
                // the gap of 22050 exceeds the 4410 samples of 100 ms, so 22050 silent samples go
                // in first. Smaller gaps, and a source running ahead, are left as they are.
                const int64_t due = av_rescale(std::max<int64_t>(atUs, 0), kSampleRate, 1'000'000);
                if (due - queued > av_rescale(kAudioGapUs, kSampleRate, 1'000'000)) {
                    addSilence(due - queued);
                    queued = due;
                }
            }
            if (avcodec_send_packet(Sound.Decoder, pkt) >= 0) {
                while (avcodec_receive_frame(Sound.Decoder, decoded) >= 0) {
                    // An upper bound on output for this input, including samples the resampler
                    // still holds.
                    const int room = swr_get_out_samples(Resampler, decoded->nb_samples);
                    uint8_t** planes = nullptr;
                    av_samples_alloc_array_and_samples(&planes, nullptr, kChannels, room,
                                                       AV_SAMPLE_FMT_FLTP, 0);
                    const int got = swr_convert(Resampler, planes, room,
                                                const_cast<const uint8_t**>(decoded->extended_data),
                                                decoded->nb_samples);
                    if (got > 0) {
                        av_audio_fifo_write(Fifo, reinterpret_cast<void**>(planes), got);
                        queued += got;
                        Samples += got;
                    }
                    av_freep(&planes[0]);
                    av_freep(&planes);
                    av_frame_unref(decoded);
                    encodeAudio(false);
                }
            }
            av_packet_unref(pkt);
        }
        av_frame_free(&decoded);
        av_packet_free(&pkt);
    }

    // Runs after both workers have stopped: pads and encodes the remaining sound, flushes both
    // encoders with a null frame, writes the trailer, then frees everything so a later Start
    // begins from nulls.
    void finish() {
        encodeAudio(true);
        avcodec_send_frame(AudioEnc, nullptr);
        write(AudioEnc, AudioStream);
        avcodec_send_frame(VideoEnc, nullptr);
        write(VideoEnc, VideoStream);
        {
            std::lock_guard lock(MuxLock);
            av_write_trailer(Out);
        }
        release();
    }
};

// Registers FFmpeg's input devices so that x11grab and the sound device can be found by name.
TScreenEncoder::TScreenEncoder() : m(std::make_unique<TImpl>()) {
    avdevice_register_all();
}

// Destroying a running encoder stops it, so the file still gets its trailer.
TScreenEncoder::~TScreenEncoder() {
    Stop();
}

bool TScreenEncoder::Running() const {
    return m->Running;
}

int64_t TScreenEncoder::VideoFrames() const {
    return m->Frames;
}

int64_t TScreenEncoder::AudioSamples() const {
    return m->Samples;
}

bool TScreenEncoder::Start(const std::string& path, const TScreenEncoderOptions& options,
                           std::string* error) {
    // A null error pointer is allowed; messages then go to a local string.
    std::string ignored;
    if (!error) error = &ignored;
    if (m->Running) {
        *error = "a screen recording is running already";
        return false;
    }
    m->Options = options;
    m->Path = path;
    m->Stopping = false;
    m->Frames = 0;
    m->Samples = 0;
    m->LastVideoPts = -1;
    m->AudioPts = 0;
    // Opens screen, then sound, then the output; the first failure ends the chain with its
    // message.
    const bool created = [&] {
        if (!m->openScreen(error) || !m->openSound(error)) return false;
        return m->openOutput(error);
    }();
    if (!created) {
        const bool fileMade = m->Out && m->Out->pb;
        m->release();
        if (fileMade) std::remove(path.c_str()); // nothing half-made stays behind
        return false;
    }
    // Timeline zero is taken once everything is open, just before the workers start.
    m->StartUs = av_gettime();
    m->Running = true;
    // The workers capture this, so the object must outlive them; Stop or the destructor joins
    // them.
    m->VideoWorker = std::thread([this] { m->videoLoop(); });
    m->AudioWorker = std::thread([this] { m->audioLoop(); });
    return true;
}

void TScreenEncoder::Stop() {
    // Stop on an idle encoder does nothing, so the destructor can always call it.
    if (!m->Running) return;
    m->Stopping = true;
    // A grab returns within a frame time and a sound read within a fragment.
    if (m->VideoWorker.joinable()) m->VideoWorker.join();
    if (m->AudioWorker.joinable()) m->AudioWorker.join();
    // finish runs only after both joins, so no worker touches the encoders or the fifo while it
    // flushes them.
    m->finish();
    m->Running = false;
}

} // namespace tavlo
