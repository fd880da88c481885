// The target check on levels made by our generator, against a target IWAD
// made by our generator: its lines, the safety net, STRICT, DRYRUN,
// LEVELSONLY, the IWAD warning and the search for the IWAD and patch WAD.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "converter/interpreter/varnolt.h"
#include "engine/engine_fixture.h"
#include "merger/merger_fixtures.h"
#include "support/typed_names.h"
#include "support/wad_directory.h"
#include "temp_dir.h"
#include "wad/bytes.h"
#include "wadgen/level_builder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LumpOf;
using testsupport::Names;
using wadgen::Bytes;

// How a path reaches the program when the user types it: behind a drive,
// so that its "/" starts no symbol.
std::string Typed(const std::string& path) { return testsupport::Typed("C:" + path); }

uint8_t Constant(uint8_t value, uint8_t) { return value; }

// A HERETIC-like IWAD: a null texture, a bright and a dark wall, a bright
// and a dark flat and the sky flat; E1 to E3 only.
mergerfix::GameWad TargetGame() {
  using namespace std::placeholders;
  mergerfix::GameWad g;
  g.palette = mergerfix::HereticPalette();  // colour i is (255 - i, 255 - i, 255 - i)
  g.patchNames = {"PBRIGHT", "PDARK"};
  g.texture1 = {{"NULLTEX", 64, 64, {0}}, {"BRIGHTW", 64, 128, {0}}, {"DARKW", 64, 128, {1}}};
  g.hasTexture2 = false;
  g.patches = {{"PBRIGHT", mergerfix::PatchPicture(0, 2, 3, std::bind(Constant, 5, _1))},
               {"PDARK", mergerfix::PatchPicture(0, 2, 3, std::bind(Constant, 250, _1))}};
  g.floors = {{"BRIGHTF", mergerfix::Floor(0, std::bind(Constant, 5, _1))},
              {"DARKF", mergerfix::Floor(0, std::bind(Constant, 250, _1))},
              {"F_SKY1", mergerfix::Floor(0, std::bind(Constant, 0, _1))}};
  return mergerfix::WithSkies(g);
}

// E1M1 uses a wall, a flat, a thing type and two specials the target lacks;
// a never spawned thing of a lacking type does not count. E1M2 is clean.
void AddLevels(wadgen::WadBuilder& wad, const std::string& second = "E1M2") {
  wadgen::LevelPlan plan;
  plan.style = {"AQWALL", "AQFLAT", "BRIGHTF", 160};
  plan.rooms = {{}, {}, {}};
  plan.rooms[1].special = 17;
  plan.openings = {{124, 0, false, "BRIGHTW", "BRIGHTW"}, {0, 0, false, "BRIGHTW", "BRIGHTW"}};
  plan.things = {{32, 32, 0, 1, 7}, {300, 32, 0, 3004, 7}, {320, 64, 0, 3004, 1}, {340, 64, 0, 3005, 0}};
  wadgen::AddLevel(wad, "E1M1", plan);
  wadgen::AddLevel(wad, second, wadgen::LevelStyle{"DARKW", "DARKF", "BRIGHTF", 160}, {});
}

// Sides of a SIDEDEFS lump that name the texture.
int SidesUsing(const Bytes& sidedefs, const std::string& name) {
  int n = 0;
  for (size_t at = 0; at + 30 <= sidedefs.size(); at += 30) {
    bool uses = false;
    for (size_t field : {4, 12, 20}) {
      uses = uses || std::string(reinterpret_cast<const char*>(&sidedefs[at + field]), name.size()) == name;
    }
    n += uses ? 1 : 0;
  }
  return n;
}

struct Outcome {
  int code = 0;
  std::string output;
};

class TargetCheck : public testing::Test {
 protected:
  TargetCheck() {
    fs::create_directories(games);
    mergerfix::WriteGame(games, "HERETIC.WAD", TargetGame());
    wadgen::WadBuilder level;
    AddLevels(level);
    level.Add("D_E1M1", wadgen::MinimalMus());
    source = level.Build();
    wadgen::WriteFile(dir / "IN.WAD", source);
  }

  Outcome Varnolt(std::vector<std::string> args, std::optional<std::vector<std::string>> dirs = {}) {
    platform::Environment env({}, "/NOWHERE/VARNOLT");
    std::ostringstream out;
    varnolt::VarnoltInvocation inv{std::move(args), env, out};
    inv.gameDirectories = dirs ? *dirs : std::vector<std::string>{games};
    Outcome r;
    r.code = varnolt::RunVarnolt(inv);
    r.output = out.str();
    return r;
  }

  // The lines after the two summary lines.
  static std::string AfterSummary(const std::string& output) {
    size_t at = output.find("SACTIONS:");
    at = output.find('\n', at);
    return output.substr(at + 1);
  }

  std::string In() const { return Typed(dir / "IN.WAD"); }
  std::string Out() const { return Typed(dir / "OUT.WAD"); }

  TempDir dir;
  const std::string games = dir / "games";
  Bytes source;
};

const std::string kWayOut = "Target check: /SAFE replaces the missing names with look-alikes";

