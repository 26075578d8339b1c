// `TavloTool lang [ID|LOCALE] [--player] [--folder DIR]`: the language file a language id is
// served from and every entry's text, as the programs would show them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavlo::cli {

int RunLang(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tavlo::cli
