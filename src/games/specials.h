// The linedef and sector specials each game's engine knows.
#pragma once

#include <cstdint>

#include "games.h"

namespace games {

// 0 (no special) counts as known. A linedef special the engine lacks does
// nothing; a sector special it lacks stops the game when a player stands on
// that floor.
bool GameHasLinedefSpecial(Game game, uint16_t special);
bool GameHasSectorSpecial(Game game, uint16_t special);

}  // namespace games
