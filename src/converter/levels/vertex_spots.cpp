// Finding the player spots on vertexes and the places they move to.
#include "vertex_spots.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "games/things.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// A spot needs one unit in nearly every level; the rings beyond are for
// vertexes crowded by others.
constexpr int kWidestRing = 4;
constexpr int kPlacesPerSpot = (2 * kWidestRing + 1) * (2 * kWidestRing + 1) - 1;
// The search for a place inside a sector may spend this much per line and
// thing of the level, and every level gets the free steps on top; beyond
// that a spot takes the first place that is no vertex.
constexpr size_t kStepsPerRecord = 32;
constexpr size_t kFreeSteps = 1 << 16;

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

struct Segment {
  int64_t x1, y1, x2, y2;
  bool Holds(int64_t x, int64_t y) const {
    return (x2 - x1) * (y - y1) == (y2 - y1) * (x - x1) && x >= std::min(x1, x2) && x <= std::max(x1, x2) &&
           y >= std::min(y1, y2) && y <= std::max(y1, y2);
  }
};

// The places around one spot and how good each is.
class PlaceSearch {
 public:
  PlaceSearch(const wad::LevelGeometry& level, size_t spots)
      : level_(level),
        locator_(level, spots * (kPlacesPerSpot + 1)),
        vertexes_(VertexKeys(level.vertexes)),
        budget_(kStepsPerRecord * (level.linedefs.size() / wad::kLinedefSize + spots) + kFreeSteps) {}

  std::optional<std::pair<int16_t, int16_t>> PlaceFor(int x, int y) {
    const bool looks = Prepare(x, y);
    const std::optional<size_t> home = looks ? locator_.SectorAt(x, y) : std::nullopt;
    std::optional<int> bestRank;
    std::pair<int16_t, int16_t> best;
    const int bestPossible = !looks ? 2 : home ? 0 : 1;
    for (int ring = 1; ring <= kWidestRing && bestRank != bestPossible; ++ring) {
      for (int dy = ring; dy >= -ring && bestRank != bestPossible; --dy) {
        const bool edge = dy == ring || dy == -ring;
        for (int dx = -ring; dx <= ring && bestRank != bestPossible; dx += edge ? 1 : 2 * ring) {
          const std::optional<int> rank = Rank(x + dx, y + dy, looks, home);
          if (rank && (!bestRank || *rank < *bestRank)) {
            bestRank = rank;
            best = {static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)};
          }
        }
      }
    }
    if (!bestRank) return std::nullopt;
    return best;
  }

 private:
  // The lines that pass the rings around the spot; false once the search
  // has spent its steps or the level crowds too closely to find sectors.
  bool Prepare(int x, int y) {
    near_.clear();
    if (budget_ == 0) return false;
    const std::vector<uint32_t>* lines = locator_.LinesNear(x, y, kWidestRing);
    if (lines == nullptr || !Spend(lines->size())) return false;
    const size_t vertexCount = level_.vertexes.size() / wad::kVertexSize;
    for (uint32_t i : *lines) {
      const uint8_t* line = level_.linedefs.data() + static_cast<size_t>(i) * wad::kLinedefSize;
      const uint16_t a = wad::GetU16(line + wad::kLinedefStartAt), b = wad::GetU16(line + wad::kLinedefEndAt);
      if (a >= vertexCount || b >= vertexCount) continue;
      const uint8_t* va = level_.vertexes.data() + a * wad::kVertexSize;
      const uint8_t* vb = level_.vertexes.data() + b * wad::kVertexSize;
      const Segment s{wad::GetS16(va), wad::GetS16(va + wad::kVertexYAt), wad::GetS16(vb), wad::GetS16(vb + wad::kVertexYAt)};
      if (std::max(s.x1, s.x2) < x - kWidestRing || std::min(s.x1, s.x2) > x + kWidestRing ||
          std::max(s.y1, s.y2) < y - kWidestRing || std::min(s.y1, s.y2) > y + kWidestRing) {
        continue;
      }
      near_.push_back(s);
    }
    return Spend(near_.size() * kPlacesPerSpot);
  }

  // 0 in the sector of the spot, 1 in another, 2 on a line or outside every
  // sector (or not looked at); nothing for a vertex or a place beyond the
  // map's coordinates.
  std::optional<int> Rank(int x, int y, bool looks, std::optional<size_t> home) {
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX || vertexes_.contains(PointKey(x, y))) {
      return std::nullopt;
    }
    if (!looks) return 2;
    for (const Segment& s : near_) {
      if (s.Holds(x, y)) return 2;
    }
    const std::optional<size_t> sector = locator_.SectorAt(x, y);
    if (!sector) return 2;
    return sector == home ? 0 : 1;
  }

  bool Spend(size_t steps) {
    if (steps > budget_) {
      budget_ = 0;
      return false;
    }
    budget_ -= steps;
    return true;
  }

  const wad::LevelGeometry& level_;
  wad::SectorLocator locator_;
  std::unordered_set<uint32_t> vertexes_;
  size_t budget_;
  std::vector<Segment> near_;
};

}  // namespace

