// DEFAULT.RSP on real levels: every level of the free IWADs converted with
// each label, checked by our own count of what is left of the source game,
// and, where a real engine is installed, loaded and run in it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <iomanip>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "converter/interpreter/varnolt.h"
#include "platform/environment.h"
#include "realdata/free_iwads.h"
#include "realdata/game_reference.h"
#include "realdata/level_audit.h"
#include "realdata/level_check.h"
#include "realdata/wad_image.h"
#include "support/engine_run.h"
#include "temp_dir.h"

namespace realdata {
namespace {

namespace fs = std::filesystem;

// A still demo this long proves the level loads and its first tics run.
constexpr int kTics = 10;

struct LabelCase {
  const char* name;  // the test's name
  const char* label;
  bool gfx;
  Game from, to;
  int firstEpisode, lastEpisode;  // of ExMy sources; MAPxy sources take all
  bool engine;                    // run the levels in the target's engine
};

// The test's name stands for the case in ctest's listing.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

const char* GameWord(Game g) { return g == Game::kDoom ? "DOOM" : g == Game::kDoom2 ? "DOOM2" : "HERETIC"; }
const char* ShortName(Game g) { return g == Game::kDoom ? "D" : g == Game::kDoom2 ? "D2" : "H"; }

std::string IwadOf(Game g) {
  return g == Game::kDoom ? enginerun::FreedoomIwad(1)
         : g == Game::kDoom2 ? enginerun::FreedoomIwad(2)
                             : enginerun::SharedData("blasphem-vanilla.wad");
}
enginerun::Engine EngineOf(Game g) { return g == Game::kHeretic ? enginerun::Engine::kHeretic : enginerun::Engine::kDoom; }

// The patch WAD of a pair takes graphics from the source game only; a
// HERETIC target can take them from DOOM alone.
Game MergedGame(const LabelCase& c) { return c.to == Game::kHeretic ? Game::kDoom : c.from; }

// Slots the engines play: freedoom1.wad runs E1-E4, freedoom2.wad MAP01-MAP35
// (MAP36 has no music slot), blasphem-vanilla.wad E1-E5.
bool Playable(Game target, int episode, int map) {
  if (target == Game::kDoom2) return map <= 35;
  return episode <= (target == Game::kDoom ? 4 : 5);
}
int LastSlot(Game target) { return target == Game::kDoom2 ? 32 : 36; }

struct Converted {
  int code = -1;
  std::string output;
};

// A file name as the converter takes it: "/" would start a symbol, so an
// absolute path is written behind a drive.
std::string DosName(const std::string& path) { return "C:" + path; }

// The shipped rules, named in full so that no DEFAULT.RSP of the current
// directory comes first.
std::string RulesReference(const std::string& label) {
  return "@" + DosName(std::string(VV_SOURCE_DIR) + "/data/DEFAULT.RSP") + ":" + label;
}

Converted Convert(const std::vector<std::string>& args) {
  platform::Environment env({}, std::string(VV_SOURCE_DIR) + "/data/VARNOLT");
  std::ostringstream out;
  varnolt::VarnoltInvocation inv{args, env, out};
  Converted c;
  c.code = varnolt::RunVarnolt(inv);
  c.output = out.str();
  return c;
}

LevelLumps LumpsOf(const WadImage& w, const WadLevel& l) {
  return {w.LevelLump(l, "THINGS"), w.LevelLump(l, "LINEDEFS"), w.LevelLump(l, "SIDEDEFS"), w.LevelLump(l, "SECTORS")};
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Builds the patch WAD with the merger in batch mode from game folders that
// hold the free IWADs under the games' names.
std::string BuildPatchWad(const LabelCase& c, const TempDir& dir, std::string& error) {
  const std::string merger = std::string(VV_BINARY_DIR) + "/vellumar";
  if (!fs::exists(merger)) {
    error = "vellumar is not built";
    return {};
  }
  std::string args = std::string(" --target ") + GameWord(c.to);
  for (Game g : {c.to, MergedGame(c)}) {
    const std::string folder = dir / ShortName(g);
    fs::create_directories(folder);
    fs::create_symlink(fs::absolute(IwadOf(g)), folder + "/" + GameWord(g) + ".WAD");
    args += std::string(" --") + (g == Game::kDoom ? "doom" : g == Game::kDoom2 ? "doom2" : "heretic") + " " + folder;
  }
  // The third game stays out, wherever it is installed.
  for (const char* option : {"doom", "doom2", "heretic"}) {
    if (args.find(std::string(" --") + option + " ") == std::string::npos) args += std::string(" --") + option + "=";
  }
  const std::string dest = dir / "GFX";
  fs::create_directories(dest);
  const std::string log = Run(merger + args + " --dest " + dest);
  const std::string path = dest + "/GFX" + ShortName(c.to) + "_" + ShortName(MergedGame(c)) + ".WAD";
  if (!fs::exists(path)) error = "vellumar made no " + path + ":\n" + log;
  return path;
}

struct LevelRun {
  std::string source, converted, note;
  std::string levelWad, outWad;
  int episode = 0, map = 0, sourceEpisode = 0, sourceMap = 0;
  enginerun::Result result, unconverted;
};

// Engine messages that point at the conversion itself: a name, a type or a
// special the target does not know, whatever else the level does.
bool NamesConversionFault(const std::string& output) {
  for (const char* m : {"R_TextureNumForName", "R_FlatNumForName", "P_SpawnMapThing", "P_PlayerInSpecialSector",
                        "R_InitTextures", "W_GetNumForName"}) {
    if (output.find(m) != std::string::npos) return true;
  }
  return false;
}

// The engine's fatal message: the last line that is not a warning.
std::string FatalLine(const std::string& output) {
  std::istringstream lines(output);
  std::string line, fatal;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.rfind("Warning", 0) != 0) fatal = line;
  }
  return fatal;
}

// The per-level ratios of one skill class: the monsters' hit points against
// the original's, and the ammunition per hit point against the original's.
struct RatioRange {
  double low = 1e9, high = 0;
  int outside = 0, levels = 0;
  void Add(double r) {
    low = std::min(low, r);
    high = std::max(high, r);
    outside += r < 0.8 || r > 1.25;
    ++levels;
  }
  std::string Text() const {
    if (levels == 0) return "-";
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "x" << low << "-" << high << " (" << outside << " of " << levels
      << " outside 0.8-1.25)";
    return s.str();
  }
};

// The number after `key` in every line of the output, summed.
int SumAfter(const std::string& output, const std::string& key) {
  int sum = 0;
  for (size_t p = output.find(key); p != std::string::npos; p = output.find(key, p + 1)) {
    sum += std::atoi(output.c_str() + p + key.size());
  }
  return sum;
}

void RunAll(std::vector<LevelRun>& runs, const std::function<void(LevelRun&)>& work) {
  std::atomic<size_t> next{0};
  const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i = next++; i < runs.size(); i = next++) work(runs[i]);
    });
  }
  for (std::thread& t : pool) t.join();
}

