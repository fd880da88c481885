// The room a thing has where it stands: the square of its radius around its
// spot, as the games test a thing's position against the lines it touches.
#pragma once

#include <optional>

#include "level_geometry.h"

namespace wad {

struct ThingRoom {
  int floor = 0;    // the highest floor under the square
  int ceiling = 0;  // the lowest ceiling over it
  int walls = 0;    // lines crossing the square that stop a monster
  int Height() const { return ceiling - floor; }
};

// The room of a thing of `radius` at (x, y): the sector of the spot and
// both sides of every two-sided line crossing the square give the floor
// and the ceiling; one-sided lines and lines that block monsters crossing
// it count as walls. Nothing when the spot lies in no sector.
std::optional<ThingRoom> RoomAt(const LevelGeometry& level, int x, int y, int radius);
// The same room through the locator's grids, in work bounded by the level's
// size: nothing too when the level is crowded.
std::optional<ThingRoom> RoomAt(SectorLocator& locator, int x, int y, int radius);

}  // namespace wad
