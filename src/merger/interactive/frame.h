// The screen frame: title bar, help line and the work window.
#pragma once

#include <string>

#include "platform/console.h"

namespace merger {

// The title, right-aligned in 76 columns.
std::string TitleLine();
void ShowFrame(platform::Console& console);

}  // namespace merger
