// The game facts table and the search for installed games.
#include "games/games.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace {

using games::Game;

// Makes the missing folders first, since an output stream creates the file but not its path. Four
// bytes of content will do, as the searches below find such files by name.
void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "IWAD";
}

TEST(GameFacts, TableIsIndexedByGameAndNamesParse) {
  ASSERT_EQ(games::AllGames().size(), 3u);
  for (const games::GameFacts& facts : games::AllGames()) {
    // Looks the row up by its own game value, so a table whose order differs from the enum fails
    // here.
    EXPECT_EQ(games::Facts(facts.game).name, facts.name);
    EXPECT_EQ(games::GameNamed(facts.name), facts.game);
  }
  EXPECT_EQ(games::GameNamed("doom2"), Game::kDoom2);
  EXPECT_EQ(games::GameNamed("Heretic"), Game::kHeretic);
  // The whole name must match, in upper or lower case: neither a longer name nor the beginning of
  // one is taken.
  EXPECT_EQ(games::GameNamed("DOOM3"), std::nullopt);
  EXPECT_EQ(games::GameNamed("DOO"), std::nullopt);
  EXPECT_EQ(games::GameNamed(""), std::nullopt);
  // Short names only where asked for (the converter's FROM and TO).
  EXPECT_EQ(games::GameNamed("D2"), std::nullopt);
  EXPECT_EQ(games::GameNamed("D2", games::NameForms::kNameOrShort), Game::kDoom2);
  EXPECT_EQ(games::GameNamed("H", games::NameForms::kNameOrShort), Game::kHeretic);
  EXPECT_EQ(games::GameNamed("DOOM", games::NameForms::kNameOrShort), Game::kDoom);
  EXPECT_EQ(games::GameNamed("D3", games::NameForms::kNameOrShort), std::nullopt);
  // The free replacement stands last, so a folder that also holds another of the game's main WADs
  // yields that one.
  EXPECT_EQ(games::Facts(Game::kDoom).mainWads.back(), "FREEDOOM1.WAD");
}

