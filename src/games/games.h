// Facts about the three games both programs know, and where installed games
// are found.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/environment.h"

namespace games {

enum class Game { kDoom, kDoom2, kHeretic };

struct GameFacts {
  Game game;
  std::string_view name;       // "DOOM", "DOOM2", "HERETIC"
  std::string_view shortName;  // "D", "D2", "H"
  // The game's main WAD first, then the free replacements, in search order;
  // on disk they may be spelled in any letter case.
  std::span<const std::string_view> mainWads;
  std::string_view batchOption;  // vellumar's "--doom", "--doom2", "--heretic"
  // vellumar's target menu: the game, and what it takes from the others.
  std::string_view menuTitle;
  std::string_view menuDescription;
};

const GameFacts& Facts(Game game);
// DOOM, DOOM2, HERETIC in this order.
std::span<const GameFacts> AllGames();
// The game of a name in any letter case ("doom2"), or none; with kNameOrShort
// its short name too ("d2").
enum class NameForms { kName, kNameOrShort };
std::optional<Game> GameNamed(std::string_view name, NameForms forms = NameForms::kName);

// The name, without ".WAD", of the merger's patch WAD for target that holds
// the graphics of the merged games: "GFX", the target's short name, "_", the
// short names of the merged games other than target in game order
// ("GFXH_DD2"). The merger writes it; the converter looks for it.
std::string PatchWadName(Game target, std::span<const Game> merged);

// Directories searched for installed games, in order: $DOOMWADDIR, each
// ':'-separated entry of $DOOMWADPATH, the current directory,
// ~/.local/share/games/doom, /usr/local/share/games/doom,
// /usr/share/games/doom, /usr/local/share/doom, /usr/share/doom. Empty
// entries are skipped, trailing slashes dropped, and a directory named twice
// is kept at its first place.
std::vector<std::string> GameSearchDirectories(const platform::Environment& env,
                                               std::string_view currentDirectory);

// The path of the first of names (exact spelling first, then any letter case)
// in the first directory that holds one of them. With listings, each
// directory is scanned once for the run.
std::optional<std::string> FindInDirectories(std::span<const std::string_view> names,
                                             std::span<const std::string> directories,
                                             platform::DirectoryListings* listings = nullptr);
// The game's IWAD: the first of its main WADs' names, else the first *.wad
// file of the directories (in order, by name) whose lumps identify it, other
// than the files passed over (a conversion's own source and output, which
// may hold a converted IWAD's levels).
std::optional<std::string> FindGameWad(Game game, std::span<const std::string> directories,
                                       platform::DirectoryListings* listings = nullptr,
                                       std::span<const platform::FileIdentity> passOver = {});

// The game of an IWAD by the lumps it holds: MAP01 (DOOM II), E1M1 with
// MUS_E1M1 (HERETIC), E1M1 (DOOM); none for a PWAD, for an IWAD that holds
// the other family's status bar (STBAR, BARBACK: a converted IWAD) or
// anything else.
// extendedEdition: it also holds E4M1 (ULTIMATE DOOM, HERETIC's fifth-episode
// edition).
struct IwadGame {
  Game game;
  bool extendedEdition = false;
};
std::optional<IwadGame> IdentifyIwad(std::string_view path);

// The names FindGameWad tries, as the not-found lines show them:
// "DOOM2.WAD, FREEDOOM2.WAD or any *.wad holding MAP01".
std::string GameWadNamesTried(Game game);

}  // namespace games
