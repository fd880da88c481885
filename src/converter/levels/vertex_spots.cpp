// Finding the player spots on vertexes and the places they move to.
#include "vertex_spots.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "games/things.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// A spot needs one unit in nearly every level; the rings beyond are for
// vertexes crowded by others.
constexpr int kWidestRing = 4;

uint32_t PointKey(int x, int y) {
  return static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y);
}

std::unordered_set<uint32_t> VertexKeys(std::span<const uint8_t> vertexes) {
  std::unordered_set<uint32_t> keys;
  for (size_t at = 0; at + wad::kVertexSize <= vertexes.size(); at += wad::kVertexSize) {
    keys.insert(PointKey(wad::GetS16(vertexes.data() + at), wad::GetS16(vertexes.data() + at + wad::kVertexYAt)));
  }
  return keys;
}

bool OnLine(const wad::LevelGeometry& level, int x, int y) {
  const size_t vertexCount = level.vertexes.size() / wad::kVertexSize;
  for (size_t at = 0; at + wad::kLinedefSize <= level.linedefs.size(); at += wad::kLinedefSize) {
    const uint16_t a = wad::GetU16(level.linedefs.data() + at + wad::kLinedefStartAt);
    const uint16_t b = wad::GetU16(level.linedefs.data() + at + wad::kLinedefEndAt);
    if (a >= vertexCount || b >= vertexCount) continue;
    const uint8_t* va = level.vertexes.data() + a * wad::kVertexSize;
    const uint8_t* vb = level.vertexes.data() + b * wad::kVertexSize;
    const int64_t x1 = wad::GetS16(va), y1 = wad::GetS16(va + wad::kVertexYAt);
    const int64_t x2 = wad::GetS16(vb), y2 = wad::GetS16(vb + wad::kVertexYAt);
    if ((x2 - x1) * (y - y1) != (y2 - y1) * (x - x1)) continue;
    if (x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) && y <= std::max(y1, y2)) return true;
  }
  return false;
}

// How good a place is, 0 best; nothing for a vertex or a place beyond the
// map's coordinates.
std::optional<int> Rank(const wad::LevelGeometry& level, const std::unordered_set<uint32_t>& vertexes, int x, int y,
                        std::optional<size_t> home) {
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX || vertexes.contains(PointKey(x, y))) {
    return std::nullopt;
  }
  if (OnLine(level, x, y)) return 2;
  const std::optional<size_t> sector = wad::SectorAt(level, x, y);
  if (!sector) return 2;
  return sector == home ? 0 : 1;
}

}  // namespace

std::vector<PlayerSpot> SpotsOnVertices(std::span<const uint8_t> things, std::span<const uint8_t> vertexes) {
  std::vector<PlayerSpot> spots;
  std::optional<std::unordered_set<uint32_t>> keys;
  for (size_t i = 0; (i + 1) * wad::kThingSize <= things.size(); ++i) {
    const uint8_t* t = things.data() + i * wad::kThingSize;
    const uint16_t type = wad::GetU16(t + wad::kThingTypeAt);
    if (!games::IsPlayerSpot(type)) continue;
    if (type == 14 && (wad::GetU16(t + wad::kThingOptionsAt) & wad::kThingSkillBits) == 0) continue;
    if (!keys) keys = VertexKeys(vertexes);
    const int16_t x = wad::GetS16(t + wad::kThingXAt), y = wad::GetS16(t + wad::kThingYAt);
    if (keys->contains(PointKey(x, y))) spots.push_back({i, type, x, y});
  }
  return spots;
}

OffVertexReport MoveSpotsOffVertices(std::span<const uint8_t> things, const wad::LevelGeometry& level) {
  OffVertexReport report;
  const std::vector<PlayerSpot> spots = SpotsOnVertices(things, level.vertexes);
  if (spots.empty()) return report;
  const std::unordered_set<uint32_t> vertexes = VertexKeys(level.vertexes);
  for (const PlayerSpot& spot : spots) {
    const std::optional<size_t> home = wad::SectorAt(level, spot.x, spot.y);
    std::optional<int> bestRank;
    int bestX = 0, bestY = 0;
    for (int ring = 1; ring <= kWidestRing && bestRank != 0; ++ring) {
      for (int dy = ring; dy >= -ring && bestRank != 0; --dy) {
        const bool edge = dy == ring || dy == -ring;
        for (int dx = -ring; dx <= ring && bestRank != 0; dx += edge ? 1 : 2 * ring) {
          const std::optional<int> rank = Rank(level, vertexes, spot.x + dx, spot.y + dy, home);
          if (rank && (!bestRank || *rank < *bestRank)) {
            bestRank = rank;
            bestX = spot.x + dx;
            bestY = spot.y + dy;
          }
        }
      }
    }
    if (bestRank) {
      report.moves.push_back({spot, static_cast<int16_t>(bestX), static_cast<int16_t>(bestY)});
    } else {
      report.left.push_back(spot);
    }
  }
  return report;
}

}  // namespace varnolt
