// The sector of a point, by a ray cast over the level's lines: over all of
// them, or over those of the grid cells the ray passes.
#include "level_geometry.h"

#include <algorithm>
#include <bit>

#include "bytes.h"
#include "map_records.h"

namespace wad {
namespace {

// A point costs this many steps of the locator's work, and so does a line;
// every level gets the free steps on top.
constexpr size_t kStepsPerRecord = 32;
constexpr size_t kFreeSteps = 1 << 16;
// The grid's cells are this wide at least, and there are about as many as
// lines, or fewer.
constexpr int64_t kSmallestCell = 32;
constexpr int64_t kCellsPerLine = 1;
// A square query looks at a few cells for each radius a fit tries, so a
// point may spend more on squares than on rays.
constexpr size_t kSquareStepsPerPoint = 4096;
// The widest monster of the three games, the spider mastermind.
constexpr int kWidestSquare = 128;

// The cells are powers of two wide: a cell is found by a shift. A crossing
// is a fraction over the line's height, its floor taken in whole numbers:
// the floor of its value in doubles too, as a fraction that is not whole
// lies a part in the height or more from one, far beyond their error.
int64_t FloorDiv(int64_t num, int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return num >= 0 ? num / den : -((-num + den - 1) / den);
}

// The floor of where a line that is not level crosses the row y.
int64_t FloorOfCrossing(const LineEnds& l, int64_t y) {
  return l.x1 + FloorDiv((y - l.y1) * (l.x2 - l.x1), l.y2 - l.y1);
}

// Where the line crosses the row y; a line counts its lower end and not its
// upper one, so that a ray through a vertex crosses one of its two lines.
std::optional<double> CrossingAt(const LineEnds& l, int y) {
  if ((l.y1 <= y) == (l.y2 <= y)) return std::nullopt;
  return l.x1 + static_cast<double>(static_cast<int64_t>(y - l.y1) * (l.x2 - l.x1)) / (l.y2 - l.y1);
}

struct Crossing {
  double x;
  size_t line;
};

// Keeps the nearest crossing at or right of x, the first line on a tie.
void Consider(std::optional<Crossing>& nearest, const LineEnds& l, size_t line, int x, int y) {
  if (!l.present) return;
  const std::optional<double> at = CrossingAt(l, y);
  if (!at || *at < x) return;
  if (!nearest || *at < nearest->x || (*at == nearest->x && line < nearest->line)) nearest = Crossing{*at, line};
}

// The sector on the side of the crossed line that faces the ray's start.
std::optional<size_t> SectorFacing(const LevelGeometry& level, const std::optional<Crossing>& crossing) {
  if (!crossing) return std::nullopt;
  const LineEnds l = EndsOfLine(level, crossing->line);
  // A line running towards +y has its front (right) side towards +x.
  const uint8_t* line = level.linedefs.data() + crossing->line * kLinedefSize;
  const uint16_t side = GetU16(line + (l.y2 > l.y1 ? kLinedefBackSideAt : kLinedefFrontSideAt));
  if (side >= level.sidedefs.size() / kSidedefSize) return std::nullopt;
  const size_t sector = GetU16(level.sidedefs.data() + kSidedefSize * side + kSidedefSectorAt);
  if (sector >= level.sectors.size() / kSectorSize) return std::nullopt;
  return sector;
}

// A line in the cells first up to last (counted over the whole grid) of
// the row whose first cell is rowStart.
struct Run {
  uint32_t line, rowStart, first, last;
};

// Where each cell's entries end, counting the runs that cover it, each run
// kPad cells wider on both sides within its row of `columns`: `start` has
// one more entry than there are cells, the total last. A run adds one where
// it begins and takes one off past its end, so that the covers are the
// running sum of those.
template <uint32_t kPad>
void CountIntoCells(const std::vector<Run>& runs, size_t cells, uint32_t columns, std::vector<uint32_t>& start) {
  start.assign(cells + 1, 0);
  for (const Run& r : runs) {
    if constexpr (kPad == 0) {
      ++start[r.first];
      --start[r.last + 1];  // wraps below zero and back: the sums come out whole
    } else {
      ++start[std::max(r.first, r.rowStart + kPad) - kPad];
      --start[std::min(r.last + kPad, r.rowStart + columns - 1) + 1];
    }
  }
  uint32_t cover = 0, end = 0;
  for (size_t c = 0; c < cells; ++c) {
    cover += start[c];
    end += cover;
    start[c] = end;
  }
  start[cells] = end;
}

// The runs' lines by cell, each cell's lines in file order (the runs come in
// file order): cell c holds lines[start[c]] up to lines[start[c + 1]].
void SortIntoCells(const std::vector<Run>& runs, size_t cells, std::vector<uint32_t>& start,
                   std::vector<uint32_t>& lines) {
  CountIntoCells<0>(runs, cells, 0, start);  // unpadded: the rows' width is not asked
  // start[c] is where cell c ends: filled backwards, it ends up where the
  // cell begins.
  lines.resize(start[cells]);
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    for (uint32_t c = r->first; c <= r->last; ++c) lines[--start[c]] = r->line;
  }
}

// The ends of line i, read from the records.
inline LineEnds ReadLineEnds(const LevelGeometry& level, size_t line, size_t vertexCount) {
  const uint8_t* record = level.linedefs.data() + line * kLinedefSize;
  const uint16_t a = GetU16(record + kLinedefStartAt), b = GetU16(record + kLinedefEndAt);
  if (a >= vertexCount || b >= vertexCount) return LineEnds();
  const uint8_t* va = level.vertexes.data() + kVertexSize * a;
  const uint8_t* vb = level.vertexes.data() + kVertexSize * b;
  return LineEnds{GetS16(va), GetS16(va + kVertexYAt), GetS16(vb), GetS16(vb + kVertexYAt), true};
}

// The floor of the line's x at row y (between its ends): an end's own x
// there, without a division.
int64_t FloorOfX(const LineEnds& l, int y) {
  if (y == l.y1) return l.x1;
  if (y == l.y2) return l.x2;
  return FloorOfCrossing(l, y);
}

// The grid over the box of `lines` lines: cells this wide at least, a power
// of two, and about as many as there are lines, or fewer.
CellGrid GridOver(const LineBox& box, size_t lines) {
  int64_t size = kSmallestCell;
  auto cellsOf = [&](int64_t s) {
    return (static_cast<int64_t>(box.maxX - box.minX) / s + 1) * (static_cast<int64_t>(box.maxY - box.minY) / s + 1);
  };
  while (cellsOf(size) > kCellsPerLine * static_cast<int64_t>(lines) + 64) size *= 2;
  return CellGrid{box.minX, box.minY, static_cast<int>(size), std::countr_zero(static_cast<uint64_t>(size)),
                  static_cast<int>((box.maxX - box.minX) / size + 1),
                  static_cast<int>((box.maxY - box.minY) / size + 1)};
}

// In each row of cells that a line spans it goes into the cells from its x
// at the row's lowest y to that at its highest: the line's points in between
// lie between those two, as they move steadily along it. A level line has
// its ends' x (where kLevel takes level lines). kTop is 1 where a line leaves
// out its highest y, as a ray counts it (and the rows and each row's highest
// y lose one); each run costs a step more than its cells, kPad cells wider on
// each side, and false comes back once `budget` cannot pay.
template <bool kLevel, int kTop, int kPad>
bool RunsOf(const std::vector<LineEnds>& ends, const CellGrid& grid, size_t& budget, std::vector<Run>& runs) {
  // Copied out of the structures the runs' writes would make the loop reread.
  const CellGrid g = grid;
  const size_t lines = ends.size();
  size_t left = budget;
  auto column = [&](int64_t floorX) {
    return static_cast<int>(std::clamp<int64_t>((floorX - g.minX) >> g.shift, 0, g.columns - 1));
  };
  for (size_t i = 0; i < lines; ++i) {
    const LineEnds& l = ends[i];
    if (!l.present || (!kLevel && l.y1 == l.y2)) continue;
    const int low = std::min(l.y1, l.y2), high = std::max(l.y1, l.y2) - kTop;
    // A line whose ends share a column stays there.
    const int column1 = column(l.x1), column2 = column(l.x2);
    const int lastRow = (high - g.minY) >> g.shift;
    for (int row = (low - g.minY) >> g.shift; row <= lastRow; ++row) {
      int at = std::min(column1, column2), to = std::max(column1, column2);
      if (column1 != column2 && l.y1 != l.y2) {
        const int ca = column(FloorOfX(l, std::max(low, g.minY + row * g.size)));
        const int cb = column(FloorOfX(l, std::min(high, g.minY + (row + 1) * g.size - kTop)));
        at = std::min(ca, cb);
        to = std::max(ca, cb);
      }
      const size_t steps = static_cast<size_t>(std::min(to + kPad, g.columns - 1) - std::max(at - kPad, 0)) + 2;
      if (steps > left) return false;
      left -= steps;
      const uint32_t rowStart = static_cast<uint32_t>(row * g.columns);
      runs.push_back({static_cast<uint32_t>(i), rowStart, rowStart + at, rowStart + to});
    }
  }
  budget = left;
  return true;
}

// A grid over the box of the lines, its cells paid from `budget`, filled
// with the lines' runs (RunsOf's kLevel, kTop, kPad) sorted into its cells;
// false, as RunsOf, once the budget cannot pay.
template <bool kLevel, int kTop, int kPad>
bool FillGrid(const std::vector<LineEnds>& ends, const LineBox& box, size_t lineCount, size_t& budget, CellGrid& grid,
              std::vector<Run>& runs, std::vector<uint32_t>& start, std::vector<uint32_t>& lines) {
  grid = GridOver(box, lineCount);
  const size_t cells = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
  if (cells > budget) return false;
  budget -= cells;
  runs.reserve(2 * box.lines);
  if (!RunsOf<kLevel, kTop, kPad>(ends, grid, budget, runs)) return false;
  SortIntoCells(runs, cells, start, lines);
  return true;
}

}  // namespace

