// The game a WAD's levels were made for, told from what they use: texture
// and flat names of each game's lists, music names, level markers and thing
// types. Names decide; markers split DOOM from DOOM II; thing types only
// add weight, so they never decide alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "games.h"
#include "platform/dos_file.h"

namespace games {

struct LevelEvidence {
  int levels = 0;  // markers followed by THINGS, SIDEDEFS or SECTORS
  int episodeMarkers = 0;  // ExMy
  int mapMarkers = 0;      // MAPxy
  bool fourthEpisode = false;  // E4My: ULTIMATE DOOM, or HERETIC's extended edition
  // Distinct texture and flat names only one side's lists hold.
  int doomNames = 0;
  int hereticNames = 0;
  int doom1OnlyNames = 0;  // DOOM's, not DOOM II's
  int doom2OnlyNames = 0;  // DOOM II's, not DOOM's
  // Level music lumps: D_ExMy, other D_ names, MUS_ExMy.
  int doomMusic = 0;
  int doom2Music = 0;
  int hereticMusic = 0;
  // Levels whose things include types of one side only.
  int doomThingLevels = 0;
  int hereticThingLevels = 0;
};

// What the levels of the open WAD use; nothing where it is no WAD.
std::optional<LevelEvidence> GatherLevelEvidence(platform::DosFile& file);
std::optional<LevelEvidence> GatherLevelEvidence(std::string_view path);

// The game the evidence points to, where it is strong; DOOM stands for
// ULTIMATE DOOM too.
std::optional<Game> LikelyGame(const LevelEvidence& evidence);
// The other game the levels look made for than `from`, only where the
// evidence is strong: a second conversion, or the wrong label.
std::optional<Game> OtherGameThan(Game from, const LevelEvidence& evidence);

}  // namespace games
