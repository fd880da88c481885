// Where a point of a level lies, from its VERTEXES, LINEDEFS, SIDEDEFS and
// SECTORS records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wad {

struct LevelGeometry {
  std::span<const uint8_t> vertexes, linedefs, sidedefs, sectors;
};

// A line's ends in map units; not present when a vertex it names is missing.
struct LineEnds {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool present = false;
};

LineEnds EndsOfLine(const LevelGeometry& level, size_t line);

// The sector a point lies in: the side facing it of the nearest line that a
// ray towards +x crosses (the first such line in the file on a tie).
// Nothing when no line lies that way or the side or sector it names is
// missing. It looks at every line: for one point.
std::optional<size_t> SectorAt(const LevelGeometry& level, int x, int y);

// The box of some lines' ends, and how many lines it holds.
struct LineBox {
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  size_t lines = 0;
  void Add(const LineEnds& l) {
    ++lines;
    minX = std::min(minX, std::min(l.x1, l.x2));
    maxX = std::max(maxX, std::max(l.x1, l.x2));
    minY = std::min(minY, std::min(l.y1, l.y2));
    maxY = std::max(maxY, std::max(l.y1, l.y2));
  }
};

// Cells of size squared (1 << shift) from (minX, minY), row by row.
struct CellGrid {
  int minX = 0, minY = 0, size = 0, shift = 0, columns = 0, rows = 0;
};

// SectorAt for many points of one level, through a grid of the level's
// lines built at the first question. The work it may do is bounded by the
// size of the level and the number of points it was made for; a level whose
// lines crowd so that this bound is reached (all of them in one place) is
// Crowded(), and every answer from then on is nothing.
class SectorLocator {
 public:
  SectorLocator(const LevelGeometry& level, size_t points);

  std::optional<size_t> SectorAt(int x, int y);
  // The lines that may cross the square of `radius` around (x, y), each
  // once and in no set order (what is asked of them does not depend on it),
  // valid until the next call; null when the level is crowded. LinesNear
  // gives those of the cells around the square of the widest monster, as
  // many as its steps count; LinesOver those of the cells under the square
  // alone, for the same steps.
  const std::vector<uint32_t>* LinesNear(int x, int y, int radius);
  const std::vector<uint32_t>* LinesOver(int x, int y, int radius);
  bool Crowded() const { return crowded_; }
  const LevelGeometry& Level() const { return level_; }
  // Every line's ends, once a question has read them.
  const std::vector<LineEnds>& Ends() const { return ends_; }

 private:
  std::optional<size_t> Locate(int x, int y);
  bool Build();
  bool BuildSquares();
  struct CellBox {
    int firstColumn, lastColumn, firstRow, lastRow;  // empty where first > last
  };
  CellBox SquareCells(int x, int y, int radius) const;
  bool SpendNear(int x, int y, int radius);
  const std::vector<uint32_t>* Lines(int x, int y, int radius, bool widest);
  const std::vector<uint32_t>* Collect(int x, int y, int radius, int widen);
  bool Spend(size_t steps);
  bool SpendFrom(size_t& budget, size_t steps);
  void ReadEnds();

  LevelGeometry level_;
  // Per line: its ends, read once for both grids and the rays; the box of
  // the lines with both ends, and of those of them that are not level.
  std::vector<LineEnds> ends_;
  LineBox presentBox_, crossingBox_;
  bool endsRead_ = false;
  size_t budget_, squareBudget_;
  bool built_ = false, crowded_ = false;
  // The rays' grid: cellStart_ has one more entry than there are cells, and
  // cellLines_ holds each cell's lines in file order.
  CellGrid rays_;
  std::vector<uint32_t> cellStart_, cellLines_;
  // A second grid of the same kind for squares: every line with both ends,
  // level ones too, in each cell it touches; squareCounted_ has where each
  // cell's entries would begin were every line one cell wider on each side,
  // as the steps of a square count them.
  bool squaresBuilt_ = false;
  CellGrid squares_;
  std::vector<uint32_t> squareStart_, squareLines_, squareCounted_;
  std::vector<uint32_t> seen_;  // per line: the last query that took it
  std::optional<std::pair<int, int>> lastSpot_;  // the last spot located, its sector
  std::optional<size_t> lastSector_;
  std::optional<std::pair<int, int>> nearSpot_;  // the last spot whose steps were counted, for what radius
  int nearRadius_ = 0;
  std::vector<uint32_t> near_;
  uint32_t query_ = 0;
};

// A sector's floor-to-ceiling height.
int SectorOpening(const LevelGeometry& level, size_t sector);

}  // namespace wad