LineEnds EndsOfLine(const LevelGeometry& level, size_t line) {
  return ReadLineEnds(level, line, level.vertexes.size() / kVertexSize);
}

std::optional<size_t> SectorAt(const LevelGeometry& level, int x, int y) {
  std::optional<Crossing> nearest;
  for (size_t i = 0; i < level.linedefs.size() / kLinedefSize; ++i) Consider(nearest, EndsOfLine(level, i), i, x, y);
  return SectorFacing(level, nearest);
}

SectorLocator::SectorLocator(const LevelGeometry& level, size_t points)
    : level_(level),
      budget_(kStepsPerRecord * (level.linedefs.size() / kLinedefSize + points) + kFreeSteps),
      squareBudget_(kStepsPerRecord * level.linedefs.size() / kLinedefSize + kSquareStepsPerPoint * points +
                    kFreeSteps) {}

void SectorLocator::ReadEnds() {
  endsRead_ = true;
  const size_t lineCount = level_.linedefs.size() / kLinedefSize;
  const size_t vertexCount = level_.vertexes.size() / kVertexSize;
  ends_.resize(lineCount);
  // Kept apart from the members while the ends are written.
  LineBox present, crossing;
  for (size_t i = 0; i < lineCount; ++i) {
    const LineEnds l = ReadLineEnds(level_, i, vertexCount);
    ends_[i] = l;
    if (!l.present) continue;
    present.Add(l);
    if (l.y1 != l.y2) crossing.Add(l);
  }
  presentBox_ = present;
  crossingBox_ = crossing;
}

