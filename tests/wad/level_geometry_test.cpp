// The sector locator answers as the ray cast over every line does, on any
// level, and does bounded work on levels whose lines crowd into one place.
#include "wad/level_geometry.h"
#include "wad/level_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "support/wad_directory.h"
#include "wad/map_records.h"
#include "wadgen/level_builder.h"
#include "wadgen/wad_builder.h"

namespace {

using wadgen::AppendS16;
using wadgen::AppendU16;
using wadgen::Bytes;

struct Level {
  Bytes vertexes, linedefs, sidedefs, sectors;
  wad::LevelGeometry Geometry() const { return {vertexes, linedefs, sidedefs, sectors}; }
};

struct Point {
  int x, y;
};

// Every point asked of one locator, answered as the ray cast answers it; and
// the square around it, for radii monsters have, measured as over every line
// (by a second locator, which may give up on a tangle where squares cover
// many lines, but never on the free IWADs' levels).
void ExpectSameAnswers(const std::string& what, const wad::LevelGeometry& level, const std::vector<Point>& points,
                       bool squaresMayCrowd = true) {
  wad::SectorLocator locator(level, points.size()), squares(level, points.size());
  size_t differences = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    const Point& p = points[k];
    const std::optional<size_t> cast = wad::SectorAt(level, p.x, p.y), located = locator.SectorAt(p.x, p.y);
    if (cast != located && ++differences <= 5) {
      ADD_FAILURE() << what << ": at (" << p.x << ", " << p.y << ") the ray cast gives "
                    << (cast ? std::to_string(*cast) : "nothing") << ", the locator "
                    << (located ? std::to_string(*located) : "nothing");
    }
    // Every fourth point: the measure over every line is slow.
    for (int radius : {20, 64}) {
      if (k % 4 != 0) break;
      const std::optional<wad::ThingRoom> near = wad::RoomAt(squares, p.x, p.y, radius);
      if (squares.Crowded()) break;
      const std::optional<wad::ThingRoom> all = wad::RoomAt(level, p.x, p.y, radius);
      const bool same = all.has_value() == near.has_value() &&
                        (!all || (all->floor == near->floor && all->ceiling == near->ceiling && all->walls == near->walls));
      if (!same && ++differences <= 5) {
        ADD_FAILURE() << what << ": the square of " << radius << " at (" << p.x << ", " << p.y
                      << ") differs between every line and the locator's";
      }
    }
  }
  if (!squaresMayCrowd) {
    EXPECT_FALSE(squares.Crowded()) << what << ": squares";
  }
  EXPECT_FALSE(locator.Crowded()) << what;
  EXPECT_EQ(differences, 0u) << what << ": of " << points.size() << " points";
}

// Lines up to `reach` long in the box, a third of them going on from the
// line before, some to any vertex and some repeating a line with other sides
// (so that rays cross lines on top of each other); sides and sectors may be
// missing and vertex numbers may lie past the last vertex.
Level RandomLevel(std::mt19937& random, int lines, int low, int high, int reach) {
  Level l;
  std::vector<Point> vertexes;
  auto coordinate = [&](int from, int to) {
    return std::uniform_int_distribution<int>(std::max(low, from), std::min(high, to))(random);
  };
  auto add = [&](Point p) {
    vertexes.push_back(p);
    return static_cast<uint16_t>(vertexes.size() - 1);
  };
  auto anyVertex = [&] { return static_cast<uint16_t>(random() % vertexes.size()); };
  uint16_t end = add({coordinate(low, high), coordinate(low, high)});
  for (int i = 0; i < lines; ++i) {
    const size_t repeat = l.linedefs.size() / wad::kLinedefSize;
    uint16_t a, b;
    if (repeat > 0 && random() % 16 == 0) {
      const uint8_t* earlier = l.linedefs.data() + wad::kLinedefSize * (random() % repeat);
      a = static_cast<uint16_t>(earlier[0] | earlier[1] << 8);
      b = static_cast<uint16_t>(earlier[2] | earlier[3] << 8);
    } else {
      a = random() % 3 == 0 ? end : add({coordinate(low, high), coordinate(low, high)});
      const Point from = a < vertexes.size() ? vertexes[a] : vertexes[0];
      b = random() % 8 == 0 ? anyVertex()
                            : add({coordinate(from.x - reach, from.x + reach), coordinate(from.y - reach, from.y + reach)});
      if (random() % 50 == 0) b = static_cast<uint16_t>(vertexes.size() + 3);
      end = b;
    }
    std::uniform_int_distribution<int> side(0, lines + 3);
    for (uint16_t v : {a, b, uint16_t{0}, uint16_t{0}, uint16_t{0}}) AppendU16(l.linedefs, v);
    AppendU16(l.linedefs, static_cast<uint16_t>(side(random)));
    AppendU16(l.linedefs, random() % 4 == 0 ? 0xFFFF : static_cast<uint16_t>(side(random)));
  }
  for (const Point& p : vertexes) {
    AppendS16(l.vertexes, static_cast<int16_t>(p.x));
    AppendS16(l.vertexes, static_cast<int16_t>(p.y));
  }
  for (int i = 0; i < lines; ++i) {
    l.sidedefs.resize(l.sidedefs.size() + wad::kSidedefSectorAt);
    AppendU16(l.sidedefs, static_cast<uint16_t>(i % (lines / 4 + 2)));
  }
  l.sectors.resize(wad::kSectorSize * static_cast<size_t>(lines / 4));
  return l;
}

