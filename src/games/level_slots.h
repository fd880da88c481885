// The level slots each game loads: a level under another marker name is not
// loaded, or stops the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "games.h"

namespace games {

// DOOM and HERETIC come in a smaller edition and an extended one (ULTIMATE
// DOOM, HERETIC's fifth-episode edition); DOOM2 has one.
struct LevelSlots {
  int episodes;  // ExMy games: E1M1 to E<episodes>M9; 0 for MAPxy
  int maps;      // MAPxy games: MAP01 to MAP<maps>; 9 for ExMy
};
LevelSlots LoadableSlots(Game game, bool extendedEdition);

// True when the marker name (upper case) is a slot the game loads.
bool LoadsSlot(Game game, bool extendedEdition, std::string_view marker);
// "E1M1-E3M9", "MAP01-MAP32".
std::string SlotRangeText(Game game, bool extendedEdition);
// The marker that marks the extended edition in a game's IWAD (E4M1), or
// none for DOOM2.
std::optional<std::string_view> ExtendedEditionMarker(Game game);

}  // namespace games
