// Our own audit of how a converted level plays against its source: monsters
// that no longer fit where they stand, locked doors without their key, the
// ways out of the level, and the monsters' hit points and the ammunition's
// damage per skill.
#pragma once

#include <array>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "game_reference.h"
#include "level_check.h"

namespace realdata {

// Skill classes of the THINGS flags: skills 1-2, skill 3, skills 4-5.
constexpr int kSkillClasses = 3;

struct Balance {
  std::array<double, kSkillClasses> hp{};    // sum of the monsters' hit points
  std::array<double, kSkillClasses> ammo{};  // damage the ammunition, weapons included, deals
  std::array<int, kSkillClasses> monsters{};
};

// The figures of a THINGS lump of the game, single-player things only.
Balance BalanceOf(Game game, const GameSet& set, const wadgen::Bytes& things);

struct Misfits {
  int stuck = 0;        // taller than the room
  int wide = 0;         // wider than the walls around it allow, where the original was narrow enough for a 64-wide corridor
  int bossesStuck = 0;  // the bosses among the stuck ones
  int noneFits = 0;     // not counted as stuck: no monster of the target fits the room, or the converter names it
  std::vector<std::string> examples;
};
// Monsters taller than the floor-to-ceiling height of the sector they stand
// in after the conversion where the source's monster fitted its sector (and
// some monster of the target fits it), and monsters made wider than a
// 64-wide corridor allows; the bosses that open or end a level, mapped onto
// each other, are counted apart. `vertexes` is the level's VERTEXES lump
// (the conversion keeps it); `named` holds the spots of the monsters the
// converter names as left too tall.
Misfits MisfitMonsters(const Reference& ref, Game from, Game to, const LevelLumps& before, const LevelLumps& after,
                       const wadgen::Bytes& vertexes, const std::set<std::pair<int, int>>& named);

// The key switches of the source (DOOM's 99, 133-137) whose check the
// converted level lost: the line still does something, and that is no
// locked door.
int KeyChecksLost(const LevelLumps& before, const LevelLumps& after);

// Locked doors and switches of the converted level whose key colour the
// level holds at no skill class where the original held the key of the
// original door (a door locked by the conversion needs its key at every
// skill class).
int DoorsWithoutKey(Game from, Game to, const LevelLumps& before, const LevelLumps& after);

// Whether a level in a slot of the game has a way out: an exit line, DOOM's
// ending sector, or a boss whose death ends the level in that slot.
bool HasWayOut(Game game, int episode, int map, const LevelLumps& level);

}  // namespace realdata
