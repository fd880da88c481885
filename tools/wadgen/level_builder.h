// Small playable vanilla levels: rooms in a row along x, each a convex
// rectangle and one subsector, joined across their whole shared wall.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wad_builder.h"

namespace wadgen {

struct Thing {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t angle = 0;  // degrees
  uint16_t type = 0;
  uint16_t flags = 7;  // every skill
};

struct LevelStyle {
  std::string wall = "STARTAN3";
  std::string floor = "FLOOR4_8";
  std::string ceiling = "CEIL3_5";
  int16_t light = 160;
};

// One room; empty names and a light of -1 take the level's style.
struct Room {
  int16_t width = 256;
  int16_t floorHeight = 0;
  int16_t ceilingHeight = 128;
  std::string floor, ceiling, wall;
  int16_t light = -1;
  uint16_t special = 0;
  uint16_t tag = 0;
};

// The two-sided line between room i and room i + 1.
struct Opening {
  uint16_t special = 0;
  uint16_t tag = 0;
  bool frontFacesLeft = false;  // the front side faces room i (for use specials)
  std::string upper, lower;     // empty: the style's wall
};

struct LevelPlan {
  LevelStyle style;
  int16_t depth = 256;  // y extent shared by every room
  std::vector<Room> rooms;
  std::vector<Opening> openings;  // rooms.size() - 1 of them; missing ones are plain
  // The wall closing the last room (an exit switch, say).
  std::string endWall;
  uint16_t endWallSpecial = 0;
  std::vector<Thing> things;  // coordinates: room 0 starts at x = 0, y = 0
};

// Left edge x of room i in a plan.
int RoomLeft(const LevelPlan& plan, size_t room);

// Appends the marker and the ten level lumps (THINGS, LINEDEFS, SIDEDEFS,
// VERTEXES, SEGS, SSECTORS, NODES, SECTORS, REJECT, BLOCKMAP).
void AddLevel(WadBuilder& wad, const std::string& marker, const LevelPlan& plan);

// A plain level of `rooms` rooms of the style; a player 1 start is added in
// the first room unless the things hold one.
void AddLevel(WadBuilder& wad, const std::string& marker, const LevelStyle& style,
              const std::vector<Thing>& things, int rooms = 3);

// Two plain rooms with the player 1 start on the last room's far top corner,
// facing along the end wall: a view from a vertex, which vanilla HERETIC
// cannot draw.
LevelPlan CornerStartPlan();

// A small valid MUS lump: one note and the end of the score.
Bytes MinimalMus();

// The project's sample: E1M1 and E1M2 with a door, a lift, exit switches,
// sector specials, monsters and items, and the music D_E1M1 and D_E1M2.
Bytes BuildSampleWad();

}  // namespace wadgen
