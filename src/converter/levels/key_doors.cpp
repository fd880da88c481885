// DOOM's key-locked switch doors as HERETIC's locked doors.
#include "key_doors.h"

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

}  // namespace

KeyDoorReport LockKeyDoors(std::span<const uint8_t> linedefs, std::span<const uint8_t> sidedefs,
                           std::span<const uint8_t> sectors) {
  KeyDoorReport report;
  const size_t sideCount = sidedefs.size() / wad::kSidedefSize, sectorCount = sectors.size() / wad::kSectorSize;
  auto tagOf = [&](size_t sector) { return wad::GetU16(sectors.data() + sector * wad::kSectorSize + wad::kSectorTagAt); };
  // A door line opens the sector behind it; the switch opened every sector
  // of its tag. The switches of a tag become door lines when they stand on
  // those sectors and leave none of them without one.
  struct Candidate {
    size_t line;
    uint16_t special;
    std::optional<size_t> backSector;  // when it is one of the tag's sectors
  };
  std::map<uint16_t, std::vector<Candidate>> byTag;
  for (size_t i = 0; i < linedefs.size() / wad::kLinedefSize; ++i) {
    const uint8_t* line = linedefs.data() + i * wad::kLinedefSize;
    std::optional<uint16_t> locked = LockedDoorFor(wad::GetU16(line + wad::kLinedefSpecialAt));
    if (!locked) continue;
    const uint16_t back = wad::GetU16(line + wad::kLinedefBackSideAt), tag = wad::GetU16(line + wad::kLinedefTagAt);
    Candidate c{i, *locked, std::nullopt};
    if (back < sideCount) {
      const size_t sector = wad::GetU16(sidedefs.data() + back * wad::kSidedefSize + wad::kSidedefSectorAt);
      if (sector < sectorCount && tag != 0 && tagOf(sector) == tag) c.backSector = sector;
    }
    byTag[tag].push_back(c);
  }
  for (const auto& [tag, lines] : byTag) {
    std::set<size_t> reached, tagged;
    bool allOnDoors = tag != 0;
    for (const Candidate& c : lines) {
      if (c.backSector) reached.insert(*c.backSector);
      else allOnDoors = false;
    }
    for (size_t s = 0; s < sectorCount; ++s) {
      if (tagOf(s) == tag) tagged.insert(s);
    }
    if (!allOnDoors || reached != tagged) {
      report.lost += static_cast<int>(lines.size());
      continue;
    }
    report.locked += static_cast<int>(lines.size());
    for (const Candidate& c : lines) report.changes.push_back({c.line, c.special});
  }
  return report;
}

}  // namespace varnolt
