// Boss gates (BOSSGATES): gates a new slot would leave shut start open,
// gates it opens itself stay, and levels that end only on a boss death the
// new slot ignores are named.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "wad/bytes.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using testsupport::LumpOf;
using enginetest::RunResult;
using wadgen::Bytes;

// Builds a three-room level whose middle room is a boss gate, converts it from one game to
// another, and compares the gate's heights and the reported text with what is expected. GatePlan
// makes the level, Pair the settings, and Convert writes the WAD, runs the conversion and reads
// the middle sector back. The tables vary the games, the level slot, the boss and the rules that
// replace it, since these decide whether the new slot moves the gate by itself. BossLine picks the
// line of counts out of the output for an exact comparison.
struct Heights {
  int16_t floor, ceiling;
};

// Three rooms in a row; the middle one is the gate, tagged.
wadgen::LevelPlan GatePlan(uint16_t tag, Heights gate, std::vector<uint16_t> bosses) {
  wadgen::LevelPlan plan;
  // The first room keeps the default heights, floor 0 and ceiling 128. The last gets floor 16 and
  // ceiling 96, so that the lowest neighbour and the highest one below the gate give different
  // results.
  plan.rooms = {wadgen::Room{}, wadgen::Room{}, wadgen::Room{}};
  plan.rooms[1].floorHeight = gate.floor;
  plan.rooms[1].ceilingHeight = gate.ceiling;
  plan.rooms[1].tag = tag;
  plan.rooms[2].floorHeight = 16;
  plan.rooms[2].ceilingHeight = 96;
  // Type 1 is the start of player 1; options 7 put a thing on all skill levels.
  plan.things.push_back({64, 128, 0, 1, 7});
  int16_t x = 96;
  // x grows before it is stored, so the bosses stand at 120, 144 and so on, clear of the player at
  // 64.
  for (uint16_t type : bosses) plan.things.push_back({x += 24, 128, 0, type, 7});
  return plan;
}

// The gate stays 0, 0 when the output has no second sector, so a test should look at the exit code
// before it trusts the heights.
struct Outcome {
  RunResult run;
  Heights gate{};
};

Outcome Convert(const Conversion& conv, const std::string& marker, const wadgen::LevelPlan& plan,
                const std::vector<wadgen::Lump>& extra = {}) {
  // The directory is local to the call, so all that a test needs is copied into the Outcome before
  // the return.
  TempDir dir;
  wadgen::WadBuilder w;
  wadgen::AddLevel(w, marker, plan);
  for (const wadgen::Lump& l : extra) w.Add(l.name, l.data);
  wadgen::WriteFile(dir / "in.wad", w.Build());
  Outcome o;
  o.run = conv.Run(dir / "in.wad", dir / "out.wad");
  Bytes sectors = LumpOf(wadgen::ReadFile(dir / "out.wad"), "SECTORS");
  // A sector record has 26 bytes and begins with the floor and then the ceiling, two bytes each.
  // The gate is sector 1, so its heights lie at 26 and 28, and two whole records must be there.
  if (sectors.size() >= 2 * 26) o.gate = {wad::GetS16(sectors.data() + 26), wad::GetS16(sectors.data() + 28)};
  return o;
}

varnolt::GameId GameNamed(const std::string& shortName) {
  // Any name but D and D2 selects HERETIC; the tables write H.
  return shortName == "D" ? varnolt::kGameDoom : shortName == "D2" ? varnolt::kGameDoom2 : varnolt::kGameHeretic;
}

Conversion Pair(const std::string& from, const std::string& to, bool bossGates = true) {
  Conversion conv;
  conv.settings.from = GameNamed(from);
  conv.settings.to = GameNamed(to);
  conv.settings.bossGates = bossGates;
  return conv;
}

// The line of the level's counts, or "" when there is none.
std::string BossLine(const std::string& output) {
  size_t start = output.find("Bosses in ");
  // The newline is left out, so expected lines are written without one. The search for it begins
  // at the line itself, not at the start of the output.
  return start == std::string::npos ? "" : output.substr(start, output.find('\n', start) - start);
}

