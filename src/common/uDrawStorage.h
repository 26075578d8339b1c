// "MainEvt.evt": every object of ObjectList as a 467-byte record, in list order.
#pragma once

#include "uDocument.h"
#include "uRecordCodecs.h"
#include "uRecordStorage.h"

namespace tavlo {

class TDrawStorage : public TRecordStorage<TDrawRecordCodec> {};

// The main program does not keep RefId, PrevAngle, ScrollY and ScrollX of a loaded project (a
// project saved again stores 0 there); the player keeps every field.
enum class TReaderMode { MainProgram, Player };

void SaveObjectList(const TObjectList& list, const QString& path);
// Appends the file's objects to `list`, keeping their stored Ids.
void LoadObjectList(const QString& path, TObjectList& list, TReaderMode mode);
void ReadObjects(TDrawStorage& storage, TObjectList& list, TReaderMode mode);

} // namespace tavlo
