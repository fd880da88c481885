// Large levels of valid records but no playable shape, for benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wad_builder.h"

namespace wadgen {

struct BulkLevel {
  int linedefs = 20000;
  int sidedefs = 20000;
  int sectors = 5000;
  int things = 6000;
  // Values cycled through the records, deterministically.
  std::vector<std::string> textures = {"STARTAN3"};
  std::vector<std::string> flats = {"FLOOR4_8"};
  std::vector<uint16_t> linedefSpecials = {0};
  std::vector<uint16_t> sectorSpecials = {0};
  std::vector<uint16_t> thingTypes = {3004};
};

// The marker and THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SECTORS of the sizes
// asked for.
void AddBulkLevel(WadBuilder& wad, const std::string& marker, const BulkLevel& level);

}  // namespace wadgen