bool SectorLocator::Spend(size_t steps) { return SpendFrom(budget_, steps); }

bool SectorLocator::SpendFrom(size_t& budget, size_t steps) {
  if (steps > budget) {
    crowded_ = true;
    return false;
  }
  budget -= steps;
  return true;
}

// The grid holds the lines that can cross a ray: both ends present, not
// level.
bool SectorLocator::Build() {
  built_ = true;
  const size_t lineCount = level_.linedefs.size() / kLinedefSize;
  if (!Spend(lineCount)) return false;
  if (!endsRead_) ReadEnds();
  if (crossingBox_.lines == 0) return true;  // no rows: no line crosses any ray
  std::vector<Run> runs;
  if (!FillGrid<false, 1, 0>(ends_, crossingBox_, lineCount, budget_, rays_, runs, cellStart_, cellLines_)) {
    crowded_ = true;
    return false;
  }
  return true;
}

// The cells of the point's row from its own towards +x, until a crossing
// lies left of the next cell: a line of that cell or beyond crosses further.
std::optional<size_t> SectorLocator::SectorAt(int x, int y) {
  if (crowded_) return std::nullopt;
  // The fits ask one spot several times in a row.
  if (lastSpot_ && lastSpot_->first == x && lastSpot_->second == y) return lastSector_;
  lastSpot_ = {x, y};
  lastSector_ = Locate(x, y);
  return crowded_ ? std::nullopt : lastSector_;
}

std::optional<size_t> SectorLocator::Locate(int x, int y) {
  if (!built_ && !Build()) return std::nullopt;
  if (rays_.rows == 0 || y < rays_.minY || (y - rays_.minY) >> rays_.shift >= rays_.rows) return std::nullopt;
  const int row = (y - rays_.minY) >> rays_.shift;
  std::optional<Crossing> nearest;
  for (int c = x < rays_.minX ? 0 : (x - rays_.minX) >> rays_.shift; c < rays_.columns; ++c) {
    const size_t cell = static_cast<size_t>(row) * rays_.columns + c;
    if (!Spend(1 + cellStart_[cell + 1] - cellStart_[cell])) return std::nullopt;
    for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
      Consider(nearest, ends_[cellLines_[k]], cellLines_[k], x, y);
    }
    if (nearest && nearest->x < rays_.minX + static_cast<double>(c + 1) * rays_.size) break;
  }
  return SectorFacing(level_, nearest);
}

