// What each original game has, read from the reference tables beside the
// project: thing types, linedef and sector specials, texture and flat names.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace realdata {

enum class Game { kDoom, kDoom2, kHeretic };

// A monster's figures from the things table.
struct Monster {
  int hp = 0;
  int radius = 0;
  int height = 0;
};

struct GameSet {
  std::set<int> things;
  std::map<int, Monster> monsters;  // category "monster"

  std::set<int> linedefs;
  std::set<int> sectors;
  std::set<std::string> textures;  // flag orig
  std::set<std::string> flats;     // flag orig
};

struct Reference {
  GameSet doom, doom2, heretic;
  const GameSet& Of(Game g) const { return g == Game::kDoom ? doom : g == Game::kDoom2 ? doom2 : heretic; }
};

// The folder ../shared/reference beside the project.
std::string ReferenceDir();
// Reads every table; nullopt with `error` set when a file is missing or a
// table comes out empty.
std::optional<Reference> LoadReference(const std::string& dir, std::string& error);

}  // namespace realdata
