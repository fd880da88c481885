// A thing's square against the lines of a level.
#include "level_room.h"

#include <algorithm>

#include "bytes.h"
#include "map_records.h"

namespace wad {
namespace {

// Lines with these flags stop monsters as walls do.
constexpr uint16_t kBlocksEverything = 0x0001, kBlocksMonsters = 0x0002;

// Edges in map units, held in 64 bits; y grows upward, so top is y plus the radius.
struct Box {
  int64_t left, right, bottom, top;
};

// Whether the line crosses the box: their bounding boxes overlap (touching
// is no contact) and the box has corners on both sides of the line.
bool Crosses(const Box& box, const LineEnds& l) {
  // A square of radius 16 at (0, 0) has its right edge at 16, so a wall running along x = 16 only
  // touches it and is dropped here.
  if (box.right <= std::min(l.x1, l.x2) || box.left >= std::max(l.x1, l.x2) || box.top <= std::min(l.y1, l.y2) ||
      box.bottom >= std::max(l.y1, l.y2)) {
    return false;
  }
  const int64_t dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  // Cross product whose sign tells the corner's side of the endless line; 0 means exactly on it.
  auto side = [&](int64_t cx, int64_t cy) { return dx * (cy - l.y1) - dy * (cx - l.x1); };
  const int64_t a = side(box.left, box.bottom), b = side(box.right, box.bottom);
  const int64_t c = side(box.left, box.top), d = side(box.right, box.top);
  // Overlapping bounds aren't enough: a line from (0, 40) to (40, 0) overlaps that square's
  // bounds, yet its nearest corner (16, 16) gives -320 and the others are negative too, so nothing
  // crosses. A line of zero length gives four zeros and never crosses.
  return (a > 0 || b > 0 || c > 0 || d > 0) && (a < 0 || b < 0 || c < 0 || d < 0);
}

// The room around (x, y) in `home`, from the lines `forEachLine` hands over
// with their ends.
template <typename ForEachLine>
ThingRoom MeasureRoom(const LevelGeometry& level, size_t home, int x, int y, int radius, ForEachLine forEachLine) {
  const size_t sectorCount = level.sectors.size() / kSectorSize;
  ThingRoom room;
  auto include = [&](size_t sector) {
    const uint8_t* record = level.sectors.data() + kSectorSize * sector;
    room.floor = std::max<int>(room.floor, GetS16(record + kSectorFloorHeightAt));
    room.ceiling = std::min<int>(room.ceiling, GetS16(record + kSectorCeilingHeightAt));
  };
  // Seeding from the home sector matters: against the struct's zeros, max would hide a floor of
  // -64 and min a ceiling of 128.
  const uint8_t* homeRecord = level.sectors.data() + kSectorSize * home;
  room.floor = GetS16(homeRecord + kSectorFloorHeightAt);
  room.ceiling = GetS16(homeRecord + kSectorCeilingHeightAt);
  auto sectorOf = [&](uint16_t side) { return SectorOfSide(level.sidedefs, sectorCount, side); };
  const Box box{int64_t{x} - radius, int64_t{x} + radius, int64_t{y} - radius, int64_t{y} + radius};
  forEachLine([&](size_t index, const LineEnds& ends) {
    if (!ends.present || !Crosses(box, ends)) return;
    // Read without a bounds check, so the visitor must be handed indexes of whole linedef records.
    const uint8_t* line = level.linedefs.data() + index * kLinedefSize;
    const std::optional<size_t> front = sectorOf(GetU16(line + kLinedefFrontSideAt));
    const std::optional<size_t> back = sectorOf(GetU16(line + kLinedefBackSideAt));
    // A side number that leads to no sector makes the line a wall, and a wall's sectors leave
    // floor and ceiling alone.
    if (!front || !back || (GetU16(line + kLinedefFlagsAt) & (kBlocksEverything | kBlocksMonsters)) != 0) {
      ++room.walls;
      return;
    }
    // With home at 0 to 128, a back sector of 24 to 96 narrows the room to 24 to 96, a height of
    // 72.
    include(*front);
    include(*back);
  });
  return room;
}

}  // namespace

std::optional<ThingRoom> RoomAt(const LevelGeometry& level, int x, int y, int radius) {
  const std::optional<size_t> home = SectorAt(level, x, y);
  if (!home) return std::nullopt;
  return MeasureRoom(level, *home, x, y, radius, [&](auto visit) {
    for (size_t i = 0; i < level.linedefs.size() / kLinedefSize; ++i) visit(i, EndsOfLine(level, i));
  });
}

std::optional<ThingRoom> RoomAt(SectorLocator& locator, int x, int y, int radius) {
  const std::optional<size_t> home = locator.SectorAt(x, y);
  if (!home) return std::nullopt;
  const std::vector<uint32_t>* near = locator.LinesOver(x, y, radius);
  if (near == nullptr) return std::nullopt;
  const std::vector<LineEnds>& ends = locator.Ends();
  return MeasureRoom(locator.Level(), *home, x, y, radius, [&](auto visit) {
    // The nearby lines are only candidates; MeasureRoom still tests each against the square.
    for (uint32_t i : *near) visit(i, ends[i]);
  });
}

}  // namespace wad
