// A level whose player start stands on a vertex, converted into HERETIC by
// the shipped rules and played in chocolate-heretic: moved off the vertex it
// loads; left there the engine crashes drawing the first frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "converter_runs.h"
#include "support/command.h"
#include "wadgen/level_builder.h"

namespace {

namespace fs = std::filesystem;
using realdata::DosName;
using realdata::Game;

// Converts `level` (a DOOM II level) with D2TOH, the extra words before the
// rules and those after them (which the rules' SET cannot change), and plays
// its E1M1.
struct PlayedLevel {
  realdata::Converted conversion;
  enginerun::Result run;
};
PlayedLevel ConvertAndPlay(const TempDir& dir, const std::string& level, const std::vector<std::string>& extra,
                           const std::vector<std::string>& after = {}) {
  const std::string out = dir / "OUT.WAD";
  fs::remove(out);
  std::vector<std::string> args = {DosName(level), DosName(out), "/IWAD=" + DosName(realdata::IwadOf(Game::kHeretic))};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(realdata::RulesReference("D2TOH"));
  args.insert(args.end(), after.begin(), after.end());
  PlayedLevel p;
  p.conversion = realdata::Convert(args);
  if (p.conversion.code == 0) {
    p.run = enginerun::RunLevel(enginerun::Engine::kHeretic, realdata::IwadOf(Game::kHeretic), {out}, 1, 1, 35);
  }
  return p;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 400 ? text.size() - 400 : 0); }

TEST(VertexStartInHeretic, TheStartMovedOffItsVertexLoads) {
  const std::string iwad = realdata::IwadOf(Game::kHeretic);
  if (!fs::exists(iwad)) GTEST_SKIP() << iwad << " is missing";
  TempDir dir;
  wadgen::WadBuilder wad;
  wadgen::AddLevel(wad, "MAP01", wadgen::CornerStartPlan());
  ASSERT_TRUE(wadgen::WriteFile(dir / "CORNER.WAD", wad.Build()));

  struct Case {
    std::vector<std::string> extra, after;
    std::string line;  // of the conversion
    bool loads;
  };
  const std::string moved = "Player spots in E1M1 (MAP01): 1 moved off a vertex: Player 1 start (1) at (512, 256) -> (511, 255)\n";
  const Case cases[] = {
      {{}, {}, moved, true},
      {{"/SAFE"}, {}, moved, true},
      // Shows that the level has the fault: the same conversion with the
      // start left on its vertex, which the check names...
      {{}, {"/OFFVERTEX="},
       "E1M1: player spots on a vertex, where HERETIC crashes drawing the view (OFFVERTEX moves them): type 1 at "
       "(512, 256)\nTarget check: 1 levels, 1 missing names in 1 levels",
       false},
      // ...and the safety net moves.
      {{"/SAFE"}, {"/OFFVERTEX="},
       "E1M1: player spots moved off a vertex, where HERETIC crashes drawing the view: type 1 at (512, 256) -> "
       "(511, 255)\nTarget check: 1 levels, nothing missing",
       true},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.extra) words += " " + w;
    words += " @:D2TOH";
    for (const std::string& w : c.after) words += " " + w;
    SCOPED_TRACE(words);
    PlayedLevel p = ConvertAndPlay(dir, dir / "CORNER.WAD", c.extra, c.after);
    ASSERT_EQ(p.conversion.code, 0) << p.conversion.output;
    if (!p.run.ran) GTEST_SKIP() << p.run.skipReason;
    EXPECT_NE(p.conversion.output.find(c.line), std::string::npos) << p.conversion.output;
    // The read far past the table that the fault makes lands, now and then,
    // in memory the engine has mapped: a crash is asked of one of three runs.
    for (int tries = 1; !c.loads && p.run.success && tries < 3; ++tries) {
      p = ConvertAndPlay(dir, dir / "CORNER.WAD", c.extra, c.after);
    }
    EXPECT_EQ(p.run.success, c.loads) << Tail(p.run.output);
    if (!c.loads) {
      EXPECT_NE(p.run.output.find("Segmentation fault"), std::string::npos) << Tail(p.run.output);
    }
  }
}

// The level of the report: the map-programming tool's example church,
// compiled, given nodes and converted as a user does.
TEST(VertexStartInHeretic, TheCompiledChurchLoads) {
  const std::string iwad = realdata::IwadOf(Game::kHeretic);
  if (!fs::exists(iwad)) GTEST_SKIP() << iwad << " is missing";
  const std::string source = "/usr/share/doc/wadc/examples/church.wl";
  for (const char* tool : {"wadccli", "zdbsp"}) {
    if (testsupport::Capture(std::string("command -v ") + tool).empty()) {
      GTEST_SKIP() << tool << " is not installed (Debian packages wadc and zdbsp)";
    }
  }
  if (!fs::exists(source)) GTEST_SKIP() << source << " is missing (Debian package wadc)";
  TempDir dir;
  int status = 0;
  const std::string compiled = dir / "church-raw.wad", level = dir / "CHURCH.WAD";
  const std::string log = testsupport::Capture("wadccli --seed=1 -o=" + compiled + " " + source + " 2>&1", &status);
  ASSERT_TRUE(status == 0 && fs::exists(compiled)) << log;
  const std::string nodes = testsupport::Capture("zdbsp -o " + level + " " + compiled + " 2>&1", &status);
  ASSERT_TRUE(status == 0 && fs::exists(level)) << nodes;

  const PlayedLevel p = ConvertAndPlay(dir, level, {"/SAFE"});
  ASSERT_EQ(p.conversion.code, 0) << p.conversion.output;
  if (!p.run.ran) GTEST_SKIP() << p.run.skipReason;
  EXPECT_NE(p.conversion.output.find("moved off a vertex"), std::string::npos) << p.conversion.output;
  EXPECT_TRUE(p.run.success) << Tail(p.run.output);
}

}  // namespace
