// A map pack made of the free IWADs' own lumps, as packs are made: a few of
// the IWAD's levels, its whole texture table with textures of the pack's own
// (the IWAD's patches under new names, in P_START, PP_START and loose) and
// its flats under new names in FF_START. Converted with every label, plain
// and with the merger's patch WAD, every level loads in the target's engine
// and still draws the pack's own textures and flats, which the output's own
// texture table and flat range hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

#include "realdata/converter_runs.h"
#include "realdata/label_levels.h"
#include "realdata/wad_image.h"
#include "support/wad_directory.h"
#include "wad/graphics.h"
#include "wad/map_records.h"
#include "wadgen/iwad_pack.h"

namespace realdata {
namespace {

namespace fs = std::filesystem;

// A still demo this long proves the level loads and its first tics run.
constexpr int kTics = 10;

// Levels that load in their own game and land in slots of every target:
// DOOM's E4 for the labels of ULTIMATE DOOM, DOOM II's MAP28 for D2TOUD.
std::vector<std::string> PackLevels(Game g) {
  if (g == Game::kDoom) return {"E1M1", "E2M2", "E4M1"};
  if (g == Game::kDoom2) return {"MAP01", "MAP05", "MAP28"};
  return {"E1M1", "E3M2"};
}

struct PackCase {
  const char* label;
  Game from, to;
};
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.label; }

const PackCase kCases[] = {
    {"DTOD2", Game::kDoom, Game::kDoom2},    {"UDTOD2", Game::kDoom, Game::kDoom2},
    {"DTOH", Game::kDoom, Game::kHeretic},   {"UDTOH", Game::kDoom, Game::kHeretic},
    {"D2TOD", Game::kDoom2, Game::kDoom},    {"D2TOUD", Game::kDoom2, Game::kDoom},
    {"D2TOH", Game::kDoom2, Game::kHeretic}, {"HTOD", Game::kHeretic, Game::kDoom},
    {"HTOUD", Game::kHeretic, Game::kDoom},  {"HTOD2", Game::kHeretic, Game::kDoom2},
};

std::string Tail(const std::string& text) {
  return text.substr(text.size() > 400 ? text.size() - 400 : 0);
}

// The pack made of the game's IWAD, or a reason to skip in `skip`.
std::optional<wadgen::RealPack> MakePack(Game g, std::string& skip) {
  if (!fs::exists(IwadOf(g))) {
    skip = IwadOf(g) + " is missing";
    return std::nullopt;
  }
  return wadgen::BuildRealPack(testsupport::Lumps(wadgen::ReadFile(IwadOf(g))), PackLevels(g));
}

// The pack's names in the fields of a level's SIDEDEFS or SECTORS, sorted.
std::vector<std::string> PackNames(const wadgen::Bytes& records, size_t size,
                                   std::initializer_list<size_t> fields,
                                   const std::string& prefix) {
  std::vector<std::string> names;
  for (size_t at = 0; at + size <= records.size(); at += size) {
    for (size_t field : fields) {
      const std::string n = NameAt(records.data() + at + field);
      if (n.starts_with(prefix)) names.push_back(n);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The textures an engine draws from WADs loaded in this order: TEXTURE1 and
// TEXTURE2 each from the last WAD that holds it.
std::set<std::string> ActiveTextures(const std::vector<const WadImage*>& order) {
  std::set<std::string> names;
  for (const char* table : {"TEXTURE1", "TEXTURE2"}) {
    std::optional<wadgen::Bytes> last;
    for (const WadImage* w : order) {
      for (size_t i = 0; i < w->Lumps().size(); ++i) {
        if (w->Lumps()[i].name == table) last = w->LumpBytes(i);
      }
    }
    if (!last) continue;
    for (const wad::TextureDefinition& t : wad::ReadTextureDirectory(*last))
      names.insert(NameAt(t.name.data()));
  }
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The names of `wanted` that `have` lacks, the first few of them: empty
// when none is lacking.
std::string Lacking(const std::set<std::string>& wanted, const std::set<std::string>& have) {
  constexpr size_t kShown = 12;
  std::string text;
  size_t count = 0;
  for (const std::string& n : wanted) {
    if (have.count(n)) continue;
    if (count++ < kShown) text += (text.empty() ? "" : " ") + n;
  }
  if (count > kShown) text += " ... (" + std::to_string(count) + ")";
  return text;
}

// Where the test's files are copied for a look in the engine by hand, when
// VV_REALPACK_KEEP names a folder.
void Keep(const std::string& path, const std::string& as) {
  const char* keep = std::getenv("VV_REALPACK_KEEP");
  if (keep == nullptr || *keep == 0) return;
  std::error_code ec;
  fs::create_directories(keep, ec);
  fs::copy_file(path, fs::path(keep) / as, fs::copy_options::overwrite_existing, ec);
}

class RealPackOwnGame : public testing::TestWithParam<Game> {};

// The fixture itself: each level draws every own texture and flat, and the
// pack loads in its own game, played merged as such packs are, so that
// FF_START joins the game's flats.
TEST_P(RealPackOwnGame, LoadsMerged) {
  const Game g = GetParam();
  std::string skip;
  std::optional<wadgen::RealPack> pack = MakePack(g, skip);
  if (!pack) GTEST_SKIP() << skip;
  ASSERT_TRUE(pack->error.empty()) << pack->error;
  for (const wadgen::RealPackLevel& l : pack->levels) {
    SCOPED_TRACE(l.marker);
    EXPECT_EQ(std::set<std::string>(l.walls.begin(), l.walls.end()).size(),
              std::size(wadgen::kRealPackWalls));
    EXPECT_FALSE(l.flats.empty());
  }
  TempDir dir;
  const std::string path = dir / "PACK.WAD";
  ASSERT_TRUE(wadgen::WriteFile(path, pack->wad));
  std::vector<std::pair<std::string, enginerun::Result>> runs;
  for (const wadgen::RealPackLevel& l : pack->levels)
    runs.emplace_back(l.marker, enginerun::Result{});
  RunAll<std::pair<std::string, enginerun::Result>>(
      runs, [&](std::pair<std::string, enginerun::Result>& r) {
        int episode = 0, map = 0;
        MarkerSlot(r.first, episode, map);
        r.second = enginerun::RunMergedLevel(EngineOf(g), IwadOf(g), {path}, episode, map, kTics);
      });
  for (const auto& [marker, result] : runs) {
    if (!result.ran) GTEST_SKIP() << result.skipReason;
    EXPECT_TRUE(result.success) << marker << ":\n" << Tail(result.output);
  }
  std::string from;
  for (size_t k = 0; k < pack->wallsFrom.size(); ++k) {
    from += std::string(k ? ", " : "") + wadgen::kRealPackWalls[k] + " = " + pack->wallsFrom[k];
  }
  std::cout << "[ REPORT   ] " << GameWord(g) << " pack: " << from << ", " << wadgen::kRealPackFloor
            << " = " << pack->flatsFrom.at(0) << ", " << wadgen::kRealPackCeiling << " = "
            << pack->flatsFrom.at(1) << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Games, RealPackOwnGame,
                         testing::Values(Game::kDoom, Game::kDoom2, Game::kHeretic),
                         [](const testing::TestParamInfo<Game>& p) {
                           return std::string(GameWord(p.param));
                         });

// One converted level of one mode and its run.
struct PackRun {
  bool gfx = false;
  std::string source, converted;
  int episode = 0, map = 0;
  std::vector<std::string> wads;  // besides the IWAD
  enginerun::Result result;
};

struct PackWork {
  const PackCase& c;
  const Reference& ref;
  const WadImage& source;
  const WadImage& target;
  const wadgen::RealPack& pack;
  const TempDir& dir;
  std::string packWad, games;
};

// Converts the pack in one mode and checks what the output draws: the
// pack's own textures and flats survive the rules, and the output's texture
// table and flat range, which mask the target's, hold them and everything
// the target had. The output's levels join `runs`; skip says what is missing.
void ConvertPack(const PackWork& w, bool gfx, std::vector<PackRun>& runs, std::string& skip) {
  SCOPED_TRACE(gfx ? "GFX" : "plain");
  std::string error;
  const LabelCase lc{w.c.label, w.c.label, gfx, w.c.from, w.c.to, 1, 9, true};
  const LabelSetup setup = PrepareLabel(lc, w.ref, w.source, w.target, w.dir, skip, error);
  if (!skip.empty()) return;
  ASSERT_TRUE(error.empty()) << error;

  const std::string out = w.dir / (gfx ? "OUTGFX.WAD" : "OUT.WAD");
  std::vector<std::string> args = {DosName(w.packWad), DosName(out)};
  std::optional<WadImage> patch;
  if (gfx) {
    args.push_back("/GFX");
    args.push_back("/PATCHWAD=" + DosName(setup.extraWads.at(0)));
    patch = WadImage::Load(setup.extraWads.at(0), error);
    ASSERT_TRUE(patch) << error;
    Keep(setup.extraWads.at(0), std::string(w.c.label) + "_PATCH.WAD");
  }
  args.push_back(RulesReference(w.c.label));
  args.push_back("@" + DosName(setup.freeRules));
  const Converted conv = Convert(args, std::vector<std::string>{w.games});
  ASSERT_EQ(conv.code, 0) << conv.output;
  std::optional<WadImage> image = WadImage::Load(out, error);
  ASSERT_TRUE(image) << error;
  Keep(out, std::string(w.c.label) + (gfx ? "_GFX" : "") + ".WAD");

  std::vector<const WadImage*> order = {&w.target};
  if (patch) order.push_back(&*patch);
  const std::set<std::string> shownTextures = ActiveTextures(order);
  std::set<std::string> shownFlats = w.target.FlatNames();
  if (patch) shownFlats.merge(patch->FlatNames());
  order.push_back(&*image);
  const std::set<std::string> textures = ActiveTextures(order), flats = image->FlatNames();
  const std::vector<std::string> pnames = image->PatchNames();
  const std::set<std::string> lumps = image->LumpNames();
  const std::set<std::string> ownWalls(std::begin(wadgen::kRealPackWalls),
                                       std::end(wadgen::kRealPackWalls));
  const std::set<std::string> ownPatches(std::begin(wadgen::kRealPackPatches),
                                         std::end(wadgen::kRealPackPatches));
  EXPECT_EQ(Lacking(ownWalls, textures), "") << conv.output;
  EXPECT_EQ(Lacking(ownPatches, std::set<std::string>(pnames.begin(), pnames.end())), "")
      << "PNAMES\n"
      << conv.output;
  EXPECT_EQ(Lacking(ownPatches, lumps), "") << "patch lumps\n" << conv.output;
  EXPECT_EQ(Lacking({wadgen::kRealPackFloor, wadgen::kRealPackCeiling}, flats), "") << conv.output;
  EXPECT_EQ(Lacking(shownTextures, textures), "") << "the target's textures\n" << conv.output;
  EXPECT_EQ(Lacking(shownFlats, flats), "") << "the target's flats\n" << conv.output;

  const std::vector<WadLevel> levels = image->Levels();
  ASSERT_EQ(levels.size(), w.pack.levels.size()) << conv.output;
  for (size_t k = 0; k < levels.size(); ++k) {
    const wadgen::RealPackLevel& own = w.pack.levels[k];
    SCOPED_TRACE(own.marker + " as " + levels[k].marker);
    EXPECT_EQ(
        PackNames(image->LevelLump(levels[k], "SIDEDEFS"), wad::kSidedefSize,
                  {wad::kSidedefUpperAt, wad::kSidedefLowerAt, wad::kSidedefMiddleAt}, "RPWALL"),
        Sorted(own.walls));
    EXPECT_EQ(PackNames(image->LevelLump(levels[k], "SECTORS"), wad::kSectorSize,
                        {wad::kSectorFloorAt, wad::kSectorCeilingAt}, "RPFLAT"),
              Sorted(own.flats));
    PackRun run;
    run.gfx = gfx;
    run.source = own.marker;
    run.converted = levels[k].marker;
    ASSERT_TRUE(MarkerSlot(run.converted, run.episode, run.map));
    run.wads = setup.extraWads;
    run.wads.push_back(out);
    runs.push_back(run);
  }
}

class RealPackLabels : public testing::TestWithParam<PackCase> {};

TEST_P(RealPackLabels, EveryLevelLoadsAndDrawsThePacksOwnGraphics) {
  const PackCase& c = GetParam();
  const auto started = std::chrono::steady_clock::now();
  std::string skip;
  std::optional<Reference> ref = LoadReference(ReferenceDir(), skip);
  if (!ref) GTEST_SKIP() << skip;
  std::optional<wadgen::RealPack> pack = MakePack(c.from, skip);
  if (!pack) GTEST_SKIP() << skip;
  ASSERT_TRUE(pack->error.empty()) << pack->error;
  std::optional<WadImage> source = WadImage::Load(IwadOf(c.from), skip);
  std::optional<WadImage> target = source ? WadImage::Load(IwadOf(c.to), skip) : std::nullopt;
  if (!target) GTEST_SKIP() << skip;

  TempDir dir;
  PackWork work{c,     *ref, *source,          *target,
                *pack, dir,  dir / "PACK.WAD", InstallGames(dir, {c.from, c.to})};
  ASSERT_TRUE(wadgen::WriteFile(work.packWad, pack->wad));
  Keep(work.packWad, std::string(c.label) + "_PACK.WAD");
  std::vector<PackRun> runs;
  for (bool gfx : {false, true}) {
    ConvertPack(work, gfx, runs, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    if (HasFatalFailure()) return;
  }

  RunAll<PackRun>(runs, [&](PackRun& r) {
    r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), r.wads, r.episode, r.map, kTics);
  });
  // A run cut short by a busy machine gets a second one, alone; a level the
  // engine refuses fails both.
  for (PackRun& r : runs) {
    if (r.result.ran && !r.result.success) {
      r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), r.wads, r.episode, r.map, kTics);
    }
  }
  int loaded = 0;
  std::string slots;
  for (const PackRun& r : runs) {
    if (!r.result.ran) GTEST_SKIP() << r.result.skipReason;
    if (!r.gfx) slots += (slots.empty() ? "" : ", ") + r.source + " as " + r.converted;
    if (r.result.success)
      ++loaded;
    else
      ADD_FAILURE() << r.source << " as " << r.converted << (r.gfx ? " with GFX" : "") << ":\n"
                    << Tail(r.result.output);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ REPORT   ] " << c.label << ": " << slots << "; " << runs.size()
            << " runs plain and with GFX, " << loaded << " loaded, "
            << static_cast<int>(seconds + 0.5) << " s" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Labels, RealPackLabels, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PackCase>& p) {
                           return std::string(p.param.label);
                         });

}  // namespace
}  // namespace realdata