class RealData : public testing::TestWithParam<LabelCase> {};

TEST_P(RealData, EveryLevelConvertsCompletelyAndRuns) {
  const LabelCase& c = GetParam();
  std::string error;
  std::optional<Reference> ref = LoadReference(ReferenceDir(), error);
  if (!ref) GTEST_SKIP() << error;
  std::optional<WadImage> source = WadImage::Load(IwadOf(c.from), error);
  if (!source) GTEST_SKIP() << error;
  std::optional<WadImage> target = WadImage::Load(IwadOf(c.to), error);
  if (!target) GTEST_SKIP() << error;

  TempDir dir;
  PairRules pair{c.from, c.to, {}, {}};
  std::set<std::string> shownTextures = target->TextureNames(), shownFlats = target->FlatNames();
  std::vector<std::string> extraWads, notes;
  if (c.gfx) {
    const std::string patchPath = BuildPatchWad(c, dir, error);
    if (!error.empty()) {
      if (error == "vellumar is not built") GTEST_SKIP() << error;
      FAIL() << error;
    }
    std::optional<WadImage> patch = WadImage::Load(patchPath, error);
    ASSERT_TRUE(patch) << error;
    const GameSet& merged = ref->Of(MergedGame(c));
    for (const std::string& n : patch->TextureNames()) {
      shownTextures.insert(n);
      if (merged.textures.count(n)) pair.extraTextures.insert(n);
    }
    for (const std::string& n : patch->FlatNames()) {
      shownFlats.insert(n);
      if (merged.flats.count(n)) pair.extraFlats.insert(n);
    }
    extraWads.push_back(patchPath);
  }
  // Fallbacks for the free IWADs' own names: plain stone wall and floor.
  const bool toHeretic = c.to == Game::kHeretic;
  const std::string freeNames = FreeNamesResponseFile(*ref, *source, shownTextures, shownFlats,
                                                      toHeretic ? "GRSTNPB" : "STONE2", toHeretic ? "FLOOR04" : "FLOOR4_8");
  ASSERT_TRUE(wadgen::WriteFile(dir / "FREE.RSP", wadgen::Bytes(freeNames.begin(), freeNames.end())));

  std::vector<LevelRun> runs;
  int thingsConverted = 0, left = 0, stuck = 0, gatesShut = 0, gatesOpened = 0, gatesKept = 0;
  std::array<RatioRange, kSkillClasses> hpRatio, ammoRatio;
  std::vector<std::string> unfinishable;
  std::vector<std::string> leftExamples;
  for (const WadLevel& level : source->Levels()) {
    LevelRun run;
    run.source = level.marker;
    MarkerSlot(level.marker, run.sourceEpisode, run.sourceMap);
    if (level.marker[0] == 'E' && (run.sourceEpisode < c.firstEpisode || run.sourceEpisode > c.lastEpisode)) continue;
    run.levelWad = dir / (level.marker + ".WAD");
    run.outWad = dir / (level.marker + "OUT.WAD");
    ASSERT_TRUE(wadgen::WriteFile(run.levelWad, source->LevelWad(level)));

    std::vector<std::string> args = {DosName(run.levelWad), DosName(run.outWad)};
    if (c.gfx) args.push_back("/GFX");
    args.push_back(RulesReference(c.label));
    args.push_back("@" + DosName(dir / "FREE.RSP"));
    Converted conv = Convert(args);
    ASSERT_EQ(conv.code, 0) << level.marker << ":\n" << conv.output;
    std::optional<WadImage> out = WadImage::Load(run.outWad, error);
    ASSERT_TRUE(out) << error;
    std::vector<WadLevel> outLevels = out->Levels();
    ASSERT_EQ(outLevels.size(), 1u) << level.marker;
    run.converted = outLevels[0].marker;
    MarkerSlot(run.converted, run.episode, run.map);
    if (!Playable(c.to, run.episode, run.map)) {
      // The target game has no such slot: the same rules, renumbered into its last one.
      args.insert(args.begin() + 2, "/REMAP=" + std::to_string(LastSlot(c.to)));
      conv = Convert(args);
      ASSERT_EQ(conv.code, 0) << conv.output;
      out = WadImage::Load(run.outWad, error);
      ASSERT_TRUE(out) << error;
      outLevels = out->Levels();
      run.note = run.converted + " is no slot of the target: run with /REMAP as " + outLevels[0].marker;
      run.converted = outLevels[0].marker;
      MarkerSlot(run.converted, run.episode, run.map);
    }

    const CheckResult check = CheckLevel(*ref, pair, LumpsOf(*source, level), LumpsOf(*out, outLevels[0]));
    stuck += StuckMonsters(ref->Of(c.from), ref->Of(c.to), LumpsOf(*source, level), LumpsOf(*out, outLevels[0]),
                           out->LevelLump(outLevels[0], "VERTEXES"));
    gatesShut += SumAfter(conv.output, "left shut ");
    gatesOpened += SumAfter(conv.output, "gates opened ");
    gatesKept += SumAfter(conv.output, ", kept ");
    for (size_t w = conv.output.find("cannot be finished"); w != std::string::npos; w = std::string::npos) {
      unfinishable.push_back(level.marker + " as " + outLevels[0].marker);
    }
    const Balance was = BalanceOf(c.from, ref->Of(c.from), source->LevelLump(level, "THINGS"));
    const Balance now = BalanceOf(c.to, ref->Of(c.to), out->LevelLump(outLevels[0], "THINGS"));
    for (int k = 0; k < kSkillClasses; ++k) {
      if (was.hp[k] <= 0 || now.hp[k] <= 0 || was.ammo[k] <= 0) continue;
      hpRatio[k].Add(now.hp[k] / was.hp[k]);
      ammoRatio[k].Add((now.ammo[k] / now.hp[k]) / (was.ammo[k] / was.hp[k]));
    }
    thingsConverted += check.thingsConverted;
    left += check.left;
    for (const std::string& e : check.examples) {
      if (leftExamples.size() < 12) leftExamples.push_back(level.marker + ": " + e);
    }
    runs.push_back(run);
  }
  ASSERT_FALSE(runs.empty());

  int loaded = 0;
  std::vector<std::string> failures;
  if (c.engine) {
    RunAll(runs, [&](LevelRun& r) {
      std::vector<std::string> wads = extraWads;
      wads.push_back(r.outWad);
      r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), wads, r.episode, r.map, kTics);
      if (r.result.ran && !r.result.success) {
        r.unconverted = enginerun::RunLevel(EngineOf(c.from), IwadOf(c.from), {r.levelWad}, r.sourceEpisode,
                                            r.sourceMap, kTics);
      }
    });
    for (const LevelRun& r : runs) {
      if (!r.result.ran) GTEST_SKIP() << r.result.skipReason;
      if (r.result.success) {
        ++loaded;
      } else if (r.unconverted.ran && !r.unconverted.success && !NamesConversionFault(r.result.output)) {
        notes.push_back(r.source + " fails unconverted too, in its own game: " + FatalLine(r.result.output));
      } else {
        std::string tail = r.result.output.substr(r.result.output.size() > 300 ? r.result.output.size() - 300 : 0);
        failures.push_back(r.source + " as " + r.converted + ":\n" + tail);
      }
    }
  }
  for (const LevelRun& r : runs) {
    if (!r.note.empty()) notes.push_back(r.source + ": " + r.note);
  }

  std::ostringstream report;
  report << c.name << ": levels converted " << runs.size() << ", loaded in the engine "
         << (c.engine ? std::to_string(loaded) : std::string("(not run)")) << ", things converted "
         << thingsConverted << ", names left without a target " << left << ", stuck monsters " << stuck
         << ", boss gates opened " << gatesOpened << ", kept " << gatesKept << ", left shut " << gatesShut;
  const char* skillNames[kSkillClasses] = {"skills 1-2", "skill 3", "skills 4-5"};
  for (int k = 0; k < kSkillClasses; ++k) {
    report << "\n  balance " << skillNames[k] << ": monster hit points " << hpRatio[k].Text()
           << ", ammunition per hit point " << ammoRatio[k].Text();
  }
  for (const std::string& u : unfinishable) report << "\n  cannot be finished (warned): " << u;
  for (const std::string& n : notes) report << "\n  note: " << n;
  std::cout << "[ REPORT   ] " << report.str() << std::endl;
  RecordProperty("report", report.str());

  std::string examples;
  for (const std::string& e : leftExamples) examples += "\n  " + e;
  EXPECT_EQ(left, 0) << "left of the source game:" << examples;
  EXPECT_EQ(gatesShut, 0) << "boss gates that could not be opened";
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

