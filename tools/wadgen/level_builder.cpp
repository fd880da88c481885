// Building the lumps of a level of rooms in a row: geometry, BSP, blockmap.
#include "level_builder.h"

#include <algorithm>

#include "wad/map_records.h"

namespace wadgen {
namespace {

// Turns a plan of rooms into a level marker and its ten lumps. AddLevel gathers vertices, lines,
// sides and segs in a Level, then writes them out record by record; nodes and blockmap come
// straight from the geometry, which needs no general BSP builder because the rooms are rectangles
// in a row. A room's index is also its sector number, its subsector number and its place in
// roomSegs, so these orders must stay the same. Vertices have to be in place before AddLine, which
// reads their coordinates.
constexpr uint16_t kImpassable = 0x0001;
constexpr uint16_t kTwoSided = 0x0004;
constexpr uint16_t kLowerUnpegged = 0x0010;
constexpr uint16_t kSubsectorMark = 0x8000;
constexpr int kBlockSize = 128;

struct Sidedef {
  std::string upper = "-", lower = "-", middle = "-";
  uint16_t sector = 0;
};
struct Linedef {
  uint16_t v1, v2, flags, special, tag, front, back;
};
struct Seg {
  uint16_t v1, v2, angle, linedef, direction;
};

// Vertex i is vx[i], vy[i]. roomSegs needs one entry per room before the first AddLine, which
// indexes it without growing it.
struct Level {
  std::vector<int16_t> vx, vy;
  std::vector<Linedef> lines;
  std::vector<Sidedef> sides;
  std::vector<std::vector<Seg>> roomSegs;
};

const std::string& Or(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// Binary angles, 0x4000 to a quarter turn. Only the signs are looked at, dx first, which is enough
// for lines along an axis.
uint16_t AngleOf(int dx, int dy) {
  if (dx > 0) return 0x0000;
  if (dy > 0) return 0x4000;
  if (dx < 0) return 0x8000;
  return 0xC000;
}

uint16_t AddSide(Level& l, Sidedef s) {
  l.sides.push_back(std::move(s));
  return static_cast<uint16_t>(l.sides.size() - 1);
}

// A line and the segs of its sides; room indices are also sector numbers.
void AddLine(Level& l, uint16_t v1, uint16_t v2, uint16_t flags, uint16_t special, uint16_t tag,
             Sidedef front, int frontRoom, const Sidedef* back, int backRoom) {
  // Taken before the push, so it is the number the new line will have; the segs refer to it.
  uint16_t index = static_cast<uint16_t>(l.lines.size());
  front.sector = static_cast<uint16_t>(frontRoom);
  uint16_t f = AddSide(l, front);
  uint16_t b = wad::kNoSidedef;
  if (back != nullptr) {
    // A copy, since callers pass one Sidedef for both sides and each side needs its own sector.
    Sidedef s = *back;
    s.sector = static_cast<uint16_t>(backRoom);
    b = AddSide(l, s);
  }
  l.lines.push_back(Linedef{v1, v2, flags, special, tag, f, b});
  int dx = l.vx[v2] - l.vx[v1], dy = l.vy[v2] - l.vy[v1];
  l.roomSegs[frontRoom].push_back(Seg{v1, v2, AngleOf(dx, dy), index, 0});
  // The back seg runs the other way, which keeps its room on its right as well; direction 1 marks
  // it as lying on the back side.
  if (back != nullptr) l.roomSegs[backRoom].push_back(Seg{v2, v1, AngleOf(-dx, -dy), index, 1});
}

// Splits rooms [lo, hi) between two rooms; gives the child reference.
uint16_t AddNodes(const std::vector<int>& xs, int16_t depth, Bytes& nodes, uint16_t& count, size_t lo,
                  size_t hi) {
  // One room left is a leaf: the high bit marks a subsector, the rest is its number, so room 2
  // gives 0x8002. The range must hold at least one room.
  if (hi - lo == 1) return static_cast<uint16_t>(kSubsectorMark | lo);
  size_t mid = (lo + hi) / 2;
  // Children are written before their parent, so the root comes last, where the engine starts.
  // Three rooms give node 0 splitting rooms 1 and 2, then root node 1 with right child 0 and left
  // child 0x8000.
  uint16_t right = AddNodes(xs, depth, nodes, count, mid, hi);  // x beyond the split
  uint16_t left = AddNodes(xs, depth, nodes, count, lo, mid);
  AppendS16(nodes, static_cast<int16_t>(xs[mid]));
  AppendS16(nodes, 0);
  AppendS16(nodes, 0);
  AppendS16(nodes, depth);  // pointing up: the right side is x > split
  // The boxes go in the order of the child references below, right then left.
  for (auto [a, b] : {std::pair{mid, hi}, std::pair{lo, mid}}) {
    AppendS16(nodes, depth);                        // top
    AppendS16(nodes, 0);                            // bottom
    AppendS16(nodes, static_cast<int16_t>(xs[a]));  // left
    AppendS16(nodes, static_cast<int16_t>(xs[b]));  // right
  }
  AppendU16(nodes, right);
  AppendU16(nodes, left);
  return count++;
}

Bytes BuildBlockmap(const Level& l) {
  // The margin of 8 puts the origin outside the outer walls. Three rooms of 256 by 256 span -8 to
  // 776 and -8 to 264, giving 7 columns and 3 rows.
  int minX = *std::min_element(l.vx.begin(), l.vx.end()) - 8;
  int minY = *std::min_element(l.vy.begin(), l.vy.end()) - 8;
  int maxX = *std::max_element(l.vx.begin(), l.vx.end()) + 8;
  int maxY = *std::max_element(l.vy.begin(), l.vy.end()) + 8;
  int columns = (maxX - minX) / kBlockSize + 1;
  int rows = (maxY - minY) / kBlockSize + 1;
  std::vector<std::vector<uint16_t>> blocks(static_cast<size_t>(columns * rows));
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const Linedef& line = l.lines[i];
    int x0 = std::min(l.vx[line.v1], l.vx[line.v2]) - minX, x1 = std::max(l.vx[line.v1], l.vx[line.v2]) - minX;
    int y0 = std::min(l.vy[line.v1], l.vy[line.v2]) - minY, y1 = std::max(l.vy[line.v1], l.vy[line.v2]) - minY;
    // Covers each block of the line's bounding box, which is exact only because the lines run
    // along an axis; a diagonal would be listed in blocks it misses.
    for (int by = y0 / kBlockSize; by <= y1 / kBlockSize; ++by) {
      for (int bx = x0 / kBlockSize; bx <= x1 / kBlockSize; ++bx) {
        blocks[static_cast<size_t>(by * columns + bx)].push_back(static_cast<uint16_t>(i));
      }
    }
  }
  Bytes out;
  AppendS16(out, static_cast<int16_t>(minX));
  AppendS16(out, static_cast<int16_t>(minY));
  AppendS16(out, static_cast<int16_t>(columns));
  AppendS16(out, static_cast<int16_t>(rows));
  // Four header words and one offset per block come before the lists, so 21 blocks put the first
  // list at word 25.
  size_t offset = 4 + blocks.size();  // in 16-bit words
  for (const auto& b : blocks) {
    AppendU16(out, static_cast<uint16_t>(offset));
    // The 2 counts the leading 0 and the closing 0xFFFF, which an empty block has too. It must
    // match what the loop below writes.
    offset += b.size() + 2;
  }
  for (const auto& b : blocks) {
    AppendU16(out, 0);
    for (uint16_t line : b) AppendU16(out, line);
    AppendU16(out, 0xFFFF);
  }
  return out;
}

}  // namespace

// Adds up the widths before the room. An index at or past the room count gives the right edge of
// the last room, which AddLevel uses for the closing wall.
int RoomLeft(const LevelPlan& plan, size_t room) {
  int x = 0;
  for (size_t i = 0; i < room && i < plan.rooms.size(); ++i) x += plan.rooms[i].width;
  return x;
}

void AddLevel(WadBuilder& wad, const std::string& marker, const LevelPlan& plan) {
  const LevelStyle& st = plan.style;
  const size_t n = plan.rooms.size();
  Level l;
  l.roomSegs.resize(n);
  std::vector<int> xs;
  for (size_t k = 0; k <= n; ++k) xs.push_back(RoomLeft(plan, k));
  for (size_t k = 0; k <= n; ++k) {
    l.vx.push_back(static_cast<int16_t>(xs[k]));  // vertex 2k: bottom
    l.vy.push_back(0);
    l.vx.push_back(static_cast<int16_t>(xs[k]));  // vertex 2k + 1: top
    l.vy.push_back(plan.depth);
  }
  auto bottom = [](size_t k) { return static_cast<uint16_t>(2 * k); };
  auto top = [](size_t k) { return static_cast<uint16_t>(2 * k + 1); };
  auto wallOf = [&](size_t room) { return Or(plan.rooms[room].wall, st.wall); };
  auto solid = [&](size_t room) {
    Sidedef s;
    s.middle = wallOf(room);
    return s;
  };

  for (size_t i = 0; i < n; ++i) {
    // Outer walls run with the room on their right.
    AddLine(l, bottom(i + 1), bottom(i), kImpassable | kLowerUnpegged, 0, 0, solid(i), int(i), nullptr, 0);
    AddLine(l, top(i), top(i + 1), kImpassable | kLowerUnpegged, 0, 0, solid(i), int(i), nullptr, 0);
  }
  AddLine(l, bottom(0), top(0), kImpassable, 0, 0, solid(0), 0, nullptr, 0);
  Sidedef end = solid(n - 1);
  end.middle = Or(plan.endWall, wallOf(n - 1));
  AddLine(l, top(n), bottom(n), kImpassable, plan.endWallSpecial, 0, end, int(n - 1), nullptr, 0);
  for (size_t k = 1; k < n; ++k) {
    // A plan may list fewer openings than it has shared walls; the rest are plain.
    Opening o = k - 1 < plan.openings.size() ? plan.openings[k - 1] : Opening{};
    Sidedef side;
    side.upper = Or(o.upper, st.wall);
    side.lower = Or(o.lower, st.wall);
    // The front side is on the right of the line's direction: running down faces room k - 1,
    // running up faces room k. The middle texture stays "-" in both cases, leaving the way open to
    // view.
    if (o.frontFacesLeft) {
      AddLine(l, top(k), bottom(k), kTwoSided, o.special, o.tag, side, int(k - 1), &side, int(k));
    } else {
      AddLine(l, bottom(k), top(k), kTwoSided, o.special, o.tag, side, int(k), &side, int(k - 1));
    }
  }

  Bytes things, linedefs, sidedefs, vertexes, segs, ssectors, nodes, sectors;
  bool hasStart = std::any_of(plan.things.begin(), plan.things.end(), [](const Thing& t) { return t.type == 1; });
  std::vector<Thing> all = plan.things;
  // Without a player 1 start one is put first, 32 units from the left wall, halfway up the room
  // and facing along the row.
  if (!hasStart) all.insert(all.begin(), Thing{32, static_cast<int16_t>(plan.depth / 2), 0, 1, 7});
  for (const Thing& t : all) {
    AppendS16(things, t.x);
    AppendS16(things, t.y);
    AppendU16(things, t.angle);
    AppendU16(things, t.type);
    AppendU16(things, t.flags);
  }
  for (const Linedef& d : l.lines) {
    // The list order is the record's field order on disk.
    for (uint16_t v : {d.v1, d.v2, d.flags, d.special, d.tag, d.front, d.back}) AppendU16(linedefs, v);
  }
  for (const Sidedef& s : l.sides) {
    AppendS16(sidedefs, 0);
    AppendS16(sidedefs, 0);
    AppendName(sidedefs, s.upper);
    AppendName(sidedefs, s.lower);
    AppendName(sidedefs, s.middle);
    AppendU16(sidedefs, s.sector);
  }
  for (size_t v = 0; v < l.vx.size(); ++v) {
    AppendS16(vertexes, l.vx[v]);
    AppendS16(vertexes, l.vy[v]);
  }
  // Segs are written room by room, so each subsector is one unbroken run. Three rooms have four
  // segs each and start at 0, 4 and 8.
  uint16_t firstSeg = 0;
  for (const auto& room : l.roomSegs) {
    for (const Seg& s : room) {
      for (uint16_t v : {s.v1, s.v2, s.angle, s.linedef, s.direction, uint16_t{0}}) AppendU16(segs, v);
    }
    AppendU16(ssectors, static_cast<uint16_t>(room.size()));
    AppendU16(ssectors, firstSeg);
    firstSeg = static_cast<uint16_t>(firstSeg + room.size());
  }
  uint16_t nodeCount = 0;
  // A single room writes no node at all, leaving NODES empty.
  AddNodes(xs, plan.depth, nodes, nodeCount, 0, n);
  for (size_t i = 0; i < n; ++i) {
    const Room& r = plan.rooms[i];
    AppendS16(sectors, r.floorHeight);
    AppendS16(sectors, r.ceilingHeight);
    AppendName(sectors, Or(r.floor, st.floor));
    AppendName(sectors, Or(r.ceiling, st.ceiling));
    AppendS16(sectors, r.light >= 0 ? r.light : st.light);
    AppendU16(sectors, r.special);
    AppendU16(sectors, r.tag);
  }
  // One bit per pair of sectors, rounded up to whole bytes: 3 rooms need 9 bits, so 2 bytes. A
  // zero bit rules out no line of sight.
  Bytes reject((n * n + 7) / 8, 0);

  // The marker has to come first, as the lumps after it belong to it by position.
  wad.Add(marker);
  wad.Add("THINGS", things);
  wad.Add("LINEDEFS", linedefs);
  wad.Add("SIDEDEFS", sidedefs);
  wad.Add("VERTEXES", vertexes);
  wad.Add("SEGS", segs);
  wad.Add("SSECTORS", ssectors);
  wad.Add("NODES", nodes);
  wad.Add("SECTORS", sectors);
  wad.Add("REJECT", reject);
  wad.Add("BLOCKMAP", BuildBlockmap(l));
}

void AddLevel(WadBuilder& wad, const std::string& marker, const LevelStyle& style,
              const std::vector<Thing>& things, int rooms) {
  LevelPlan plan;
  plan.style = style;
  // At least one room, because the end wall is built from room n - 1.
  plan.rooms.resize(static_cast<size_t>(std::max(rooms, 1)));
  plan.things = things;
  AddLevel(wad, marker, plan);
}

LevelPlan CornerStartPlan() {
  LevelPlan plan;
  plan.rooms = {Room{}, Room{}};
  // The rooms must be set before RoomLeft is called. With the default sizes the start is at 512,
  // 256, exactly on vertex 5, and its type 1 keeps AddLevel from adding another.
  plan.things = {{static_cast<int16_t>(RoomLeft(plan, 2)), plan.depth, 270, 1, 7}};
  return plan;
}

Bytes MinimalMus() {
  // The high bit of an event byte says a delay follows; on the note byte it says a volume follows.
  Bytes score = {0x90, 0x80 | 60, 100, 35,  // play note 60 at volume 100, then wait
                 0x80, 60, 10,              // release it, then wait
                 0x60};                     // end of the score
  Bytes mus = {'M', 'U', 'S', 0x1A};
  const uint16_t instruments = 1;
  AppendU16(mus, static_cast<uint16_t>(score.size()));
  // Where the score starts: a 16-byte header and 2 bytes per instrument, so 18.
  AppendU16(mus, static_cast<uint16_t>(16 + 2 * instruments));
  AppendU16(mus, 1);  // primary channels
  AppendU16(mus, 0);  // secondary channels
  AppendU16(mus, instruments);
  AppendU16(mus, 0);
  AppendU16(mus, 0);  // instrument 0
  mus.insert(mus.end(), score.begin(), score.end());
  return mus;
}

}  // namespace wadgen
