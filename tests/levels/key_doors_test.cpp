// DOOM's key-locked switch doors in HERETIC (KEYDOORS): a switch on the
// face of the door it opens becomes HERETIC's locked door of the key's
// colour; for a switch elsewhere the faces of its doors do, and the switch
// opens nothing; a door without a face a player reaches is left to the
// LINEDEFS rules and counted as lost.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "wad/bytes.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using testsupport::LumpOf;
using wadgen::Bytes;

struct Switch {
  int opening;  // 0 or 1; -1: the end wall (one-sided, tag 0)
  uint16_t special;  // 0: a plain opening turned as asked
  bool frontFacesLeft;  // the door (the tagged room) lies behind it
};

// Three rooms; the rooms in `tagged` carry tag 5, every switch names it.
wadgen::LevelPlan KeyPlan(const std::vector<Switch>& switches, const std::vector<size_t>& tagged) {
  wadgen::LevelPlan plan;
  plan.rooms = {wadgen::Room{}, wadgen::Room{}, wadgen::Room{}};
  plan.openings = {wadgen::Opening{}, wadgen::Opening{}};
  for (size_t r : tagged) plan.rooms[r].tag = 5;
  for (const Switch& s : switches) {
    if (s.opening < 0) {
      plan.endWallSpecial = s.special;
      continue;
    }
    wadgen::Opening& o = plan.openings[static_cast<size_t>(s.opening)];
    o.special = s.special;
    o.tag = 5;
    o.frontFacesLeft = s.frontFacesLeft;
  }
  return plan;
}

// The specials of the end wall (line 7) and the two openings (lines 8, 9).
std::vector<uint16_t> Specials(const Bytes& linedefs) {
  std::vector<uint16_t> specials;
  for (size_t line : {7, 8, 9}) specials.push_back(wad::GetU16(linedefs.data() + 14 * line + 6));
  return specials;
}

TEST(KeyDoors, SwitchesOnTheirOwnDoorBecomeLockedDoors) {
  struct Case {
    const char* name;
    std::vector<Switch> switches;
    std::vector<size_t> tagged;
    std::vector<uint16_t> specials;  // end wall, opening 0, opening 1
    std::string line;
  };
  // The rules give the switches their plain doors: 133 and 135 -> 103.
  const Case cases[] = {
      {"blue switch on the door's face", {{0, 133, true}}, {1}, {0, 32, 0},
       "Key doors in E1M1 (E1M1): locked 1, key checks lost 0"},
      {"the switch turned away from the door: the door's far face takes the lock", {{0, 133, false}}, {1},
       {0, 0, 32}, "Key doors in E1M1 (E1M1): locked 1, key checks lost 0"},
      {"a switch away from its door", {{0, 134, true}, {1, 0, true}}, {2}, {0, 0, 33},
       "Key doors in E1M1 (E1M1): locked 1, key checks lost 0"},
      {"a switch of no tag", {{-1, 135, false}}, {1}, {103, 0, 0},
       "Key doors in E1M1 (E1M1): locked 0, key checks lost 1"},
      {"a second door of the tag without a face a player reaches", {{0, 135, true}}, {1, 2}, {0, 103, 0},
       "Key doors in E1M1 (E1M1): locked 0, key checks lost 1"},
      {"both doors of the tag behind red switches", {{0, 135, true}, {1, 135, true}}, {1, 2}, {0, 33, 33},
       "Key doors in E1M1 (E1M1): locked 2, key checks lost 0"},
      {"yellow, repeatable", {{0, 136, true}}, {1}, {0, 34, 0},
       "Key doors in E1M1 (E1M1): locked 1, key checks lost 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    wadgen::WadBuilder w;
    wadgen::AddLevel(w, "E1M1", KeyPlan(c.switches, c.tagged));
    wadgen::WriteFile(dir / "in.wad", w.Build());
    Conversion conv;
    conv.settings.from = varnolt::kGameDoom;
    conv.settings.to = varnolt::kGameHeretic;
    conv.settings.keyDoors = true;
    conv.Linedef("133,135=103");
    enginetest::RunResult run = conv.Run(dir / "in.wad", dir / "out.wad");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Specials(LumpOf(wadgen::ReadFile(dir / "out.wad"), "LINEDEFS")), c.specials);
    EXPECT_NE(run.output.find(c.line + "\n"), std::string::npos) << run.output;
  }
}

TEST(KeyDoors, OnlyForDoomToHeretic) {
  for (varnolt::GameId to : {varnolt::kGameDoom2, varnolt::kGameDoom}) {
    TempDir dir;
    wadgen::WadBuilder w;
    wadgen::AddLevel(w, "E1M1", KeyPlan({{0, 133, true}}, {1}));
    wadgen::WriteFile(dir / "in.wad", w.Build());
    Conversion conv;
    conv.settings.to = to;
    conv.settings.keyDoors = true;
    enginetest::RunResult run = conv.Run(dir / "in.wad", dir / "out.wad");
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(Specials(LumpOf(wadgen::ReadFile(dir / "out.wad"), "LINEDEFS"))[1], 133);
    EXPECT_EQ(run.output.find("Key doors"), std::string::npos);
  }
}

}  // namespace
