// Which games' lists hold a texture or flat name: what tells a level's game
// from the names it uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace games {

enum NameList : uint8_t {
  kDoomName = 1 << 0,          // an original DOOM (ULTIMATE DOOM) name
  kDoom2Name = 1 << 1,         // an original DOOM II name
  kFreeDoomName = 1 << 2,      // only in the free DOOM and DOOM II IWADs
  kHereticName = 1 << 3,       // an original HERETIC name
  kFreeHereticName = 1 << 4,   // only in the free HERETIC IWAD
};
constexpr uint8_t kDoomFamilyNames = kDoomName | kDoom2Name | kFreeDoomName;
constexpr uint8_t kHereticFamilyNames = kHereticName | kFreeHereticName;

// The NameList bits of a name in upper case; 0 for a name of no list.
uint8_t TextureLists(std::string_view name);
uint8_t FlatLists(std::string_view name);

}  // namespace games
