// The screen frame: title bar, help line and the work window.
#pragma once

#include <string>

#include "merger/core/merge_run.h"
#include "platform/console.h"

namespace merger {

// The title, right-aligned in 76 columns.
std::string TitleLine();
void ShowFrame(platform::Console& console, MergeRun& run);

}  // namespace merger
