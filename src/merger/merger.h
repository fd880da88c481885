// VELLUMAR, the graphics merger: the interactive program on a console, and
// the batch mode for scripts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace merger {

// Frame, dialog, merge and closing text on console; the exit status (0).
int RunInteractive(platform::Console& console);
// vellumar --target GAME [--doom DIR] [--doom2 DIR] [--heretic DIR] [--dest DIR]:
// the same work without the dialog; the exit status is the FinishCode, or
// 1 for a wrong command line.
int RunBatch(const std::vector<std::string>& args, std::ostream& out);

}  // namespace merger