// A lattice of perSide x perSide points over the vertexes' box and a little
// past it, and every vertex (with its neighbours when asked).
std::vector<Point> PointsOver(const Level& l, int perSide, bool neighbours) {
  std::vector<Point> vertexes, points;
  int low = 0, high = 0;
  for (size_t p = 0; p + wad::kVertexSize <= l.vertexes.size(); p += wad::kVertexSize) {
    const int x = static_cast<int16_t>(l.vertexes[p] | l.vertexes[p + 1] << 8);
    const int y = static_cast<int16_t>(l.vertexes[p + 2] | l.vertexes[p + 3] << 8);
    low = std::min({low, x, y});
    high = std::max({high, x, y});
    vertexes.push_back({x, y});
  }
  const int step = std::max(1, (high - low) / perSide);
  for (int x = low - 2 * step; x <= high + 2 * step; x += step) {
    for (int y = low - 2 * step; y <= high + 2 * step; y += step) points.push_back({x, y});
  }
  for (const Point& v : vertexes) {
    for (int dx : {-1, 0, 1}) {
      for (int dy : {-1, 0, 1}) {
        if (neighbours || (dx == 0 && dy == 0)) points.push_back({v.x + dx, v.y + dy});
      }
    }
  }
  return points;
}

TEST(SectorLocator, AnswersAsTheRayCastOnGeneratedLevels) {
  std::mt19937 random(24);
  struct Case {
    const char* what;
    int lines, low, high, reach;
  };
  for (const Case& c : {Case{"a tangle of lines in a small box", 300, -300, 300, 600},
                        Case{"many short lines over many cells", 4000, -6000, 6000, 300},
                        Case{"lines across the whole range", 200, -32768, 32767, 65535}}) {
    const Level l = RandomLevel(random, c.lines, c.low, c.high, c.reach);
    ExpectSameAnswers(c.what, l.Geometry(), PointsOver(l, 120, true));
  }

  // Rooms of a built level, each its own sector, walked across its walls.
  wadgen::LevelPlan plan;
  for (int16_t width : {256, 64, 128, 512, 32}) {
    wadgen::Room room;
    room.width = width;
    plan.rooms.push_back(room);
  }
  wadgen::WadBuilder wad;
  wadgen::AddLevel(wad, "MAP01", plan);
  const Bytes image = wad.Build();
  Level rooms{testsupport::LumpOf(image, "VERTEXES"), testsupport::LumpOf(image, "LINEDEFS"),
              testsupport::LumpOf(image, "SIDEDEFS"), testsupport::LumpOf(image, "SECTORS")};
  ExpectSameAnswers("rooms in a row", rooms.Geometry(), PointsOver(rooms, 150, true));
}

