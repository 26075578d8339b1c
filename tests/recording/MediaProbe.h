// What a media file holds, read with the FFmpeg libraries the programs use: its container, each
// stream's codec and picture size, and its duration.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>

#include <vector>

namespace tavlo::test {

struct TProbedStream {
    QString Codec; // "wmv2", "wmav2", ...
    bool Video = false;
    int Width = 0, Height = 0;
    int SampleRate = 0;
};

struct TProbedMedia {
    bool Opened = false;
    QString Format;
    double Seconds = 0;
    std::vector<TProbedStream> Streams;
    int Packets[2] = {0, 0}; // of the first two streams, counted by reading the file through
};

inline TProbedMedia ProbeMedia(const QString& path) {
    TProbedMedia m;
    AVFormatContext* f = nullptr;
    if (avformat_open_input(&f, path.toUtf8().constData(), nullptr, nullptr) < 0) return m;
    if (avformat_find_stream_info(f, nullptr) < 0) {
        avformat_close_input(&f);
        return m;
    }
    m.Opened = true;
    m.Format = QString::fromLatin1(f->iformat->name);
    m.Seconds = f->duration > 0 ? double(f->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVCodecParameters* p = f->streams[i]->codecpar;
        TProbedStream s;
        s.Codec = QString::fromLatin1(avcodec_get_name(p->codec_id));
        s.Video = p->codec_type == AVMEDIA_TYPE_VIDEO;
        s.Width = p->width;
        s.Height = p->height;
        s.SampleRate = p->sample_rate;
        m.Streams.push_back(s);
    }
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(f, pkt) >= 0) {
        if (pkt->stream_index >= 0 && pkt->stream_index < 2) ++m.Packets[pkt->stream_index];
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&f);
    return m;
}

} // namespace tavlo::test
