// Level slots, numbers and names, and the slots of each game and edition.
#include "level_slots.h"

#include <cstring>

namespace games {

namespace {

// -1 for anything but a digit, so callers need only test for a negative value.
int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

void SetName(wad::LumpName& name, const char* text) {
  name = {};
  std::memcpy(name.data(), text, std::strlen(text));
}

}  // namespace

// Levels are counted from 0 for the division and from 1 in the slot: 14 gives 13 / 9 + 1 = 2 and
// 13 % 9 + 1 = 5, E2M5.
LevelSlot SlotOfNumber(Game game, int n) {
  if (game == Game::kDoom2) return {game, 1, n};
  return {game, (n - 1) / 9 + 1, (n - 1) % 9 + 1};
}

// Undoes SlotOfNumber as long as an ExMy map is 1 to 9. Outside that, numbers collide: E2M0 gives
// 9, the number of E1M9.
int NumberOfSlot(const LevelSlot& slot) {
  return slot.game == Game::kDoom2 ? slot.map : 9 * (slot.episode - 1) + slot.map;
}

std::string SlotName(const LevelSlot& slot) {
  if (slot.game == Game::kDoom2) return (slot.map < 10 ? "MAP0" : "MAP") + std::to_string(slot.map);
  return "E" + std::to_string(slot.episode) + "M" + std::to_string(slot.map);
}

// Checks the form only, in upper case and at exact length. MAP00 and E0M0 pass, so the range is
// left to callers such as LoadsSlot.
std::optional<LevelSlot> SlotOfMarker(Game game, std::string_view marker) {
  if (game == Game::kDoom2) {
    // The length is tested first; the characters read below exist only if it holds.
    if (marker.size() != 5 || marker.substr(0, 3) != "MAP") return std::nullopt;
    const int tens = Digit(marker[3]), ones = Digit(marker[4]);
    if (tens < 0 || ones < 0) return std::nullopt;
    return LevelSlot{game, 1, 10 * tens + ones};
  }
  if (marker.size() != 4 || marker[0] != 'E' || marker[2] != 'M') return std::nullopt;
  const int e = Digit(marker[1]), m = Digit(marker[3]);
  if (e < 0 || m < 0) return std::nullopt;
  return LevelSlot{game, e, m};
}

std::optional<int> MarkerNumber(const wad::LumpName& c) {
  // Characters after the fifth are not looked at: MAP07A reads as 7.
  if (c[0] == 'M' && c[1] == 'A' && c[2] == 'P') return 10 * (c[3] - 48) + (c[4] - 48);
  // The zero test keeps longer names out, such as E1M10.
  if (c[0] == 'E' && c[2] == 'M' && c[4] == 0) return 9 * (c[1] - 49) + (c[3] - 48);
  return std::nullopt;
}

// The reverse of MarkerNumber. Past two digits the characters leave '0' to '9': DOOM II's 100
// becomes "MAP:0", as 48 + 10 is the code of ':'.
wad::LumpName MarkerName(Game game, int n) {
  wad::LumpName c{};
  if (game == Game::kDoom2) {
    SetName(c, "MAPxy");
    c[3] = static_cast<uint8_t>(48 + n / 10);
    c[4] = static_cast<uint8_t>(48 + n % 10);
  } else {
    SetName(c, "ExMy");
    c[1] = static_cast<uint8_t>(49 + (n - 1) / 9);
    c[3] = static_cast<uint8_t>(49 + (n - 1) % 9);
  }
  return c;
}

LevelSlots LoadableSlots(Game game, bool extendedEdition) {
  switch (game) {
    case Game::kDoom:
      return {extendedEdition ? 4 : 3, 9};
    case Game::kDoom2:
      // MAP31 and MAP32 are the secret levels; MAP33 and up have no music.
      return {0, 32};
    case Game::kHeretic:
      return {extendedEdition ? 5 : 3, 9};
  }
  // Reached only by a value outside the enum; with no maps in range, LoadsSlot then refuses every
  // marker.
  return {0, 0};
}

bool LoadsSlot(Game game, bool extendedEdition, std::string_view marker) {
  const LevelSlots slots = LoadableSlots(game, extendedEdition);
  const std::optional<LevelSlot> slot = SlotOfMarker(game, marker);
  if (!slot) return false;
  // 0 episodes means the MAPxy form, where only the map is compared. MAP00 and MAP33 parse as
  // slots but fail here.
  if (slots.episodes == 0) return slot->map >= 1 && slot->map <= slots.maps;
  return slot->episode >= 1 && slot->episode <= slots.episodes && slot->map >= 1 && slot->map <= slots.maps;
}

std::string SlotRangeText(Game game, bool extendedEdition) {
  const LevelSlots slots = LoadableSlots(game, extendedEdition);
  if (slots.episodes == 0) {
    // Padded as in SlotName, so the upper end would stay a proper marker with fewer than ten maps.
    return "MAP01-MAP" + std::string(slots.maps < 10 ? "0" : "") + std::to_string(slots.maps);
  }
  return "E1M1-E" + std::to_string(slots.episodes) + "M" + std::to_string(slots.maps);
}

// One marker is enough to tell the editions apart: LoadableSlots ends the smaller ones at episode
// 3.
std::optional<std::string_view> ExtendedEditionMarker(Game game) {
  if (game == Game::kDoom2) return std::nullopt;
  return "E4M1";
}

}  // namespace games
