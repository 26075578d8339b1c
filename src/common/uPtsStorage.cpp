/*
 * Moves a point list to and from "Pts.evt" through TPtsStorage; saving encodes every point, in
 * list order, into one stream that is written in a single call.
 */
#include "uPtsStorage.h"

namespace tavlo {

void SavePointList(const TPointList& list, const QString& path) {
    TPtsStorage storage;
    storage.Reserve(static_cast<size_t>(list.Count()));
    for (const TPoints& p : list)
        storage.Add(p);
    storage.SaveToFile(path);
}

void ReadPoints(TPtsStorage& storage, TPointList& list) {
    const int count = storage.Count();
    list.Reserve(static_cast<size_t>(list.Count() + count));
    // ReadPoints always starts from the first record, whatever the storage's position was before.
    storage.First();
    for (int i = 0; i < count; ++i) {
        list.Add(storage.Current());
        storage.Next();
    }
}

void LoadPointList(const QString& path, TPointList& list) {
    TPtsStorage storage;
    storage.LoadFromFile(path);
    ReadPoints(storage, list);
}

} // namespace tavlo
