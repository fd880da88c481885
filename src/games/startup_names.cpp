// The switch and animation tables of the games' engines.
#include "startup_names.h"

#include <array>

namespace games {
namespace {

// DOOM's list: the episode 1 and 2 pairs are looked up by DOOM and
// ULTIMATE DOOM, all three episodes' by DOOM II.
constexpr std::array<std::string_view, 80> kDoomSwitches = {
    "SW1BRCOM", "SW2BRCOM", "SW1BRN1",  "SW2BRN1",  "SW1BRN2",  "SW2BRN2",  "SW1BRNGN", "SW2BRNGN",
    "SW1BROWN", "SW2BROWN", "SW1COMM",  "SW2COMM",  "SW1COMP",  "SW2COMP",  "SW1DIRT",  "SW2DIRT",
    "SW1EXIT",  "SW2EXIT",  "SW1GRAY",  "SW2GRAY",  "SW1GRAY1", "SW2GRAY1", "SW1METAL", "SW2METAL",
    "SW1PIPE",  "SW2PIPE",  "SW1SLAD",  "SW2SLAD",  "SW1STARG", "SW2STARG", "SW1STON1", "SW2STON1",
    "SW1STON2", "SW2STON2", "SW1STONE", "SW2STONE", "SW1STRTN", "SW2STRTN",
    // episode 2
    "SW1BLUE", "SW2BLUE", "SW1CMT", "SW2CMT", "SW1GARG", "SW2GARG", "SW1GSTON", "SW2GSTON", "SW1HOT", "SW2HOT",
    "SW1LION", "SW2LION", "SW1SATYR", "SW2SATYR", "SW1SKIN", "SW2SKIN", "SW1VINE", "SW2VINE", "SW1WOOD", "SW2WOOD",
    // episode 3
    "SW1PANEL", "SW2PANEL", "SW1ROCK", "SW2ROCK", "SW1MET2", "SW2MET2", "SW1WDMET", "SW2WDMET", "SW1BRIK", "SW2BRIK",
    "SW1MOD1", "SW2MOD1", "SW1ZIM", "SW2ZIM", "SW1STON6", "SW2STON6", "SW1TEK", "SW2TEK", "SW1MARB", "SW2MARB",
    "SW1SKULL", "SW2SKULL"};
// The 38 names of episode 1 and the 20 of episode 2. SwitchTextures cuts the list here, so a name
// added to either part must raise this count, and the episode 3 names must stay last.
constexpr size_t kDoomOneAndTwo = 58;

// An array given too few names fills its end with empty views without complaint, so an empty name
// means the list is short.
constexpr bool AllNamed(std::span<const std::string_view> names) {
  for (std::string_view n : names) {
    if (n.empty()) return false;
  }
  return true;
}
// Checked while compiling: dropping one name from the 80 would leave the last entry empty and stop
// the build here.
static_assert(AllNamed(kDoomSwitches), "a switch of the list is missing");

constexpr std::array<std::string_view, 4> kHereticSwitches = {"SW1OFF", "SW1ON", "SW2OFF", "SW2ON"};

// Only the two ends of each run are held. The frames between cannot be counted from the names, as
// FIREWALA to FIREWALL shows.
constexpr std::array<Animation, 22> kDoomAnimations = {{
    {false, "NUKAGE1", "NUKAGE3"},   {false, "FWATER1", "FWATER4"},   {false, "SWATER1", "SWATER4"},
    {false, "LAVA1", "LAVA4"},       {false, "BLOOD1", "BLOOD3"},     {false, "RROCK05", "RROCK08"},
    {false, "SLIME01", "SLIME04"},   {false, "SLIME05", "SLIME08"},   {false, "SLIME09", "SLIME12"},
    {true, "BLODGR1", "BLODGR4"},    {true, "SLADRIP1", "SLADRIP3"},  {true, "BLODRIP1", "BLODRIP4"},
    {true, "FIREWALA", "FIREWALL"},  {true, "GSTFONT1", "GSTFONT3"},  {true, "FIRELAV3", "FIRELAVA"},
    {true, "FIREMAG1", "FIREMAG3"},  {true, "FIREBLU1", "FIREBLU2"},  {true, "ROCKRED1", "ROCKRED3"},
    {true, "BFALL1", "BFALL4"},      {true, "SFALL1", "SFALL4"},      {true, "WFALL1", "WFALL4"},
    {true, "DBRAIN1", "DBRAIN4"},
}};

constexpr std::array<Animation, 8> kHereticAnimations = {{
    {false, "FLTWAWA1", "FLTWAWA3"},
    {false, "FLTSLUD1", "FLTSLUD3"},
    {false, "FLTTELE1", "FLTTELE4"},
    {false, "FLTFLWW1", "FLTFLWW3"},
    {false, "FLTLAVA1", "FLTLAVA4"},
    {false, "FLATHUH1", "FLATHUH4"},
    {true, "LAVAFL1", "LAVAFL3"},
    {true, "WATRWAL1", "WATRWAL3"},
}};

// Index 0 is SKY1, so the sky indices below are one less than the number in the name.
constexpr std::array<std::string_view, 4> kSkies = {"SKY1", "SKY2", "SKY3", "SKY4"};
// Kept as ready pairs because a span needs its names side by side and in order, and kSkies has
// SKY3 after the other two.
constexpr std::array<std::string_view, 2> kDoom2Skies[] = {{"SKY3", "SKY1"}, {"SKY3", "SKY2"}};
// HERETIC's episodes 1 to 5; later ones show SKY1.
constexpr std::array<size_t, 5> kHereticSky = {0, 1, 2, 0, 2};

}  // namespace

// The spans point into the constant tables above, so they stay valid for the whole run and callers
// free nothing.
std::span<const std::string_view> SkyTextures(const LevelSlot& slot) {
  // A span of one name inside kSkies; sky must be 0 to 3.
  const auto one = [](size_t sky) { return std::span<const std::string_view>(&kSkies[sky], 1); };
  switch (slot.game) {
    case Game::kDoom2:
      // From MAP21 on the level's own sky is SKY3, so it is named once rather than as a pair.
      if (slot.map >= 21) return one(2);
      // MAP11 still gets SKY3 and SKY1; MAP12 is the first with SKY3 and SKY2.
      return kDoom2Skies[slot.map < 12 ? 0 : 1];
    case Game::kDoom:
      // Episodes 2 to 4 take SKY2 to SKY4; episode 1 and any number outside the range fall back to
      // SKY1.
      return one(slot.episode >= 2 && slot.episode <= 4 ? static_cast<size_t>(slot.episode - 1) : 0);
    case Game::kHeretic:
      // The range test guards the table index. Episode 4 reads index 3 and gets SKY1, episode 5
      // gets SKY3.
      return one(slot.episode >= 1 && slot.episode <= 5 ? kHereticSky[static_cast<size_t>(slot.episode - 1)] : 0);
  }
  return {};
}

std::span<const std::string_view> SwitchTextures(Game game) {
  switch (game) {
    case Game::kDoom:
      // A view of the list's front part, with no copy made; DOOM II below gets all 80 names.
      return std::span<const std::string_view>(kDoomSwitches.data(), kDoomOneAndTwo);
    case Game::kDoom2:
      return kDoomSwitches;
    case Game::kHeretic:
      return kHereticSwitches;
  }
  return {};
}

// DOOM and DOOM II share one table, so a caller has to check for an entry's first frame before it
// asks for the last.
std::span<const Animation> Animations(Game game) {
  if (game == Game::kHeretic) return kHereticAnimations;
  return kDoomAnimations;
}

}  // namespace games
