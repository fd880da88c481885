// Monsters that the thing rules made too big for the room they stand in:
// the rules cannot see the rooms, so where the rules' choice does not fit,
// the target's monster that fits and comes closest in hit points to it takes
// its place (symbol FITMONSTERS). A replacement taller or wider than the
// original stays wherever its room, measured in the level, takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "games/games.h"
#include "wad/level_geometry.h"

namespace varnolt {

struct ThingTypeChange {
  size_t thing = 0;  // record index in THINGS
  uint16_t type = 0;
};

// A monster as it stands in the converted level.
struct PlacedMonster {
  size_t thing = 0;  // record index in THINGS
  uint16_t type = 0;
  int16_t x = 0, y = 0;
};

struct FitReport {
  int fitted = 0;  // given a type that fits
  std::vector<ThingTypeChange> changes;
  // Too big, and no monster of the target fits in their place: the rules'
  // choice stays.
  std::vector<PlacedMonster> left;
  // The level's lines crowd too closely to find the rooms in a time bounded
  // by its size: nothing was looked at.
  bool crowded = false;
};

// `things` as the source level holds them, `converted` after the thing rules;
// the geometry is the level's as it starts in the target (the source's
// records with the boss gates' heights).
FitReport FitMonsters(games::Game from, games::Game to, std::span<const uint8_t> things,
                      std::span<const uint8_t> converted, const wad::LevelGeometry& geometry);

}  // namespace varnolt
