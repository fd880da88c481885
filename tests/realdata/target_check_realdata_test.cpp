// The target check and the safety net on the free IWADs' levels: with SAFE
// and without the patch WAD every level the target can load runs in its
// engine; with GFX and the merger's patch WAD the check finds nothing.
#include <filesystem>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "realdata/converter_runs.h"
#include "realdata/wad_image.h"

namespace realdata {
namespace {

namespace fs = std::filesystem;

// A still demo this long proves the level loads and its first tics run.
constexpr int kTics = 10;

struct SafeCase {
  const char* name;
  const char* label;
  Game from, to;
  bool gfx;  // with the patch WAD: the check alone; without: SAFE and the engine
};
void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }

// The closing line of the check, or "".
std::string ClosingLine(const std::string& output) {
  const size_t at = output.rfind("Target check: ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// The check's line of a level, or "".
std::string LevelLine(const std::string& output, const std::string& marker) {
  const size_t at = output.find("\n" + marker + ": ");
  return at == std::string::npos ? "" : output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

struct LevelRun {
  std::string marker, levelWad, outWad, output, closing, line;
  int code = -1;
  int episode = 0, map = 0;
  bool loadable = false;  // a slot of the target
  enginerun::Result result;
};

class TargetCheckRealData : public testing::TestWithParam<SafeCase> {};

TEST_P(TargetCheckRealData, EveryLevelTheTargetCanLoadLoads) {
  const SafeCase& c = GetParam();
  std::string error;
  std::optional<WadImage> source = WadImage::Load(IwadOf(c.from), error);
  if (!source) GTEST_SKIP() << error;
  if (!fs::exists(IwadOf(c.to))) GTEST_SKIP() << IwadOf(c.to) << " is missing";

  // The games as a user has them installed: both IWADs under their names.
  TempDir dir;
  const std::string games = InstallGames(dir, {c.from, c.to});
  std::vector<std::string> extra = c.gfx ? std::vector<std::string>{"/GFX"} : std::vector<std::string>{"/SAFE"};
  std::string patch;
  if (c.gfx) {
    patch = BuildPatchWad(c.to, c.to == Game::kHeretic ? Game::kDoom : c.from, dir, error);
    if (error == "vellumar is not built") GTEST_SKIP() << error;
    ASSERT_TRUE(error.empty()) << error;
    extra.push_back("/PATCHWAD=" + DosName(patch));
  }

  std::vector<LevelRun> runs;
  for (const WadLevel& level : source->Levels()) {
    // E2M8 overflows the vanilla visplane limit even unconverted.
    if (c.from == Game::kHeretic && level.marker == "E2M8") continue;
    LevelRun run;
    run.marker = level.marker;
    run.levelWad = dir / (level.marker + ".WAD");
    run.outWad = dir / (level.marker + "OUT.WAD");
    ASSERT_TRUE(wadgen::WriteFile(run.levelWad, source->LevelWad(level)));
    runs.push_back(run);
  }
  RunAll<LevelRun>(runs, [&](LevelRun& r) {
    std::vector<std::string> args = {DosName(r.levelWad), DosName(r.outWad)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(RulesReference(c.label));
    const Converted conv = Convert(args, std::vector<std::string>{games});
    r.code = conv.code;
    r.output = conv.output;
    r.closing = ClosingLine(conv.output);
    std::string err;
    std::optional<WadImage> out = WadImage::Load(r.outWad, err);
    if (!out || out->Levels().size() != 1) return;
    const std::string converted = out->Levels()[0].marker;
    MarkerSlot(converted, r.episode, r.map);
    r.line = LevelLine(r.output, converted);
    r.loadable = r.line.find("not a slot of") == std::string::npos;
    if (!c.gfx && r.loadable) {
      r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), {r.outWad}, r.episode, r.map, kTics);
    }
  });

  // A run cut short by a busy machine gets a second one, alone; a level
  // the engine refuses fails both.
  for (LevelRun& r : runs) {
    if (r.result.ran && !r.result.success) {
      r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), {r.outWad}, r.episode, r.map, kTics);
    }
  }
  int loaded = 0, loadable = 0;
  for (const LevelRun& r : runs) {
    SCOPED_TRACE(r.marker);
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.closing.empty()) << r.output;
    if (!r.loadable) continue;
    ++loadable;
    if (c.gfx) {
      // The patch WAD brings every name; specials that not even the
      // source's game has stay findings, and so do warnings (a finding
      // group begins the line or follows "; ").
      for (const char* group : {": textures ", "; textures ", ": flats ", "; flats "}) {
        EXPECT_EQ(r.line.find(group), std::string::npos) << r.output;
      }
      continue;
    }
    EXPECT_NE(r.closing.find(" nothing missing "), std::string::npos) << r.output;
    if (!r.result.ran) GTEST_SKIP() << r.result.skipReason;
    if (r.result.success) ++loaded;
    else ADD_FAILURE() << r.marker << ":\n" << r.result.output.substr(r.result.output.size() > 300 ? r.result.output.size() - 300 : 0);
  }
  std::cout << "[ REPORT   ] " << c.name << ": levels " << runs.size() << ", in slots of the target " << loadable
            << ", loaded in the engine " << (c.gfx ? std::string("(not run)") : std::to_string(loaded)) << std::endl;
}

const SafeCase kCases[] = {
    {"DTOH_SAFE", "DTOH", Game::kDoom, Game::kHeretic, false},
    {"D2TOH_SAFE", "D2TOH", Game::kDoom2, Game::kHeretic, false},
    {"HTOD2_SAFE", "HTOD2", Game::kHeretic, Game::kDoom2, false},
    {"DTOH_GFX", "DTOH", Game::kDoom, Game::kHeretic, true},
    {"D2TOH_GFX", "D2TOH", Game::kDoom2, Game::kHeretic, true},
    {"HTOD2_GFX", "HTOD2", Game::kHeretic, Game::kDoom2, true},
};

INSTANTIATE_TEST_SUITE_P(Labels, TargetCheckRealData, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SafeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace realdata
