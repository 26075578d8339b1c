// "Notes.inx": any bytes give a note list, and writing that list reads back as the same list.
#include "uProjectHeader.h"
#include "uZipArchive.h"

#include <cstdlib>

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList notes = ParseNotesIndex(std::span<const uint8_t>(data, size));
    for (const QString& name : notes)
        (void)IsBareFileName(name);
    if (ParseNotesIndex(NotesIndexBytes(notes)) != notes) std::abort();
    return 0;
}