std::vector<PlayerSpot> SpotsOnVertices(std::span<const uint8_t> things, std::span<const uint8_t> vertexes) {
  // The spots are few and the vertexes many: the vertexes are run through
  // once against the spots' places, and no set of them is built.
  std::vector<PlayerSpot> spots;
  for (size_t i = 0; (i + 1) * wad::kThingSize <= things.size(); ++i) {
    const uint8_t* t = things.data() + i * wad::kThingSize;
    const uint16_t type = wad::GetU16(t + wad::kThingTypeAt);
    if (!games::IsPlayerSpot(type)) continue;
    if (type == 14 && (wad::GetU16(t + wad::kThingOptionsAt) & wad::kThingSkillBits) == 0) continue;
    spots.push_back({i, type, wad::GetS16(t + wad::kThingXAt), wad::GetS16(t + wad::kThingYAt)});
  }
  if (spots.empty()) return spots;
  std::vector<uint32_t> places;
  for (const PlayerSpot& spot : spots) places.push_back(PointKey(spot.x, spot.y));
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  // A bit per hash of the places: nearly every vertex misses it and needs
  // no search.
  constexpr uint32_t kFilterBits = 4096;
  auto bitOf = [](uint32_t key) { return (key * 0x9E3779B1u) >> 20; };
  std::array<uint64_t, kFilterBits / 64> filter{};
  for (uint32_t key : places) filter[bitOf(key) >> 6] |= uint64_t{1} << (bitOf(key) & 63);
  std::vector<uint8_t> onVertex(places.size(), 0);
  for (size_t at = 0; at + wad::kVertexSize <= vertexes.size(); at += wad::kVertexSize) {
    const uint32_t key = PointKey(wad::GetS16(vertexes.data() + at), wad::GetS16(vertexes.data() + at + wad::kVertexYAt));
    if ((filter[bitOf(key) >> 6] >> (bitOf(key) & 63) & 1) == 0) continue;
    const auto it = std::lower_bound(places.begin(), places.end(), key);
    if (it != places.end() && *it == key) onVertex[static_cast<size_t>(it - places.begin())] = 1;
  }
  std::erase_if(spots, [&](const PlayerSpot& spot) {
    const uint32_t key = PointKey(spot.x, spot.y);
    return onVertex[static_cast<size_t>(std::lower_bound(places.begin(), places.end(), key) - places.begin())] == 0;
  });
  return spots;
}

std::string SpotText(const PlayerSpot& spot) {
  return "type " + std::to_string(spot.type) + " at (" + std::to_string(spot.x) + ", " + std::to_string(spot.y) + ")";
}

OffVertexReport MoveSpotsOffVertices(std::span<const uint8_t> things, const wad::LevelGeometry& level) {
  OffVertexReport report;
  const std::vector<PlayerSpot> spots = SpotsOnVertices(things, level.vertexes);
  if (spots.empty()) return report;
  PlaceSearch search(level, spots.size());
  // Spots on one vertex share its place.
  std::unordered_map<uint32_t, std::optional<std::pair<int16_t, int16_t>>> places;
  for (const PlayerSpot& spot : spots) {
    auto [it, added] = places.try_emplace(PointKey(spot.x, spot.y));
    if (added) it->second = search.PlaceFor(spot.x, spot.y);
    if (it->second) {
      report.moves.push_back({spot, it->second->first, it->second->second});
    } else {
      report.left.push_back(spot);
    }
  }
  return report;
}

}  // namespace varnolt
