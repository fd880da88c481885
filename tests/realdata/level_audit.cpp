// The audit of a converted level: balance figures, monsters that do not fit,
// locked doors without their key, and the ways out of a level.
#include "level_audit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "support/thing_records.h"
#include "wad/bytes.h"
#include "wad/level_geometry.h"
#include "wad/level_room.h"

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

using testsupport::Thing;
using testsupport::ThingsFrom;

// D'Sparil rides his chaos serpent (the type's hit points), then walks with
// these.
constexpr int kDSparil = 7;
constexpr double kDSparilWalking = 3500;

bool SinglePlayer(const Thing& t) { return (t.flags & 0x10) == 0; }

}  // namespace

Balance BalanceOf(Game game, const GameSet& set, const wadgen::Bytes& lump) {
  Balance b;
  const std::map<int, double>& ammo = AmmoDamage(game);
  std::array<bool, kSkillClasses> firemace{};
  for (const Thing& t : ThingsFrom(lump)) {
    if (!SinglePlayer(t)) continue;
    auto monster = set.monsters.find(t.type);
    auto item = ammo.find(t.type);
    for (int k = 0; k < kSkillClasses; ++k) {
      if ((t.flags & (1 << k)) == 0) continue;
      if (monster != set.monsters.end()) b.hp[k] += monster->second.hp;
      if (monster != set.monsters.end()) ++b.monsters[k];
      if (game == Game::kHeretic && t.type == kDSparil) b.hp[k] += kDSparilWalking;
      if (item != ammo.end()) b.ammo[k] += item->second;
      if (game == Game::kHeretic && t.type == kFiremace) firemace[k] = true;
    }
  }
  for (int k = 0; k < kSkillClasses; ++k) {
    if (firemace[k]) b.ammo[k] += kFiremaceDamage;
  }
  return b;
}

namespace {

// The bosses that open or end a level, DOOM-family type and HERETIC type:
// barons and iron liches (E1M8), cyberdemon and maulotaur (E2M8), spider
// mastermind and D'Sparil (E3M8), mancubi and iron liches (MAP07, E1M8). The
// rules map them onto each other whatever their size.
bool SlotBosses(Game from, Game to, int a, int b) {
  static const std::set<std::pair<int, int>> pairs = {{3003, 6}, {16, 9}, {7, 7}, {67, 6}};
  const bool fromHeretic = from == Game::kHeretic, toHeretic = to == Game::kHeretic;
  if (fromHeretic == toHeretic) return false;
  return fromHeretic ? pairs.count({b, a}) > 0 : pairs.count({a, b}) > 0;
}

int ShortestMonster(const GameSet& game) {
  int shortest = 1 << 30;
  constexpr int kBossBrain = 88;  // a face in a wall
  for (const auto& [type, m] : game.monsters) {
    if (type != kBossBrain) shortest = std::min(shortest, m.height);
  }
  return shortest;
}

}  // namespace

Misfits MisfitMonsters(const Reference& ref, Game fromGame, Game toGame, const LevelLumps& before,
                       const LevelLumps& after, const wadgen::Bytes& vertexes, const std::set<std::pair<int, int>>& named) {
  const GameSet &from = ref.Of(fromGame), &to = ref.Of(toGame);
  const std::vector<Thing> was = ThingsFrom(before.things), now = ThingsFrom(after.things);
  const int shortest = ShortestMonster(to);
  Misfits m;
  auto example = [&](const Thing& a, const Thing& b, const std::string& why) {
    if (m.examples.size() < 40) {
      m.examples.push_back(std::to_string(a.type) + " -> " + std::to_string(b.type) + " at (" + std::to_string(a.x) +
                           ", " + std::to_string(a.y) + ") " + why);
    }
  };
  const wad::LevelGeometry wasGeometry{vertexes, before.linedefs, before.sidedefs, before.sectors};
  const wad::LevelGeometry nowGeometry{vertexes, after.linedefs, after.sidedefs, after.sectors};
  wad::SectorLocator wasRooms(wasGeometry, was.size()), nowRooms(nowGeometry, now.size());
  for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
    if ((now[i].flags & 7) == 0 || !SinglePlayer(now[i])) continue;
    auto original = from.monsters.find(was[i].type), replacement = to.monsters.find(now[i].type);
    if (original == from.monsters.end() || replacement == to.monsters.end()) continue;
    constexpr int kCorridorRadius = 32;
    const bool boss = SlotBosses(fromGame, toGame, was[i].type, now[i].type);
    // Wider than a corridor allows, where the walls around it say so.
    if (original->second.radius <= kCorridorRadius && replacement->second.radius > kCorridorRadius && !boss) {
      const std::optional<wad::ThingRoom> wasRoom = wad::RoomAt(wasRooms, was[i].x, was[i].y, original->second.radius);
      const std::optional<wad::ThingRoom> nowRoom =
          wad::RoomAt(nowRooms, now[i].x, now[i].y, replacement->second.radius);
      if (!wasRoom || !nowRoom || nowRoom->walls > wasRoom->walls) {
        ++m.wide;
        example(was[i], now[i], "is wider than the walls around it allow");
      }
    }
    std::optional<size_t> wasIn = wasRooms.SectorAt(was[i].x, was[i].y);
    std::optional<size_t> nowIn = nowRooms.SectorAt(now[i].x, now[i].y);
    if (!wasIn || !nowIn) continue;
    // Where no monster of the target fits the room, none can be chosen.
    const int room = wad::SectorOpening(nowGeometry, *nowIn);
    if (original->second.height <= wad::SectorOpening(wasGeometry, *wasIn) && replacement->second.height > room) {
      if (shortest > room || named.count({now[i].x, now[i].y})) {
        ++m.noneFits;
        continue;
      }
      ++(boss ? m.bossesStuck : m.stuck);
      example(was[i], now[i], "in a room " + std::to_string(room) + " high (sector " + std::to_string(*nowIn) +
                                  ", tag " + std::to_string(wad::GetU16(&after.sectors[26 * *nowIn + 24])) + ")");
    }
  }
  return m;
}

