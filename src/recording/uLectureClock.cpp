/*
 * Computes the clock as samples over rate plus steady time since the last chunk, all under one
 * mutex, and never returns less than the previous reading.
 */
#include "uLectureClock.h"

#include <algorithm>

namespace tavlo {

void TLectureClock::Start(int64_t nowUs) {
    std::lock_guard lock(m_lock);
    m_samples = 0;
    m_rate = 0;
    m_lastChunkUs = nowUs;
    m_lastRead = 0.0;
}

void TLectureClock::Chunk(int64_t totalSamples, int rate, int64_t nowUs) {
    std::lock_guard lock(m_lock);
    if (rate <= 0) return;
    // A smaller total than already counted never moves the count back.
    m_samples = std::max(m_samples, totalSamples);
    m_rate = rate;
    m_lastChunkUs = nowUs;
}

double TLectureClock::Read(int64_t nowUs) {
    std::lock_guard lock(m_lock);
    const double sound = m_rate > 0 ? double(m_samples) / m_rate : 0.0;
    const double since = double(std::max<int64_t>(nowUs - m_lastChunkUs, 0)) * 1e-6;
    m_lastRead = std::max(m_lastRead, sound + since);
    return m_lastRead;
}

} // namespace tavlo
