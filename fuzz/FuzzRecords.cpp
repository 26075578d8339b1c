// A record file read by both programs: every whole record decoded into the lists, as the readers
// of the main program and of the player do. TAVLO_FUZZ_RECORDS names the storage.
#include "uDrawStorage.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <cstdlib>
#include <type_traits>

using namespace tavlo;

namespace {

using Storage = TAVLO_FUZZ_RECORDS;

// Encoding a decoded record is stable: a second decode and encode gives the same bytes.
void checkStable(Storage& storage) {
    const int count = storage.Count();
    storage.First();
    for (int i = 0; i < count; ++i) {
        Storage once, twice;
        once.Add(storage.Current());
        once.First();
        twice.Add(once.Current());
        if (once.Bytes() != twice.Bytes()) std::abort();
        storage.Next();
    }
}

// The lists the programs read the records into.
template <class S>
void readLists(S& storage, size_t whole) {
    if constexpr (std::is_same_v<S, TDrawStorage>) {
        TObjectList main, player;
        ReadObjects(storage, main, TReaderMode::MainProgram);
        ReadObjects(storage, player, TReaderMode::Player);
        if (main.size() != whole || player.size() != whole) std::abort();
    } else if constexpr (std::is_same_v<Storage, TPtsStorage>) {
        TPointList points;
        ReadPoints(storage, points);
        if (static_cast<size_t>(points.Count()) != whole) std::abort();
        size_t indexed = 0;
        for (const TPoints& p : points)
            indexed += points.IndicesOf(p.ObjIndex).empty() ? 0 : 1;
        if (indexed != whole) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Storage storage;
    storage.LoadFromBytes(std::span<const uint8_t>(data, size));
    readLists(storage, size / Storage::RecordSize);
    checkStable(storage);
    return 0;
}
