// The names a game looks up at start-up and stops on when they are missing
// from the tables it sees: its switch textures, the sky flat, and the last
// frame of each animation whose first frame it has.
#pragma once

#include <span>
#include <string_view>

#include "games.h"

namespace games {

struct Animation {
  bool texture;  // else a flat
  std::string_view first, last;
};

// Each switch texture of the game, in its list's order (SW1..., then its
// partner).
std::span<const std::string_view> SwitchTextures(Game game);
// The game's animations; one whose first frame is missing is passed over.
std::span<const Animation> Animations(Game game);
inline constexpr std::string_view kSkyFlat = "F_SKY1";

}  // namespace games
