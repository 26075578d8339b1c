/*
 * Saves the object list by adding every object, in list order, to a record storage and writing it
 * to one file. Loading reads the stored count of records from the first one on, and appends each
 * record to `list` without clearing it. In main-program mode, four fields of each loaded object
 * are set to zero.
 */
#include "uDrawStorage.h"

namespace tavlo {

void SaveObjectList(const TObjectList& list, const QString& path) {
    TDrawStorage storage;
    storage.Reserve(list.size());
    for (const TDrawObj& obj : list)
        storage.Add(obj);
    storage.SaveToFile(path);
}

void ReadObjects(TDrawStorage& storage, TObjectList& list, TReaderMode mode) {
    const int count = storage.Count();
    // The cursor must be set to the first record before Current is read.
    storage.First();
    for (int i = 0; i < count; ++i) {
        TDrawObj obj;
        // Only the stored-record part is copied; the other fields of TDrawObj keep their defaults.
        static_cast<TDrawRecord&>(obj) = storage.Current();
        if (mode == TReaderMode::MainProgram) {
            obj.RefId = 0;
            obj.PrevAngle = 0;
            obj.ScrollY = 0;
            obj.ScrollX = 0;
        }
        list.push_back(std::move(obj));
        storage.Next();
    }
}

void LoadObjectList(const QString& path, TObjectList& list, TReaderMode mode) {
    TDrawStorage storage;
    storage.LoadFromFile(path);
    ReadObjects(storage, list, mode);
}

} // namespace tavlo
