// "RecHeader.evt": the recording headers, 17 bytes each, in list order.
#pragma once

#include "uRecordCodecs.h"
#include "uRecordStorage.h"

#include <vector>

namespace tavlo {

class TRecHeaderStorage : public TRecordStorage<TRecHeaderRecordCodec> {};

void SaveRecHeaderList(const std::vector<TRecHeaderObj>& list, const QString& path);
// The player's reader: every stored field, appended in file order.
void LoadRecHeaderList(const QString& path, std::vector<TRecHeaderObj>& list);

} // namespace tavlo
