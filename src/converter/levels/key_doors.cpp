// DOOM's key-locked switch doors as HERETIC's locked doors.
#include "key_doors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// HERETIC's locked doors that stay open: blue 32, green 33 (the red keys
// become green keys), yellow 34; as DOOM's switches, they stay open.
std::optional<uint16_t> LockedDoorFor(uint16_t doomSpecial) {
  switch (doomSpecial) {
    case 99:
    case 133:
      return 32;
    case 134:
    case 135:
      return 33;
    case 136:
    case 137:
      return 34;
    default:
      return std::nullopt;
  }
}

// DOOM's doors that a player opens by using their face: they open the
// sector behind the line.
bool IsManualDoor(uint16_t special) {
  constexpr uint16_t kDoors[] = {1, 26, 27, 28, 31, 32, 33, 34, 117, 118};
  return std::find(std::begin(kDoors), std::end(kDoors), special) != std::end(kDoors);
}

// A player (56 high) stands in front of a face.
constexpr int kPlayerHeight = 56;

}  // namespace

KeyDoorReport LockKeyDoors(std::span<const uint8_t> linedefs, std::span<const uint8_t> sidedefs,
                           std::span<const uint8_t> sectors) {
  KeyDoorReport report;
  const size_t lineCount = linedefs.size() / wad::kLinedefSize;
  const size_t sectorCount = sectors.size() / wad::kSectorSize;
  auto sector = [&](size_t s) { return sectors.data() + s * wad::kSectorSize; };
  auto line = [&](size_t i) { return linedefs.data() + i * wad::kLinedefSize; };
  auto sectorOf = [&](uint16_t side) { return wad::SectorOfSide(sidedefs, sectorCount, side); };
  // The key switches by tag.
  std::map<uint16_t, std::vector<size_t>> switches;
  for (size_t i = 0; i < lineCount; ++i) {
    if (LockedDoorFor(wad::GetU16(line(i) + wad::kLinedefSpecialAt))) switches[wad::GetU16(line(i) + wad::kLinedefTagAt)].push_back(i);
  }
  // The sectors of every switch's tag, and the lines with one of them
  // behind, in one pass each: not the whole level once per tag.
  auto tagOf = [&](size_t s) { return wad::GetU16(sector(s) + wad::kSectorTagAt); };
  std::map<uint16_t, std::set<size_t>> sectorsOfTag;
  for (size_t s = 0; s < sectorCount; ++s) {
    if (tagOf(s) != 0 && switches.count(tagOf(s)) != 0) sectorsOfTag[tagOf(s)].insert(s);
  }
  std::map<uint16_t, std::vector<size_t>> linesBeforeTag;
  for (size_t i = 0; i < lineCount; ++i) {
    const std::optional<size_t> back = sectorOf(wad::GetU16(line(i) + wad::kLinedefBackSideAt));
    if (back && sectorsOfTag.count(tagOf(*back)) != 0) linesBeforeTag[tagOf(*back)].push_back(i);
  }
  for (const auto& [tag, lines] : switches) {
    const std::set<size_t>& tagged = sectorsOfTag[tag];
    const uint16_t locked = *LockedDoorFor(wad::GetU16(line(lines.front()) + wad::kLinedefSpecialAt));
    // Switches on the faces of every door of their tag become those faces'
    // locks.
    std::set<size_t> reached;
    bool onDoors = !tagged.empty();
    for (size_t i : lines) {
      const std::optional<size_t> back = sectorOf(wad::GetU16(line(i) + wad::kLinedefBackSideAt));
      if (back && tagged.count(*back)) reached.insert(*back);
      else onDoors = false;
    }
    if (onDoors && reached == tagged) {
      report.locked += static_cast<int>(lines.size());
      for (size_t i : lines) report.changes.push_back({i, *LockedDoorFor(wad::GetU16(line(i) + wad::kLinedefSpecialAt))});
      continue;
    }
    // Otherwise every face of the doors does: a two-sided line with a door
    // behind it, a room a player stands in before it, and no special but a
    // door or a key switch of the tag; the switches elsewhere open nothing.
    std::vector<size_t> faces;
    std::set<size_t> faced;
    for (size_t i : linesBeforeTag[tag]) {
      const std::optional<size_t> front = sectorOf(wad::GetU16(line(i) + wad::kLinedefFrontSideAt));
      const std::optional<size_t> back = sectorOf(wad::GetU16(line(i) + wad::kLinedefBackSideAt));
      if (!front || !back || !tagged.count(*back) || tagged.count(*front)) continue;
      const uint16_t special = wad::GetU16(line(i) + wad::kLinedefSpecialAt);
      const bool keySwitch = LockedDoorFor(special) && wad::GetU16(line(i) + wad::kLinedefTagAt) == tag;
      if (special != 0 && !IsManualDoor(special) && !keySwitch) continue;
      const uint8_t* room = sector(*front);
      if (wad::GetS16(room + wad::kSectorCeilingHeightAt) - wad::GetS16(room + wad::kSectorFloorHeightAt) < kPlayerHeight) continue;
      faces.push_back(i);
      faced.insert(*back);
    }
    if (tagged.empty() || faced != tagged) {
      report.lost += static_cast<int>(lines.size());
      continue;
    }
    report.locked += static_cast<int>(lines.size());
    for (size_t i : faces) report.changes.push_back({i, locked});
    for (size_t i : lines) {
      if (std::find(faces.begin(), faces.end(), i) == faces.end()) report.changes.push_back({i, 0});
    }
  }
  return report;
}

}  // namespace varnolt
