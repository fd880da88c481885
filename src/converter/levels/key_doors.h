// DOOM's key-locked switch doors (99, 133-137) in HERETIC, which locks only
// the doors that the player uses directly: a switch on the door's own face
// becomes HERETIC's locked door of the key's colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnolt {

struct LineSpecial {
  size_t line = 0;  // record index in LINEDEFS
  uint16_t special = 0;
};

struct KeyDoorReport {
  int locked = 0;  // became HERETIC's locked doors
  int lost = 0;    // switches elsewhere: left to the LINEDEFS rules, without their key check
  std::vector<LineSpecial> changes;
};

// From the source level's records.
KeyDoorReport LockKeyDoors(std::span<const uint8_t> linedefs, std::span<const uint8_t> sidedefs,
                           std::span<const uint8_t> sectors);

}  // namespace varnolt