TEST(BossGates, FloorGateOpensUnlessTheNewSlotLowersItOnItsOwnBoss) {
  struct Case {
    const char* name;
    const char *from, *to, *marker;
    uint16_t boss;
    // Each pair is a thing type and its replacement. They matter to the gate because the new slot
    // acts on the boss that stands there after conversion: MAP07 lowers it for 67 but not for
    // 3003.
    std::vector<std::pair<uint16_t, uint16_t>> thingRules;
    // First slot of the output, or 0 for the usual place: E1M8 becomes MAP08 with 0 and MAP07 with
    // 7.
    int16_t remap;
    int16_t floor;  // of the gate afterwards (104 before)
    std::string line;
  };
  // Neighbouring floors 0 and 16: lowered to the lowest, DOOM's gate goes to
  // 0; HERETIC's goes to the highest below it, 16.
  const Case cases[] = {
      {"barons, DOOM II's MAP08 does nothing", "D", "D2", "E1M8", 3003, {}, 0, 0,
       "Bosses in MAP08 (E1M8): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
      {"MAP07 with mancubi lowers it", "D", "D2", "E1M8", 3003, {{3003, 67}}, 7, 104,
       "Bosses in MAP07 (E1M8): gates opened 0, kept 1, left shut 0, sectors moved 0, endings kept 0, lost 0"},
      {"MAP07 without mancubi", "D", "D2", "E1M8", 3003, {}, 7, 0,
       "Bosses in MAP07 (E1M8): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
      {"HERETIC's liches become DOOM's barons", "H", "D", "E1M8", 6, {{6, 3003}}, 0, 104,
       "Bosses in E1M8 (E1M8): gates opened 0, kept 1, left shut 0, sectors moved 0, endings kept 0, lost 0"},
      {"HERETIC's lowering in DOOM II", "H", "D2", "E1M8", 6, {{6, 67}}, 0, 16,
       "Bosses in MAP08 (E1M8): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
      {"DOOM's barons become HERETIC's liches", "D", "H", "E1M8", 3003, {{3003, 6}}, 0, 104,
       "Bosses in E1M8 (E1M8): gates opened 0, kept 1, left shut 0, sectors moved 0, endings kept 0, lost 0"},
      {"no boss in the level: nothing to open", "D", "D2", "E1M8", 3004, {}, 0, 104, ""},
      {"a slot without a trigger", "D", "D2", "E1M7", 3003, {}, 0, 104, ""},
      // E1M7's tag 666 is a sector of its own, which E1M8 lowers once the
      // barons die.
      {"the new slot's trigger on a tag the level uses for something else", "D", "D", "E1M7", 3003, {}, 8, 104,
       "Bosses in E1M8 (E1M7): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 0, lost 0; "
       "tag 666 (1 sector) moves when its barons of hell die, which E1M7 never did"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conv = Pair(c.from, c.to);
    for (auto [from, to] : c.thingRules) conv.ThingRule(from, to);
    conv.settings.remapStart = c.remap;
    // The gate starts as a raised block, its floor at 104 and its ceiling at 128, so a floor still
    // at 104 means that the conversion left it alone.
    Outcome o = Convert(conv, c.marker, GatePlan(666, {104, 128}, {c.boss, c.boss}));
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    EXPECT_EQ(o.gate.floor, c.floor);
    // Opening a gate of this kind moves only the floor.
    EXPECT_EQ(o.gate.ceiling, 128);
    EXPECT_EQ(BossLine(o.run.output), c.line);
    EXPECT_EQ(o.run.output.find("WARNING"), std::string::npos) << o.run.output;
  }
}

TEST(BossGates, WithoutTheSymbolNothingChanges) {
  Outcome o = Convert(Pair("D", "D2", false), "E1M8", GatePlan(666, {104, 128}, {3003}));
  ASSERT_EQ(o.run.code, 0);
  EXPECT_EQ(o.gate.floor, 104);
  // The whole output is compared, so a line of boss counts or a warning would fail here as well.
  EXPECT_EQ(o.run.output,
            "Copying source to destination\nProcessing with REMAP=OFF,MIX=OFF,SEED=0\n"
            "Remapped  LEVELS:   1     MUSICS:   0     TEXTURES:   0     FLOORS  :   0\n"
            "          THINGS:   0     NAMES :   0     LACTIONS:   0     SACTIONS:   0\n");
}

// A TEXTURE1 lump defining textures of the given heights, without patches.
Bytes TextureLump(const std::vector<std::pair<std::string, int16_t>>& textures) {
  Bytes lump;
  wadgen::AppendS32(lump, static_cast<int32_t>(textures.size()));
  // The offsets count from the start of the lump: 4 bytes for the number of textures, 4 for each
  // offset, then records of 22 bytes. With two textures they are 12 and 34.
  for (size_t i = 0; i < textures.size(); ++i) wadgen::AppendS32(lump, static_cast<int32_t>(4 + 4 * textures.size() + 22 * i));
  for (const auto& [name, height] : textures) {
    wadgen::AppendName(lump, name);
    wadgen::AppendS32(lump, 0);
    wadgen::AppendS16(lump, 64);
    wadgen::AppendS16(lump, height);
    wadgen::AppendS32(lump, 0);
    // The patch count, which ends the record: 8+4+2+2+4+2 = 22 bytes. A change to these fields
    // must change the 22 in the offsets too.
    wadgen::AppendS16(lump, 0);
  }
  return lump;
}

TEST(BossGates, ArachnotronGateRisesByTheShortestLowerTexture) {
  // MAP07's tag 667 in DOOM (E1M7): its two openings show STEPA (24 high)
  // and STEPB (64 high) below; the floor rises by 24.
  wadgen::LevelPlan plan = GatePlan(667, {0, 128}, {68});
  plan.openings = {wadgen::Opening{}, wadgen::Opening{}};
  plan.openings[0].lower = "STEPA";
  plan.openings[1].lower = "STEPB";
  // The taller texture comes first in the lump and on the second opening, so neither taking the
  // first entry nor taking the last opening gives 24.
  const Bytes textures = TextureLump({{"STEPB", 64}, {"STEPA", 24}});

  // Declared outside the loop because the case that finds its heights in the main WAD needs the
  // file while its conversion runs.
  TempDir games;
  wadgen::WriteFile(games / "FREEDOOM2.WAD", wadgen::WadBuilder("IWAD").Add("TEXTURE1", textures).Build());
  struct Case {
    const char* name;
    std::vector<wadgen::Lump> lumps;
    std::vector<std::string> gameDirectories;
    // 0 means the gate stayed shut, and the check of the warning below relies on that.
    int16_t floor;
    const char* line;
  };
  const Case cases[] = {
      {"the level WAD's own textures", {{"TEXTURE1", textures}}, {}, 24,
       "Bosses in E1M7 (MAP07): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
      {"the source game's main WAD", {}, {games.path()}, 24,
       "Bosses in E1M7 (MAP07): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0"},
      {"no heights anywhere", {}, {}, 0,
       "Bosses in E1M7 (MAP07): gates opened 0, kept 0, left shut 1, sectors moved 0, endings kept 0, lost 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conv = Pair("D2", "D");
    conv.gameDirectories = c.gameDirectories;
    Outcome o = Convert(conv, "MAP07", plan, c.lumps);
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    EXPECT_EQ(o.gate.floor, c.floor);
    EXPECT_EQ(BossLine(o.run.output), c.line);
    const bool warned = o.run.output.find("WARNING: E1M7 (MAP07): the gate of tag 667 stays shut: the height of its "
                                          "lower textures is unknown") != std::string::npos;
    // Holds in both directions: the warning must appear when the gate stays at 0 and must be
    // absent when it rises.
    EXPECT_EQ(warned, c.floor == 0) << o.run.output;
  }
}

TEST(BossGates, KeenDoorOpensToTheLowestNeighbouringCeilingLessFour) {
  // A closed door (ceiling on the floor) between ceilings 128 and 96.
  Conversion conv = Pair("D2", "D");
  conv.ThingRule(72, 49);
  Outcome o = Convert(conv, "MAP05", GatePlan(666, {0, 0}, {72}));
  ASSERT_EQ(o.run.code, 0) << o.run.output;
  EXPECT_EQ(o.gate.floor, 0);
  // The lower of the two neighbouring ceilings is 96, and 96 - 4 = 92.
  EXPECT_EQ(o.gate.ceiling, 92);
  EXPECT_EQ(BossLine(o.run.output),
            "Bosses in E1M5 (MAP05): gates opened 1, kept 0, left shut 0, sectors moved 1, endings kept 0, lost 0");
}

TEST(BossGates, LevelThatEndsOnlyOnABossDeathTheNewSlotIgnoresIsNamed) {
  struct Case {
    const char* name;
    const char *from, *to, *marker;
    uint16_t boss;
    std::vector<std::pair<uint16_t, uint16_t>> thingRules;
    // Special of the end wall: 0 leaves the level without an exit line, 11 makes the wall an exit
    // switch.
    uint16_t exitSpecial;
    std::string line, warning;
  };
  // Slots count nine levels to an episode: E2M8 is 9 + 8 = 17 and so becomes MAP17, while MAP30 is
  // 27 + 3 and becomes E4M3. That is also why the advice for MAP30 names /REMAP=17 to reach E2M8.
  const Case cases[] = {
      {"cyberdemon level as MAP17", "D", "D2", "E2M8", 16, {}, 0,
       "Bosses in MAP17 (E2M8): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 0, lost 1",
       "WARNING: MAP17 (E2M8) cannot be finished: it ends when its cyberdemons die, which MAP17 does not do, and "
       "it has no exit line\n"},
      {"the same with an exit switch", "D", "D2", "E2M8", 16, {}, 11,
       "Bosses in MAP17 (E2M8): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 0, lost 1", ""},
      {"in its own slot", "D", "D", "E2M8", 16, {}, 0,
       "Bosses in E2M8 (E2M8): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 1, lost 0", ""},
      {"a boss brain become a cyberdemon: REMAP helps", "D2", "D", "MAP30", 88, {{88, 16}}, 0,
       "Bosses in E4M3 (MAP30): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 0, lost 1",
       "WARNING: E4M3 (MAP30) cannot be finished: it ends when its boss brain dies, which E4M3 does not do, and "
       "it has no exit line; as the only level of its WAD, /REMAP=17 makes it E2M8, which does\n"},
      {"spider level in HERETIC", "D", "H", "E3M8", 7, {}, 0,
       "Bosses in E3M8 (E3M8): gates opened 0, kept 0, left shut 0, sectors moved 0, endings kept 0, lost 1",
       "WARNING: E3M8 (E3M8) cannot be finished: it ends when its spider masterminds die, which E3M8 does not do, "
       "and it has no exit line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conv = Pair(c.from, c.to);
    for (auto [from, to] : c.thingRules) conv.ThingRule(from, to);
    // Tag 0 and an open middle room leave no gate to handle, so the gate counts stay 0 and only
    // the endings differ.
    wadgen::LevelPlan plan = GatePlan(0, {0, 128}, {c.boss});
    plan.endWallSpecial = c.exitSpecial;
    Outcome o = Convert(conv, c.marker, plan);
    ASSERT_EQ(o.run.code, 0) << o.run.output;
    // An ending counts as lost even when an exit switch remains; the switch only keeps the warning
    // away.
    EXPECT_EQ(BossLine(o.run.output), c.line);
    size_t w = o.run.output.find("WARNING: ");
    // The cut runs through the newline, unlike BossLine, so the expected warnings end in one. An
    // empty expectation means that no warning may appear at all.
    EXPECT_EQ(w == std::string::npos ? "" : o.run.output.substr(w, o.run.output.find('\n', w) + 1 - w), c.warning);
  }
}

}  // namespace
