/*
 * Encodes a made-up lecture medium with FFmpeg: an ASF container holding a WMA v2 stereo tone at
 * 44.1 kHz and, on request, a WMV2 picture stream at 15 frames a second. WriteLectureMedia sets up
 * the encoders, opens the file and writes the header. It then interleaves by time, giving the next
 * frame to whichever stream is behind. Each frame passes through drain, which sends it to its
 * encoder and writes every packet that comes back. Null frames then flush both encoders before the
 * trailer. check turns every negative FFmpeg result into std::runtime_error naming the step.
 */
#include "MediaWriter.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <stdexcept>
#include <string>

namespace tavlo::test {

namespace {

void check(int rc, const char* what) {
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Next is the pts of the stream's next frame in its encoder time base: samples for sound and frame
// numbers for pictures.
struct TStream {
    AVStream* St = nullptr;
    AVCodecContext* C = nullptr;
    int64_t Next = 0;
};

// A null frame puts the encoder into draining, which empties it. The loop stops on the first
// non-zero result from avcodec_receive_packet, meaning either "needs more input" or end of stream.
// Packets are rescaled at write time because the muxer may change the stream's time base when the
// header is written.
void drain(AVFormatContext* fmt, TStream& s, AVFrame* frame) {
    check(avcodec_send_frame(s.C, frame), "encode");
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(s.C, pkt) == 0) {
        av_packet_rescale_ts(pkt, s.C->time_base, s.St->time_base);
        pkt->stream_index = s.St->index;
        check(av_interleaved_write_frame(fmt, pkt), "write");
    }
    av_packet_free(&pkt);
}

} // namespace

void WriteLectureMedia(const QString& path, double seconds, bool video, QSize size) {
    const QByteArray native = QFile::encodeName(path);
    AVFormatContext* fmt = nullptr;
    // The muxer is named as "asf" instead of being guessed from the file's extension.
    check(avformat_alloc_output_context2(&fmt, nullptr, "asf", native.constData()), "muxer");
    TStream audio, picture;

    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!ac) throw std::runtime_error("no wmav2 encoder");
    audio.St = avformat_new_stream(fmt, nullptr);
    audio.C = avcodec_alloc_context3(ac);
    audio.C->sample_rate = 44100;
    audio.C->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio.C->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    audio.C->bit_rate = 64000;
    audio.C->time_base = AVRational{1, 44100};
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) audio.C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(audio.C, ac, nullptr), "wmav2");
    check(avcodec_parameters_from_context(audio.St->codecpar, audio.C), "audio stream");
    // Sets the stream's time base from the encoder's; drain rescales against whatever value the
    // stream ends up with.
    audio.St->time_base = audio.C->time_base;

    SwsContext* sws = nullptr;
    if (video) {
        const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        if (!vc) throw std::runtime_error("no wmv2 encoder");
        picture.St = avformat_new_stream(fmt, nullptr);
        picture.C = avcodec_alloc_context3(vc);
        picture.C->width = size.width();
        picture.C->height = size.height();
        picture.C->pix_fmt = AV_PIX_FMT_YUV420P;
        picture.C->time_base = AVRational{1, 15};
        picture.C->framerate = AVRational{15, 1};
        picture.C->bit_rate = 400000;
        picture.C->gop_size = 15;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            picture.C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(picture.C, vc, nullptr), "wmv2");
        check(avcodec_parameters_from_context(picture.St->codecpar, picture.C), "video stream");
        picture.St->time_base = picture.C->time_base;
        // Converts the BGRA pictures drawn below to the encoder's YUV420P at the same size.
        sws = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(),
                             size.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                             nullptr);
    }
    check(avio_open(&fmt->pb, native.constData(), AVIO_FLAG_WRITE), "open");
    check(avformat_write_header(fmt, nullptr), "header");

    AVFrame* af = av_frame_alloc();
    // Uses the encoder's fixed frame size when it reports one, and 2048 samples otherwise.
    af->nb_samples = audio.C->frame_size > 0 ? audio.C->frame_size : 2048;
    af->format = audio.C->sample_fmt;
    af->sample_rate = 44100;
    av_channel_layout_copy(&af->ch_layout, &audio.C->ch_layout);
    check(av_frame_get_buffer(af, 0), "audio frame");
    AVFrame* vf = nullptr;
    std::vector<uint8_t> bgra;
    if (video) {
        vf = av_frame_alloc();
        vf->format = AV_PIX_FMT_YUV420P;
        vf->width = size.width();
        vf->height = size.height();
        check(av_frame_get_buffer(vf, 0), "video frame");
        bgra.resize(size_t(size.width()) * size.height() * 4);
    }
    // For example, 1.5 s gives 66150 samples. Only whole frames are written, so the sound ends at
    // the first frame boundary at or past this count.
    const int64_t totalSamples = int64_t(seconds * 44100);
    for (;;) {
        const double at = double(audio.Next) / 44100.0;
        // Without video, vat is 1e30, so sound is always chosen and only the sound count ends the
        // loop.
        const double vat = video ? double(picture.Next) / 15.0 : 1e30;
        if (audio.Next >= totalSamples && (!video || vat >= seconds)) break;
        // Sound goes next while its time is not ahead of the next picture's; otherwise the next
        // picture is drawn.
        if (audio.Next < totalSamples && (at <= vat || !video)) {
            check(av_frame_make_writable(af), "audio frame");
            for (int i = 0; i < af->nb_samples; ++i) {
                const double t = double(audio.Next + i) / 44100.0;
                // During the first 0.03 s of each second, a 1760 Hz tone at 0.5 is added to the
                // 0.2 tone at 440 Hz, so the peak stays at 0.7.
                const double tick = std::fmod(t, 1.0) < 0.03 ? 0.5 : 0.0;
                const float v = float(0.2 * std::sin(2 * M_PI * 440 * t) +
                                      tick * std::sin(2 * M_PI * 1760 * t));
                // The sample format is planar: data[0] and data[1] are the two channels, and both
                // get the same value.
                reinterpret_cast<float*>(af->data[0])[i] = v;
                reinterpret_cast<float*>(af->data[1])[i] = v;
            }
            af->pts = audio.Next;
            audio.Next += af->nb_samples;
            drain(fmt, audio, af);
        } else {
            check(av_frame_make_writable(vf), "video frame");
            // The bar crosses the width once every 4 s. For example, at vat = 1.0 on a 320 width,
            // the bar is at x = 80.
            const int bar = int(std::fmod(vat, 4.0) / 4.0 * size.width());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    uint8_t* p = &bgra[(size_t(y) * size.width() + x) * 4];
                    // Marks columns bar − 11 to bar + 11, a bar 23 pixels wide.
                    const bool on = std::abs(x - bar) < 12;
                    // Bytes are in B, G, R, A order. Away from the bar, blue rises with y and red
                    // rises with x; at 320×240 they top out at 179 and 119.
                    p[0] = on ? 40 : uint8_t(120 + y / 4);
                    p[1] = on ? 200 : 60;
                    p[2] = on ? 250 : uint8_t(40 + x / 4);
                    p[3] = 255;
                }
            const uint8_t* src[1] = {bgra.data()};
            const int stride[1] = {size.width() * 4};
            sws_scale(sws, src, stride, 0, size.height(), vf->data, vf->linesize);
            // Video pts counts frames in the 1/15 s time base.
            vf->pts = picture.Next++;
            drain(fmt, picture, vf);
        }
    }
    // Flushes sound first, then pictures, so frames the encoders still hold reach the file before
    // the trailer.
    drain(fmt, audio, nullptr);
    if (video) drain(fmt, picture, nullptr);
    check(av_write_trailer(fmt), "trailer");
    av_frame_free(&af);
    av_frame_free(&vf);
    sws_freeContext(sws);
    avcodec_free_context(&audio.C);
    avcodec_free_context(&picture.C);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
}

} // namespace tavlo::test
