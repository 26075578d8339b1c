// "Pts.evt": every point of PointList as a 51-byte record, in list order.
#pragma once

#include "uDocument.h"
#include "uRecordCodecs.h"
#include "uRecordStorage.h"

namespace tavlo {

class TPtsStorage : public TRecordStorage<TPointRecordCodec> {};

void SavePointList(const TPointList& list, const QString& path);
// Appends the file's points to `list` in file order; both programs keep every field.
void LoadPointList(const QString& path, TPointList& list);
void ReadPoints(TPtsStorage& storage, TPointList& list);

} // namespace tavlo
