// DOOM's key-locked switch doors (99, 133-137) in HERETIC, which locks only
// the doors that the player uses directly: the check moves to the door.
// Every face of the switch's doors that a player can reach becomes
// HERETIC's locked door of the key's colour, and a switch away from its
// doors opens nothing.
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
  int locked = 0;  // switches whose key check the doors now make
  int lost = 0;    // switches of a door without a face a player reaches: left to the LINEDEFS rules
  std::vector<LineSpecial> changes;
};

// From the source level's records.
KeyDoorReport LockKeyDoors(std::span<const uint8_t> linedefs, std::span<const uint8_t> sidedefs,
                           std::span<const uint8_t> sectors);

}  // namespace varnolt
