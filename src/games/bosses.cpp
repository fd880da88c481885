// The boss triggers of the three games.
#include "bosses.h"

#include <array>

namespace games {
namespace {

// Keeps the boss triggers of the three games in one constant table and looks them up.
// AllBossTriggers gives a view of the whole table, while BossTriggersOf copies out the rows for
// one level slot. EffectOf reduces a row's action to the broader kind of change it makes. Nothing
// here alters the table, so calls may come in any order.
constexpr uint16_t kBaron = 3003, kCyberdemon = 16, kSpider = 7;
constexpr uint16_t kMancubus = 67, kArachnotron = 68, kKeen = 72;
// 7 is also kSpider: a type number only has meaning together with the trigger's game.
constexpr uint16_t kIronLich = 6, kMaulotaur = 9, kDSparil = 7;

constexpr std::array<BossTrigger, 14> kTriggers = {{
    {Game::kDoom, 1, 8, kBaron, BossAction::kLowerFloorToLowest, 666, "barons of hell"},
    {Game::kDoom, 2, 8, kCyberdemon, BossAction::kEndLevel, 0, "cyberdemons"},
    {Game::kDoom, 3, 8, kSpider, BossAction::kEndLevel, 0, "spider masterminds"},
    {Game::kDoom, 4, 6, kCyberdemon, BossAction::kOpenDoor, 666, "cyberdemons"},
    {Game::kDoom, 4, 8, kSpider, BossAction::kLowerFloorToLowest, 666, "spider masterminds"},
    {Game::kDoom2, 1, 7, kMancubus, BossAction::kLowerFloorToLowest, 666, "mancubi"},
    {Game::kDoom2, 1, 7, kArachnotron, BossAction::kRaiseFloorToTexture, 667, "arachnotrons"},
    {Game::kDoom2, 1, 0, kKeen, BossAction::kOpenDoor, 666, "Commander Keens"},
    {Game::kDoom2, 1, 0, kBossBrain, BossAction::kEndLevel, 0, "boss brain"},
    {Game::kHeretic, 1, 8, kIronLich, BossAction::kHereticLowerFloor, 666, "iron liches"},
    {Game::kHeretic, 2, 8, kMaulotaur, BossAction::kHereticLowerFloor, 666, "maulotaurs"},
    {Game::kHeretic, 3, 8, kDSparil, BossAction::kHereticLowerFloor, 666, "D'Sparil"},
    {Game::kHeretic, 4, 8, kIronLich, BossAction::kHereticLowerFloor, 666, "iron liches"},
    {Game::kHeretic, 5, 8, kMaulotaur, BossAction::kHereticLowerFloor, 666, "maulotaurs"},
}};

}  // namespace

BossEffect EffectOf(BossAction action) {
  switch (action) {
    case BossAction::kLowerFloorToLowest:
    case BossAction::kHereticLowerFloor:
      return BossEffect::kFloorDown;
    case BossAction::kRaiseFloorToTexture:
      return BossEffect::kFloorUp;
    case BossAction::kOpenDoor:
      return BossEffect::kDoor;
    // Leaves the switch for the last return, which also answers a value outside the enum.
    case BossAction::kEndLevel:
      break;
  }
  return BossEffect::kEnding;
}

std::span<const BossTrigger> AllBossTriggers() { return kTriggers; }

std::vector<BossTrigger> BossTriggersOf(Game game, int episode, int map) {
  std::vector<BossTrigger> found;
  for (const BossTrigger& t : kTriggers) {
    if (t.game != game || t.episode != episode) continue;
    // Map 0 fits any map: DOOM II map 7 yields its two own rows and both map 0 rows, in table
    // order.
    if (t.map == 0 || t.map == map) found.push_back(t);
  }
  return found;
}

}  // namespace games
