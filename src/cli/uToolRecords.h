// `TavloTool records KIND FILE`: every record of a record file as one JSON object per line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavlo::cli {

int RunRecords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tavlo::cli
