// The sector of a point, by a ray cast over the level's lines.
#include "level_geometry.h"

#include "bytes.h"
#include "map_records.h"

namespace wad {

std::optional<size_t> SectorAt(const LevelGeometry& level, int x, int y) {
  std::optional<double> nearest;
  std::optional<size_t> sector;
  const size_t vertexCount = level.vertexes.size() / kVertexSize, sideCount = level.sidedefs.size() / kSidedefSize;
  const uint8_t* vertexes = level.vertexes.data();
  for (size_t p = 0; p + kLinedefSize <= level.linedefs.size(); p += kLinedefSize) {
    const uint8_t* line = level.linedefs.data() + p;
    const uint16_t a = GetU16(line + kLinedefStartAt), b = GetU16(line + kLinedefEndAt);
    if (a >= vertexCount || b >= vertexCount) continue;
    const double x1 = GetS16(vertexes + kVertexSize * a), y1 = GetS16(vertexes + kVertexSize * a + kVertexYAt);
    const double x2 = GetS16(vertexes + kVertexSize * b), y2 = GetS16(vertexes + kVertexSize * b + kVertexYAt);
    if ((y1 <= y) == (y2 <= y)) continue;
    const double ix = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
    if (ix < x || (nearest && ix >= *nearest)) continue;
    nearest = ix;
    // A line running towards +y has its front (right) side towards +x.
    const uint16_t side = GetU16(line + (y2 > y1 ? kLinedefBackSideAt : kLinedefFrontSideAt));
    sector.reset();
    if (side < sideCount) sector = GetU16(level.sidedefs.data() + kSidedefSize * side + kSidedefSectorAt);
  }
  if (sector && *sector >= level.sectors.size() / kSectorSize) return std::nullopt;
  return sector;
}

int SectorOpening(const LevelGeometry& level, size_t sector) {
  const uint8_t* record = level.sectors.data() + kSectorSize * sector;
  return GetS16(record + kSectorCeilingHeightAt) - GetS16(record + kSectorFloorHeightAt);
}

}  // namespace wad
