// The monsters of a level that the thing rules made too tall for their rooms.
#include "fit_monsters.h"

#include <cstdlib>
#include <optional>

#include "games/things.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// A monster this narrow or narrower may stand in a 64-wide corridor; its
// replacement is then no wider than it.
constexpr int kCorridorRadius = 32;

// The target's monster that fits the opening, no wider than `original` where
// that one is corridor-sized, with the hit points nearest to `chosen`'s; the
// first in type order on a tie. Only kills: a lost soul is no stand-in.
std::optional<uint16_t> FittingType(games::Game to, const games::ThingType& original, const games::ThingType& chosen,
                                    int opening) {
  const int maxRadius = original.radius <= kCorridorRadius ? original.radius : 1 << 16;
  std::optional<uint16_t> best;
  int bestDistance = 0;
  for (const games::ThingType& t : games::ThingTable(to)) {
    if (!games::IsMonster(t) || !(t.flags & games::kCountsKill) || (t.flags & games::kHangs)) continue;
    if (games::FindThingType(to, t.type) == nullptr) continue;  // not in this edition
    if (t.height > opening || t.radius > maxRadius) continue;
    const int distance = std::abs(t.health - chosen.health);
    if (!best || distance < bestDistance) {
      best = t.type;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

FitReport FitMonsters(games::Game from, games::Game to, std::span<const uint8_t> things,
                      std::span<const uint8_t> converted, const wad::LevelGeometry& geometry) {
  FitReport report;
  const size_t count = std::min(things.size(), converted.size()) / wad::kThingSize;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* was = things.data() + i * wad::kThingSize;
    const uint8_t* now = converted.data() + i * wad::kThingSize;
    if ((wad::GetU16(now + wad::kThingOptionsAt) & wad::kThingSkillBits) == 0) continue;  // spawned at no skill
    const games::ThingType* original = games::FindThingType(from, wad::GetU16(was + wad::kThingTypeAt));
    const games::ThingType* chosen = games::FindThingType(to, wad::GetU16(now + wad::kThingTypeAt));
    if (original == nullptr || chosen == nullptr || !games::IsMonster(*original) || !games::IsMonster(*chosen)) continue;
    if (chosen->height <= original->height) continue;  // fits wherever the original did
    std::optional<size_t> sector = wad::SectorAt(geometry, wad::GetS16(was + wad::kThingXAt), wad::GetS16(was + wad::kThingYAt));
    if (!sector) continue;
    const int opening = wad::SectorOpening(geometry, *sector);
    if (chosen->height <= opening || original->height > opening) continue;
    if (std::optional<uint16_t> type = FittingType(to, *original, *chosen, opening)) {
      ++report.fitted;
      report.changes.push_back({i, *type});
    } else {
      ++report.left;
    }
  }
  return report;
}

}  // namespace varnolt
