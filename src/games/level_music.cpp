// The music of level slots: each game's name for a level number's song, and
// the lump each game really plays for a slot.
#include <cstring>
#include <span>

#include "level_slots.h"

namespace games {

namespace {

// The text is copied without its end mark, so it must be no longer than the name; "MUS_ExMy" fills
// all eight characters.
void SetName(wad::LumpName& name, const char* text) {
  // Cleared first, so a shorter text is followed by zeros, which end a lump name.
  name = {};
  std::memcpy(name.data(), text, std::strlen(text));
}

// ULTIMATE DOOM's E4 has no songs of its own: it replays those of E1-E3.
constexpr const char* kDoomPlays[] = {
    "D_E1M1", "D_E1M2", "D_E1M3", "D_E1M4", "D_E1M5", "D_E1M6", "D_E1M7", "D_E1M8", "D_E1M9",
    "D_E2M1", "D_E2M2", "D_E2M3", "D_E2M4", "D_E2M5", "D_E2M6", "D_E2M7", "D_E2M8", "D_E2M9",
    "D_E3M1", "D_E3M2", "D_E3M3", "D_E3M4", "D_E3M5", "D_E3M6", "D_E3M7", "D_E3M8", "D_E3M9",
    "D_E3M4", "D_E3M2", "D_E3M3", "D_E1M5", "D_E2M7", "D_E2M4", "D_E2M6", "D_E2M5", "D_E1M9",
};

// HERETIC ships 19 level songs: E2M5, E3 and the episodes after it replay
// them; E6 stops after its third map.
constexpr const char* kHereticPlays[] = {
    "MUS_E1M1", "MUS_E1M2", "MUS_E1M3", "MUS_E1M4", "MUS_E1M5", "MUS_E1M6", "MUS_E1M7", "MUS_E1M8", "MUS_E1M9",
    "MUS_E2M1", "MUS_E2M2", "MUS_E2M3", "MUS_E2M4", "MUS_E1M4", "MUS_E2M6", "MUS_E2M7", "MUS_E2M8", "MUS_E2M9",
    "MUS_E1M1", "MUS_E3M2", "MUS_E3M3", "MUS_E1M6", "MUS_E1M3", "MUS_E1M2", "MUS_E1M5", "MUS_E1M9", "MUS_E2M6",
    "MUS_E1M6", "MUS_E1M2", "MUS_E1M3", "MUS_E1M4", "MUS_E1M5", "MUS_E1M1", "MUS_E1M7", "MUS_E1M8", "MUS_E1M9",
    "MUS_E2M1", "MUS_E2M2", "MUS_E2M3", "MUS_E2M4", "MUS_E1M4", "MUS_E2M6", "MUS_E2M7", "MUS_E2M8", "MUS_E2M9",
    "MUS_E3M2", "MUS_E3M3", "MUS_E1M6",
};

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. Index k holds
// the music of MAP k + 1.
const std::array<wad::LumpName, kDoom2MusicCount>& Doom2MusicNames() {
  static const std::array<wad::LumpName, kDoom2MusicCount> names = [] {
    const char* const text[kDoom2MusicCount] = {
        "D_RUNNIN", "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM",   "D_THE_DA", "D_SHAWN",  "D_DDTBLU",
        "D_IN_CIT", "D_DEAD",   "D_STLKS2", "D_THEDA2", "D_DOOM2",  "D_DDTBL2", "D_RUNNI2", "D_DEAD2",
        "D_STLKS3", "D_ROMERO", "D_SHAWN2", "D_MESSAG", "D_COUNT2", "D_DDTBL3", "D_AMPIE",  "D_THEDA3",
        "D_ADRIAN", "D_MESSG2", "D_ROMER2", "D_TENSE",  "D_SHAWN3", "D_OPENIN", "D_EVIL",   "D_ULTIMA"};
    std::array<wad::LumpName, kDoom2MusicCount> made{};
    for (int k = 0; k < kDoom2MusicCount; ++k) made[k] = wad::MakeLumpName(text[k]);
    return made;
  }();
  return names;
}

// Formula names only, with no look at what the slot really plays; that is PlayedMusic's part. n
// must be at least 1, as the DOOM II branch indexes with n - 1 unchecked.
wad::LumpName MusicName(Game game, int n) {
  wad::LumpName c{};
  auto digit = [](int base, int value) { return static_cast<uint8_t>(base + value); };
  switch (game) {
    case Game::kDoom2:
      if (n <= kDoom2MusicCount) return Doom2MusicNames()[static_cast<size_t>(n - 1)];
      // The letters x and y only hold places for the two digits: level 33 becomes D_MUS33.
      SetName(c, "D_MUSxy");
      c[5] = digit(48, n / 10);
      c[6] = digit(48, n % 10);
      break;
    case Game::kDoom:
      SetName(c, "D_ExMy");
      // Both parts count from 0 and 49 is ASCII '1', so level 14 gives 13 / 9 = 1 and 13 % 9 = 4:
      // D_E2M5.
      c[3] = digit(49, (n - 1) / 9);
      c[5] = digit(49, (n - 1) % 9);
      break;
    case Game::kHeretic:
      SetName(c, "MUS_ExMy");
      c[5] = digit(49, (n - 1) / 9);
      c[7] = digit(49, (n - 1) % 9);
      break;
  }
  return c;
}

// The tables start at level 1, hence the n - 1. DOOM's level 28, E4M1, reads index 27 and gives
// D_E3M4.
std::optional<wad::LumpName> PlayedMusic(Game game, int n) {
  if (game == Game::kDoom2) {
    if (n < 1 || n > kDoom2MusicCount) return std::nullopt;
    return Doom2MusicNames()[static_cast<size_t>(n - 1)];
  }
  // The two tables differ in length, 36 and 48 songs, so they are separate array types; as spans
  // they share one variable and one bounds check.
  const std::span<const char* const> table =
      game == Game::kDoom ? std::span<const char* const>(kDoomPlays) : std::span<const char* const>(kHereticPlays);
  // The test for n < 1 comes first, so no negative number reaches the cast.
  if (n < 1 || static_cast<size_t>(n) > table.size()) return std::nullopt;
  return wad::MakeLumpName(table[static_cast<size_t>(n - 1)]);
}

// MusicName runs even when the table has a song, because value_or takes a finished value; n must
// therefore suit MusicName too. DOOM's level 37 lies past the table and becomes D_E5M1.
wad::LumpName SlotMusicName(Game game, int n) { return PlayedMusic(game, n).value_or(MusicName(game, n)); }

}  // namespace games
