// Where a point of a level lies, from its VERTEXES, LINEDEFS, SIDEDEFS and
// SECTORS records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace wad {

struct LevelGeometry {
  std::span<const uint8_t> vertexes, linedefs, sidedefs, sectors;
};

// The sector a point lies in: the side facing it of the nearest line that a
// ray towards +x crosses. Nothing when no line lies that way or the side or
// sector it names is missing.
std::optional<size_t> SectorAt(const LevelGeometry& level, int x, int y);

// A sector's floor-to-ceiling height.
int SectorOpening(const LevelGeometry& level, size_t sector);

}  // namespace wad
