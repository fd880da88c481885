// vvplay: one level WAD played in any of the games. It tells the source's
// game from its levels, finds the IWADs, makes the merger's patch WAD once
// per set of IWADs and the conversion once per source, both kept in a cache,
// and starts an engine on the first level. It calls the converter and the
// merger in-process.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace player {

// Exit codes of a run that starts no engine; a started engine's own code
// is the run's.
enum ExitCode : int {
  kPrinted = 0,            // --help, --version, --print
  kUsage = 64,             // a wrong command line
  kSourceUnknown = 65,     // the source's game cannot be told: --from
  kSourceUnreadable = 66,  // the source is missing or no WAD
  kNoIwad = 67,            // no IWAD of the target game (or of the source, for --from's check)
  kNoEngine = 68,          // no engine found or it could not be started
  kConversionFailed = 69,  // the converter's message is shown
  kPatchFailed = 70,       // the merger's message is shown
  kCacheUnwritable = 73,   // the cache directory cannot be made or written
};

// Starts the engine with argv (argv[0] its path); gives an exit code, or
// returns the reason it could not start. The real one replaces the process.
using EngineLauncher = std::function<std::string(const std::vector<std::string>& argv)>;

struct PlayInvocation {
  std::vector<std::string> args;  // program name excluded
  const platform::Environment& env;
  std::ostream& out;
  std::string currentDirectory = ".";
  EngineLauncher launch;
  // Where installed games are looked for; unset: the shared search from the
  // environment and the current directory.
  std::optional<std::vector<std::string>> gameDirectories = std::nullopt;
  // Where engines are looked for after $PATH.
  std::vector<std::string> engineDirectories = {"/usr/local/games", "/usr/games"};
};

int RunPlayer(const PlayInvocation& invocation);

}  // namespace player
