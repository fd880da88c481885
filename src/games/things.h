// The map thing types each game spawns, with the figures of their spawn
// state: health, radius, height and behaviour flags.
#pragma once

#include <cstdint>
#include <span>

#include "games.h"

namespace games {

// Behaviour of a thing type, as bits of ThingType::flags.
enum ThingFlag : uint16_t {
  kSolid = 1 << 0,
  kShootable = 1 << 1,
  kCountsKill = 1 << 2,
  kCountsItem = 1 << 3,
  kHangs = 1 << 4,  // from the ceiling
  kFloats = 1 << 5,
  kNotInDeathmatch = 1 << 6,
  kShadow = 1 << 7,  // drawn translucent
  kMarker = 1 << 8,  // never drawn, no sector link
  kBobs = 1 << 9,
};

// Which editions of a game spawn a type.
enum class ThingEditions : uint8_t {
  kAll,
  kDoom2Only,       // DOOM's engine table, absent from DOOM's sprites or refused by it
  kRegisteredOnly,  // not spawned by the shareware HERETIC
};

struct ThingType {
  uint16_t type;
  uint16_t health;  // 0: not shootable (HERETIC ammo keeps its amount there; left out)
  uint16_t radius;  // 0 for starts and sound sequences, which are no objects
  uint16_t height;
  uint16_t flags;   // ThingFlag bits
  ThingEditions editions;
};

// Every type of the game's engine table, in type order; DOOM and DOOM2 share
// one table, whose kDoom2Only rows DOOM lacks.
std::span<const ThingType> ThingTable(Game game);
// The type as the game spawns it, or nullptr when the game cannot.
const ThingType* FindThingType(Game game, uint16_t type);
// A monster: shootable and counted as a kill, or flying (the lost soul);
// barrels, pods and the boss brain are none.
bool IsMonster(const ThingType& t);
// True when a level of the game may hold the type on a skill that spawns it:
// one of its types, or a number its loader takes without spawning (DOOM
// ignores type 0).
bool GameHasThingType(Game game, uint16_t type);
// A spot a player's view may stand on: the player starts (1-4), the
// deathmatch starts (11) and the teleport landings (14), numbered alike in
// every game.
bool IsPlayerSpot(uint16_t type);

}  // namespace games