// Every line with both ends, level ones too, goes into the cells it passes.
bool SectorLocator::BuildSquares() {
  squaresBuilt_ = true;
  const size_t lineCount = level_.linedefs.size() / kLinedefSize;
  if (!SpendFrom(squareBudget_, lineCount)) return false;
  if (!endsRead_) ReadEnds();
  if (presentBox_.lines == 0) return true;
  std::vector<Run> runs;
  // The steps count each line one cell wider on each side.
  if (!FillGrid<true, 0, 1>(ends_, presentBox_, lineCount, squareBudget_, squares_, runs, squareStart_, squareLines_)) {
    crowded_ = true;
    return false;
  }
  const size_t cells = static_cast<size_t>(squares_.columns) * static_cast<size_t>(squares_.rows);
  // Where each cell's entries would begin were every line one cell wider.
  CountIntoCells<1>(runs, cells, squares_.columns, squareCounted_);
  for (size_t c = cells; c > 0; --c) squareCounted_[c] = squareCounted_[c - 1];
  squareCounted_[0] = 0;
  seen_.assign(lineCount, 0);
  return true;
}

SectorLocator::CellBox SectorLocator::SquareCells(int x, int y, int radius) const {
  auto cellOf = [&](int64_t v, int origin, int count) {
    return static_cast<int>(std::clamp<int64_t>((v - origin) >= 0 ? (v - origin) >> squares_.shift : -1, -1, count));
  };
  return CellBox{std::max(0, cellOf(static_cast<int64_t>(x) - radius, squares_.minX, squares_.columns)),
                 std::min(squares_.columns - 1, cellOf(static_cast<int64_t>(x) + radius, squares_.minX, squares_.columns)),
                 std::max(0, cellOf(static_cast<int64_t>(y) - radius, squares_.minY, squares_.rows)),
                 std::min(squares_.rows - 1, cellOf(static_cast<int64_t>(y) + radius, squares_.minY, squares_.rows))};
}

// A spot is asked of for several radii in a row: the steps of the widest
// monster's square serve them all. Each of its cells costs a step and one
// for every line that reaches into it or into the cells beside it in its row.
bool SectorLocator::SpendNear(int x, int y, int radius) {
  radius = std::max(radius, kWidestSquare);
  if (nearSpot_ && nearSpot_->first == x && nearSpot_->second == y && radius <= nearRadius_) return true;
  // Forgotten first: a crowded level leaves no spot behind.
  nearSpot_.reset();
  const CellBox box = SquareCells(x, y, radius);
  for (int row = box.firstRow; row <= box.lastRow && box.firstColumn <= box.lastColumn; ++row) {
    const size_t cells = static_cast<size_t>(row) * squares_.columns;
    const size_t steps = static_cast<size_t>(box.lastColumn - box.firstColumn + 1) +
                         squareCounted_[cells + box.lastColumn + 1] - squareCounted_[cells + box.firstColumn];
    if (!SpendFrom(squareBudget_, steps)) return false;
  }
  nearSpot_ = {x, y};
  nearRadius_ = radius;
  return true;
}

const std::vector<uint32_t>* SectorLocator::Collect(int x, int y, int radius, int widen) {
  near_.clear();
  const CellBox box = SquareCells(x, y, radius);
  if (box.firstColumn > box.lastColumn) return &near_;
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  const int from = std::max(0, box.firstColumn - widen), to = std::min(squares_.columns - 1, box.lastColumn + widen);
  for (int row = box.firstRow; row <= box.lastRow; ++row) {
    const size_t cells = static_cast<size_t>(row) * squares_.columns;
    for (uint32_t k = squareStart_[cells + from]; k < squareStart_[cells + to + 1]; ++k) {
      const uint32_t line = squareLines_[k];
      if (seen_[line] == query_) continue;
      seen_[line] = query_;
      near_.push_back(line);
    }
  }
  return &near_;
}

const std::vector<uint32_t>* SectorLocator::LinesNear(int x, int y, int radius) { return Lines(x, y, radius, true); }

const std::vector<uint32_t>* SectorLocator::LinesOver(int x, int y, int radius) { return Lines(x, y, radius, false); }

const std::vector<uint32_t>* SectorLocator::Lines(int x, int y, int radius, bool widest) {
  if (crowded_) return nullptr;
  if (!squaresBuilt_ && !BuildSquares()) return nullptr;
  near_.clear();
  if (squares_.rows == 0) return &near_;
  if (!SpendNear(x, y, radius)) return nullptr;
  // Each cell holds the lines that pass it: with those of the cells beside
  // the widest square, these are the lines its steps counted.
  return widest ? Collect(x, y, nearRadius_, 1) : Collect(x, y, radius, 0);
}

int SectorOpening(const LevelGeometry& level, size_t sector) {
  const uint8_t* record = level.sectors.data() + kSectorSize * sector;
  return GetS16(record + kSectorCeilingHeightAt) - GetS16(record + kSectorFloorHeightAt);
}

}  // namespace wad
