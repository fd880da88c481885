// The room of a thing: the square of its radius against the lines of the
// level, as the games test a position.
#include <optional>

#include <gtest/gtest.h>

#include "support/wad_directory.h"
#include "wad/level_room.h"
#include "wadgen/level_builder.h"

namespace {

TEST(LevelRoom, TheSquareMeetsTheNeighboursHeightsAndTheWalls) {
  // Two rooms of 256 x 256: the first 0-128, the second 16-96, joined
  // across x = 256; one-sided walls all around.
  wadgen::LevelPlan plan;
  plan.rooms = {wadgen::Room{}, wadgen::Room{}};
  plan.rooms[1].floorHeight = 16;
  plan.rooms[1].ceilingHeight = 96;
  wadgen::WadBuilder w;
  wadgen::AddLevel(w, "E1M1", plan);
  const wadgen::Bytes wad = w.Build();
  const wadgen::Bytes vertexes = testsupport::LumpOf(wad, "VERTEXES"), linedefs = testsupport::LumpOf(wad, "LINEDEFS");
  const wadgen::Bytes sidedefs = testsupport::LumpOf(wad, "SIDEDEFS"), sectors = testsupport::LumpOf(wad, "SECTORS");
  const wad::LevelGeometry level{vertexes, linedefs, sidedefs, sectors};

  struct Case {
    const char* name;
    int x, y, radius;
    int floor, ceiling, walls;
  };
  const Case cases[] = {
      {"in the middle", 128, 128, 20, 0, 128, 0},
      {"over the opening: the higher floor, the lower ceiling", 240, 128, 20, 16, 96, 0},
      {"touching the opening is no contact", 236, 128, 20, 0, 128, 0},
      {"from the other side", 270, 128, 20, 16, 96, 0},
      {"over a wall", 128, 10, 20, 0, 128, 1},
      {"in a corner", 10, 10, 20, 0, 128, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<wad::ThingRoom> room = wad::RoomAt(level, c.x, c.y, c.radius);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->floor, c.floor);
    EXPECT_EQ(room->ceiling, c.ceiling);
    EXPECT_EQ(room->walls, c.walls);
  }
  EXPECT_FALSE(wad::RoomAt(level, -100, 128, 20).has_value()) << "outside every sector";
}

}  // namespace
