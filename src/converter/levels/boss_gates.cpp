// The boss gates of one level: which triggers of the level's old slot the
// new slot keeps, and the sector heights of the gates it does not.
#include "boss_gates.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>

#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

using games::BossAction;
using games::BossEffect;
using games::BossTrigger;
using games::Game;

constexpr uint16_t kMultiplayerOnly = 0x0010;
// A door stops this far below the ceiling it opens to.
constexpr int kDoorLip = 4;

// The skill classes at which a thing of the type is
// spawned in a single-player game.
uint8_t SkillsHolding(std::span<const uint8_t> things, uint16_t type) {
  uint8_t skills = 0;
  for (size_t p = 0; p + wad::kThingSize <= things.size(); p += wad::kThingSize) {
    const uint16_t flags = wad::GetU16(things.data() + p + wad::kThingOptionsAt);
    if (wad::GetU16(things.data() + p + wad::kThingTypeAt) == type && (flags & kMultiplayerOnly) == 0) skills |= flags & wad::kThingSkillBits;
  }
  return skills;
}

// Which sectors touch which, through two-sided lines: per sector, a span of
// one list each, in the lines' order.
struct Adjacency {
  std::vector<uint32_t> neighbourStart, sideStart;  // one more than there are sectors
  std::vector<uint32_t> neighbours;
  // The sidedefs of the sector's two-sided lines, both sides.
  std::vector<uint16_t> twoSidedSides;
  std::span<const uint32_t> NeighboursOf(size_t s) const {
    return std::span(neighbours).subspan(neighbourStart[s], neighbourStart[s + 1] - neighbourStart[s]);
  }
  std::span<const uint16_t> SidesOf(size_t s) const {
    return std::span(twoSidedSides).subspan(sideStart[s], sideStart[s + 1] - sideStart[s]);
  }
};

struct Geometry {
  std::vector<int16_t> floors, ceilings;
  std::vector<uint16_t> tags;
  // Read only for a gate that opens: most levels have none.
  std::optional<Adjacency> around;
};

Geometry ReadSectors(const BossLevel& level) {
  Geometry g;
  const size_t sectorCount = level.sectors.size() / wad::kSectorSize;
  g.floors.reserve(sectorCount);
  g.ceilings.reserve(sectorCount);
  g.tags.reserve(sectorCount);
  for (size_t i = 0; i < sectorCount; ++i) {
    const uint8_t* r = level.sectors.data() + i * wad::kSectorSize;
    g.floors.push_back(wad::GetS16(r + wad::kSectorFloorHeightAt));
    g.ceilings.push_back(wad::GetS16(r + wad::kSectorCeilingHeightAt));
    g.tags.push_back(wad::GetU16(r + wad::kSectorTagAt));
  }
  return g;
}

Adjacency ReadAdjacency(const BossLevel& level, size_t sectorCount) {
  struct TwoSided {
    uint32_t a, b;
    uint16_t right, left;
  };
  std::vector<TwoSided> lines;
  auto sectorOf = [&](uint16_t side) { return wad::SectorOfSide(level.sidedefs, sectorCount, side); };
  for (size_t p = 0; p + wad::kLinedefSize <= level.linedefs.size(); p += wad::kLinedefSize) {
    const uint16_t right = wad::GetU16(level.linedefs.data() + p + wad::kLinedefFrontSideAt);
    const uint16_t left = wad::GetU16(level.linedefs.data() + p + wad::kLinedefBackSideAt);
    std::optional<size_t> a = sectorOf(right), b = sectorOf(left);
    if (a && b) lines.push_back({static_cast<uint32_t>(*a), static_cast<uint32_t>(*b), right, left});
  }
  // Counted first, where each list ends; then each filled from its end
  // backwards, the lines taken last to first.
  Adjacency g;
  g.neighbourStart.assign(sectorCount + 1, 0);
  g.sideStart.assign(sectorCount + 1, 0);
  for (const TwoSided& l : lines) {
    g.sideStart[l.a] += 2;
    g.sideStart[l.b] += 2;
    if (l.a == l.b) continue;
    ++g.neighbourStart[l.a];
    ++g.neighbourStart[l.b];
  }
  for (size_t s = 1; s <= sectorCount; ++s) {
    g.neighbourStart[s] += g.neighbourStart[s - 1];
    g.sideStart[s] += g.sideStart[s - 1];
  }
  g.neighbours.resize(g.neighbourStart[sectorCount]);
  g.twoSidedSides.resize(g.sideStart[sectorCount]);
  for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
    for (uint32_t s : {l->b, l->a}) {
      g.twoSidedSides[--g.sideStart[s]] = l->left;
      g.twoSidedSides[--g.sideStart[s]] = l->right;
    }
    if (l->a == l->b) continue;
    g.neighbours[--g.neighbourStart[l->b]] = l->a;
    g.neighbours[--g.neighbourStart[l->a]] = l->b;
  }
  return g;
}

