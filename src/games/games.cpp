// The game facts table and the search for installed games.
#include "games.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/directory_listing.h"
#include "platform/dos_file.h"
#include "wad_contents.h"

namespace games {

namespace {

// The spans in kGames point into these arrays, so they need static storage. Within one directory
// an earlier name wins.
constexpr std::array<std::string_view, 3> kDoomWads = {"DOOM.WAD", "DOOMU.WAD", "FREEDOOM1.WAD"};
constexpr std::array<std::string_view, 2> kDoom2Wads = {"DOOM2.WAD", "FREEDOOM2.WAD"};
constexpr std::array<std::string_view, 2> kHereticWads = {"HERETIC.WAD", "BLASPHEM.WAD"};

// Rows stand in the order of enum Game, because Facts uses the enum value as the index.
// PatchWadName takes the order of its short names from here too.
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

// Paths are compared as text after trimming, so "/wads/" and "/wads" are one entry, but two
// spellings of a directory through a link stay two. The size test keeps the root "/" from becoming
// empty.
void AddDirectory(std::vector<std::string>& dirs, std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (dir.empty()) return;
  if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.emplace_back(dir);
}

}  // namespace

const GameFacts& Facts(Game game) { return kGames[static_cast<size_t>(game)]; }

std::string PatchWadName(Game target, std::span<const Game> merged) {
  std::string name = "GFX" + std::string(Facts(target).shortName) + "_";
  // Walking the table instead of merged makes the name independent of merged's order and repeats:
  // target HERETIC with {kDoom2, kDoom} gives "GFXH_", then "D", then "D2".
  for (const GameFacts& g : kGames) {
    if (g.game != target && std::find(merged.begin(), merged.end(), g.game) != merged.end()) name += g.shortName;
  }
  return name;
}

std::span<const GameFacts> AllGames() { return kGames; }

std::optional<Game> GameNamed(std::string_view name, NameForms forms) {
  // Only the characters of name are raised, so upper must already be upper case. The lengths must
  // match as well, which keeps "doom" from matching "DOOM2".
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
  // The last entry has no colon, so npos is cut to the size. "a::b" yields "a", an empty entry
  // that AddDirectory skips, and "b"; start is then 5, past the size of 4, and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    size_t colon = std::min(path.find(':', start), path.size());
    AddDirectory(dirs, std::string_view(path).substr(start, colon - start));
    start = colon + 1;
  }
  AddDirectory(dirs, currentDirectory);
  if (std::string home = env.Get("HOME"); !home.empty()) {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // A home of "/" is replaced by nothing, so the path starts with one slash and still compares
    // equal to the same directory named earlier.
    AddDirectory(dirs, (home == "/" ? "" : home) + "/.local/share/games/doom");
  }
  for (std::string_view dir : kSystemDirectories) AddDirectory(dirs, dir);
  return dirs;
}

std::optional<std::string> FindInDirectories(std::span<const std::string_view> names,
                                             std::span<const std::string> directories,
                                             platform::DirectoryListings* listings) {
  // Directories are the outer loop: FREEDOOM2.WAD in the first directory is taken before DOOM2.WAD
  // in the second.
  for (const std::string& dir : directories) {
    for (std::string_view name : names) {
      if (std::optional<std::string> path = platform::FindFileIn(dir, name, listings)) return path;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindGameWad(Game game, std::span<const std::string> directories,
                                       platform::DirectoryListings* listings,
                                       std::span<const platform::FileIdentity> passOver) {
  // Names are tried in every directory before any file is judged by its lumps. A file found by
  // name is returned without a look at its contents or at passOver.
  if (std::optional<std::string> named = FindInDirectories(Facts(game).mainWads, directories, listings)) return named;
  // Files are compared by identity, so another spelling of the same path still matches. A file
  // whose identity can't be read is not passed over.
  auto passedOver = [&](const std::string& path) {
    if (passOver.empty()) return false;
    const std::optional<platform::FileIdentity> id = platform::IdentityOf(path);
    return id && std::find(passOver.begin(), passOver.end(), *id) != passOver.end();
  };
  for (const std::string& dir : directories) {
    for (const std::string& path : platform::FilesEndingIn(dir, ".wad", listings)) {
      if (passedOver(path)) continue;
      const std::optional<IwadGame> found = IdentifyIwad(path);
      if (found && found->game == game) return path;
    }
  }
  return std::nullopt;
}

std::optional<IwadGame> IdentifyIwad(std::string_view path) {
  const std::optional<WadContents> wad = ReadWadContents(path);
  if (!wad || !wad->iwad) return std::nullopt;
  // A converted IWAD keeps its own game's status bar beside the other
  // game's levels: it is no game's IWAD.
  const bool doomBar = wad->Has("STBAR"), hereticBar = wad->Has("BARBACK");
  // MAP01 is tested first, so a WAD that also holds E1M1 counts as DOOM II. A missing status bar
  // rules nothing out; only the other family's does.
  if (wad->Has("MAP01")) return hereticBar ? std::nullopt : std::optional(IwadGame{Game::kDoom2});
  if (!wad->Has("E1M1")) return std::nullopt;
  // DOOM and HERETIC both have E1M1, so the music lump decides. With E1M1, MUS_E1M1 and STBAR the
  // game is HERETIC here, and the next test then gives none.
  const Game game = wad->Has("MUS_E1M1") ? Game::kHeretic : Game::kDoom;
  if (game == Game::kHeretic ? doomBar : hereticBar) return std::nullopt;
  return IwadGame{game, wad->Has("E4M1")};
}

std::string GameWadNamesTried(Game game) {
  std::string text;
  for (std::string_view name : Facts(game).mainWads) text += std::string(name) + ", ";
  // Cuts the last ", ". This relies on each game having at least one main WAD name, as the size
  // would wrap below zero on an empty text.
  text.resize(text.size() - 2);
  // These lump names repeat the tests of IdentifyIwad and must change with them.
  return text + " or any *.wad holding " + (game == Game::kDoom2 ? "MAP01" : game == Game::kHeretic ? "E1M1 and MUS_E1M1" : "E1M1");
}

}  // namespace games