// What the ray cast answers, both ways: the side facing the point of the
// nearest line to its right, the first in the file on a tie, a vertex
// counted for the line whose lower end it is.
TEST(SectorLocator, NearestLineAndItsSide) {
  Level l;
  // A wall at x = 100 from y = 0 up to 100 and down again, twice over with
  // other sides, then a wall at x = 200 meeting a line going up-right at
  // (200, 50); sector i on sidedef i.
  for (int v : {100, 0, 100, 100, 200, 0, 200, 50, 300, 100}) AppendS16(l.vertexes, static_cast<int16_t>(v));
  auto line = [&](uint16_t a, uint16_t b, uint16_t front, uint16_t back) {
    for (uint16_t v : {a, b, uint16_t{0}, uint16_t{0}, uint16_t{0}, front, back}) AppendU16(l.linedefs, v);
  };
  line(0, 1, 0, 1);  // up: the back side faces -x
  line(1, 0, 2, 3);  // down, on top of it: its front side faces -x
  line(2, 3, 4, 5);
  line(3, 4, 6, 7);  // from (200, 50): a ray at y = 50 crosses this one, not the one ending there
  for (uint16_t sector = 0; sector < 8; ++sector) {
    l.sidedefs.resize(l.sidedefs.size() + wad::kSidedefSectorAt);
    AppendU16(l.sidedefs, sector);
  }
  l.sectors.resize(wad::kSectorSize * 8);
  struct Case {
    Point at;
    std::optional<size_t> sector;
  };
  for (const Case& c : {Case{{0, 10}, 1}, Case{{100, 10}, 1}, Case{{150, 10}, 5}, Case{{150, 50}, 7},
                        Case{{150, 49}, 5}, Case{{150, 100}, std::nullopt}, Case{{150, 0}, 5},
                        Case{{101, 10}, 5}, Case{{250, 10}, std::nullopt}}) {
    wad::SectorLocator locator(l.Geometry(), 1);
    EXPECT_EQ(wad::SectorAt(l.Geometry(), c.at.x, c.at.y), c.sector) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(locator.SectorAt(c.at.x, c.at.y), c.sector) << c.at.x << ", " << c.at.y;
  }
}

TEST(SectorLocator, LevelsWithoutCrossingLines) {
  Level flat;  // level lines and lines of missing vertexes cross no ray
  for (int16_t v : {0, 0, 100, 0}) AppendS16(flat.vertexes, v);
  for (uint16_t v : {0, 1, 0, 0, 0, 0, 0, 0, 7, 1, 0, 0, 0, 0}) AppendU16(flat.linedefs, v);
  flat.sidedefs.resize(wad::kSidedefSize);
  flat.sectors.resize(wad::kSectorSize);
  for (const Level& l : {Level{}, flat}) {
    wad::SectorLocator locator(l.Geometry(), 3);
    for (Point p : {Point{-5, 0}, Point{50, 0}, Point{0, 1}}) EXPECT_EQ(locator.SectorAt(p.x, p.y), std::nullopt);
    EXPECT_FALSE(locator.Crowded());
  }
}

// All lines on one pair of vertexes, a point asked for each: every line
// lies in the cells of one column. With a short column the grid is built
// and gives up while answering; a tall one holds more than the bound.
TEST(SectorLocator, LinesInOnePlaceAreCrowded) {
  for (int16_t top : {100, 4096}) {
    Level l;
    for (int v : {4096, int{top}, 4096, 0}) AppendS16(l.vertexes, static_cast<int16_t>(v));
    const int lines = 50000;
    for (int i = 0; i < lines; ++i) {
      for (uint16_t v : {0, 1, 0, 0, 0, 0, 0xFFFF}) AppendU16(l.linedefs, v);
    }
    l.sidedefs.resize(wad::kSidedefSize);
    l.sectors.resize(wad::kSectorSize);
    wad::SectorLocator locator(l.Geometry(), lines);
    // Until then the answers are right: the ray meets the lines' front side.
    EXPECT_EQ(locator.SectorAt(0, 10), top == 100 ? std::optional<size_t>(0) : std::nullopt);
    for (int i = 0; i < lines; ++i) locator.SectorAt(i % 4096, i % 100);
    EXPECT_TRUE(locator.Crowded()) << top;
    EXPECT_EQ(locator.SectorAt(0, 10), std::nullopt);
  }
}

