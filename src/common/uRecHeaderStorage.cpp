/*
 * Saves and loads the recording headers through TRecHeaderStorage, with the whole file read or
 * written at once.
 */
#include "uRecHeaderStorage.h"

namespace tavlo {

void SaveRecHeaderList(const std::vector<TRecHeaderObj>& list, const QString& path) {
    TRecHeaderStorage storage;
    storage.Reserve(list.size());
    for (const TRecHeaderObj& h : list)
        storage.Add(h);
    storage.SaveToFile(path);
}

void LoadRecHeaderList(const QString& path, std::vector<TRecHeaderObj>& list) {
    TRecHeaderStorage storage;
    storage.LoadFromFile(path);
    // The loop is bounded by the count, because Next stays on the last record instead of moving
    // past it.
    const int count = storage.Count();
    list.reserve(list.size() + static_cast<size_t>(count));
    storage.First();
    for (int i = 0; i < count; ++i) {
        list.push_back(storage.Current());
        storage.Next();
    }
}

} // namespace tavlo