TEST(GameSearchDirectories, OrderSkipsEmptyAndKeepsFirstOfTwins) {
  const std::vector<std::string> system = {"/usr/local/share/games/doom", "/usr/share/games/doom",
                                           "/usr/local/share/doom", "/usr/share/doom"};
  struct Case {
    std::vector<std::string> vars;
    std::string cwd;
    std::vector<std::string> first;  // followed by the system directories
  };
  // The order is DOOMWADDIR, the parts of DOOMWADPATH, the working directory, the home folder, the
  // system folders. In the third case /a::/b:/a/:rel loses its empty part, and /a/ without its
  // slash repeats /a and is dropped; rel stays relative. In the last case the root keeps its
  // slash, and the path under it does not get a second one.
  const Case cases[] = {
      {{}, "/work", {"/work"}},
      {{"HOME=/home/me"}, "/work", {"/work", "/home/me/.local/share/games/doom"}},
      {{"HOME=/home/me/", "DOOMWADDIR=/wads/", "DOOMWADPATH=/a::/b:/a/:rel"},
       "/work",
       {"/wads", "/a", "/b", "rel", "/work", "/home/me/.local/share/games/doom"}},
      {{"DOOMWADPATH=:"}, "/usr/share/doom", {"/usr/share/doom", "/usr/local/share/games/doom",
                                              "/usr/share/games/doom", "/usr/local/share/doom"}},
      {{"HOME=/", "DOOMWADDIR=/"}, "/", {"/", "/.local/share/games/doom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.front());
    std::vector<std::string> expected = c.first;
    for (const std::string& dir : system) {
      // A system folder already in the list is not added again. In the fourth case /usr/share/doom
      // is the working directory, so it stays in front and is missing at the end.
      if (std::find(expected.begin(), expected.end(), dir) == expected.end()) expected.push_back(dir);
    }
    EXPECT_EQ(games::GameSearchDirectories(platform::Environment(c.vars, "/bin/x"), c.cwd), expected);
  }
}

TEST(FindGameWad, FirstDirectoryWinsThenNameOrderThenExactSpelling) {
  TempDir tmp;
  Touch(tmp / "empty/readme.txt");
  Touch(tmp / "free/freedoom2.wad");
  Touch(tmp / "full/DOOM2.WAD");
  Touch(tmp / "both/freedoom2.wad");
  Touch(tmp / "both/Doom2.wad");
  Touch(tmp / "twins/doom2.wad");
  // Two files that differ in case alone, so the test needs a file system that tells them apart.
  Touch(tmp / "twins/DOOM2.WAD");
  // A directory with the exact name of the WAD; the search must pass over it and take the file
  // doom2.Wad beside it.
  std::filesystem::create_directories(tmp / "dir/DOOM2.WAD");
  Touch(tmp / "dir/doom2.Wad");
  struct Case {
    std::vector<std::string> dirs;
    std::optional<std::string> found;
  };
  // Missing folders and folders without a match are skipped. The folder free comes before full, so
  // its freedoom2.wad wins although DOOM2.WAD is the better name; within both, name order decides
  // for Doom2.wad.
  const Case cases[] = {
      {{tmp / "missing", tmp / "empty", tmp / "free", tmp / "full"}, tmp / "free/freedoom2.wad"},
      {{tmp / "both"}, tmp / "both/Doom2.wad"},
      {{tmp / "twins"}, tmp / "twins/DOOM2.WAD"},
      {{tmp / "dir"}, tmp / "dir/doom2.Wad"},
      {{tmp / "empty", tmp / "missing"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The last case has no folders, and front() on an empty vector is undefined.
    SCOPED_TRACE(c.dirs.empty() ? "none" : c.dirs.front());
    EXPECT_EQ(games::FindGameWad(Game::kDoom2, c.dirs), c.found);
  }
  EXPECT_EQ(games::FindGameWad(Game::kHeretic, std::vector<std::string>{tmp / "full"}), std::nullopt);
}

TEST(FindGameWad, ThroughTheEnvironmentOfAUser) {
  TempDir tmp;
  Touch(tmp / "home/.local/share/games/doom/blasphem.WAD");
  Touch(tmp / "path2/HERETIC.wad");
  // Neither path1 nor cwd is created, so the search must go on past them.
  platform::Environment env({"HOME=" + (tmp / "home"), "DOOMWADPATH=" + (tmp / "path1") + ":" + (tmp / "path2")},
                            "/bin/x");
  std::vector<std::string> dirs = games::GameSearchDirectories(env, tmp / "cwd");
  // The folder from DOOMWADPATH comes before the home folder, so HERETIC.wad is found first.
  // Without that variable, below, the search reaches blasphem.WAD in the home folder.
  EXPECT_EQ(games::FindGameWad(Game::kHeretic, dirs), tmp / "path2/HERETIC.wad");
  env = platform::Environment({"HOME=" + (tmp / "home")}, "/bin/x");
  dirs = games::GameSearchDirectories(env, tmp / "cwd");
  EXPECT_EQ(games::FindGameWad(Game::kHeretic, dirs), tmp / "home/.local/share/games/doom/blasphem.WAD");
}

}  // namespace

namespace {

TEST(PatchWadName, TargetThenTheMergedGamesInGameOrder) {
  struct Row {
    Game target;
    std::vector<Game> merged;
    const char* name;
  };
  // The name is GFX, the short name of the target, an underscore and the short names of the merged
  // games run together: D and D2 give DD2. With nothing merged the underscore still ends the name.
  const Row rows[] = {
      {Game::kHeretic, {Game::kDoom2, Game::kDoom}, "GFXH_DD2"},  // any order in, game order out
      {Game::kHeretic, {Game::kDoom}, "GFXH_D"},
      {Game::kDoom2, {Game::kDoom2, Game::kHeretic}, "GFXD2_H"},  // the target itself is no merged game
      {Game::kDoom, {}, "GFXD_"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(games::PatchWadName(r.target, r.merged), r.name);
  }
}

}  // namespace
