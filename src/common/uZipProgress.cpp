/*
 * Turns the archive code's progress events into a bar position. A total resets the count, each
 * processed chunk moves the position in proportion, and an end of batch puts the bar back at its
 * start.
 */
#include "uZipProgress.h"

#include "uHelpers.h"

namespace tavlo {

bool TZipProgressMap::ZipProgress(TZipProgressKind kind, uint64_t size) {
    switch (kind) {
    case TZipProgressKind::TotalSize:
        m_maximum = kMaximum;
        m_position = 1;
        m_step = 100;
        m_total = size;
        m_processed = 0;
        return true;
    case TZipProgressKind::Progress:
        // The position is processed over total, scaled to 0..10000, plus one. For example, 512 of
        // 1024 bytes gives 5000 + 1 = 5001.
        m_processed += size;
        // An empty batch has nothing left to do: the bar shows full.
        m_position = m_total == 0 ? kMaximum
                                  : RoundHalfEven(static_cast<double>(m_processed) * 10000.0 /
                                                  static_cast<double>(m_total)) +
                                        1;
        return true;
    case TZipProgressKind::EndOfBatch:
        m_position = 1;
        return true;
    case TZipProgressKind::Other:
        return false;
    }
    return false;
}

} // namespace tavlo
