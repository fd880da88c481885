// Monsters that the thing rules made taller than the room they stand in,
// where the original fitted it: the rules cannot see the rooms, so the
// target's monster that fits and comes closest in hit points to the rules'
// choice takes their place (symbol FITMONSTERS).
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

struct FitReport {
  int fitted = 0;  // given a type that fits
  int left = 0;    // too tall, and no monster of the target fits in their place
  std::vector<ThingTypeChange> changes;
};

// `things` as the source level holds them, `converted` after the thing rules;
// the geometry is the source level's.
FitReport FitMonsters(games::Game from, games::Game to, std::span<const uint8_t> things,
                      std::span<const uint8_t> converted, const wad::LevelGeometry& geometry);

}  // namespace varnolt