namespace {

// Key colours: blue, yellow, and red (DOOM) or green (HERETIC), which the
// conversion maps onto each other.
constexpr int kColours = 3;

std::optional<int> LockColour(Game game, int special) {
  static const std::map<int, int> doom = {{26, 0}, {32, 0}, {99, 0},  {133, 0}, {27, 1},  {34, 1},
                                          {136, 1}, {137, 1}, {28, 2}, {33, 2},  {134, 2}, {135, 2}};
  static const std::map<int, int> heretic = {{26, 0}, {32, 0}, {27, 1}, {34, 1}, {28, 2}, {33, 2}};
  const auto& table = game == Game::kHeretic ? heretic : doom;
  auto it = table.find(special);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

std::optional<int> KeyColour(Game game, int type) {
  static const std::map<int, int> doom = {{5, 0}, {40, 0}, {6, 1}, {39, 1}, {13, 2}, {38, 2}};
  static const std::map<int, int> heretic = {{79, 0}, {80, 1}, {73, 2}};
  const auto& table = game == Game::kHeretic ? heretic : doom;
  auto it = table.find(type);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// keys[k][c]: a key of colour c at skill class k.
using KeySet = std::array<std::array<bool, kColours>, kSkillClasses>;
KeySet KeysOf(Game game, const wadgen::Bytes& things) {
  KeySet keys{};
  for (const Thing& t : ThingsFrom(things)) {
    std::optional<int> colour = KeyColour(game, t.type);
    if (!colour || !SinglePlayer(t)) continue;
    for (int k = 0; k < kSkillClasses; ++k) {
      if (t.flags & (1 << k)) keys[k][*colour] = true;
    }
  }
  return keys;
}

std::vector<uint16_t> Specials(const wadgen::Bytes& linedefs) {
  std::vector<uint16_t> specials;
  for (size_t p = 0; p + 14 <= linedefs.size(); p += 14) specials.push_back(wad::GetU16(&linedefs[p + 6]));
  return specials;
}

}  // namespace

int DoorsWithoutKey(Game from, Game to, const LevelLumps& before, const LevelLumps& after) {
  const KeySet had = KeysOf(from, before.things), has = KeysOf(to, after.things);
  const std::vector<uint16_t> was = Specials(before.linedefs), now = Specials(after.linedefs);
  int missing = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    std::optional<int> colour = LockColour(to, now[i]);
    if (!colour) continue;
    std::optional<int> original = i < was.size() ? LockColour(from, was[i]) : std::nullopt;
    bool lacking = false;
    for (int k = 0; k < kSkillClasses; ++k) {
      lacking |= (!original || had[k][*original]) && !has[k][*colour];
    }
    missing += lacking;
  }
  return missing;
}

int KeyChecksLost(const LevelLumps& before, const LevelLumps& after) {
  static const std::set<int> keySwitches = {99, 133, 134, 135, 136, 137};
  const std::vector<uint16_t> was = Specials(before.linedefs), now = Specials(after.linedefs);
  int lost = 0;
  for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
    if (keySwitches.count(was[i]) && now[i] != 0 && !LockColour(Game::kHeretic, now[i])) ++lost;
  }
  return lost;
}

bool HasWayOut(Game game, int episode, int map, const LevelLumps& level) {
  const std::set<int> exits = game == Game::kHeretic ? std::set<int>{11, 51, 52, 105} : std::set<int>{11, 51, 52, 124};
  for (uint16_t s : Specials(level.linedefs)) {
    if (exits.count(s)) return true;
  }
  if (game != Game::kHeretic) {
    constexpr int kEndingSector = 11;
    for (size_t p = 0; p + 26 <= level.sectors.size(); p += 26) {
      if (wad::GetU16(&level.sectors[p + 22]) == kEndingSector) return true;
    }
  }
  // Bosses whose death ends the level: ULTIMATE DOOM's E2M8 and E3M8, DOOM
  // II's boss brain with its shooters anywhere.
  std::set<int> enders;
  if (game == Game::kDoom && episode == 2 && map == 8) enders = {16};
  if (game == Game::kDoom && episode == 3 && map == 8) enders = {7};
  if (game == Game::kDoom2) enders = {88};
  bool boss = false, shooter = false;
  for (const Thing& t : ThingsFrom(level.things)) {
    if ((t.flags & 7) == 0 || !SinglePlayer(t)) continue;
    boss |= enders.count(t.type) > 0;
    shooter |= t.type == 89;
  }
  return boss && (game != Game::kDoom2 || shooter);
}

}  // namespace realdata