// What the action leaves sector s in, from the heights at the start; no
// value when a texture height it needs is unknown.
std::optional<SectorHeights> HeightsAfter(BossAction action, const Geometry& g, size_t s, const BossLevel& level) {
  SectorHeights h{s, g.floors[s], g.ceilings[s]};
  const std::span<const uint32_t> around = g.around->NeighboursOf(s);
  switch (action) {
    case BossAction::kLowerFloorToLowest:
      for (uint32_t n : around) h.floor = std::min(h.floor, g.floors[n]);
      break;
    case BossAction::kHereticLowerFloor: {
      std::optional<int16_t> highestBelow;
      for (uint32_t n : around) {
        if (g.floors[n] < g.floors[s] && (!highestBelow || g.floors[n] > *highestBelow)) highestBelow = g.floors[n];
      }
      if (highestBelow) h.floor = *highestBelow;
      break;
    }
    case BossAction::kRaiseFloorToTexture: {
      std::optional<int> shortest;
      for (uint16_t side : g.around->SidesOf(s)) {
        const uint8_t* lower = level.sidedefs.data() + size_t{side} * wad::kSidedefSize + wad::kSidedefLowerAt;
        if (lower[0] == '-' && lower[1] == 0) continue;  // no texture
        std::optional<int> height = level.textureHeight ? level.textureHeight(lower) : std::nullopt;
        if (!height) return std::nullopt;
        shortest = std::min(shortest.value_or(std::numeric_limits<int>::max()), *height);
      }
      if (shortest) h.floor = static_cast<int16_t>(h.floor + *shortest);
      break;
    }
    case BossAction::kOpenDoor:
      if (!around.empty()) {
        int16_t lowest = std::numeric_limits<int16_t>::max();
        for (uint32_t n : around) lowest = std::min(lowest, g.ceilings[n]);
        h.ceiling = static_cast<int16_t>(lowest - kDoorLip);
      }
      break;
    case BossAction::kEndLevel:
      break;
  }
  return h;
}

bool IsExitLine(Game game, uint16_t special) {
  constexpr uint16_t kDoomExits[] = {11, 51, 52, 124};
  constexpr uint16_t kHereticExits[] = {11, 51, 52, 105};
  std::span<const uint16_t> exits = game == Game::kHeretic ? std::span<const uint16_t>(kHereticExits)
                                                           : std::span<const uint16_t>(kDoomExits);
  return std::find(exits.begin(), exits.end(), special) != exits.end();
}

// DOOM's sector special 11 ends the level once the player's health is low.
bool HasExit(const BossLevel& level) {
  for (uint16_t special : level.convertedLinedefSpecials) {
    if (IsExitLine(level.to.game, special)) return true;
  }
  if (level.to.game == Game::kHeretic) return false;
  return std::find(level.convertedSectorSpecials.begin(), level.convertedSectorSpecials.end(), 11) !=
         level.convertedSectorSpecials.end();
}

// A slot of the target game where a boss death of the converted level ends
// it, as a /REMAP number.
std::optional<games::LevelSlot> EndingSlotFor(const BossLevel& level, uint8_t skills) {
  for (const BossTrigger& t : games::AllBossTriggers()) {
    if (t.game != level.to.game || t.action != BossAction::kEndLevel || t.map == 0) continue;
    if ((SkillsHolding(level.convertedThings, t.bossType) & skills) != skills) continue;
    return games::LevelSlot{t.game, t.episode, t.map};
  }
  return std::nullopt;
}

