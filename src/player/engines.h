// The engines vvplay starts, and how they are told the first level.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "games/games.h"
#include "platform/environment.h"

namespace player {

// The engines looked for, in order, for a game.
std::span<const std::string_view> EnginesFor(games::Game game);

// The engine's path: the one named (by --engine, else $VVPLAY_ENGINE), or
// the first of the game's list found; none where there is none.
std::optional<std::string> FindEngine(games::Game game, const std::string& named, const platform::Environment& env,
                                      const std::vector<std::string>& engineDirectories);

// -warp E M for a level ExMy, -warp N for MAPxy; nothing for another name.
std::vector<std::string> WarpArguments(std::string_view marker);

}  // namespace player
