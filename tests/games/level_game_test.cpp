// The game of a WAD told from its levels, and IWADs found by their lumps.
#include "games/level_game.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "games/games.h"
#include "temp_dir.h"
#include "wadgen/level_builder.h"

namespace {

using games::Game;

// Builds small WADs from level markers, wall and flat names, thing types and music lumps, writes
// them to temporary directories and checks which game is told from them. EvidenceOf turns a case's
// levels and music into evidence, from which LikelyGame names the game and OtherGameThan says
// whether another game speaks against a given one. The later tests put IWADs through IdentifyIwad,
// which goes by the lumps, and FindGameWad, which searches directories. Tests that need the real
// free IWADs skip themselves where a file is missing.
struct Level {
  std::string marker;
  wadgen::LevelStyle style;
  // Defaulted so that a case can stop after the style, which gives a level without things of its
  // own choosing.
  std::vector<uint16_t> things = {};
};

// A style carries three names, and a case may mix lists within one level: {"GRSTNPB", "FLOOR03",
// "MYCEIL"} holds two of HERETIC's names and one of no list.
const wadgen::LevelStyle kDoomNames{"STARTAN3", "FLOOR4_8", "CEIL3_5"};
const wadgen::LevelStyle kDoom2Names{"BRWINDOW", "GRASS1", "RROCK20"};
const wadgen::LevelStyle kHereticNames{"GRSTNPB", "FLOOR03", "FLOOR04"};
const wadgen::LevelStyle kNoListsNames{"MYWALL", "MYFLOOR", "MYCEIL"};
const wadgen::LevelStyle kSharedNames{"REDWALL", "F_SKY1", "F_SKY1"};

// Writes the levels and then the music lumps into one WAD and gathers its evidence from the file.
// The gathering is done in the return statement, while the temporary directory is still in scope.
std::optional<games::LevelEvidence> EvidenceOf(const std::vector<Level>& levels,
                                               const std::vector<std::string>& music = {}) {
  TempDir dir;
  wadgen::WadBuilder w;
  for (const Level& l : levels) {
    std::vector<wadgen::Thing> things;
    // The things all share one position: the cases differ only in the types.
    for (uint16_t type : l.things) things.push_back({.x = 64, .y = 64, .type = type});
    wadgen::AddLevel(w, l.marker, l.style, things);
  }
  // The lumps have the same contents whatever they are called, so music can tell the cases apart
  // by name alone.
  for (const std::string& m : music) w.Add(m, wadgen::MinimalMus());
  wadgen::WriteFile(dir / "in.wad", w.Build());
  return games::GatherLevelEvidence(dir / "in.wad");
}

TEST(LevelGame, NamesDecideMarkersSplitTheDooms) {
  struct Case {
    const char* what;
    std::vector<Level> levels;
    std::vector<std::string> music;
    // What LikelyGame must give; empty where the evidence doesn't settle on a game.
    std::optional<Game> likely;
    // What OtherGameThan must give when asked about DOOM, DOOM II and HERETIC in turn. Empty means
    // no other game is held against the one asked about, so a WAD's own game has an empty field.
    std::optional<Game> otherThanDoom, otherThanDoom2, otherThanHeretic;
  };
  // The last four values of a row are likely, then the three otherThan fields. MAP01 with DOOM's
  // names and no music reads kDoom2, {}, {}, kDoom2: DOOM II is likely, yet neither DOOM is
  // refused and only HERETIC is. Evidence also adds up: two HERETIC names alone tell nothing, but
  // with things 90 and 92 they give kHeretic.
  const Case cases[] = {
      {"DOOM's names and markers", {{"E1M1", kDoomNames}}, {"D_E1M1"}, Game::kDoom, {}, Game::kDoom, Game::kDoom},
      {"DOOM II's", {{"MAP01", kDoom2Names}}, {"D_RUNNIN"}, Game::kDoom2, Game::kDoom2, {}, Game::kDoom2},
      {"HERETIC's", {{"E1M1", kHereticNames}}, {"MUS_E1M1"}, Game::kHeretic, Game::kHeretic, Game::kHeretic, {}},
      // A DOOM level converted to HERETIC keeps its markers; its names and
      // music are HERETIC's.
      {"converted to HERETIC already", {{"E1M1", kHereticNames}}, {"MUS_E1M1"}, Game::kHeretic, Game::kHeretic,
       Game::kHeretic, {}},
      {"a DOOM level converted to DOOM II: markers and music", {{"MAP01", kDoomNames}}, {"D_RUNNIN"}, Game::kDoom2,
       Game::kDoom2, {}, Game::kDoom2},
      {"DOOM's names under MAPxy without music: not enough between the DOOMs", {{"MAP01", kDoomNames}}, {},
       Game::kDoom2, {}, {}, Game::kDoom2},
      {"names of no list", {{"E1M1", kNoListsNames}}, {}, {}, {}, {}, {}},
      {"names both sides have", {{"E1M1", kSharedNames}}, {}, {}, {}, {}, {}},
      {"MAPxy without names: only DOOM II has them, but that never refuses", {{"MAP01", kNoListsNames}}, {},
       Game::kDoom2, {}, {}, {}},
      {"thing types alone", {{"E1M1", kNoListsNames, {7, 6, 5, 66, 68}}}, {}, {}, {}, {}, {}},
      {"two names and the things of their side", {{"E1M1", {"GRSTNPB", "FLOOR03", "MYCEIL"}, {90, 92}}}, {},
       Game::kHeretic, Game::kHeretic, Game::kHeretic, {}},
      {"two names without things: weak", {{"E1M1", {"GRSTNPB", "FLOOR03", "MYCEIL"}}}, {}, {}, {}, {}, {}},
      {"one name of the other side among many", {{"E1M1", kDoomNames}, {"E1M2", {"BROWN1", "FLAT5", "FLAT1"}}, {"E1M3",
       {"GRSTNPB", "FLAT14", "FLAT18"}}}, {"D_E1M1", "D_E1M2", "D_E1M3", "D_E1M4", "D_E1M5"}, Game::kDoom, {},
       Game::kDoom, Game::kDoom},
      {"DOOM's markers and music, DOOM II's names: not told apart", {{"E1M1", kDoom2Names}}, {"D_E1M1"},
       Game::kDoom, {}, {}, Game::kDoom},
      // Converted with the patch WAD: DOOM's names stay, the music is
      // HERETIC's; too few names to tell the game, but enough to refuse.
      {"DOOM's names, HERETIC's music", {{"E1M1", kDoomNames}}, {"MUS_E1M1"}, {}, Game::kHeretic, Game::kHeretic,
       {}},
      {"HERETIC's music, DOOM's things", {{"E1M1", kDoomNames, {3001}}}, {"MUS_E1M1"}, {}, {}, {}, {}},
      {"both sides' music", {{"E1M1", kDoomNames}}, {"MUS_E1M1", "D_E1M1"}, {}, {}, {}, {}},
      {"half and half", {{"E1M1", kDoomNames}, {"E1M2", kHereticNames}}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<games::LevelEvidence> e = EvidenceOf(c.levels, c.music);
    // Stops the whole test, because the lines below dereference the optional.
    ASSERT_TRUE(e);
    EXPECT_EQ(games::LikelyGame(*e), c.likely);
    EXPECT_EQ(games::OtherGameThan(Game::kDoom, *e), c.otherThanDoom);
    EXPECT_EQ(games::OtherGameThan(Game::kDoom2, *e), c.otherThanDoom2);
    EXPECT_EQ(games::OtherGameThan(Game::kHeretic, *e), c.otherThanHeretic);
  }
}

// Separates two kinds of nothing: a file that is no WAD or doesn't exist gives no evidence object,
// while a WAD without levels gives one that accuses no game.
TEST(LevelGame, NoWadAndNoLevelsTellNothing) {
  TempDir dir;
  // These 13 bytes are one more than the 12 of a WAD header, so the file can't be turned away for
  // being shorter than a header.
  wadgen::WriteFile(dir / "text.wad", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'});
  EXPECT_FALSE(games::GatherLevelEvidence(dir / "text.wad"));
  EXPECT_FALSE(games::GatherLevelEvidence(dir / "missing.wad"));
  wadgen::WadBuilder w;
  // In the table above a single MUS_E1M1 beside a DOOM level is enough to refuse DOOM. Here twenty
  // of them must not be, since there is no level for the music to belong to.
  for (int i = 0; i < 20; ++i) w.Add("MUS_E1M1", wadgen::MinimalMus());
  wadgen::WriteFile(dir / "music.wad", w.Build());
  const std::optional<games::LevelEvidence> music = games::GatherLevelEvidence(dir / "music.wad");
  ASSERT_TRUE(music);
  EXPECT_EQ(games::OtherGameThan(Game::kDoom, *music), std::nullopt);
}

// Must stay above kFreeIwads, whose last entry is built from it: globals of one source file that
// need code to set them up are initialised in the order they are defined.
const std::string kShared = std::string(VV_SOURCE_DIR) + "/../shared/data/";

struct FreeIwad {
  std::string path;
  Game game;
  // The value expected in IwadGame's extendedEdition.
  bool extended;
};
const FreeIwad kFreeIwads[] = {
    {"/usr/share/games/doom/freedoom1.wad", Game::kDoom, true},
    {"/usr/share/games/doom/freedoom2.wad", Game::kDoom2, false},
    {kShared + "blasphem-vanilla.wad", Game::kHeretic, true},
};

TEST(LevelGame, FreeIwadsAreTheirOwnGames) {
  // Looks for all the files before testing one. GTEST_SKIP returns from the test, so one missing
  // IWAD skips the others too rather than leaving a run half done.
  for (const FreeIwad& iwad : kFreeIwads) {
    if (!std::filesystem::exists(iwad.path)) GTEST_SKIP() << iwad.path << " is missing";
  }
  for (const FreeIwad& iwad : kFreeIwads) {
    SCOPED_TRACE(iwad.path);
    const std::optional<games::LevelEvidence> e = games::GatherLevelEvidence(iwad.path);
    ASSERT_TRUE(e);
    EXPECT_EQ(games::LikelyGame(*e), iwad.game);
    // A game's own IWAD must never be refused as belonging to another game.
    EXPECT_EQ(games::OtherGameThan(iwad.game, *e), std::nullopt);
    const std::optional<games::IwadGame> found = games::IdentifyIwad(iwad.path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->game, iwad.game);
    EXPECT_EQ(found->extendedEdition, iwad.extended);
  }
}

// The game of an IWAD by its levels, music and status bar: an IWAD converted
// in place keeps its own game's status bar beside the other game's levels,
// and is no game's IWAD.
TEST(IdentifyIwad, LevelsMusicAndTheStatusBar) {
  struct Case {
    const char* magic;
    std::vector<const char*> lumps;
    // Empty where the file must not pass as any game's IWAD.
    std::optional<Game> game;
  };
  // E1M1 alone can't decide between DOOM and HERETIC. With STBAR it is kDoom, with MUS_E1M1 it is
  // kHeretic even without BARBACK, and with both MUS_E1M1 and STBAR the signs contradict each
  // other and nothing is found. The PWAD row repeats the first row's lumps to show that the magic
  // counts as well.
  const Case cases[] = {
      {"IWAD", {"MAP01", "STBAR"}, Game::kDoom2},
      {"IWAD", {"E1M1", "STBAR"}, Game::kDoom},
      {"IWAD", {"E1M1", "MUS_E1M1", "BARBACK"}, Game::kHeretic},
      {"IWAD", {"E1M1", "MUS_E1M1"}, Game::kHeretic},
      {"IWAD", {"E1M1", "MUS_E1M1", "STBAR"}, std::nullopt},  // DOOM converted to HERETIC
      {"IWAD", {"MAP01", "BARBACK"}, std::nullopt},           // HERETIC converted to DOOM II
      {"IWAD", {"E1M1", "BARBACK"}, std::nullopt},            // HERETIC converted to DOOM
      {"PWAD", {"MAP01", "STBAR"}, std::nullopt},
      {"IWAD", {"STBAR"}, std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    wadgen::WadBuilder w(c.magic);
    std::string what = c.magic;
    for (const char* lump : c.lumps) {
      // The lumps are empty, so an answer can rest only on their names and the magic.
      w.Add(lump, {});
      // The cases have no description; a failure is labelled with the magic and lumps, such as
      // "IWAD E1M1 STBAR".
      what += std::string(" ") + lump;
    }
    SCOPED_TRACE(what);
    wadgen::WriteFile(dir / "game.wad", w.Build());
    const std::optional<games::IwadGame> found = games::IdentifyIwad(dir / "game.wad");
    // Reduces the result to its game, so that "not identified" compares equal to the empty
    // optional of the case.
    EXPECT_EQ(found ? std::optional(found->game) : std::nullopt, c.game);
  }
}

TEST(FindGameWad, AnIwadUnderAnotherNameIsFoundByItsLumps) {
  const std::string blasphemer = kShared + "blasphem-vanilla.wad";
  if (!std::filesystem::exists(blasphemer)) GTEST_SKIP() << blasphemer << " is missing";
  TempDir home;
  const std::string games = home / ".local/share/games/doom";
  std::filesystem::create_directories(games);
  // The link keeps a name that isn't among HERETIC's usual ones, so the IWAD can be found only by
  // reading its lumps.
  std::filesystem::create_symlink(blasphemer, games + "/blasphem-vanilla.wad");
  // A level WAD and a broken file beside it are passed over.
  wadgen::WadBuilder level;
  wadgen::AddLevel(level, "E1M1", kHereticNames, {});
  // This name and abc.WAD both sort before blasphem-vanilla.wad, so a search in name order meets
  // them first and has to go on past them.
  wadgen::WriteFile(games + "/aaa.wad", level.Build());
  // The magic is right, but the file ends after 7 of the header's 12 bytes.
  wadgen::WriteFile(games + "/abc.WAD", {'I', 'W', 'A', 'D', 1, 2, 3});

  platform::Environment env({"HOME=" + home.path()}, "/bin/true");
  std::vector<std::string> dirs = games::GameSearchDirectories(env, "/nonexistent");
  // Only the temporary HOME: the system's directories may hold the free IWADs.
  dirs.erase(std::remove_if(dirs.begin(), dirs.end(), [&](const std::string& d) { return d.rfind(home.path(), 0) != 0; }),
             dirs.end());
  // Makes sure that exactly the prepared directory is left; otherwise the results below could come
  // from somewhere else.
  ASSERT_EQ(dirs, std::vector<std::string>{games});
  EXPECT_EQ(games::FindGameWad(Game::kHeretic, dirs), games + "/blasphem-vanilla.wad");
  // The HERETIC IWAD in the same directory must not be handed out for DOOM.
  EXPECT_EQ(games::FindGameWad(Game::kDoom, dirs), std::nullopt);
  // The usual names come first, in any directory.
  TempDir other;
  // An IWAD without a single lump: nothing but its name can make it HERETIC's.
  wadgen::WriteFile(other / "heretic.wad", wadgen::WadBuilder("IWAD").Build());
  dirs.push_back(other.path());
  // The new directory is last in the list, yet its heretic.wad wins over the IWAD that the first
  // directory offers by its lumps. Names are therefore tried in every directory before any lumps
  // are.
  EXPECT_EQ(games::FindGameWad(Game::kHeretic, dirs), other / "heretic.wad");
  EXPECT_EQ(games::GameWadNamesTried(Game::kDoom2), "DOOM2.WAD, FREEDOOM2.WAD or any *.wad holding MAP01");
}

}  // namespace