// DOOM to DOOM II keeps every thing and special, so only names change; the
// other pairs convert things too. Labels without an engine run are checked
// by our own count only.
const LabelCase kCases[] = {
    {"DTOD2", "DTOD2", false, Game::kDoom, Game::kDoom2, 1, 3, true},
    {"UDTOD2", "UDTOD2", false, Game::kDoom, Game::kDoom2, 4, 4, true},
    {"DTOD2_GFX", "DTOD2", true, Game::kDoom, Game::kDoom2, 1, 3, false},
    {"D2TOD", "D2TOD", false, Game::kDoom2, Game::kDoom, 1, 9, true},
    {"D2TOUD", "D2TOUD", false, Game::kDoom2, Game::kDoom, 1, 9, false},
    {"D2TOD_GFX", "D2TOD", true, Game::kDoom2, Game::kDoom, 1, 9, false},
    {"DTOH", "DTOH", false, Game::kDoom, Game::kHeretic, 1, 4, true},
    {"DTOH_GFX", "DTOH", true, Game::kDoom, Game::kHeretic, 1, 4, true},
    {"UDTOH", "UDTOH", false, Game::kDoom, Game::kHeretic, 4, 4, false},
    {"D2TOH", "D2TOH", false, Game::kDoom2, Game::kHeretic, 1, 9, true},
    {"D2TOH_GFX", "D2TOH", true, Game::kDoom2, Game::kHeretic, 1, 9, true},
    {"HTOD", "HTOD", false, Game::kHeretic, Game::kDoom, 1, 9, true},
    {"HTOD_GFX", "HTOD", true, Game::kHeretic, Game::kDoom, 1, 9, true},
    {"HTOUD", "HTOUD", false, Game::kHeretic, Game::kDoom, 1, 9, false},
    {"HTOD2", "HTOD2", false, Game::kHeretic, Game::kDoom2, 1, 9, true},
    {"HTOD2_GFX", "HTOD2", true, Game::kHeretic, Game::kDoom2, 1, 9, true},
};

INSTANTIATE_TEST_SUITE_P(Labels, RealData, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace realdata
