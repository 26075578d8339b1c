// How packing and unpacking progress moves the progress bar: a bar of 10001 steps, position 1 at
// the start and 10001 when everything is done. The progress window draws it.
#pragma once

#include "uZipArchive.h"

#include <cstdint>

namespace tavlo {

class TZipProgressMap {
public:
    static constexpr int kMaximum = 10001;

    // Returns true when the bar changed.
    bool ZipProgress(TZipProgressKind kind, uint64_t size);

    int Maximum() const { return m_maximum; }
    int Position() const { return m_position; }
    int Step() const { return m_step; }

private:
    int m_maximum = 100;
    int m_position = 0;
    int m_step = 1;
    uint64_t m_total = 0;
    uint64_t m_processed = 0;
};

} // namespace tavlo
