// Balance figures and the stuck-monster count of a converted level.
#include "level_audit.h"

#include <map>
#include <optional>

#include "wad/bytes.h"

namespace realdata {
namespace {

// Damage each ammunition item deals: its amount times an estimate of the
// average damage one unit does in its weapon (bullet 10, shell 70 for seven
// pellets, rocket 130 with its blast, cell 22; HERETIC's wand crystal 10,
// claw orb 20, arrow 60 for three bolts, rune 20, mace sphere 25, flame orb
// 150). Weapons count the ammunition they give.
const std::map<int, double>& AmmoDamage(Game game) {
  static const std::map<int, double> doom = {
      {2007, 10 * 10},  {2048, 50 * 10},   {2008, 4 * 70},  {2049, 20 * 70}, {2010, 1 * 130},
      {2046, 5 * 130},  {2047, 20 * 22},   {17, 100 * 22},  {8, 100 + 280 + 130 + 440},
      {2001, 8 * 70},   {82, 8 * 70},      {2002, 20 * 10}, {2003, 2 * 130}, {2004, 40 * 22},
      {2006, 40 * 22},
  };
  static const std::map<int, double> heretic = {
      {10, 10 * 10},  {12, 50 * 10},  {54, 10 * 20},   {55, 25 * 20},  {18, 5 * 60},   {19, 20 * 60},
      {20, 20 * 20},  {21, 100 * 20}, {13, 20 * 25},   {16, 100 * 25}, {22, 1 * 150},  {23, 10 * 150},
      {8, 300},       {2001, 10 * 60}, {53, 30 * 20},  {2003, 2 * 150}, {2004, 50 * 20},
  };
  return game == Game::kHeretic ? heretic : doom;
}

// HERETIC puts one firemace on one of its spots, and none a quarter of the time.
constexpr int kFiremace = 2002;
constexpr double kFiremaceDamage = 0.75 * 50 * 25;

struct Thing {
  int16_t x, y;
  uint16_t type, flags;
};

std::vector<Thing> Things(const wadgen::Bytes& lump) {
  std::vector<Thing> things;
  for (size_t p = 0; p + 10 <= lump.size(); p += 10) {
    things.push_back({wad::GetS16(&lump[p]), wad::GetS16(&lump[p + 2]), wad::GetU16(&lump[p + 6]),
                      wad::GetU16(&lump[p + 8])});
  }
  return things;
}

bool SinglePlayer(const Thing& t) { return (t.flags & 0x10) == 0; }

// The sector a point lies in: the side facing it of the nearest line that a
// ray towards +x crosses.
std::optional<size_t> SectorAt(const LevelLumps& level, const wadgen::Bytes& vertexes, int x, int y) {
  std::optional<double> nearest;
  std::optional<size_t> sector;
  const size_t vertexCount = vertexes.size() / 4, sideCount = level.sidedefs.size() / 30;
  for (size_t p = 0; p + 14 <= level.linedefs.size(); p += 14) {
    const uint16_t a = wad::GetU16(&level.linedefs[p]), b = wad::GetU16(&level.linedefs[p + 2]);
    if (a >= vertexCount || b >= vertexCount) continue;
    const double x1 = wad::GetS16(&vertexes[4 * a]), y1 = wad::GetS16(&vertexes[4 * a + 2]);
    const double x2 = wad::GetS16(&vertexes[4 * b]), y2 = wad::GetS16(&vertexes[4 * b + 2]);
    if ((y1 <= y) == (y2 <= y)) continue;
    const double ix = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
    if (ix < x || (nearest && ix >= *nearest)) continue;
    nearest = ix;
    // A line running towards +y has its front (right) side towards +x.
    const uint16_t side = wad::GetU16(&level.linedefs[p + (y2 > y1 ? 12 : 10)]);
    sector.reset();
    if (side < sideCount) sector = wad::GetU16(&level.sidedefs[30 * side + 28]);
  }
  if (sector && *sector >= level.sectors.size() / 26) return std::nullopt;
  return sector;
}

int RoomHeight(const LevelLumps& level, size_t sector) {
  return wad::GetS16(&level.sectors[26 * sector + 2]) - wad::GetS16(&level.sectors[26 * sector]);
}

}  // namespace

Balance BalanceOf(Game game, const GameSet& set, const wadgen::Bytes& lump) {
  Balance b;
  const std::map<int, double>& ammo = AmmoDamage(game);
  std::array<bool, kSkillClasses> firemace{};
  for (const Thing& t : Things(lump)) {
    if (!SinglePlayer(t)) continue;
    auto monster = set.monsters.find(t.type);
    auto item = ammo.find(t.type);
    for (int k = 0; k < kSkillClasses; ++k) {
      if ((t.flags & (1 << k)) == 0) continue;
      if (monster != set.monsters.end()) b.hp[k] += monster->second.hp;
      if (item != ammo.end()) b.ammo[k] += item->second;
      if (game == Game::kHeretic && t.type == kFiremace) firemace[k] = true;
    }
  }
  for (int k = 0; k < kSkillClasses; ++k) {
    if (firemace[k]) b.ammo[k] += kFiremaceDamage;
  }
  return b;
}

int StuckMonsters(const GameSet& from, const GameSet& to, const LevelLumps& before, const LevelLumps& after,
                  const wadgen::Bytes& vertexes) {
  const std::vector<Thing> was = Things(before.things), now = Things(after.things);
  int stuck = 0;
  for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
    if ((now[i].flags & 7) == 0 || !SinglePlayer(now[i])) continue;
    auto original = from.monsters.find(was[i].type), replacement = to.monsters.find(now[i].type);
    if (original == from.monsters.end() || replacement == to.monsters.end()) continue;
    std::optional<size_t> wasIn = SectorAt(before, vertexes, was[i].x, was[i].y);
    std::optional<size_t> nowIn = SectorAt(after, vertexes, now[i].x, now[i].y);
    if (!wasIn || !nowIn) continue;
    if (original->second.height <= RoomHeight(before, *wasIn) &&
        replacement->second.height > RoomHeight(after, *nowIn)) {
      ++stuck;
    }
  }
  return stuck;
}

}  // namespace realdata
