// The screen recorder behind libScrivo.so: the X11 screen at 10 frames a second and the default
// sound source, encoded on worker threads into one ASF file (WMV2 video, WMA2 sound) that ordinary
// players and TavloPlayer open. Plain C++ and FFmpeg, so the module loads into any program.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

struct TScreenEncoderOptions {
    // The X11 display to grab ("" = $DISPLAY) and the sound input: an FFmpeg input device and its
    // source (the sound server's default source normally).
    std::string Display;
    std::string AudioFormat = "pulse";
    std::string AudioSource = "default";
    int FramesPerSecond = 10;
    int64_t VideoBitRate = 2'000'000;
    int64_t AudioBitRate = 64'000;
};

class TScreenEncoder {
public:
    TScreenEncoder();
    ~TScreenEncoder();
    TScreenEncoder(const TScreenEncoder&) = delete;
    TScreenEncoder& operator=(const TScreenEncoder&) = delete;

    // Opens the screen and the sound source, creates `path` and starts encoding in the
    // background. False, with nothing left behind (no file, no thread), when any of that fails or
    // an encoding already runs; `error` says why.
    bool Start(const std::string& path, const TScreenEncoderOptions& options, std::string* error);
    // Stops the workers and finishes the file (encoders drained, trailer written). Nothing happens
    // when no encoding runs.
    void Stop();
    bool Running() const;

    // Frames and sound samples written so far.
    int64_t VideoFrames() const;
    int64_t AudioSamples() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m;
};

} // namespace tavlo
