// The merger on the free game IWADs: batch runs for the three targets, the
// output read by deutex, and a level that uses another game's graphics
// loaded by the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "merger_test_support.h"
#include "support/command.h"
#include "support/engine_run.h"
#include "temp_dir.h"
#include "wadgen/level_builder.h"

namespace {

namespace fs = std::filesystem;
using mergertest::Batch;
using mergertest::OutputWad;
using mergertest::ReadOutput;

// Runs batch merges on complete IWADs and checks the results from outside the merger. The IWADs
// are linked into a temporary directory under the names an installation would use, and the batch
// arguments point at those directories. One test reads each output back and compares it with what
// deutex makes of it, one checks which file names are found, and one loads a level with and
// without the merged graphics. Tests skip when an IWAD is absent, and the deutex and engine checks
// also depend on those programs being there.
const std::string kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::string kBlasphemer = VV_SOURCE_DIR "/../shared/data/blasphem.wad";

// dir/name as a link to file.
void Link(const std::string& file, const std::string& dir, const std::string& name) {
  // The link must hold an absolute path, since a relative one would be resolved from the link's
  // own directory. Creating a link that already exists throws, so each dir and name pair can be
  // used once per temporary directory.
  fs::create_directories(dir);
  fs::create_symlink(fs::absolute(file), dir + "/" + name);
}

// Gives the message for the first absent file, or an empty string when all three exist; the tests
// use it as their skip reason.
std::string MissingData() {
  for (const std::string& f : {kFreedoom1, kFreedoom2, kBlasphemer}) {
    if (!fs::exists(f)) return f + " is missing";
  }
  return "";
}

using testsupport::Capture;

std::string Deutex() {
  for (const char* p : {"/usr/games/deutex", "/usr/bin/deutex"}) {
    if (fs::exists(p)) return p;
  }
  return "";
}

// The games as their installations name them.
struct Installed {
  TempDir dir;
  Installed() {
    Link(kFreedoom1, dir / "doom", "DOOM.WAD");
    // Lower case here and upper case for the other two, so the merges also depend on both
    // spellings being found.
    Link(kFreedoom2, dir / "doom2", "doom2.wad");
    Link(kBlasphemer, dir / "heretic", "HERETIC.WAD");
  }
};

struct Target {
  const char* game;
  // A flat list of pairs, so its length must be even: the batch test walks it two at a time and
  // reads the element after each option.
  std::vector<std::string> others;  // option, directory name
  const char* output;
  const char* deutexGame;  // deutex's option for the IWAD, and its file name
  const char* deutexFile;
};

// DOOM and DOOM2 each take in both other games, while HERETIC takes in DOOM alone. The output
// names differ with the target and the games merged, so a changed list of others needs its output
// name checked too.
const Target kTargets[] = {
    {"DOOM", {"--doom2", "doom2", "--heretic", "heretic"}, "GFXD_D2H", "-doom", "doom.wad"},
    {"DOOM2", {"--doom", "doom", "--heretic", "heretic"}, "GFXD2_DH", "-doom2", "doom2.wad"},
    {"HERETIC", {"--doom", "doom"}, "GFXH_D", "-heretic", "heretic.wad"},
};

std::string OwnDir(const std::string& game) {
  if (game == "DOOM") return "doom";
  if (game == "DOOM2") return "doom2";
  return "heretic";
}

TEST(MergerRealData, BatchRunsForEveryTargetAndDeutexReadsThem) {
  if (std::string missing = MissingData(); !missing.empty()) GTEST_SKIP() << missing;
  Installed games;
  std::string deutex = Deutex();
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.game);
    // The target's own IWAD is passed like the others, by option and directory. For DOOM the list
    // begins --target DOOM --doom, followed by the doom directory.
    std::vector<std::string> args = {"--target", t.game, "--" + std::string(t.game == std::string("DOOM2") ? "doom2" : OwnDir(t.game)),
                                     games.dir / OwnDir(t.game), "--dest", games.dir.path()};
    for (size_t k = 0; k < t.others.size(); k += 2) args.insert(args.end(), {t.others[k], games.dir / t.others[k + 1]});
    mergertest::BatchResult r = Batch(args);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string path = games.dir / (std::string(t.output) + ".WAD");
    OutputWad out = ReadOutput(path);
    EXPECT_EQ(out.magic, "PWAD");
    // The directory has to be the last thing in the file, at 16 bytes an entry: 100 entries would
    // end exactly 1600 bytes after its offset.
    EXPECT_EQ(out.bytes.size(), static_cast<size_t>(out.directoryOffset) + 16 * out.entries.size());
    // Matched letter for letter, so the spelling has to stay the same as in the merger's own
    // message.
    EXPECT_NE(r.output.find(std::string(t.output) + " succesfully created (" + std::to_string(out.bytes.size()) +
                            " bytes)."),
              std::string::npos);
    // The free IWADs have well over a thousand of each: the tables grow.
    EXPECT_GT(wad::GetU32(out.Lump("PNAMES").data()), 1024u);
    // Both lumps start with a 32-bit count of their entries, which is what GetU32 reads here.
    EXPECT_GT(wad::GetU32(out.Lump("TEXTURE1").data()), 1024u);

