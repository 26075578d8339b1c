// The lecture clock: the time on the recording's sound track. It counts the sound captured so
// far (samples / rate) and, between two chunks of sound, the steady clock's time since the last
// one, so that every event gets a time of its own rather than the time of the last tick; it never
// goes back. A chunk arrives a little after the sound it holds, so the clock trails the wall clock
// by that latency and lands each event on the sound heard at its moment.
//
// Times come in from outside (microseconds of a steady clock): the capture thread reports chunks,
// the canvas reads the clock for every event it logs.
#pragma once

#include <cstdint>
#include <mutex>

namespace tavlo {

class TLectureClock {
public:
    // 0 seconds at `nowUs`, no sound yet.
    void Start(int64_t nowUs);
    // `totalSamples` frames of sound at `rate` per second have been captured by `nowUs`.
    void Chunk(int64_t totalSamples, int rate, int64_t nowUs);
    // Seconds on the sound track at `nowUs`; never less than an earlier reading.
    double Read(int64_t nowUs);

private:
    std::mutex m_lock;
    int64_t m_samples = 0;
    int m_rate = 0;
    int64_t m_lastChunkUs = 0;
    double m_lastRead = 0.0;
};

} // namespace tavlo
