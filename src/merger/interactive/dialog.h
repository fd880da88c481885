// The setup dialog: target menu, path fields and the line editor.
#pragma once

#include <string>
#include <string_view>

#include "merger/core/merge_run.h"
#include "platform/console.h"

namespace merger {

// Fills run.settings, or ends the run with kUserAbort.
void SetupDialog(platform::Console& console, MergeRun& run);
// One menu line; the line of game stands at baseRow + GameIndex(game).
void MenuLine(platform::Console& console, GameId game, GameId target, int baseRow);
// Returns after path holds an existing directory, or is empty for an
// optional field; the hint is run.currentName.
void PathField(platform::Console& console, MergeRun& run, int row, std::string_view label,
               std::string& path, bool optional);
void EditField(platform::Console& console, int column, int row, std::string& text, size_t maxLength);

std::string DefaultPrefix(std::string_view path);

}  // namespace merger
