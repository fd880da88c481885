// The fitting monsters, the key doors and the player spots on vertexes on
// the records of a small level, without a conversion around them.
#include <gtest/gtest.h>

#include "converter/levels/fit_monsters.h"
#include "converter/levels/key_doors.h"
#include "converter/levels/vertex_spots.h"
#include "games/things.h"
#include "support/wad_directory.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wadgen/level_builder.h"

namespace {

using testsupport::LumpOf;
using wadgen::Bytes;

Bytes Build(const wadgen::LevelPlan& plan) {
  wadgen::WadBuilder wad;
  wadgen::AddLevel(wad, "E1M1", plan);
  return wad.Build();
}

// A room 128 high and a closet 60 high beside it, both 256 deep; the things
// stand at y 64, which no room reaches at x 384 read as y.
TEST(FitMonstersOnRecords, OnlyTheSpawnedMonsterMadeTooTallForItsRoomIsReplaced) {
  wadgen::LevelPlan plan;
  plan.rooms = {wadgen::Room{}, wadgen::Room{}};
  plan.rooms[1].ceilingHeight = 60;
  plan.things = {{32, 200, 0, 1, 7}, {128, 64, 0, 3001, 7}, {384, 64, 0, 3001, 7}, {400, 64, 0, 3001, 0}};
  const Bytes wad = Build(plan);
  const Bytes things = LumpOf(wad, "THINGS");
  Bytes converted = things;
  // The rules made every imp a baron, too tall for the closet.
  for (size_t at = wad::kThingSize; at + wad::kThingSize <= converted.size(); at += wad::kThingSize) {
    wad::PutU16(converted.data() + at + wad::kThingTypeAt, 3003);
  }
  const Bytes vertexes = LumpOf(wad, "VERTEXES"), linedefs = LumpOf(wad, "LINEDEFS"),
              sidedefs = LumpOf(wad, "SIDEDEFS"), sectors = LumpOf(wad, "SECTORS");
  const wad::LevelGeometry geometry{vertexes, linedefs, sidedefs, sectors};

  const varnolt::FitReport r =
      varnolt::FitMonsters(games::Game::kDoom, games::Game::kDoom, things, converted, geometry);
  EXPECT_EQ(r.fitted, 1);
  EXPECT_TRUE(r.left.empty());
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0].thing, 2u);
  const games::ThingType* chosen = games::FindThingType(games::Game::kDoom, r.changes[0].type);
  ASSERT_NE(chosen, nullptr);
  EXPECT_LE(chosen->height, 60);
}

// Two rooms, the switch on the line between them, its front facing room 0:
// the door is the tagged room behind it.
TEST(KeyDoorsOnRecords, ASwitchOnTheDoorsFaceBecomesALockedDoor) {
  struct Case {
    uint16_t special;
    size_t taggedRoom;
    int locked, lost;
    uint16_t becomes;
  };
  const Case cases[] = {
      {133, 1, 1, 0, 32},  // blue
      {135, 1, 1, 0, 33},  // red, green in HERETIC
      {137, 1, 1, 0, 34},  // yellow
      {133, 0, 0, 1, 0},   // opens the room it stands in: no door of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.special << " tagging room " << c.taggedRoom);
    wadgen::LevelPlan plan;
    plan.rooms = {wadgen::Room{}, wadgen::Room{}};
    plan.rooms[c.taggedRoom].tag = 5;
    plan.openings = {wadgen::Opening{c.special, 5, true, "", ""}};
    const Bytes wad = Build(plan);
    const varnolt::KeyDoorReport r =
        varnolt::LockKeyDoors(LumpOf(wad, "LINEDEFS"), LumpOf(wad, "SIDEDEFS"), LumpOf(wad, "SECTORS"));
    EXPECT_EQ(r.locked, c.locked);
    EXPECT_EQ(r.lost, c.lost);
    if (c.locked > 0) {
      ASSERT_EQ(r.changes.size(), 1u);
      EXPECT_EQ(r.changes[0].special, c.becomes);
    } else {
      EXPECT_TRUE(r.changes.empty());
    }
  }
}

