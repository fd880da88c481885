// Which boss deaths do something, in which game and level slot: the floors
// lowered, the doors opened and the levels ended when the last monster of a
// boss type dies.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "games/games.h"

namespace games {

enum class BossAction {
  kLowerFloorToLowest,   // floor down to the lowest floor of the sector and its neighbours
  kRaiseFloorToTexture,  // floor up by the shortest lower texture of its two-sided lines
  kOpenDoor,             // ceiling up to the lowest neighbouring ceiling - 4 (blazing or not)
  kHereticLowerFloor,    // floor down to the highest neighbouring floor below it
  kEndLevel,             // the level ends (normal exit)
};

// What a gate or an ending amounts to when a level moves: a floor that goes
// down, one that goes up, a door, or the end of the level.
enum class BossEffect { kFloorDown, kFloorUp, kDoor, kEnding };
BossEffect EffectOf(BossAction action);

struct BossTrigger {
  Game game;
  uint8_t episode;  // 0: any (DOOM II has no episodes)
  uint8_t map;      // 0: any map
  // When every monster of this type is dead (the boss brain: when it is
  // killed).
  uint16_t bossType;
  BossAction action;
  uint16_t tag;  // sectors moved; 0 for an ending
  std::string_view bossName;  // for messages
};

// Every trigger of the games, as ULTIMATE DOOM, DOOM II and HERETIC's
// extended edition do them. Registered DOOM 1.9 does more on E1M8-E3M8
// (any of cyberdemon and spider mastermind counts on all three), never less,
// so a level that relies on these works there too.
std::span<const BossTrigger> AllBossTriggers();

// The triggers of one level slot: episode and map for DOOM and HERETIC
// (episode 1 and map 1-99 for DOOM II).
std::vector<BossTrigger> BossTriggersOf(Game game, int episode, int map);

// Thing types that DOOM II's boss brain needs beside it to act (its shooter
// and its spawn spots).
inline constexpr uint16_t kBossBrain = 88;
inline constexpr uint16_t kBossShooter = 89;
inline constexpr uint16_t kBossSpawnSpot = 87;

}  // namespace games
