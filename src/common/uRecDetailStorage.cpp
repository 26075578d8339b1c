/*
 * Saves and loads recording detail snapshots through TRecDetailStorage; the whole file is read or
 * written at once.
 */
#include "uRecDetailStorage.h"

namespace tavlo {

void SaveRecDetailList(const std::vector<TRecDetailObj>& list, const QString& path) {
    TRecDetailStorage storage;
    storage.Reserve(list.size());
    for (const TRecDetailObj& d : list)
        storage.Add(d);
    storage.SaveToFile(path);
}

void LoadRecDetailList(const QString& path, std::vector<TRecDetailObj>& list) {
    TRecDetailStorage storage;
    storage.LoadFromFile(path);
    const int count = storage.Count();
    list.reserve(list.size() + static_cast<size_t>(count));
    storage.First();
    for (int i = 0; i < count; ++i) {
        TRecDetailObj d;
        // Assigning through the TRecDetailRecord base copies only the stored fields; other members
        // keep the values a default TRecDetailObj has.
        static_cast<TRecDetailRecord&>(d) = storage.Current();
        list.push_back(std::move(d));
        storage.Next();
    }
}

} // namespace tavlo
