/*
 * Saves and loads the recording points through TRecPtsStorage, with the whole file read or written
 * at once.
 */
#include "uRecPtsStorage.h"

namespace tavlo {

void SaveRecPointList(const std::vector<TRecPoints>& list, const QString& path) {
    TRecPtsStorage storage;
    storage.Reserve(list.size());
    for (const TRecPoints& p : list)
        storage.Add(p);
    storage.SaveToFile(path);
}

void LoadRecPointList(const QString& path, std::vector<TRecPoints>& list) {
    TRecPtsStorage storage;
    storage.LoadFromFile(path);
    // Only whole 56-byte records are counted, so trailing bytes of a partial record are never
    // appended.
    const int count = storage.Count();
    list.reserve(list.size() + static_cast<size_t>(count));
    storage.First();
    for (int i = 0; i < count; ++i) {
        list.push_back(storage.Current());
        storage.Next();
    }
}

} // namespace tavlo