TEST_F(TargetCheck, OneLinePerLevelWithFindingsThenTheClosingLine) {
  const int sides = SidesUsing(LumpOf(source, "SIDEDEFS"), "AQWALL");
  ASSERT_GT(sides, 0);
  Outcome r = Varnolt({In(), Out(), "/FROM=D", "/TO=H"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(AfterSummary(r.output),
            "E1M1: textures AQWALL (" + std::to_string(sides) +
                " sides); flats AQFLAT (3 sectors); things 3004 (2); specials 124 (1 line); sector "
                "specials 17 (1 "
                "sector)\n"
                "Target check: 2 levels, 5 missing names in 1 levels (IWAD: " +
                games + "/HERETIC.WAD)\n" + kWayOut +
                "; /GFX uses the merger's patch WAD instead, made by: vellumar --target HERETIC\n");
  // The check reads; the conversion is written as without it.
  Varnolt({In(), Typed(dir / "PLAIN.WAD"), "/FROM=D", "/TO=H"}, std::vector<std::string>{});
  EXPECT_EQ(wadgen::ReadFile(dir / "OUT.WAD"), wadgen::ReadFile(dir / "PLAIN.WAD"));

  // With GFX only SAFE is left to say; with SAFE the names are replaced and
  // there is nothing to say.
  r = Varnolt({In(), Out(), "/FROM=D", "/TO=H", "/GFX", "/PATCHWAD=" + Typed(dir / "IN.WAD")});
  EXPECT_NE(r.output.find(")\n" + kWayOut + "\n"), std::string::npos) << r.output;
  r = Varnolt({In(), Out(), "/FROM=D", "/TO=H", "/SAFE"});
  EXPECT_EQ(r.output.find(kWayOut), std::string::npos) << r.output;
}

// An entry that points past the end of the file is copied as it is; the
// check of the written output passes over it instead of failing the run.
TEST_F(TargetCheck, AnEntryOutsideTheFileDoesNotFailTheCheck) {
  wadgen::WadBuilder level;
  AddLevels(level);
  level.Add("JUNK", Bytes(8, 1));
  Bytes wad = level.Build();
  const int32_t directory = static_cast<int32_t>(wad::GetU32(wad.data() + 8));
  const int32_t count = static_cast<int32_t>(wad::GetU32(wad.data() + 4));
  wad::PutS32(wad.data() + directory + (count - 1) * 16, static_cast<int32_t>(wad.size()) + 100);
  wadgen::WriteFile(dir / "IN.WAD", wad);
  Outcome r = Varnolt({In(), Out(), "/FROM=D", "/TO=H"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Target check: 2 levels, 5 missing names in 1 levels"), std::string::npos) << r.output;
}

TEST_F(TargetCheck, ASlotTheTargetCannotLoadIsAFindingAndSafeShowsTheWayOut) {
  wadgen::WadBuilder level;
  AddLevels(level, "E4M1");
  wadgen::WriteFile(dir / "IN.WAD", level.Build());
  Outcome r = Varnolt({In(), Out(), "/TO=H"});
  EXPECT_NE(r.output.find("\nE4M1: not a slot of HERETIC, which loads E1M1-E3M9\n"
                          "Target check: 2 levels, 6 missing names in 2 levels"),
            std::string::npos)
      << r.output;

  // With E4M1 in its IWAD the game is the extended edition.
  mergerfix::GameWad extended = TargetGame();
  extended.extra = {{"E4M1", {}}};
  mergerfix::WriteGame(games, "HERETIC.WAD", extended);
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE"});
  EXPECT_EQ(r.output.find("E4M1:"), std::string::npos) << r.output;

  wadgen::WadBuilder far;
  AddLevels(far, "E6M1");
  wadgen::WriteFile(dir / "IN.WAD", far.Build());
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/STRICT"});
  EXPECT_NE(r.output.find("\nE6M1: not a slot of HERETIC, which loads E1M1-E5M9 (/REMAP=1 numbers the levels from "
                          "the first slot)\nTarget check: 2 levels, 1 missing names in 1 levels"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.code, 26);
}

// HERETIC crashes drawing the view from a vertex: a start left there by
// rules without OFFVERTEX is named, SAFE moves it, OFFVERTEX leaves nothing
// to name.
TEST_F(TargetCheck, APlayerSpotOnAVertexIsNamedAndSafeMovesIt) {
  wadgen::LevelPlan plan = wadgen::CornerStartPlan();
  plan.style = {"DARKW", "DARKF", "BRIGHTF", 160};
  wadgen::WadBuilder level;
  wadgen::AddLevel(level, "E1M1", plan);
  wadgen::WriteFile(dir / "IN.WAD", level.Build());
  struct Case {
    std::vector<std::string> symbols;
    std::string lines;  // after the summary, up to the closing line's IWAD
    int16_t x, y;       // the start in the output
  };
  const Case cases[] = {
      {{"/STRICT"},
       "E1M1: player spots on a vertex, where HERETIC crashes drawing the view (OFFVERTEX moves them): type 1 at "
       "(512, 256)\nTarget check: 1 levels, 1 missing names in 1 levels",
       512, 256},
      {{"/SAFE", "/STRICT"},
       "E1M1: player spots moved off a vertex, where HERETIC crashes drawing the view: type 1 at (512, 256) -> "
       "(511, 255)\nTarget check: 1 levels, nothing missing",
       511, 255},
      {{"/OFFVERTEX=1", "/STRICT"},
       "Player spots in E1M1 (E1M1): 1 moved off a vertex: type 1 at (512, 256) -> (511, 255)\n", 511, 255},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {In(), Out(), "/FROM=D", "/TO=H"};
    args.insert(args.end(), c.symbols.begin(), c.symbols.end());
    SCOPED_TRACE(args.back());
    const Outcome r = Varnolt(args);
    EXPECT_NE(r.output.find(c.lines), std::string::npos) << r.output;
    EXPECT_EQ(r.code, c.x == 512 ? 26 : 0) << r.output;
    const Bytes things = LumpOf(wadgen::ReadFile(dir / "OUT.WAD"), "THINGS");
    ASSERT_GE(things.size(), 10u);
    EXPECT_EQ(wad::GetS16(things.data()), c.x);
    EXPECT_EQ(wad::GetS16(things.data() + 2), c.y);
  }
}

// A level the conversion keeps without renaming it (its marker has no number
// of a slot) is still in the output: the game can load it, so it is checked,
// counted and mended like the others.
TEST_F(TargetCheck, EveryLevelTheOutputHoldsIsChecked) {
  struct Case {
    const char* marker;
    const char* symbol;
    const char* line;     // the extra level's line; "" when the output has no such level
    const char* closing;
  };
  for (const Case& c : std::vector<Case>{
           {"E1M10", "", "E1M10: textures AQWALL (12 sides); not a slot of HERETIC, which loads E1M1-E3M9",
            "Target check: 3 levels, 7 missing names in 2 levels"},
           {"E1M10", "/SAFE",
            "E1M10: textures AQWALL (12 sides) -> BRIGHTW; not a slot of HERETIC, which loads E1M1-E3M9 (/REMAP=1 "
            "numbers the levels from the first slot)",
            "Target check: 3 levels, 1 missing names in 1 levels"},
           // Levels of both forms: the WAD is rebuilt in memory.
           {"MAP00", "", "MAP00: textures AQWALL (12 sides); not a slot of HERETIC, which loads E1M1-E3M9",
            "Target check: 3 levels, 7 missing names in 2 levels"},
           {"E1M0", "/LEVELS=E1M1", "", "Target check: 1 levels, 5 missing names in 1 levels"},
       }) {
    SCOPED_TRACE(std::string(c.marker) + " " + c.symbol);
    wadgen::WadBuilder level;
    AddLevels(level);
    wadgen::AddLevel(level, c.marker, wadgen::LevelStyle{"AQWALL", "DARKF", "BRIGHTF", 160}, {});
    wadgen::WriteFile(dir / "IN.WAD", level.Build());
    std::vector<std::string> args = {In(), Out(), "/FROM=D", "/TO=H"};
    if (*c.symbol != '\0') args.push_back(c.symbol);
    const Outcome r = Varnolt(args);
    EXPECT_EQ(r.code, 0) << r.output;
    if (*c.line != '\0') {
      EXPECT_NE(r.output.find(std::string("\n") + c.line + "\n"), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find(std::string("\n") + c.marker + ":") != std::string::npos, *c.line != '\0') << r.output;
    EXPECT_NE(r.output.find(std::string("\n") + c.closing + " (IWAD: "), std::string::npos) << r.output;
    // A level, not lumps of no kind.
    EXPECT_EQ(r.output.find(std::string("kept: ") + c.marker), std::string::npos) << r.output;

    const Bytes out = wadgen::ReadFile(dir / "OUT.WAD");
    const std::vector<std::string> names = Names(out);
    ASSERT_EQ(std::find(names.begin(), names.end(), c.marker) != names.end(), *c.line != '\0');
    // The third level's walls: mended by SAFE.
    if (std::string(c.symbol) == "/SAFE") {
      EXPECT_EQ(SidesUsing(LumpOf(out, "SIDEDEFS", 2), "AQWALL"), 0);
    }
  }

  // A converted marker with no map lumps after it is a level all the same.
  wadgen::WadBuilder bare;
  AddLevels(bare);
  bare.Add("E1M3");
  wadgen::WriteFile(dir / "IN.WAD", bare.Build());
  const Outcome r = Varnolt({In(), Out(), "/FROM=D", "/TO=H"});
  EXPECT_NE(r.output.find("\nTarget check: 3 levels, "), std::string::npos) << r.output;
}

TEST_F(TargetCheck, WithoutIwadOrTargetNothingChangesUnlessTheCheckIsAskedFor) {
  const std::vector<std::string> nowhere = {dir / "empty"};
  const Outcome before = Varnolt({In(), Out(), "/TO=H"}, std::vector<std::string>{});
  EXPECT_EQ(AfterSummary(before.output), "");
  EXPECT_EQ(Varnolt({In(), Out(), "/TO=H"}, nowhere).output, before.output);
  // No TO: never checked, even with the IWAD at hand and the check asked for.
  const Outcome untargeted = Varnolt({In(), Out(), "/STRICT", "/SAFE"});
  EXPECT_EQ(AfterSummary(untargeted.output), "");
  EXPECT_EQ(untargeted.code, 0);

  struct Case {
    std::vector<std::string> symbols;
    std::string line;
    int code;
  };
  const std::string notFound = "Target check: no IWAD for HERETIC found; looked for HERETIC.WAD, BLASPHEM.WAD or any "
                               "*.wad holding E1M1 and MUS_E1M1 in " + nowhere[0] + "\n";
  const Case cases[] = {
      {{"/SAFE"}, notFound, 0},
      {{"/DRYRUN"}, notFound, 0},
      {{"/STRICT"}, notFound, 26},
      {{"/IWAD=C:/NO/SUCH.WAD"}, "Target check: no IWAD for HERETIC found; looked in C:/NO/SUCH.WAD\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols[0]);
    std::vector<std::string> args = {In(), Out(), "/TO=H"};
    args.insert(args.end(), c.symbols.begin(), c.symbols.end());
    const Outcome r = Varnolt(args, nowhere);
    EXPECT_EQ(AfterSummary(r.output), c.line);
    EXPECT_EQ(r.code, c.code);
  }
}

// A large new output gets a head start laid out as the mended image while
// the levels are checked: the file is the same as one written after the
// check (over a file of that name, which gets none), whether the net mends
// records in place, removes some, or finds nothing to mend.
TEST_F(TargetCheck, SafeWritesTheSameFileWithAHeadStart) {
  struct Case {
    const char* what;
    int lacking;  // things of a type the target lacks, removed: more bytes than the directory's
    const char* wall;
  };
  for (const Case& c : {Case{"mended in place", 0, "AQWALL"}, Case{"records removed", 100, "AQWALL"},
                        Case{"nothing to mend", 0, "DARKW"}}) {
    SCOPED_TRACE(c.what);
    wadgen::WadBuilder b;
    wadgen::LevelPlan plan;
    plan.style = {c.wall, "DARKF", "BRIGHTF", 160};
    plan.rooms = {{}};
    plan.things = {{32, 32, 0, 1, 7}};
    for (int i = 0; i < c.lacking; ++i) plan.things.push_back({40, 40, 0, 3004, 7});
    wadgen::AddLevel(b, "E1M1", plan);
    // Large enough for a head start; lumps a few bytes short of the next,
    // as WADs with padding between their lumps lie.
    b.Add("FILLER", Bytes(5 << 20, 7));
    b.Add("TAIL", Bytes(100, 9));
    Bytes wad = b.Build();
    for (const testsupport::WadEntry& e : testsupport::Directory(wad)) {
      const bool records = e.name == "THINGS" || e.name == "LINEDEFS" || e.name == "SIDEDEFS" || e.name == "SECTORS";
      if (!records && e.size > 3) testsupport::SetEntry(wad, e, e.offset, e.size - 3);
    }
    wadgen::WriteFile(dir / "IN.WAD", wad);
    fs::remove(dir / "OUT.WAD");
    wadgen::WriteFile(dir / "OVER.WAD", Bytes{1, 2, 3});
    const Outcome ahead = Varnolt({In(), Out(), "/FROM=D", "/TO=H", "/SAFE"});
    const Outcome after = Varnolt({In(), Typed(dir / "OVER.WAD"), "/FROM=D", "/TO=H", "/SAFE"});
    EXPECT_EQ(ahead.code, 0) << ahead.output;
    EXPECT_EQ(ahead.output, after.output);
    const Bytes out = wadgen::ReadFile(dir / "OUT.WAD");
    EXPECT_EQ(out, wadgen::ReadFile(dir / "OVER.WAD"));
    EXPECT_EQ(LumpOf(out, "TAIL"), Bytes(97, 9));
    EXPECT_EQ(SidesUsing(LumpOf(out, "SIDEDEFS"), "AQWALL"), 0);
    EXPECT_EQ(LumpOf(out, "THINGS").size(), 10u);
  }
}

// The safety net mends a level's own bytes: another entry on the same
// bytes (as WAD optimizers write them) keeps them as the conversion left
// them, and the mended level is the same with or without it.
TEST_F(TargetCheck, SafeMendsOnlyTheBytesOfTheLevel) {
  auto withCopy = [&](bool shared) {
    wadgen::WadBuilder b;
    AddLevels(b);
    b.Add("SIDECOPY", LumpOf(source, "SIDEDEFS"));
    Bytes wad = b.Build();
    if (shared) {
      const std::vector<testsupport::WadEntry> entries = testsupport::Directory(wad);
      const auto at = [&](const std::string& name) {
        return *std::find_if(entries.begin(), entries.end(), [&](const testsupport::WadEntry& e) { return e.name == name; });
      };
      testsupport::SetEntry(wad, at("SIDECOPY"), at("SIDEDEFS").offset, at("SIDEDEFS").size);
    }
    wadgen::WriteFile(dir / "IN.WAD", wad);
    fs::remove(dir / "OUT.WAD");
    // A rule of no use: the walls are converted records, held in memory.
    std::ofstream(dir / "RULES.RSP") << "[TEXTURES]\nNOSUCH=OTHER\n";
    const Outcome r = Varnolt({In(), Out(), "@" + Typed(dir / "RULES.RSP"), "/FROM=D", "/TO=H", "/SAFE"});
    EXPECT_EQ(r.code, 0) << r.output;
    return wadgen::ReadFile(dir / "OUT.WAD");
  };
  const Bytes apart = withCopy(false), shared = withCopy(true);
  const int sides = SidesUsing(LumpOf(source, "SIDEDEFS"), "AQWALL");
  ASSERT_GT(sides, 0);
  EXPECT_EQ(SidesUsing(LumpOf(shared, "SIDEDEFS"), "AQWALL"), 0);
  EXPECT_EQ(LumpOf(shared, "SIDEDEFS"), LumpOf(apart, "SIDEDEFS"));
  EXPECT_EQ(SidesUsing(LumpOf(shared, "SIDECOPY"), "AQWALL"), sides);
  EXPECT_EQ(LumpOf(shared, "SIDECOPY"), LumpOf(apart, "SIDECOPY"));
}

TEST_F(TargetCheck, SafeReplacesByMeanColourWithTheSourceGraphicsAndByDefaultsWithout) {
  // The source game brings the graphics: a dark wall and a bright flat.
  using namespace std::placeholders;
  mergerfix::GameWad own;
  own.palette = mergerfix::DoomPalette();  // colour i is (i, i, i)
  own.patchNames = {"AQPATCH"};
  own.texture1 = {{"AQNULL", 64, 64, {0}}, {"AQWALL", 64, 128, {0}}};
  own.hasTexture2 = false;
  own.patches = {{"AQPATCH", mergerfix::PatchPicture(0, 2, 3, std::bind(Constant, 10, _1))}};
  own.floors = {{"AQFLAT", mergerfix::Floor(0, std::bind(Constant, 240, _1))}};
  mergerfix::WriteGame(games, "DOOM.WAD", own);

  const std::string tail =
      "; things 3004 (2) removed; specials 124 (1 line) set to 0; sector specials 17 (1 sector) set to 0\n"
      "Target check: 2 levels, nothing missing (IWAD: " + games + "/HERETIC.WAD)\n";
  Outcome r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/STRICT"});
  EXPECT_EQ(r.code, 0);
  const int sides = SidesUsing(LumpOf(source, "SIDEDEFS"), "AQWALL");
  EXPECT_EQ(AfterSummary(r.output), "E1M1: textures AQWALL (" + std::to_string(sides) +
                                        " sides) -> DARKW; flats AQFLAT (3 sectors) -> BRIGHTF" + tail);
  const Bytes out = wadgen::ReadFile(dir / "OUT.WAD");
  EXPECT_EQ(SidesUsing(LumpOf(out, "SIDEDEFS"), "DARKW"), sides);
  EXPECT_EQ(SidesUsing(LumpOf(out, "SIDEDEFS"), "AQWALL"), 0);
  // Two of the four things go; the never spawned one stays.
  EXPECT_EQ(LumpOf(out, "THINGS").size(), 2u * 10);
  const Bytes lines = LumpOf(out, "LINEDEFS");
  for (size_t at = 0; at + 14 <= lines.size(); at += 14) EXPECT_EQ(lines[at + 6] | (lines[at + 7] << 8), 0);

  // The same graphics in the level WAD itself travel with it: nothing to
  // replace.
  own.magic = "PWAD";
  own.palette.clear();
  wadgen::WadBuilder withGraphics;
  for (const wadgen::Lump& l : testsupport::Lumps(mergerfix::BuildGameWad(own))) withGraphics.Add(l.name, l.data);
  AddLevels(withGraphics);
  wadgen::WriteFile(dir / "OWN.WAD", withGraphics.Build());
  r = Varnolt({Typed(dir / "OWN.WAD"), Out(), "/TO=H", "/SAFE"});
  EXPECT_NE(r.output.find("Resources: TEXTURE1 and PNAMES rebuilt on the table of HERETIC with 1 own texture (AQWALL)\n"),
            std::string::npos) << r.output;
  EXPECT_EQ(AfterSummary(r.output).find("AQ"), std::string::npos) << r.output;
  EXPECT_EQ(SidesUsing(LumpOf(wadgen::ReadFile(dir / "OUT.WAD"), "SIDEDEFS"), "AQWALL"), sides);
  fs::remove(games + "/DOOM.WAD");

  // A level without graphics of its own and no source IWAD: the defaults,
  // given or documented (FLOOR04 is not in this IWAD: its first flat).
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/SAFETEXTURE=DARKW"});
  EXPECT_EQ(AfterSummary(r.output), "E1M1: textures AQWALL (" + std::to_string(sides) +
                                        " sides) -> DARKW; flats AQFLAT (3 sectors) -> BRIGHTF" + tail);
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/SAFEFLAT=DARKF"});
  EXPECT_NE(r.output.find("AQWALL (" + std::to_string(sides) + " sides) -> BRIGHTW; flats AQFLAT (3 sectors) -> DARKF"),
            std::string::npos)
      << r.output;
}

// The middle of a two-sided line is drawn without composing its patches:
// a texture of several there is a warning, and the safety net picks one
// of a single patch for it.
TEST_F(TargetCheck, TwoSidedMiddlesOfSeveralPatches) {
  mergerfix::GameWad game = TargetGame();
  // The nearest to AQWALL's colour, of two patches.
  game.patchNames.push_back("PDARKER");
  game.patches.push_back({"PDARKER", mergerfix::PatchPicture(0, 2, 3, [](uint8_t) { return uint8_t{245}; })});
  game.texture1.push_back({"DARKW2", 64, 128, {2, 2}});
  mergerfix::WriteGame(games, "HERETIC.WAD", game);
  auto withMiddles = [&](const std::string& middle) {
    wadgen::WadBuilder b;
    AddLevels(b);
    Bytes wad = b.Build();
    const testsupport::WadEntry lines = *testsupport::FindEntry(wad, "LINEDEFS");
    const testsupport::WadEntry sides = *testsupport::FindEntry(wad, "SIDEDEFS");
    for (size_t at = lines.offset; at + 14 <= size_t(lines.offset + lines.size); at += 14) {
      const uint16_t front = wad::GetU16(&wad[at + 10]), back = wad::GetU16(&wad[at + 12]);
      if (back == 0xFFFF) continue;
      for (uint16_t side : {front, back}) wad::WriteLumpName(&wad[sides.offset + 30 * side + 20], wad::MakeLumpName(middle));
    }
    wadgen::WriteFile(dir / "IN.WAD", wad);
  };
  withMiddles("DARKW2");
  Outcome r = Varnolt({In(), Out(), "/TO=H"});
  EXPECT_NE(r.output.find("E1M1: textures AQWALL"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("; warning: middle textures of several patches on two-sided lines DARKW2 (4 sides)"),
            std::string::npos)
      << r.output;

  // AQWALL is dark in the source's graphics: DARKW2 is nearest.
  mergerfix::GameWad own;
  own.palette = mergerfix::DoomPalette();
  own.patchNames = {"AQPATCH"};
  own.texture1 = {{"AQNULL", 64, 64, {0}}, {"AQWALL", 64, 128, {0}}};
  own.hasTexture2 = false;
  own.patches = {{"AQPATCH", mergerfix::PatchPicture(0, 2, 3, [](uint8_t) { return uint8_t{10}; })}};
  mergerfix::WriteGame(games, "DOOM.WAD", own);
  withMiddles("AQWALL");
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE"});
  EXPECT_NE(r.output.find("AQWALL (12 sides) -> DARKW;"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("DARKW2"), std::string::npos) << r.output;

  // Without the source's graphics a default of several patches gives way,
  // on such middles only, to the target's first wall of one patch.
  fs::remove(games + "/DOOM.WAD");
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/SAFETEXTURE=DARKW2"});
  EXPECT_NE(r.output.find("AQWALL (12 sides) -> BRIGHTW;"), std::string::npos) << r.output;
  wadgen::WadBuilder plain;
  AddLevels(plain);
  wadgen::WriteFile(dir / "IN.WAD", plain.Build());
  r = Varnolt({In(), Out(), "/TO=H", "/SAFE", "/SAFETEXTURE=DARKW2"});
  EXPECT_NE(r.output.find("AQWALL (8 sides) -> DARKW2;"), std::string::npos) << r.output;
}

TEST_F(TargetCheck, StrictEndsWithItsOwnCodeWhenSomethingIsMissing) {
  const Outcome r = Varnolt({In(), Out(), "/TO=H", "/STRICT"});
  EXPECT_EQ(r.code, 26);
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos);
  // The conversion is written all the same.
  Varnolt({In(), Typed(dir / "PLAIN.WAD"), "/TO=H"}, std::vector<std::string>{});
  EXPECT_EQ(wadgen::ReadFile(dir / "OUT.WAD"), wadgen::ReadFile(dir / "PLAIN.WAD"));
}

TEST_F(TargetCheck, DryRunWritesNothing) {
  const Outcome written = Varnolt({In(), Out(), "/TO=H", "/SAFE"});
  fs::remove(dir / "OUT.WAD");
  for (const std::vector<std::string>& args : {std::vector<std::string>{In(), Out(), "/TO=H", "/SAFE", "/DRYRUN"},
                                               std::vector<std::string>{In(), "/TO=H", "/SAFE", "/DRYRUN"}}) {
    SCOPED_TRACE(args.size());
    const Outcome r = Varnolt(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(fs::exists(dir / "OUT.WAD"));
    EXPECT_EQ(wadgen::ReadFile(dir / "IN.WAD"), source);
    // The same summary and check, without the copy.
    EXPECT_EQ(r.output, written.output.substr(written.output.find('\n') + 1));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "IN.WAD and the games";
}

TEST_F(TargetCheck, LevelsOnlyKeepsTheLevelsAndTheirMusic) {
  wadgen::WadBuilder iwad("IWAD");
  iwad.Add("PLAYPAL", mergerfix::DoomPalette());
  iwad.Add("TEXTURE1", {0, 0, 0, 0});
  AddLevels(iwad);
  iwad.Add("D_E1M1", wadgen::MinimalMus());
  iwad.Add("D_INTRO", wadgen::MinimalMus());
  iwad.Add("F_START").Add("AQFLAT", Bytes(4096)).Add("F_END");
  wadgen::WriteFile(dir / "FREE.WAD", iwad.Build());
  const std::string warning =
      "WARNING: The source is an IWAD: its graphics will hide the target's; add /LEVELSONLY to keep only its levels\n";

  Outcome r = Varnolt({Typed(dir / "FREE.WAD"), Out(), "/TO=H"}, std::vector<std::string>{});
  EXPECT_NE(r.output.find("SEED=0\n" + warning + "Remapped"), std::string::npos) << r.output;

  r = Varnolt({Typed(dir / "FREE.WAD"), Out(), "/TO=H", "/LEVELSONLY"}, std::vector<std::string>{});
  EXPECT_EQ(r.output.find("WARNING"), std::string::npos);
  const Bytes out = wadgen::ReadFile(dir / "OUT.WAD");
  std::vector<std::string> expected;
  for (const std::string& n : Names(source)) expected.push_back(n == "D_E1M1" ? "MUS_E1M1" : n);
  EXPECT_EQ(Names(out), expected);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "PWAD");
  EXPECT_EQ(LumpOf(out, "SIDEDEFS"), LumpOf(source, "SIDEDEFS"));

  // A PWAD, or an IWAD of nothing but levels, warns of nothing.
  wadgen::WadBuilder bare("IWAD");
  AddLevels(bare);
  wadgen::WriteFile(dir / "BARE.WAD", bare.Build());
  EXPECT_EQ(Varnolt({Typed(dir / "BARE.WAD"), Out()}).output.find("WARNING"), std::string::npos);
}

// LEVELS picks levels by the names they have in the source: the others and
// their music are left out, the rest as under LEVELSONLY.
TEST_F(TargetCheck, LevelsPicksLevelsByTheSourcesNames) {
  wadgen::WadBuilder wad;
  AddLevels(wad, "E1M3");
  wad.Add("D_E1M1", wadgen::MinimalMus())
      .Add("D_E1M3", wadgen::MinimalMus())
      .Add("COLORMAP", Bytes(34));
  wadgen::WriteFile(dir / "TWO.WAD", wad.Build());
  Outcome r = Varnolt({Typed(dir / "TWO.WAD"), Out(), "/FROM=D", "/TO=D2", "/LEVELS=E1M3"},
                      std::vector<std::string>{});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(
      Names(wadgen::ReadFile(dir / "OUT.WAD")),
      (std::vector<std::string>{"MAP03", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP", "D_COUNTD"}));

  // A level's song by its slot: ULTIMATE DOOM's E4M1 plays D_E3M4.
  wadgen::WadBuilder ultimate;
  AddLevels(ultimate, "E4M1");
  ultimate.Add("D_E3M4", wadgen::MinimalMus()).Add("D_E1M1", wadgen::MinimalMus());
  wadgen::WriteFile(dir / "E4.WAD", ultimate.Build());
  r = Varnolt({Typed(dir / "E4.WAD"), Out(), "/FROM=D", "/TO=D2", "/LEVELS=E4M1"}, std::vector<std::string>{});
  EXPECT_EQ(r.code, 0) << r.output;
  const std::vector<std::string> e4 = Names(wadgen::ReadFile(dir / "OUT.WAD"));
  EXPECT_EQ(std::vector<std::string>(e4.begin() + 11, e4.end()), std::vector<std::string>{"D_TENSE"});

  // Both named, in any order, are both kept.
  r = Varnolt({Typed(dir / "TWO.WAD"), Out(), "/TO=H", "/LEVELS=E1M3,E1M1"},
              std::vector<std::string>{});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(Names(wadgen::ReadFile(dir / "OUT.WAD")).size(), 24u);

  // A name the source lacks (as it is named after the conversion, too) is
  // refused before anything is written.
  fs::remove(dir / "OUT.WAD");
  for (const char* levels : {"/LEVELS=MAP03", "/LEVELS=E1M1,E2M1,E1M2"}) {
    SCOPED_TRACE(levels);
    r = Varnolt({Typed(dir / "TWO.WAD"), Out(), "/TO=D2", levels}, std::vector<std::string>{});
    EXPECT_EQ(r.code, 29);
    const std::string lacking = std::string(levels) == "/LEVELS=MAP03" ? "MAP03" : "E2M1 E1M2";
    EXPECT_EQ(r.output.substr(r.output.find("ERROR")),
              "ERROR: Level not in the source: " + lacking + "\nLevels of " +
                  Typed(dir / "TWO.WAD") + ": E1M1 E1M3\n");
    EXPECT_FALSE(fs::exists(dir / "OUT.WAD"));
  }
}

TEST_F(TargetCheck, IwadAndPatchWadAreLookedForInTheGameDirectories) {
  TempDir home;
  const std::string wadPath = home / "wads";
  fs::create_directories(wadPath);
  mergerfix::WriteGame(wadPath, "blasphem.wad", TargetGame());
  platform::Environment env({"HOME=" + home.path(), "DOOMWADPATH=" + dir.path() + "/none:" + wadPath}, "/X/VARNOLT");
  auto run = [&](std::vector<std::string> args) {
    std::ostringstream out;
    varnolt::VarnoltInvocation inv{std::move(args), env, out};
    const int code = varnolt::RunVarnolt(inv);
    return Outcome{code, out.str()};
  };
  Outcome r = run({In(), Out(), "/TO=H"});
  EXPECT_NE(r.output.find("(IWAD: " + wadPath + "/blasphem.wad)"), std::string::npos) << r.output;

  // With GFX the patch WAD beside the output brings the missing names.
  mergerfix::GameWad patch;
  patch.magic = "PWAD";
  patch.patchNames = {"PBRIGHT"};
  patch.texture1 = {{"NULLTEX", 64, 64, {0}}, {"AQWALL", 64, 128, {0}}, {"BRIGHTW", 64, 128, {0}}, {"DARKW", 64, 128, {0}}};
  patch.hasTexture2 = false;
  patch.floors = {{"AQFLAT", Bytes(4096)}, {"BRIGHTF", Bytes(4096)}, {"DARKF", Bytes(4096)}};
  mergerfix::WriteGame(dir.path(), "GFXH_D.WAD", patch);
  r = run({In(), Out(), "/TO=H", "/FROM=D", "/GFX"});
  EXPECT_NE(r.output.find("\nE1M1: things 3004 (2); specials"), std::string::npos) << r.output;

  // Named, it is taken from anywhere; without one found, the check says so.
  fs::rename(dir / "GFXH_D.WAD", home / "P.WAD");
  r = run({In(), Out(), "/TO=H", "/GFX", "/PATCHWAD=" + Typed(home / "P.WAD")});
  EXPECT_NE(r.output.find("\nE1M1: things 3004 (2); specials"), std::string::npos) << r.output;
  r = run({In(), Out(), "/TO=H", "/GFX"});
  EXPECT_NE(r.output.find("Target check: no patch WAD for HERETIC found; looked in " + dir.path() + ", " +
                          dir.path() + "/none, " + wadPath),
            std::string::npos)
      << r.output;
}

// A converted IWAD holds the target's levels and music under the IWAD mark:
// the search for the target's IWAD passes over the run's own source and
// output, also when they lie in a game directory and a second run finds them
// there.
TEST_F(TargetCheck, TheRunsOwnFilesAreNeverTakenForTheTargetsIwad) {
  wadgen::WadBuilder game("IWAD");
  AddLevels(game);
  game.Add("D_E1M1", wadgen::MinimalMus());
  wadgen::WriteFile(dir / "GAME.WAD", game.Build());
  const std::string noIwad = "Target check: no IWAD for HERETIC found";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Outcome r = Varnolt({Typed(dir / "GAME.WAD"), Out(), "/FROM=D", "/TO=H", "/SAFE"}, std::vector{dir.path()});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(noIwad), std::string::npos) << r.output;
  }
  // In place, the source becomes such a WAD after the first run.
  fs::copy_file(dir / "GAME.WAD", dir / "INPLACE.WAD");
  fs::remove(dir / "OUT.WAD");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Outcome r = Varnolt({Typed(dir / "INPLACE.WAD"), "/FROM=D", "/TO=H", "/SAFE"}, std::vector{dir.path(), games});
    EXPECT_NE(r.output.find("(IWAD: " + games + "/HERETIC.WAD)"), std::string::npos) << r.output;
  }
}

// A named IWAD keeps the user's spelling: of two files that differ only in
// case, the one written is read.
TEST_F(TargetCheck, ANamedIwadIsTheFileAsWritten) {
  mergerfix::WriteGame(dir.path(), "Game.wad", TargetGame());
  wadgen::WriteFile(dir / "GAME.WAD", Bytes(64, 'x'));
  Outcome r = Varnolt({In(), Out(), "/TO=H", "/IWAD=" + dir.path() + "/Game.wad"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("(IWAD: " + dir.path() + "/Game.wad)"), std::string::npos) << r.output;
}

// The target's WADs are read before anything is written, their pictures
// only when the safety net compares them: a broken IWAD or patch WAD stops
// the run either way, naming the file, and leaves no output.
TEST_F(TargetCheck, ABrokenIwadOrPatchWadStopsTheRunBeforeAnythingIsWritten) {
  const std::string iwad = games + "/HERETIC.WAD";
  const Bytes good = wadgen::ReadFile(iwad);
  const std::vector<testsupport::WadEntry> entries = testsupport::Directory(good);
  // The last picture runs past the end of the file.
  Bytes pastTheEnd = good;
  const testsupport::WadEntry last = *testsupport::FindEntry(good, "PDARK");
  testsupport::SetEntry(pastTheEnd, last, last.offset, last.size + 100000);
  Bytes directoryOutside = good;
  wad::PutS32(directoryOutside.data() + 8, static_cast<int32_t>(good.size()));
  struct Case {
    const char* what;
    bool patchWad;  // the broken file is the patch WAD, beside a good IWAD
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"no WAD", false, Bytes{'J', 'U', 'N', 'K', 0, 0, 0, 0, 0, 0, 0, 0}, "File is not a valid WAD: "},
      {"a picture past the end", false, pastTheEnd, "Cannot read from file: "},
      {"the directory past the end", false, directoryOutside, "Cannot read from file: "},
      {"a patch WAD's picture past the end", true, pastTheEnd, "Cannot read from file: "},
  };
  for (const Case& c : cases) {
    const std::string broken = c.patchWad ? dir / "P.WAD" : iwad;
    wadgen::WriteFile(iwad, c.patchWad ? good : c.file);
    if (c.patchWad) wadgen::WriteFile(broken, c.file);
    for (const char* safe : {"/TO=H", "/SAFE"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + safe);
      std::vector<std::string> args = {In(), Out(), "/TO=H", safe};
      if (c.patchWad) {
        args.push_back("/GFX");
        args.push_back("/PATCHWAD=" + Typed(broken));
      }
      const Outcome r = Varnolt(args);
      // A named file is shown as typed, a found one as found.
      const std::string shown = c.patchWad ? Typed(broken) : Typed(broken).substr(2);
      EXPECT_EQ(r.output, "ERROR: " + std::string(c.message) + shown + "\n");
      EXPECT_FALSE(fs::exists(dir / "OUT.WAD"));
    }
  }
}

}  // namespace