// A tangle made by a fixed sequence of numbers: lines of every length and
// slant, a sixth of them level, over sectors of the sidedefs; and spots
// over it and past it.
Level TangleLevel() {
  uint32_t state = 12345;
  auto next = [&](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  };
  Level l;
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) {
    const int x = next(6000) - 3000, y = next(6000) - 3000, reach = i % 7 == 0 ? 2000 : 200;
    const int x2 = std::clamp(x + next(2 * reach) - reach, -32768, 32767);
    const int y2 = i % 6 == 0 ? y : std::clamp(y + next(2 * reach) - reach, -32768, 32767);
    for (int v : {x, y, x2, y2}) AppendS16(l.vertexes, static_cast<int16_t>(v));
    for (int v : {2 * i, 2 * i + 1, 0, 0, 0, i % 40, i % 3 == 0 ? 0xFFFF : (i + 7) % 40}) {
      AppendU16(l.linedefs, static_cast<uint16_t>(v));
    }
  }
  for (int i = 0; i < 40; ++i) {
    l.sidedefs.resize(l.sidedefs.size() + wad::kSidedefSectorAt);
    AppendU16(l.sidedefs, static_cast<uint16_t>(i % 20));
  }
  l.sectors.resize(wad::kSectorSize * 20);
  return l;
}

std::vector<Point> TangleSpots() {
  std::vector<Point> spots;
  for (int i = 0; i < 12000; ++i) spots.push_back({(i * 7919) % 7000 - 3500, (i * 104729) % 7000 - 3500});
  return spots;
}

// The steps a level's questions cost decide which levels are crowded, so
// they stay as they are however the locator finds its answers: the fewest
// points a locator must be made for to answer each series on this tangle,
// and one fewer.
TEST(SectorLocator, TheStepsOfEachKindOfQuestionStayTheSame) {
  const Level l = TangleLevel();
  const std::vector<Point> spots = TangleSpots();
  struct Case {
    const char* what;
    size_t fewestPoints;
    std::function<void(wad::SectorLocator&, Point)> ask;
    size_t spots;
  };
  const Case cases[] = {
      {"sectors", 482, [](wad::SectorLocator& s, Point p) { s.SectorAt(p.x, p.y); }, spots.size()},
      {"rooms of two radii", 54,
       [](wad::SectorLocator& s, Point p) {
         wad::RoomAt(s, p.x, p.y, 20);
         wad::RoomAt(s, p.x, p.y, 64);
       },
       4000},
      {"lines near", 261, [](wad::SectorLocator& s, Point p) { s.LinesNear(p.x, p.y, 4); }, spots.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t points : {c.fewestPoints - 1, c.fewestPoints}) {
      wad::SectorLocator locator(l.Geometry(), points);
      for (size_t i = 0; i < c.spots; ++i) c.ask(locator, spots[i]);
      EXPECT_EQ(locator.Crowded(), points < c.fewestPoints) << points;
    }
  }
}

// Every thing of every level of the free IWADs, and a lattice over each.
TEST(SectorLocator, AnswersAsTheRayCastOnTheFreeIwads) {
  const std::vector<std::string> iwads = {"/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad",
                                          VV_SOURCE_DIR "/../shared/data/blasphem-vanilla.wad"};
  int levels = 0;
  for (const std::string& path : iwads) {
    if (!std::filesystem::exists(path)) continue;
    const Bytes image = wadgen::ReadFile(path);
    const std::vector<testsupport::WadEntry> entries = testsupport::Directory(image);
    for (size_t i = 0; i + 10 < entries.size(); ++i) {
      if (entries[i + 1].name != "THINGS" || entries[i + 4].name != "VERTEXES" || entries[i + 8].name != "SECTORS") continue;
      Level l{testsupport::LumpBytes(image, entries[i + 4]), testsupport::LumpBytes(image, entries[i + 2]),
              testsupport::LumpBytes(image, entries[i + 3]), testsupport::LumpBytes(image, entries[i + 8])};
      const Bytes things = testsupport::LumpBytes(image, entries[i + 1]);
      std::vector<Point> points = PointsOver(l, 60, false);
      for (size_t p = 0; p + wad::kThingSize <= things.size(); p += wad::kThingSize) {
        points.push_back({static_cast<int16_t>(things[p] | things[p + 1] << 8),
                          static_cast<int16_t>(things[p + 2] | things[p + 3] << 8)});
      }
      ExpectSameAnswers(path + " " + entries[i].name, l.Geometry(), points, false);
      ++levels;
    }
  }
  if (levels == 0) GTEST_SKIP() << "no free IWAD installed (package freedoom)";
}

}  // namespace
