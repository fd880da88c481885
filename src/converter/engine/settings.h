// What one conversion is asked to do, as plain values. The interpreter fills
// it from the symbols (interpreter/read_settings.cpp); the engine only reads it.
// A new setting is a field here and one line in ReadSettings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/rules/rules.h"

namespace varnolt {

// The target check and its companions.
struct TargetSettings {
  bool toGiven = false;     // TO names a game: only then are the levels checked
  std::string iwad;         // IWAD: the target's IWAD; empty: looked for
  std::string patchWad;     // PATCHWAD: the merger's patch WAD; empty: looked for, with GFX
  std::string sourceIwad;   // SOURCEIWAD: the source's IWAD; empty: looked for where SAFE needs it
  std::string safeTexture;  // SAFETEXTURE: empty gives the target's default
  std::string safeFlat;     // SAFEFLAT
  bool safe = false;        // SAFE: what the check finds missing is replaced or removed
  bool strict = false;      // STRICT: a check that still finds something ends with its exit code
  bool dryRun = false;      // DRYRUN: the conversion in memory only, nothing written
  bool levelsOnly = false;  // LEVELSONLY: the output holds only the levels and their music
  // LEVELS: only these levels (the source's marker names) and their music;
  // empty: every level.
  std::vector<std::string> levels;

  // The settings that ask for the check, so a missing IWAD is reported.
  bool AsksForCheck() const { return !iwad.empty() || safe || strict || dryRun; }
  // The settings that leave only levels and their music in the output.
  bool KeepsOnlyLevels() const { return levelsOnly || !levels.empty(); }
  // The settings that need the conversion held in memory before it is written.
  bool NeedsImage() const { return safe || dryRun || KeepsOnlyLevels(); }

  bool operator==(const TargetSettings&) const = default;
};

struct ConversionSettings {
  GameId from = kGameDoom;    // FROM
  GameId to = kGameDoom2;     // TO
  int16_t remapStart = 0;     // REMAP: the first new level number; 0 keeps the numbers
  int32_t seed = 0;           // SEED: the thing rules' random draws start here
  bool mix = false;           // MIX: music shuffled over the levels
  bool gfx = false;           // GFX: the merger's patch WAD is loaded beside the levels
  bool debug = false;         // DEBUG: the object conversion is listed
  bool bossGates = false;     // BOSSGATES: gates a boss death would open in the level's own slot are checked
  bool keyDoors = false;      // KEYDOORS: DOOM's key-locked switch doors become HERETIC's locked doors
  bool fitMonsters = false;   // FITMONSTERS: monsters the thing rules made too tall for their rooms are replaced
  bool offVertex = false;     // OFFVERTEX: player starts and teleport landings on a vertex move off it
  bool force = false;         // FORCE: levels that look made for another game than FROM are converted all the same
  int levelFixThreads = 0;    // no symbol: the threads that judge the level fixes; 0: one a core
  TargetSettings target = {};

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace varnolt
