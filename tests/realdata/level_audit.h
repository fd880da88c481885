// Our own audit of how a converted level plays against its source: monsters
// that no longer fit where they stand, and the monsters' hit points and the
// ammunition's damage per skill.
#pragma once

#include <array>

#include "game_reference.h"
#include "level_check.h"

namespace realdata {

// Skill classes of the THINGS flags: skills 1-2, skill 3, skills 4-5.
constexpr int kSkillClasses = 3;

struct Balance {
  std::array<double, kSkillClasses> hp{};    // sum of the monsters' hit points
  std::array<double, kSkillClasses> ammo{};  // damage the ammunition, weapons included, deals
};

// The figures of a THINGS lump of the game, single-player things only.
Balance BalanceOf(Game game, const GameSet& set, const wadgen::Bytes& things);

// Monsters taller than the floor-to-ceiling height of the sector they stand
// in after the conversion where the source's monster fitted its sector.
// `vertexes` is the level's VERTEXES lump (the conversion keeps it).
int StuckMonsters(const GameSet& from, const GameSet& to, const LevelLumps& before, const LevelLumps& after,
                  const wadgen::Bytes& vertexes);

}  // namespace realdata
