// `TavloTool info FILE`: what a project (".tvp") or contents (".tvc") file holds, as JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavlo::cli {

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tavlo::cli
