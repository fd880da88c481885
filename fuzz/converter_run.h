// One in-process run of the level converter in a workspace.
#pragma once

#include <string>
#include <vector>

#include "workspace.h"

namespace vvfuzz {

struct ConverterRun {
  int code = -1;
  std::string output;
};

// Runs varnolt with these arguments, a fixed clock, an environment without
// VARNOLT and the program's own path inside the workspace.
ConverterRun RunConverter(const Workspace& ws, const std::vector<std::string>& args);

}  // namespace vvfuzz
