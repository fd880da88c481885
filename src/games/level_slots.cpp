// The level slots of each game and edition.
#include "level_slots.h"

namespace games {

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
  return {0, 0};
}

bool LoadsSlot(Game game, bool extendedEdition, std::string_view marker) {
  const LevelSlots slots = LoadableSlots(game, extendedEdition);
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
  if (slots.episodes == 0) {
    if (marker.size() != 5 || marker.substr(0, 3) != "MAP") return false;
    const int tens = digit(marker[3]), ones = digit(marker[4]);
    const int n = 10 * tens + ones;
    return tens >= 0 && ones >= 0 && n >= 1 && n <= slots.maps;
  }
  if (marker.size() != 4 || marker[0] != 'E' || marker[2] != 'M') return false;
  const int e = digit(marker[1]), m = digit(marker[3]);
  return e >= 1 && e <= slots.episodes && m >= 1 && m <= slots.maps;
}

std::string SlotRangeText(Game game, bool extendedEdition) {
  const LevelSlots slots = LoadableSlots(game, extendedEdition);
  if (slots.episodes == 0) {
    return "MAP01-MAP" + std::string(slots.maps < 10 ? "0" : "") + std::to_string(slots.maps);
  }
  return "E1M1-E" + std::to_string(slots.episodes) + "M" + std::to_string(slots.maps);
}

std::optional<std::string_view> ExtendedEditionMarker(Game game) {
  if (game == Game::kDoom2) return std::nullopt;
  return "E4M1";
}

}  // namespace games
