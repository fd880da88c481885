// What a merge is asked to do, and the rules both front ends apply to it:
// which games a target needs, the output's name and its disk estimate.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace merger {

enum GameId : int { kDoom = 1, kDoom2 = 2, kHeretic = 3 };
inline constexpr std::array<GameId, 3> kGames = {kDoom, kDoom2, kHeretic};

std::string_view GameName(GameId game);       // "DOOM", "DOOM2", "HERETIC"
std::string_view GameShortName(GameId game);  // "D", "D2", "H"

struct MergeSettings {
  GameId target = kDoom2;
  // Indexed by GameId; empty = the game is not included. Once the WAD is
  // opened it holds the WAD's path.
  std::array<std::string, 4> sourcePath;
  // The output's directory; once created, the output file's path.
  std::string destinationPath;
  std::string outputName;

  bool Included(GameId game) const { return !sourcePath[game].empty(); }
};

// Which games a target may leave out.
bool DoomOptional(GameId target);
bool Doom2Optional(GameId target);
bool HereticOptional(const MergeSettings& settings);

// The disk space figure in Kbytes for the games of settings.
std::string_view DiskEstimate(const MergeSettings& settings);
// "GFX", the target's short name, "_", the short names of the other games.
std::string OutputName(const MergeSettings& settings);

}  // namespace merger
