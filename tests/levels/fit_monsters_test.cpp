// Monsters too big for their rooms (FITMONSTERS): a monster that its rule
// makes taller or wider than the room it stands in takes, measured in the
// level, where the original fitted, becomes the target's monster that fits
// with the nearest hit points; the rooms are measured with the boss gates as
// the level starts, and the gates count the bosses that are left.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "wad/bytes.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using testsupport::LumpOf;
using enginetest::RunResult;
using wadgen::Bytes;

enum Where { kTallRoom = 0, kGate = 1, kCloset = 3 };

struct Monster {
  uint16_t type;
  Where room;
  int16_t y = 0;  // 0: the next free row, from 96 in steps of 48
};

// Four rooms in a row: a tall one (128), the gate tagged 666 (floor 104,
// ceiling 128), a room from 16 to 96, and a closet of the given height.
wadgen::LevelPlan ClosetPlan(int16_t closet, const std::vector<Monster>& monsters) {
  wadgen::LevelPlan plan;
  plan.rooms = {wadgen::Room{}, wadgen::Room{}, wadgen::Room{}, wadgen::Room{}};
  plan.rooms[1].floorHeight = 104;
  plan.rooms[1].tag = 666;
  plan.rooms[2].floorHeight = 16;
  plan.rooms[2].ceilingHeight = 96;
  plan.rooms[3].ceilingHeight = closet;
  plan.things.push_back({64, 64, 0, 1, 7});
  int16_t y = 96;
  for (const Monster& m : monsters) {
    plan.things.push_back({static_cast<int16_t>(wadgen::RoomLeft(plan, m.room) + 128), m.y != 0 ? m.y : y, 0, m.type, 7});
    y = static_cast<int16_t>(y + 48);
  }
  return plan;
}

varnolt::GameId GameNamed(const std::string& shortName) {
  return shortName == "D" ? varnolt::kGameDoom : shortName == "D2" ? varnolt::kGameDoom2 : varnolt::kGameHeretic;
}

Conversion Pair(const std::string& from, const std::string& to, std::vector<std::pair<uint16_t, uint16_t>> rules,
                bool fit = true) {
  Conversion conv;
  conv.settings.from = GameNamed(from);
  conv.settings.to = GameNamed(to);
  conv.settings.fitMonsters = fit;
  for (auto [a, b] : rules) conv.ThingRule(a, b);
  return conv;
}

struct Outcome {
  RunResult run;
  Bytes wad;
  std::vector<uint16_t> types;  // of the monsters, after the player start
  int16_t gateFloor = 0;
};

Outcome Convert(const Conversion& conv, const std::string& marker, const wadgen::LevelPlan& plan) {
  TempDir dir;
  wadgen::WadBuilder w;
  wadgen::AddLevel(w, marker, plan);
  wadgen::WriteFile(dir / "in.wad", w.Build());
  Outcome o;
  o.run = conv.Run(dir / "in.wad", dir / "out.wad");
  o.wad = wadgen::ReadFile(dir / "out.wad");
  const Bytes things = LumpOf(o.wad, "THINGS");
  for (size_t p = 10; p + 10 <= things.size(); p += 10) o.types.push_back(wad::GetU16(things.data() + p + 6));
  const Bytes sectors = LumpOf(o.wad, "SECTORS");
  if (sectors.size() >= 2 * 26) o.gateFloor = wad::GetS16(sectors.data() + 26);
  return o;
}