    // Only the rest of this round is left out; the remaining targets still get the checks above.
    if (deutex.empty()) continue;
    // deutex wants the target's IWAD under its own name.
    // deutex lower-cases the directory's name: it is given relative to the
    // temporary directory.
    std::string iwadDir = "iwad-" + OwnDir(t.game);
    std::string iwads = games.dir / iwadDir;
    std::string own = t.game == std::string("DOOM") ? kFreedoom1 : t.game == std::string("DOOM2") ? kFreedoom2 : kBlasphemer;
    Link(own, iwads, t.deutexFile);
    int status = 0;
    std::string listing = Capture("cd " + games.dir.path() + " && " + deutex + " " + t.deutexGame + " " + iwadDir + " -wadir " + path + " 2>&1", &status);
    EXPECT_EQ(status, 0) << listing;
    EXPECT_NE(listing.find("PNAMES"), std::string::npos) << listing;
    std::string extracted = games.dir / ("x-" + OwnDir(t.game));
    fs::create_directories(extracted);
    // This command runs inside the x- directory, one level below the temporary one, hence the ../
    // before the IWAD directory. Extraction writes to the current directory.
    std::string extraction = Capture("cd " + extracted + " && " + deutex + " " + t.deutexGame + " ../" + iwadDir +
                                         " -dir . -textures -xtract " + path + " 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << extraction;
    // A complaint is a line that starts with one of these letters and a space. The newline put
    // before the text lets the search match the very first line as well.
    for (const char* complaint : {"\nE ", "\nW ", "\nF "}) {
      EXPECT_EQ(("\n" + listing).find(complaint), std::string::npos) << listing;
      EXPECT_EQ(("\n" + extraction).find(complaint), std::string::npos) << extraction;
    }
    std::string texture1 = extracted + "/textures/texture1.txt";
    ASSERT_TRUE(fs::exists(texture1)) << extraction;
    // Counts the lines that begin with a capital, digit or underscore, taken as one per texture,
    // and expects the number stored at the head of TEXTURE1.
    std::string text = Capture("grep -c '^[A-Z0-9_]' " + texture1 + " 2>&1");
    EXPECT_EQ(std::stoul(text), wad::GetU32(out.Lump("TEXTURE1").data()));
  }
  // Comes after the loop so that the checks which need no deutex have run for all three targets.
  if (deutex.empty()) GTEST_SKIP() << "deutex is not installed: the outputs were not read by it";
}

TEST(MergerRealData, FreeReplacementNamesAreFound) {
  if (std::string missing = MissingData(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  Link(kFreedoom1, dir / "doom", "freedoom1.wad");
  Link(kFreedoom2, dir / "doom2", "FREEDOOM2.WAD");
  mergertest::BatchResult r =
      Batch({"--target", "doom2", "--doom", dir / "doom", "--doom2", dir / "doom2", "--dest", dir / "doom2"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The path must show the file name in the case it has on disk, lower for one game and upper for
  // the other.
  EXPECT_NE(r.output.find("Opening " + dir / "doom" + "/freedoom1.wad\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Opening " + dir / "doom2" + "/FREEDOOM2.WAD\n"), std::string::npos) << r.output;
}

// A level of the target whose walls, floor and ceiling come from another game.
std::string ForeignLevel(const std::string& dir, const std::string& marker, const std::string& wall,
                         const std::string& floor, const std::string& ceiling) {
  fs::create_directories(dir);
  wadgen::WadBuilder level("PWAD");
  wadgen::LevelStyle style;
  // The level holds just the names of these graphics, so the pictures must come from another WAD
  // the engine has loaded.
  style.wall = wall;
  style.floor = floor;
  style.ceiling = ceiling;
  wadgen::AddLevel(level, marker, style, {}, 2);
  std::string path = dir + "/level.wad";
  wadgen::WriteFile(path, level.Build());
  return path;
}

// Each case plays the same level twice, and the merged WAD is the only difference between the
// runs. The first must fail and the second succeed, which ties the success to the merged graphics.
TEST(MergerRealData, EngineLoadsALevelWithAnotherGamesGraphics) {
  if (std::string missing = MissingData(); !missing.empty()) GTEST_SKIP() << missing;
  Installed games;
  struct Case {
    const char* target;
    enginerun::Engine engine;
    std::string iwad;
    std::vector<std::string> args;
    const char* output;
    int episode, map;
    const char* marker;
    const char *wall, *floor, *ceiling;
  } cases[] = {
      {"DOOM2", enginerun::Engine::kDoom, kFreedoom2,
       {"--doom2", games.dir / "doom2", "--heretic", games.dir / "heretic"}, "GFXD2_H", 1, 1, "MAP01",
       "BANNER1", "FLAT500", "FLAT502"},
      {"DOOM", enginerun::Engine::kDoom, kFreedoom1,
       {"--doom", games.dir / "doom", "--heretic", games.dir / "heretic"}, "GFXD_H", 1, 1, "E1M1", "BANNER1",
       "FLAT500", "FLOOR4_8"},
  };
  bool ran = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::vector<std::string> args = {"--target", c.target, "--dest", games.dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    mergertest::BatchResult r = Batch(args);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string gfx = games.dir / (std::string(c.output) + ".WAD");
    std::string level = ForeignLevel(games.dir / c.target, c.marker, c.wall, c.floor, c.ceiling);

    // Without the patch WAD the engine stops on the foreign texture.
    enginerun::Result without = enginerun::RunLevel(c.engine, c.iwad, {level}, c.episode, c.map);
    // Leaves the whole test at the first case whose engine could not be run, not just that case.
    if (!without.ran) GTEST_SKIP() << without.skipReason;
    ran = true;
    EXPECT_FALSE(without.success) << without.output;
    // Checks the cause as well as the failure: the engine has to name the foreign floor, FLAT500
    // in both cases, and not stop for some unrelated reason.
    EXPECT_NE(without.output.find(std::string(c.floor) + " not found"), std::string::npos) << without.output;

    enginerun::Result with = enginerun::RunLevel(c.engine, c.iwad, {gfx, level}, c.episode, c.map);
    EXPECT_TRUE(with.success) << with.output;
  }
  // Fails if the table of cases is ever emptied, when the loop would otherwise pass without
  // checking anything.
  EXPECT_TRUE(ran);
}

}  // namespace