// Two rooms of 256 x 256 side by side (x 0-512); their corners and the ends
// of the line between them are the vertexes.
TEST(VertexSpotsOnRecords, StartsAndLandingsOnAVertexMoveIntoTheRoomAroundIt) {
  struct Case {
    const char* what;
    wadgen::Thing thing;
    bool moves;
    int16_t x, y;  // where it stands after
  };
  const Case cases[] = {
      {"player 1 start in the far corner: one way leads into the room", {512, 256, 270, 1, 7}, true, 511, 255},
      {"deathmatch start in the near corner", {0, 0, 0, 11, 7}, true, 1, 1},
      {"teleport landing on the line between the rooms: the room the vertex reads as", {256, 0, 0, 14, 7}, true,
       255, 1},
      {"player 4 start of no skill: starts ignore the skill", {0, 256, 0, 4, 0}, true, 1, 255},
      {"a teleport landing of no skill is never landed on", {0, 256, 0, 14, 0}, false, 0, 256},
      {"a monster on a vertex draws no view", {256, 256, 0, 3001, 7}, false, 256, 256},
      {"a player start beside a vertex", {255, 0, 90, 2, 7}, false, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wadgen::LevelPlan plan;
    plan.rooms = {wadgen::Room{}, wadgen::Room{}};
    plan.things = {{128, 128, 0, 1, 7}, c.thing};
    if (c.thing.type == 1) plan.things.erase(plan.things.begin());
    const Bytes wad = Build(plan);
    const Bytes things = LumpOf(wad, "THINGS"), vertexes = LumpOf(wad, "VERTEXES"),
                linedefs = LumpOf(wad, "LINEDEFS"), sidedefs = LumpOf(wad, "SIDEDEFS"), sectors = LumpOf(wad, "SECTORS");
    const size_t index = plan.things.size() - 1;

    const varnolt::OffVertexReport r =
        varnolt::MoveSpotsOffVertices(things, wad::LevelGeometry{vertexes, linedefs, sidedefs, sectors});
    EXPECT_TRUE(r.left.empty());
    if (!c.moves) {
      EXPECT_TRUE(r.moves.empty());
      continue;
    }
    ASSERT_EQ(r.moves.size(), 1u);
    EXPECT_EQ(r.moves[0].spot.thing, index);
    EXPECT_EQ(r.moves[0].spot.type, c.thing.type);
    EXPECT_EQ(r.moves[0].x, c.x);
    EXPECT_EQ(r.moves[0].y, c.y);
  }
}

TEST(VertexSpotsOnRecords, ASpotCrowdedByVertexesStaysAndIsReported) {
  // Vertexes on every point four units around the start, and no lines.
  Bytes vertexes;
  for (int16_t y = -4; y <= 4; ++y) {
    for (int16_t x = -4; x <= 4; ++x) {
      wadgen::AppendS16(vertexes, static_cast<int16_t>(100 + x));
      wadgen::AppendS16(vertexes, y);
    }
  }
  Bytes things;
  for (uint16_t v : {100, 0, 0, 1, 7}) wadgen::AppendU16(things, v);
  const varnolt::OffVertexReport r = varnolt::MoveSpotsOffVertices(things, wad::LevelGeometry{vertexes, {}, {}, {}});
  EXPECT_TRUE(r.moves.empty());
  ASSERT_EQ(r.left.size(), 1u);
  EXPECT_EQ(r.left[0].x, 100);
  EXPECT_EQ(r.left[0].y, 0);

  // One free place in the outer ring, outside every sector: the start takes it.
  vertexes.resize(vertexes.size() - wad::kVertexSize);
  const varnolt::OffVertexReport freed =
      varnolt::MoveSpotsOffVertices(things, wad::LevelGeometry{vertexes, {}, {}, {}});
  ASSERT_EQ(freed.moves.size(), 1u);
  EXPECT_EQ(freed.moves[0].x, 104);
  EXPECT_EQ(freed.moves[0].y, 4);
}

}  // namespace
