// "TVP.dat" and "TVC.dat": any bytes decode, or are refused as too short, and encoding a decoded
// header is stable.
#include "uProjectHeader.h"
#include "uRecordStorage.h"

#include <cstdlib>

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        const auto once = EncodeProjectHeader(DecodeProjectHeader(bytes));
        if (EncodeProjectHeader(DecodeProjectHeader(once)) != once) std::abort();
    } catch (const TFileError&) {
        if (size >= ProjectLayout::Size) std::abort();
    }
    try {
        const auto once = EncodeContentsHeader(DecodeContentsHeader(bytes));
        if (EncodeContentsHeader(DecodeContentsHeader(once)) != once) std::abort();
    } catch (const TFileError&) {
        if (size >= ContentsLayout::Size) std::abort();
    }
    return 0;
}
