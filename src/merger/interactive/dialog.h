// The setup dialog: target menu, path fields and the line editor.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "merger/core/settings.h"
#include "platform/console.h"

namespace merger {

// Fills settings; false when the user quit (ESC, or a required field left
// empty), with the cursor where the closing text goes. A game's field starts
// at the first of gameDirectories that holds the game.
bool SetupDialog(platform::Console& console, MergeSettings& settings,
                 std::span<const std::string> gameDirectories = {});
// One menu line; the line of game stands at baseRow + GameIndex(game).
void MenuLine(platform::Console& console, GameId game, GameId target, int baseRow);
// Returns true once path holds an existing directory, or is empty for an
// optional field; false when a required field is left empty. The hint is
// shown below the field.
bool PathField(platform::Console& console, int row, std::string_view label, std::string_view hint,
               std::string& path, bool optional);
void EditField(platform::Console& console, int column, int row, std::string& text, size_t maxLength);

// The start of a default path: path up to its last ":", "\\" or "/".
std::string DefaultPrefix(std::string_view path);

}  // namespace merger
