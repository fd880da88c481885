// The monsters of a level that the thing rules made too big for their rooms.
#include "fit_monsters.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "games/things.h"
#include "wad/bytes.h"
#include "wad/level_room.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// A monster this narrow or narrower may stand in a 64-wide corridor; where
// nothing fits the measured room, its replacement is no wider than it.
constexpr int kCorridorRadius = 32;

// Of the target's monsters that `allowed` takes, the one with the hit points
// nearest to `chosen`'s; the first in type order on a tie. Only kills: a
// lost soul is no stand-in.
template <typename Allowed>
std::optional<uint16_t> NearestType(games::Game to, const games::ThingType& chosen, Allowed allowed) {
  std::optional<uint16_t> best;
  int bestDistance = 0;
  for (const games::ThingType& t : games::ThingTable(to)) {
    if (!games::IsMonster(t) || !(t.flags & games::kCountsKill) || (t.flags & games::kHangs)) continue;
    if (games::FindThingType(to, t.type) == nullptr) continue;  // not in this edition
    if (!allowed(t)) continue;
    const int distance = std::abs(t.health - chosen.health);
    if (!best || distance < bestDistance) {
      best = t.type;
      bestDistance = distance;
    }
  }
  return best;
}

// The thing types of one game as a level's records name them: a level holds
// a few dozen types over thousands of things.
class TypeLookup {
 public:
  explicit TypeLookup(games::Game game) : game_(game) {}
  const games::ThingType* operator()(uint16_t type) {
    Slot& slot = slots_[type % slots_.size()];
    if (!slot.filled || slot.type != type) slot = Slot{type, true, games::FindThingType(game_, type)};
    return slot.found;
  }

 private:
  struct Slot {
    uint16_t type = 0;
    bool filled = false;
    const games::ThingType* found = nullptr;
  };
  games::Game game_;
  std::array<Slot, 128> slots_{};
};

}  // namespace

FitReport FitMonsters(games::Game from, games::Game to, std::span<const uint8_t> things,
                      std::span<const uint8_t> converted, const wad::LevelGeometry& geometry) {
  FitReport report;
  const size_t count = std::min(things.size(), converted.size()) / wad::kThingSize;
  wad::SectorLocator rooms(geometry, count);
  TypeLookup fromType(from), toType(to);
  // Per radius tried at one spot, its room: monsters share a few radii.
  std::vector<std::pair<int, std::optional<wad::ThingRoom>>> squares;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* was = things.data() + i * wad::kThingSize;
    const uint8_t* now = converted.data() + i * wad::kThingSize;
    if ((wad::GetU16(now + wad::kThingOptionsAt) & wad::kThingSkillBits) == 0) continue;  // spawned at no skill
    const games::ThingType* original = fromType(wad::GetU16(was + wad::kThingTypeAt));
    const games::ThingType* chosen = toType(wad::GetU16(now + wad::kThingTypeAt));
    if (original == nullptr || chosen == nullptr || !games::IsMonster(*original) || !games::IsMonster(*chosen)) continue;
    // No bigger: it fits wherever the original did.
    if (chosen->height <= original->height && chosen->radius <= original->radius) continue;
    const int16_t x = wad::GetS16(was + wad::kThingXAt), y = wad::GetS16(was + wad::kThingYAt);
    const std::optional<wad::ThingRoom> home = wad::RoomAt(rooms, x, y, original->radius);
    if (!home) continue;
    // A monster fits when its square meets no wall the original's did not
    // and the room over it is tall enough. Each square is measured once.
    squares.assign(1, {original->radius, home});
    auto roomOf = [&](int radius) {
      for (const auto& [r, room] : squares) {
        if (r == radius) return room;
      }
      return squares.emplace_back(radius, wad::RoomAt(rooms, x, y, radius)).second;
    };
    auto fits = [&](const games::ThingType& t) {
      const std::optional<wad::ThingRoom> room = roomOf(t.radius);
      return room && room->walls <= home->walls && t.height <= room->Height();
    };
    if (fits(*chosen)) continue;
    std::optional<size_t> sector = rooms.SectorAt(x, y);
    if (!sector) continue;
    const int opening = wad::SectorOpening(geometry, *sector);
    if (original->height > opening) continue;  // the original did not fit either
    // Across the DOOM games and HERETIC a monster that keeps its number
    // reads as one left unconverted.
    const bool crossing = (from == games::Game::kHeretic) != (to == games::Game::kHeretic);
    auto candidate = [&](const games::ThingType& t) { return !(crossing && t.type == original->type) && fits(t); };
    std::optional<uint16_t> type = NearestType(to, *chosen, candidate);
    // Where nothing fits the measured room, the sector's height decides.
    if (!type && chosen->height <= opening) continue;
    if (!type) {
      const int maxRadius = original->radius <= kCorridorRadius ? original->radius : 1 << 16;
      type = NearestType(to, *chosen, [&](const games::ThingType& t) {
        return !(crossing && t.type == original->type) && t.height <= opening && t.radius <= maxRadius;
      });
    }
    if (type) {
      ++report.fitted;
      report.changes.push_back({i, *type});
    } else {
      report.left.push_back({i, chosen->type, x, y});
    }
  }
  if (rooms.Crowded()) {
    report = FitReport();
    report.crowded = true;
  }
  return report;
}

}  // namespace varnolt
