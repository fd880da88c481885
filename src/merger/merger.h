// VELLUMAR, the graphics merger: the interactive program on a console, and
// the batch mode for scripts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace merger {

// Where the merger stands: the current directory, batch mode's destination,
// and the directories searched for installed games that the user names no
// directory for (see games::GameSearchDirectories); none by default.
struct Surroundings {
  std::string currentDirectory = ".";
  std::vector<std::string> gameDirectories;
};

// Frame, dialog, merge and closing text on console; the exit status (0).
// The dialog's fields start at the installed games.
int RunInteractive(platform::Console& console, const Surroundings& surroundings = {});
// vellumar --target GAME [--doom DIR] [--doom2 DIR] [--heretic DIR] [--dest DIR]:
// the same work without the dialog; the exit status is the FinishCode, or
// 1 for a wrong command line.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, const Surroundings& surroundings = {});

}  // namespace merger
