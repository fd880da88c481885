// THINGS records as values: built into lump bytes and read back.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "wad/bytes.h"
#include "wad/map_records.h"

namespace testsupport {

// x, y, angle, type, flags: five 16-bit fields.
using wad::kThingSize;

struct Thing {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t angle = 0;
  uint16_t type = 0;
  uint16_t flags = 0;
  bool operator==(const Thing&) const = default;
};

inline void PrintTo(const Thing& t, std::ostream* os) {
  *os << "{x " << t.x << ", y " << t.y << ", angle " << t.angle << ", type " << t.type << ", flags 0x" << std::hex
      << t.flags << std::dec << "}";
}

inline std::vector<uint8_t> ThingBytes(const std::vector<Thing>& things) {
  std::vector<uint8_t> bytes(things.size() * kThingSize);
  for (size_t i = 0; i < things.size(); ++i) {
    uint8_t* p = bytes.data() + i * kThingSize;
    wad::PutS16(p, things[i].x);
    wad::PutS16(p + 2, things[i].y);
    wad::PutU16(p + 4, things[i].angle);
    wad::PutU16(p + 6, things[i].type);
    wad::PutU16(p + 8, things[i].flags);
  }
  return bytes;
}

// The whole records of a lump; a short tail is left out.
inline std::vector<Thing> ThingsFrom(const std::vector<uint8_t>& bytes) {
  std::vector<Thing> things(bytes.size() / kThingSize);
  for (size_t i = 0; i < things.size(); ++i) {
    const uint8_t* p = bytes.data() + i * kThingSize;
    things[i] = {wad::GetS16(p), wad::GetS16(p + 2), wad::GetU16(p + 4), wad::GetU16(p + 6), wad::GetU16(p + 8)};
  }
  return things;
}

}  // namespace testsupport
