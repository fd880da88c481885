// The game facts table and the search for installed games.
#include "games.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/dos_file.h"

namespace games {

namespace {

constexpr std::array<std::string_view, 3> kDoomWads = {"DOOM.WAD", "DOOMU.WAD", "FREEDOOM1.WAD"};
constexpr std::array<std::string_view, 2> kDoom2Wads = {"DOOM2.WAD", "FREEDOOM2.WAD"};
constexpr std::array<std::string_view, 2> kHereticWads = {"HERETIC.WAD", "BLASPHEM.WAD"};

constexpr std::array<GameFacts, 3> kGames = {{
    {Game::kDoom, "DOOM", "D", kDoomWads, "--doom", " DOOM/ULTIMATE DOOM",
     " - include graphics from DOOM II and/or HERETIC"},
    {Game::kDoom2, "DOOM2", "D2", kDoom2Wads, "--doom2", " DOOM II",
     " - include graphics from [ULTIMATE] DOOM and/or HERETIC"},
    {Game::kHeretic, "HERETIC", "H", kHereticWads, "--heretic", " HERETIC",
     " - include graphics from [ULTIMATE] DOOM"},
}};

// Where source ports look after the variables and the current directory.
constexpr std::array<std::string_view, 4> kSystemDirectories = {
    "/usr/local/share/games/doom", "/usr/share/games/doom", "/usr/local/share/doom",
    "/usr/share/doom"};

void AddDirectory(std::vector<std::string>& dirs, std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (dir.empty()) return;
  if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.emplace_back(dir);
}

}  // namespace

const GameFacts& Facts(Game game) { return kGames[static_cast<size_t>(game)]; }

std::string PatchWadName(Game target, std::span<const Game> merged) {
  std::string name = "GFX" + std::string(Facts(target).shortName) + "_";
  for (const GameFacts& g : kGames) {
    if (g.game != target && std::find(merged.begin(), merged.end(), g.game) != merged.end()) name += g.shortName;
  }
  return name;
}

std::span<const GameFacts> AllGames() { return kGames; }

std::optional<Game> GameNamed(std::string_view name, NameForms forms) {
  auto is = [name](std::string_view upper) {
    return std::equal(name.begin(), name.end(), upper.begin(), upper.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  };
  for (const GameFacts& facts : kGames) {
    if (is(facts.name) || (forms == NameForms::kNameOrShort && is(facts.shortName))) return facts.game;
  }
  return std::nullopt;
}

std::vector<std::string> GameSearchDirectories(const platform::Environment& env,
                                               std::string_view currentDirectory) {
  std::vector<std::string> dirs;
  AddDirectory(dirs, env.Get("DOOMWADDIR"));
  std::string path = env.Get("DOOMWADPATH");
  for (size_t start = 0; start <= path.size();) {
    size_t colon = std::min(path.find(':', start), path.size());
    AddDirectory(dirs, std::string_view(path).substr(start, colon - start));
    start = colon + 1;
  }
  AddDirectory(dirs, currentDirectory);
  if (std::string home = env.Get("HOME"); !home.empty()) {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    AddDirectory(dirs, (home == "/" ? "" : home) + "/.local/share/games/doom");
  }
  for (std::string_view dir : kSystemDirectories) AddDirectory(dirs, dir);
  return dirs;
}

std::optional<std::string> FindInDirectories(std::span<const std::string_view> names,
                                             std::span<const std::string> directories,
                                             platform::DirectoryListings* listings) {
  for (const std::string& dir : directories) {
    for (std::string_view name : names) {
      if (std::optional<std::string> path = platform::FindFileIn(dir, name, listings)) return path;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindGameWad(Game game, std::span<const std::string> directories,
                                       platform::DirectoryListings* listings) {
  return FindInDirectories(Facts(game).mainWads, directories, listings);
}

}  // namespace games
