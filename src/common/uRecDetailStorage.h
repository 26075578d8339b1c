// "RecDetail.evt": the recording detail snapshots, 473 bytes each, in list order.
#pragma once

#include "uRecordCodecs.h"
#include "uRecordStorage.h"

#include <vector>

namespace tavlo {

class TRecDetailStorage : public TRecordStorage<TRecDetailRecordCodec> {};

void SaveRecDetailList(const std::vector<TRecDetailObj>& list, const QString& path);
// The player's reader: every stored field, appended in file order. IsBlankNote is not stored
// and reads as 0.
void LoadRecDetailList(const QString& path, std::vector<TRecDetailObj>& list);

} // namespace tavlo
