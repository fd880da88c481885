// Our own check of a converted level against its source: what of the source
// game's original set is left in it that the target game does not have.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game_reference.h"
#include "wadgen/wad_builder.h"

namespace realdata {

struct PairRules {
  Game from = Game::kDoom;
  Game to = Game::kDoom2;
  // Texture and flat names the target may show besides its own: with GFX,
  // the names of the patch WAD that belong to the games merged into it.
  std::set<std::string> extraTextures;
  std::set<std::string> extraFlats;
};

struct LevelLumps {
  wadgen::Bytes things, linedefs, sidedefs, sectors;
};

struct CheckResult {
  int thingsConverted = 0;  // records whose type changed
  int left = 0;             // items counted below
  std::vector<std::string> examples;  // the first few, for the message
};

// Counts, record by record:
// - things (present at some skill) whose type is the source's and stayed, where the target lacks the
//   type or gives the number another role; and things of a type the target
//   cannot spawn (type 0 counts for a HERETIC target, which reads it as a
//   player start);
// - linedef and sector specials of the source that stayed, where the target
//   lacks them or reads them differently;
// - texture and flat names of the source's original set that the target
//   (with GFX: or the patch WAD) lacks.
CheckResult CheckLevel(const Reference& ref, const PairRules& pair, const LevelLumps& before,
                       const LevelLumps& after);

}  // namespace realdata
