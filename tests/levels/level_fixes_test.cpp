// The fitting monsters and the key doors on the records of a small level,
// without a conversion around them.
#include <gtest/gtest.h>

#include "converter/levels/fit_monsters.h"
#include "converter/levels/key_doors.h"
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

}  // namespace
