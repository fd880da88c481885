// Player starts and teleport landings that stand exactly on a vertex.
// HERETIC's renderer, like the original DOOM's, measures a wall from the
// player's eye to the wall's first vertex through the ratio of the smaller
// offset to the larger one: 0 / 0 on the vertex, which comes out as the
// largest number and reads far beyond the end of the angle table, so the
// engine crashes as it draws the first frame from there. DOOM's engines of
// today guard that division. Such a spot moves one unit off the vertex, into
// the sector around it (symbol OFFVERTEX).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "wad/level_geometry.h"

namespace varnolt {

struct PlayerSpot {
  size_t thing = 0;  // record index in THINGS
  uint16_t type = 0;
  int16_t x = 0, y = 0;
};

// The player spots that stand on a vertex: every player and deathmatch
// start, and the teleport landings spawned at some skill (one of no skill is
// never there to land on).
std::vector<PlayerSpot> SpotsOnVertices(std::span<const uint8_t> things, std::span<const uint8_t> vertexes);

struct SpotMove {
  PlayerSpot spot;
  int16_t x = 0, y = 0;  // its new place
};

struct OffVertexReport {
  std::vector<SpotMove> moves;
  std::vector<PlayerSpot> left;  // every place near it is a vertex too
};

// `things` as the thing rules left them. A spot moves to the nearest place,
// in rings of one unit, that is no vertex and lies on no line: in the sector
// the vertex itself reads as where there is one such place, else in any
// sector, else (a spot outside every sector) anywhere.
OffVertexReport MoveSpotsOffVertices(std::span<const uint8_t> things, const wad::LevelGeometry& level);

// "type 1 at (0, 0)"
std::string SpotText(const PlayerSpot& spot);

// A level may hold thousands of deathmatch starts: lines name the first
// eight, then how many more.
inline constexpr size_t kListedSpots = 8;
template <typename Item, typename Name>
std::string ListOfSpots(const std::vector<Item>& items, Name name) {
  std::string text;
  for (size_t i = 0; i < items.size() && i < kListedSpots; ++i) text += (i == 0 ? "" : ", ") + name(items[i]);
  if (items.size() > kListedSpots) text += " and " + std::to_string(items.size() - kListedSpots) + " more";
  return text;
}

}  // namespace varnolt
