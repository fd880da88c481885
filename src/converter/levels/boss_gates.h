// Boss gates of one level moved to another game or slot: the sectors that a
// boss death would have moved in the level's own slot, opened from the
// start where the new slot does not move them, and the levels that can no
// longer be finished.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "games/bosses.h"
#include "games/level_slots.h"

namespace varnolt {

// The records of one level, as the source game left them except where said.
struct BossLevel {
  games::LevelSlot from, to;
  std::span<const uint8_t> things;           // before the thing rules
  std::span<const uint8_t> convertedThings;  // after them
  std::span<const uint8_t> linedefs;
  std::span<const uint8_t> sidedefs;
  std::span<const uint8_t> sectors;
  // The specials after the LINEDEFS and SECTORS rules, one per record.
  std::vector<uint16_t> convertedLinedefSpecials;
  std::vector<uint16_t> convertedSectorSpecials;
  // The height of the texture of an 8-byte name, if known.
  std::function<std::optional<int>(const uint8_t* name)> textureHeight;
};

struct SectorHeights {
  size_t sector = 0;  // record index in SECTORS
  int16_t floor = 0;
  int16_t ceiling = 0;
};

// A trigger of the new slot that moves sectors the level's old slot never
// moved: the level uses its tag for something else.
struct NewTrigger {
  uint16_t tag = 0;
  int sectors = 0;
  std::string_view bossName;
};

struct BossGateReport {
  // The source level holds a boss its slot reacts to, or the converted level
  // one the new slot reacts to by moving sectors.
  bool relevant = false;
  int gatesOpened = 0;    // started open: the new slot would not open them
  int gatesKept = 0;      // the new slot opens them on its own boss's death
  int gatesShut = 0;      // could not be opened (texture heights unknown)
  int sectorsMoved = 0;
  int endingsKept = 0;
  int endingsLost = 0;
  std::vector<SectorHeights> changes;
  std::vector<NewTrigger> newTriggers;
  std::vector<std::string> warnings;  // without the "WARNING: " prefix
  bool unfinishable = false;          // an ending lost and no exit line
};

BossGateReport CheckBossGates(const BossLevel& level);

}  // namespace varnolt
