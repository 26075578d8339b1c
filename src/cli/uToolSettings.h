// `TavloTool settings [FILE] [--screen-width N]`: the settings record as the main program reads
// it at start, defaults included, with the keys that were missing or damaged.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavlo::cli {

int RunSettings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tavlo::cli