// The trigger of the new slot that does what `source` did, with a boss the
// converted level holds at every skill the source's boss was there.
bool NewSlotKeeps(const BossLevel& level, const BossTrigger& source, uint8_t skills) {
  for (const BossTrigger& t : games::BossTriggersOf(level.to.game, level.to.episode, level.to.map)) {
    if (games::EffectOf(t.action) != games::EffectOf(source.action) || t.tag != source.tag) continue;
    if ((SkillsHolding(level.convertedThings, t.bossType) & skills) == skills) return true;
  }
  return false;
}

}  // namespace

BossGateReport CheckBossGates(const BossLevel& level) {
  BossGateReport report;
  Geometry g = ReadSectors(level);
  const std::string where = games::SlotName(level.to) + " (" + games::SlotName(level.from) + ")";
  // Sectors already moved by an earlier gate keep its result.
  std::map<size_t, SectorHeights> moved;
  for (const BossTrigger& t : games::BossTriggersOf(level.from.game, level.from.episode, level.from.map)) {
    const uint8_t skills = SkillsHolding(level.things, t.bossType);
    if (skills == 0) continue;
    if (t.action == BossAction::kEndLevel) {
      report.relevant = true;
      if (NewSlotKeeps(level, t, skills)) {
        ++report.endingsKept;
        continue;
      }
      ++report.endingsLost;
      if (HasExit(level)) continue;
      std::string warning = where + " cannot be finished: it ends when its " + std::string(t.bossName) +
                            " die" + (t.bossName == "boss brain" ? "s" : "") + ", which " + games::SlotName(level.to) +
                            " does not do, and it has no exit line";
      if (std::optional<games::LevelSlot> way = EndingSlotFor(level, skills)) {
        warning += "; as the only level of its WAD, /REMAP=" + std::to_string(games::NumberOfSlot(*way)) + " makes it " +
                   games::SlotName(*way) + ", which does";
      }
      report.warnings.push_back(warning);
      report.unfinishable = true;
      continue;
    }
    std::vector<size_t> tagged;
    for (size_t s = 0; s < g.tags.size(); ++s) {
      if (g.tags[s] == t.tag) tagged.push_back(s);
    }
    if (tagged.empty()) continue;
    report.relevant = true;
    if (NewSlotKeeps(level, t, skills)) {
      ++report.gatesKept;
      continue;
    }
    if (!g.around) g.around = ReadAdjacency(level, g.floors.size());
    std::vector<SectorHeights> after;
    bool known = true;
    for (size_t s : tagged) {
      std::optional<SectorHeights> h = HeightsAfter(t.action, g, s, level);
      if (!h) {
        known = false;
        break;
      }
      after.push_back(*h);
    }
    if (!known) {
      ++report.gatesShut;
      report.warnings.push_back(where + ": the gate of tag " + std::to_string(t.tag) +
                                " stays shut: the height of its lower textures is unknown (see BOSSGATES in the manual)");
      continue;
    }
    ++report.gatesOpened;
    for (const SectorHeights& h : after) {
      if (h.floor != g.floors[h.sector] || h.ceiling != g.ceilings[h.sector]) moved[h.sector] = h;
    }
  }
  for (const BossTrigger& t : games::BossTriggersOf(level.to.game, level.to.episode, level.to.map)) {
    if (t.action == BossAction::kEndLevel || SkillsHolding(level.convertedThings, t.bossType) == 0) continue;
    const auto sameTag = [&](const BossTrigger& old) {
      return old.tag == t.tag && SkillsHolding(level.things, old.bossType) != 0;
    };
    const std::vector<BossTrigger> old = games::BossTriggersOf(level.from.game, level.from.episode, level.from.map);
    if (std::any_of(old.begin(), old.end(), sameTag)) continue;
    const int sectors = static_cast<int>(std::count(g.tags.begin(), g.tags.end(), t.tag));
    if (sectors == 0) continue;
    report.relevant = true;
    report.newTriggers.push_back({t.tag, sectors, t.bossName});
  }
  for (const auto& [sector, h] : moved) report.changes.push_back(h);
  report.sectorsMoved = static_cast<int>(report.changes.size());
  return report;
}

}  // namespace varnolt
