// The special numbers of the two engines, as ranges.
#include "specials.h"

#include <span>

namespace games {
namespace {

struct Range {
  uint16_t first, last;
};

// 78 and 85 are gaps in both engines' line handlers.
constexpr Range kDoomLinedefs[] = {{0, 77}, {79, 84}, {86, 141}};
constexpr Range kHereticLinedefs[] = {{0, 77}, {79, 84}, {86, 107}};
// 6 and 15 are unknown to DOOM; 17 is its fire flicker.
constexpr Range kDoomSectors[] = {{0, 5}, {7, 14}, {16, 17}};
// HERETIC: 15 is ice, 20-39 currents, 40-51 wind.
constexpr Range kHereticSectors[] = {{0, 5}, {7, 16}, {20, 51}};

bool InRanges(std::span<const Range> ranges, uint16_t n) {
  for (const Range& r : ranges) {
    if (n >= r.first && n <= r.last) return true;
  }
  return false;
}

}  // namespace

bool GameHasLinedefSpecial(Game game, uint16_t special) {
  return InRanges(game == Game::kHeretic ? std::span<const Range>(kHereticLinedefs) : kDoomLinedefs, special);
}

bool GameHasSectorSpecial(Game game, uint16_t special) {
  return InRanges(game == Game::kHeretic ? std::span<const Range>(kHereticSectors) : kDoomSectors, special);
}

}  // namespace games
