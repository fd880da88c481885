// The names a game looks up at start-up and stops on when they are missing
// from the tables it sees: its switch textures, the sky flat, the last
// frame of each animation whose first frame it has, and the sky textures of
// the level a game starts on.
#pragma once

#include <span>
#include <string_view>

#include "games.h"
#include "level_slots.h"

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
// The sky textures the game looks up when a game starts on the slot's level
// (a new game, a warp, a saved game loaded there): the episode's sky, and in
// DOOM II SKY3 before that of MAP01-MAP20.
std::span<const std::string_view> SkyTextures(const LevelSlot& slot);

}  // namespace games
