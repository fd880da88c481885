// Sizes and field offsets of the map lump records the engine reads.
#pragma once

#include <cstddef>

namespace varnolt {

constexpr size_t kLinedefSize = 14;
constexpr size_t kSidedefSize = 30;
constexpr size_t kSectorSize = 26;

constexpr size_t kLinedefSpecialAt = 6;
constexpr size_t kSectorFloorAt = 4;
constexpr size_t kSectorCeilingAt = 12;
constexpr size_t kSectorSpecialAt = 22;
constexpr size_t kThingTypeAt = 6;
constexpr size_t kThingOptionsAt = 8;
// Upper, lower and middle texture of a sidedef.
constexpr size_t kSideTextureAt[] = {4, 12, 20};

}  // namespace varnolt
