// Level slots, level numbers and their marker and music names in each
// game's form, and the slots each game loads: a level under another marker
// name is not loaded, or stops the game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "games.h"
#include "wad/wad.h"

namespace games {

// A level's place in a game's own form: ExMy, or MAPxy with episode 1.
struct LevelSlot {
  Game game = Game::kDoom;
  int episode = 1;
  int map = 1;
};
// The slot of level number n (ExMy is 9 * (x - 1) + y, MAPxy is xy) in a
// game's form.
LevelSlot SlotOfNumber(Game game, int n);
int NumberOfSlot(const LevelSlot& slot);
// "E1M8" or "MAP08".
std::string SlotName(const LevelSlot& slot);
// The slot a marker of the game's form names (digits only, any number), or
// none.
std::optional<LevelSlot> SlotOfMarker(Game game, std::string_view marker);

// A level marker's number as the converter reads it: MAPxy is xy, ExMy (the
// name ends after its four characters) 9 * (x - 1) + y, each character taken
// as a digit by its code, so a name of that shape but other characters gives
// a number outside 1..99; none for a name of neither shape.
std::optional<int> MarkerNumber(const wad::LumpName& name);
// The marker of level number n in the game's form; numbers past the form's
// range (REMAP can give them) run on in ASCII.
wad::LumpName MarkerName(Game game, int n);

// DOOM II's level music, the music of MAP01 first.
inline constexpr int kDoom2MusicCount = 32;
const std::array<wad::LumpName, kDoom2MusicCount>& Doom2MusicNames();
// The music of level n (1..99) in the game's form: DOOM II's own names, then
// D_MUSxy; D_ExMy; MUS_ExMy.
wad::LumpName MusicName(Game game, int n);
// The lump the game plays for level n by its own music table: ULTIMATE
// DOOM's E4 and HERETIC's E2M5, E3 and later episodes replay songs of other
// levels (HERETIC's E3M1 plays MUS_E1M1). None past the table: DOOM II
// after MAP32, DOOM after E4M9, HERETIC after E6M3.
std::optional<wad::LumpName> PlayedMusic(Game game, int n);
// The name a song of level n takes in the game: the lump its slot plays,
// else MusicName.
wad::LumpName SlotMusicName(Game game, int n);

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
