// Starting another program in place of this one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "environment.h"

namespace platform {

// The path of an executable file: a name holding "/" as given, else the
// first such file named so in the directories of $PATH and then in
// `extraDirectories`; none where there is no such file.
std::optional<std::string> FindProgram(const std::string& name, const Environment& env,
                                       const std::vector<std::string>& extraDirectories = {});

// Replaces the running process with argv[0] run with argv; returns only
// when that failed, with the system's reason.
std::string ReplaceProcess(const std::vector<std::string>& argv);

}  // namespace platform
