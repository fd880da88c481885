// The map lumps: their names, and the sizes and field offsets of their
// records.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "wad.h"

namespace wad {

// The lumps a level is made of, after its marker.
inline constexpr std::array<std::string_view, 10> kMapLumpNames = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
bool IsMapLumpName(const LumpName& name);

constexpr size_t kThingSize = 10;
constexpr size_t kLinedefSize = 14;
constexpr size_t kSidedefSize = 30;
constexpr size_t kVertexSize = 4;
constexpr size_t kSectorSize = 26;

constexpr size_t kThingXAt = 0;
constexpr size_t kThingYAt = 2;
constexpr size_t kThingTypeAt = 6;
constexpr size_t kThingOptionsAt = 8;
constexpr size_t kLinedefStartAt = 0;
constexpr size_t kLinedefEndAt = 2;
constexpr size_t kLinedefFlagsAt = 4;
constexpr size_t kLinedefSpecialAt = 6;
constexpr size_t kLinedefTagAt = 8;
constexpr size_t kLinedefFrontSideAt = 10;
constexpr size_t kLinedefBackSideAt = 12;
constexpr size_t kSidedefUpperAt = 4;
constexpr size_t kSidedefLowerAt = 12;
constexpr size_t kSidedefMiddleAt = 20;
constexpr size_t kSidedefSectorAt = 28;
constexpr size_t kVertexYAt = 2;
constexpr size_t kSectorFloorHeightAt = 0;
constexpr size_t kSectorCeilingHeightAt = 2;
// The flats' names.
constexpr size_t kSectorFloorAt = 4;
constexpr size_t kSectorCeilingAt = 12;
constexpr size_t kSectorSpecialAt = 22;
constexpr size_t kSectorTagAt = 24;
// The skill classes of a thing's options (easy, normal, hard): a thing
// without any is never spawned.
constexpr unsigned kThingSkillBits = 1 | 2 | 4;

// Upper, lower and middle texture of a sidedef.
constexpr size_t kSideTextureAt[] = {kSidedefUpperAt, kSidedefLowerAt, kSidedefMiddleAt};

// A linedef's side field where the line has no such side.
inline constexpr uint16_t kNoSidedef = 0xFFFF;

// The sector a linedef's side faces; none where the line has no such side,
// or the side or its sector lies past the records.
inline std::optional<size_t> SectorOfSide(std::span<const uint8_t> sidedefs, size_t sectorCount, uint16_t side) {
  if (side == kNoSidedef || side >= sidedefs.size() / kSidedefSize) return std::nullopt;
  const size_t sector = GetU16(sidedefs.data() + kSidedefSize * side + kSidedefSectorAt);
  if (sector >= sectorCount) return std::nullopt;
  return sector;
}

}  // namespace wad
