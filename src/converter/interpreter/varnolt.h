// The level converter as a whole: reads the argument stream (the variable
// VARNOLT, the command line and the response files it names) and then prints
// the usage text or converts the WAD.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/environment.h"

namespace varnolt {

struct VarnoltInvocation {
  std::vector<std::string> args;  // the command-line arguments, program name excluded
  const platform::Environment& env;
  std::ostream& out;
  std::function<platform::DosTime()> clock = platform::LocalDosTime;
  platform::WriteHook writeHook = {};  // on the output file, for tests
  // Where installed games are looked for; unset: the usual places, from the
  // environment and the current directory.
  std::optional<std::vector<std::string>> gameDirectories = std::nullopt;
};

// Runs the whole program in-process and gives its exit code; every fatal
// error is printed to out.
int RunVarnolt(const VarnoltInvocation& invocation);

}  // namespace varnolt