// The output's line that starts with `start`, or "".
std::string LineOf(const std::string& output, const std::string& start) {
  size_t at = output.find(start);
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

TEST(FitMonsters, TooTallReplacementsBecomeTheTargetsNearestFittingMonster) {
  struct Case {
    const char* name;
    const char *from, *to;
    std::vector<std::pair<uint16_t, uint16_t>> rules;
    int16_t closet;
    std::vector<Monster> monsters;
    std::vector<uint16_t> types;
    std::string line;
  };
  const Case cases[] = {
      {"a baron's iron lich in a 64-high closet becomes a sabreclaw; in the tall room it stays", "D", "H",
       {{3003, 6}}, 64, {{3003, kCloset}, {3003, kTallRoom}}, {90, 6},
       "Monsters in E1M1 (E1M1): 1 made to fit its room"},
      // The same rule in two rooms: taller (72 against 56) and wider (40
      // against 31) than the cacodemon, the iron lich stays where the room
      // takes it.
      {"a replacement taller than its original stays where its room takes it", "D", "H", {{3005, 6}}, 64,
       {{3005, kTallRoom}, {3005, kCloset}}, {6, 90}, "Monsters in E1M1 (E1M1): 1 made to fit its room"},
      {"every one counted", "D2", "H", {{3003, 6}, {67, 6}}, 64, {{3003, kCloset}, {67, kCloset}}, {90, 90},
       "Monsters in E1M1 (MAP01): 2 made to fit their rooms"},
      // A baron is too tall for the 62-high closet. In its middle the
      // cacodemon (400 hit points) fits; 24 units from its wall only the
      // golem's width does, and the imp is the strongest kill that narrow.
      {"the radius against the walls", "H", "D", {{68, 3003}}, 62, {{68, kCloset, 24}, {68, kCloset}},
       {3001, 3005}, "Monsters in E1M1 (E1M1): 2 made to fit their rooms"},
      {"the original did not fit either: left to the rule", "D", "H", {{3003, 6}}, 56, {{3003, kCloset}}, {6}, ""},
      {"the rule's choice fits", "D", "H", {{3003, 90}}, 64, {{3003, kCloset}}, {90}, ""},
      {"no monster of the target fits: named with its spot", "H", "D", {{5, 3001}}, 48, {{5, kCloset}}, {3001},
       "Monsters in E1M1 (E1M1): 1 left too tall: no monster of the target fits its room: type 3001 at (896, 96)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Convert(Pair(c.from, c.to, c.rules), c.from == std::string("D2") ? "MAP01" : "E1M1",
                        ClosetPlan(c.closet, c.monsters));
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    EXPECT_EQ(o.types, c.types);
    EXPECT_EQ(LineOf(o.run.output, "Monsters in "), c.line);
  }
}

TEST(FitMonsters, BossGatesCountTheBossesLeftAfterTheFit) {
  // DOOM's E1M8 in HERETIC's: its barons become iron liches, whose deaths
  // lower HERETIC's tag 666 too; the fitted ones are no liches any more.
  struct Case {
    const char* name;
    std::vector<Monster> barons;
    std::vector<uint16_t> types;
    int16_t gateFloor;  // 104: kept shut for the fight; 0: lowered as DOOM does
    std::string line;
  };
  const Case cases[] = {
      {"a lich left: the gate waits for it", {{3003, kCloset}, {3003, kTallRoom}}, {90, 6}, 104,
       "Bosses in E1M8 (E1M8): gates opened 0, kept 1, left shut 0, sectors moved 0, endings kept 0, lost 0"},
      {"no lich left: the gate starts open", {{3003, kCloset}, {3003, kCloset}}, {90, 90}, 0,
       "Bosses in E1M8 (E1M8): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conv = Pair("D", "H", {{3003, 6}});
    conv.settings.bossGates = true;
    Outcome o = Convert(conv, "E1M8", ClosetPlan(64, c.barons));
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    EXPECT_EQ(o.types, c.types);
    EXPECT_EQ(o.gateFloor, c.gateFloor);
    EXPECT_EQ(LineOf(o.run.output, "Bosses in "), c.line);
    EXPECT_LT(o.run.output.find("Monsters in "), o.run.output.find("Bosses in ")) << o.run.output;
  }
}

TEST(FitMonsters, RoomsAreMeasuredWithTheGatesAsTheLevelStarts) {
  // DOOM II's MAP07 as HERETIC's E1M7, which lowers no floor on a boss
  // death: the gate starts open, from 64 high to 128, and the imp's iron
  // lich standing on it fits. Without BOSSGATES the gate stays shut.
  for (bool gates : {true, false}) {
    SCOPED_TRACE(gates ? "with the gates" : "without them");
    wadgen::LevelPlan plan = ClosetPlan(64, {{67, kTallRoom}, {3001, kGate}});
    plan.rooms[1].floorHeight = 64;
    Conversion conv = Pair("D2", "H", {{67, 6}, {3001, 6}});
    conv.settings.bossGates = gates;
    Outcome o = Convert(conv, "MAP07", plan);
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    EXPECT_EQ(o.types, (std::vector<uint16_t>{6, static_cast<uint16_t>(gates ? 6 : 90)}));
    EXPECT_EQ(o.gateFloor, gates ? 0 : 64);
  }
}

TEST(FitMonsters, DebugListingShowsTheTypesFinallyGiven) {
  struct Case {
    const char *from, *to;
    std::vector<std::pair<uint16_t, uint16_t>> rules;
    int16_t closet;
    std::string lines;  // after the level's CONVERTED OBJECTS line
  };
  const Case cases[] = {
      {"D", "H", {{3003, 6}}, 64, "FITTED TO ITS ROOM: type 6 at (896, 96) -> type 90\n"},
      {"H", "D", {{5, 3001}}, 48, "LEFT TOO TALL:      type 3001 at (896, 96)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Conversion conv = Pair(c.from, c.to, c.rules);
    conv.settings.debug = true;
    Outcome o = Convert(conv, "E1M1", ClosetPlan(c.closet, {{c.rules[0].first, kCloset}}));
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    const size_t converted = o.run.output.find("CONVERTED OBJECTS:");
    ASSERT_NE(converted, std::string::npos) << o.run.output;
    EXPECT_EQ(o.run.output.find(c.lines), o.run.output.find('\n', converted) + 1) << o.run.output;
  }
}

TEST(FitMonsters, WithoutTheSymbolNothingChanges) {
  // The copy and the conversion in memory (LEVELSONLY): the symbol changes
  // only the type of the monster in the closet and adds its line.
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "copied");
    const wadgen::LevelPlan plan = ClosetPlan(64, {{3003, kCloset}, {3003, kTallRoom}});
    Conversion with = Pair("D", "H", {{3003, 6}}), without = Pair("D", "H", {{3003, 6}}, false);
    with.settings.target.levelsOnly = without.settings.target.levelsOnly = inMemory;
    const Outcome a = Convert(with, "E1M1", plan), b = Convert(without, "E1M1", plan);
    ASSERT_EQ(a.run.code, 0) << a.run.output;
    ASSERT_EQ(b.run.code, 0) << b.run.output;
    EXPECT_EQ(b.types, (std::vector<uint16_t>{6, 6}));
    ASSERT_EQ(a.wad.size(), b.wad.size());
    size_t things = 0;
    for (const testsupport::WadEntry& e : testsupport::Directory(b.wad)) {
      if (e.name == "THINGS") things = static_cast<size_t>(e.offset);
    }
    EXPECT_EQ(enginetest::Differences(a.wad, b.wad), (std::vector<size_t>{things + 10 + 6}));
    std::string expected = b.run.output;
    const size_t remapped = expected.find("Remapped");
    ASSERT_NE(remapped, std::string::npos);
    expected.insert(remapped, "Monsters in E1M1 (E1M1): 1 made to fit its room\n");
    EXPECT_EQ(a.run.output, expected);
  }
}

}  // namespace
