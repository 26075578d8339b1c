// "RecPts.evt": the recording points, 56 bytes each, in list order.
#pragma once

#include "uRecordCodecs.h"
#include "uRecordStorage.h"

#include <vector>

namespace tavlo {

class TRecPtsStorage : public TRecordStorage<TRecPointRecordCodec> {};

void SaveRecPointList(const std::vector<TRecPoints>& list, const QString& path);
// The player's reader: every stored field, appended in file order.
void LoadRecPointList(const QString& path, std::vector<TRecPoints>& list);

} // namespace tavlo
