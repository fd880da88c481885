// What one conversion is asked to do, as plain values. The interpreter fills
// it from the symbols (interpreter/read_settings.cpp); the engine only reads it.
// A new setting is a field here and one line in ReadSettings.
#pragma once

#include <cstdint>

#include "converter/rules/rules.h"

namespace varnolt {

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

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace varnolt
