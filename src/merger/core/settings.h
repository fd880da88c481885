// What a merge is asked to do, and the rules both front ends apply to it:
// which games a target needs, the output's name and its disk estimate.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "games/games.h"

namespace merger {

using GameId = games::Game;
inline constexpr GameId kDoom = GameId::kDoom;
inline constexpr GameId kDoom2 = GameId::kDoom2;
inline constexpr GameId kHeretic = GameId::kHeretic;
inline constexpr std::array<GameId, 3> kGames = {kDoom, kDoom2, kHeretic};

// Position of a game in menus and tables: DOOM 0, DOOM2 1, HERETIC 2.
constexpr int GameIndex(GameId game) { return static_cast<int>(game); }

// One T for each game, indexed by the game.
template <typename T>
struct PerGame {
  std::array<T, kGames.size()> items{};

  T& operator[](GameId game) { return items[static_cast<size_t>(game)]; }
  const T& operator[](GameId game) const { return items[static_cast<size_t>(game)]; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

struct MergeSettings {
  GameId target = kDoom2;
  // The directory of each game's main WAD; empty: the game is not included.
  PerGame<std::string> sourceDirectory;
  std::string destinationDirectory;  // where the output is written
  std::string outputName;
  // Joins a directory and a file name: "\\" on the DOS screen, "/" in batch
  // mode, where paths are Linux paths.
  char separator = '\\';

  bool Included(GameId game) const { return !sourceDirectory[game].empty(); }
};

// Which games a target may leave out.
bool DoomOptional(GameId target);
bool Doom2Optional(GameId target);
bool HereticOptional(const MergeSettings& settings);

// The disk space figure in Kbytes for the games of settings.
std::string_view DiskEstimate(const MergeSettings& settings);
// The patch WAD's name for the included games (games::PatchWadName).
std::string OutputName(const MergeSettings& settings);

}  // namespace merger
