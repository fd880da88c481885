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
// between whole-numbered ends is a fraction of them, whose floor is taken
// exactly in whole numbers: the same as of its value in doubles, which lies
// closer to it than any fraction of a line's height lies to a whole number.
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

// A line in the cells first up to last of the row whose first cell is
// rowStart.
struct Run {
  uint32_t line, rowStart, first, last;
};

// Where each cell's entries end, counting the runs that cover it, each run
// `pad` cells wider on both sides within its row of `columns`: `start` has
// one more entry than there are cells, the total last. A run adds one where
// it begins and takes one off past its end, so that the covers are the
// running sum of those.
void CountIntoCells(const std::vector<Run>& runs, size_t cells, uint32_t columns, uint32_t pad,
                    std::vector<uint32_t>& start) {
  start.assign(cells + 1, 0);
  for (const Run& r : runs) {
    ++start[r.rowStart + (r.first > pad ? r.first - pad : 0)];
    --start[r.rowStart + std::min(r.last + pad, columns - 1) + 1];  // wraps below zero and back: the sums come out whole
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
void SortIntoCells(const std::vector<Run>& runs, size_t cells, uint32_t columns, std::vector<uint32_t>& start,
                   std::vector<uint32_t>& lines) {
  CountIntoCells(runs, cells, columns, 0, start);
  // start[c] is where cell c ends: filled backwards, it ends up where the
  // cell begins.
  lines.resize(start[cells]);
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    for (uint32_t c = r->rowStart + r->first; c <= r->rowStart + r->last; ++c) lines[--start[c]] = r->line;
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
  ends_.reserve(lineCount);
  for (size_t i = 0; i < lineCount; ++i) ends_.push_back(ReadLineEnds(level_, i, vertexCount));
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
// level. In each row of cells that a line spans it goes into the cells from
// its crossing at the row's lowest y to that at its highest: the crossings in
// between lie between those two, as they move steadily along the line.
bool SectorLocator::Build() {
  built_ = true;
  const size_t lineCount = level_.linedefs.size() / kLinedefSize;
  if (!Spend(lineCount)) return false;
  if (!endsRead_) ReadEnds();
  size_t crossing = 0;  // lines that can cross a ray
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const LineEnds& l : ends_) {
    if (!l.present || l.y1 == l.y2) continue;
    const bool first = crossing++ == 0;
    minX = first ? std::min(l.x1, l.x2) : std::min({minX, l.x1, l.x2});
    maxX = first ? std::max(l.x1, l.x2) : std::max({maxX, l.x1, l.x2});
    minY = first ? std::min(l.y1, l.y2) : std::min({minY, l.y1, l.y2});
    maxY = first ? std::max(l.y1, l.y2) : std::max({maxY, l.y1, l.y2});
  }
  if (crossing == 0) return true;  // no rows: no line crosses any ray
  int64_t size = kSmallestCell;
  auto cellsOf = [&](int64_t s) { return ((maxX - minX) / s + 1) * ((maxY - minY) / s + 1); };
  while (cellsOf(size) > kCellsPerLine * static_cast<int64_t>(lineCount) + 64) size *= 2;
  minX_ = minX;
  minY_ = minY;
  cellSize_ = static_cast<int>(size);
  cellShift_ = std::countr_zero(static_cast<uint64_t>(size));
  columns_ = static_cast<int>((maxX - minX) / size + 1);
  rows_ = static_cast<int>((maxY - minY) / size + 1);
  if (!Spend(static_cast<size_t>(columns_) * static_cast<size_t>(rows_))) return false;

  auto column = [&](int64_t floorX) {
    return static_cast<int>(std::clamp<int64_t>((floorX - minX_) >> cellShift_, 0, columns_ - 1));
  };
  std::vector<Run> runs;
  runs.reserve(2 * crossing);
  for (uint32_t i = 0; i < lineCount; ++i) {
    const LineEnds& l = ends_[i];
    if (!l.present || l.y1 == l.y2) continue;
    const int low = std::min(l.y1, l.y2), high = std::max(l.y1, l.y2) - 1;
    // A line whose ends share a column crosses every row there.
    const int column1 = column(l.x1), column2 = column(l.x2);
    for (int row = (low - minY_) >> cellShift_; row <= (high - minY_) >> cellShift_; ++row) {
      int ca = column1, cb = column2;
      if (column1 != column2) {
        const int ya = std::max(low, minY_ + row * cellSize_), yb = std::min(high, minY_ + (row + 1) * cellSize_ - 1);
        ca = column(FloorOfX(l, ya));
        cb = column(FloorOfX(l, yb));
      }
      const int first = std::min(ca, cb), last = std::max(ca, cb);
      if (!Spend(static_cast<size_t>(last - first) + 2)) return false;
      runs.push_back({i, static_cast<uint32_t>(row * columns_), static_cast<uint32_t>(first), static_cast<uint32_t>(last)});
    }
  }
  SortIntoCells(runs, static_cast<size_t>(columns_) * rows_, columns_, cellStart_, cellLines_);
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
  if (rows_ == 0 || y < minY_ || (y - minY_) >> cellShift_ >= rows_) return std::nullopt;
  const int row = (y - minY_) >> cellShift_;
  std::optional<Crossing> nearest;
  for (int c = x < minX_ ? 0 : (x - minX_) >> cellShift_; c < columns_; ++c) {
    const size_t cell = static_cast<size_t>(row) * columns_ + c;
    if (!Spend(1 + cellStart_[cell + 1] - cellStart_[cell])) return std::nullopt;
    for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
      Consider(nearest, ends_[cellLines_[k]], cellLines_[k], x, y);
    }
    if (nearest && nearest->x < minX_ + static_cast<double>(c + 1) * cellSize_) break;
  }
  return SectorFacing(level_, nearest);
}

// Each line goes into the cells of every row it spans, from its x at the
// row's lower edge to that at its upper edge, one cell more on each side, so
// that every point of the line lies in a cell that holds it.
bool SectorLocator::BuildSquares() {
  squaresBuilt_ = true;
  const size_t lineCount = level_.linedefs.size() / kLinedefSize;
  if (!SpendFrom(squareBudget_, lineCount)) return false;
  if (!endsRead_) ReadEnds();
  size_t present = 0;  // lines with both ends
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const LineEnds& l : ends_) {
    if (!l.present) continue;
    const bool first = present++ == 0;
    minX = first ? std::min(l.x1, l.x2) : std::min({minX, l.x1, l.x2});
    maxX = first ? std::max(l.x1, l.x2) : std::max({maxX, l.x1, l.x2});
    minY = first ? std::min(l.y1, l.y2) : std::min({minY, l.y1, l.y2});
    maxY = first ? std::max(l.y1, l.y2) : std::max({maxY, l.y1, l.y2});
  }
  if (present == 0) return true;
  int64_t size = kSmallestCell;
  auto cellsOf = [&](int64_t s) { return (static_cast<int64_t>(maxX - minX) / s + 1) * (static_cast<int64_t>(maxY - minY) / s + 1); };
  while (cellsOf(size) > kCellsPerLine * static_cast<int64_t>(lineCount) + 64) size *= 2;
  squareMinX_ = minX;
  squareMinY_ = minY;
  squareColumns_ = static_cast<int>((maxX - minX) / size + 1);
  squareRows_ = static_cast<int>((maxY - minY) / size + 1);
  squareSize_ = static_cast<int>(size);
  squareShift_ = std::countr_zero(static_cast<uint64_t>(size));
  if (!SpendFrom(squareBudget_, static_cast<size_t>(squareColumns_) * static_cast<size_t>(squareRows_))) return false;
  auto column = [&](int64_t floorX) { return (floorX - squareMinX_) >> squareShift_; };
  auto clampColumn = [&](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, 0, squareColumns_ - 1)); };
  std::vector<Run> runs;
  runs.reserve(2 * present);
  for (uint32_t i = 0; i < lineCount; ++i) {
    const LineEnds& l = ends_[i];
    if (!l.present) continue;
    const int low = std::min(l.y1, l.y2), high = std::max(l.y1, l.y2);
    const int firstRow = (low - squareMinY_) >> squareShift_, lastRow = (high - squareMinY_) >> squareShift_;
    const int64_t column1 = column(l.x1), column2 = column(l.x2);
    for (int row = firstRow; row <= lastRow; ++row) {
      int64_t ca = column1, cb = column2;
      if (l.y1 != l.y2 && column1 != column2) {
        ca = column(FloorOfX(l, std::max(low, squareMinY_ + row * squareSize_)));
        cb = column(FloorOfX(l, std::min(high, squareMinY_ + (row + 1) * squareSize_)));
      }
      const int at = clampColumn(std::min(ca, cb)), to = clampColumn(std::max(ca, cb));
      // The steps count the line one cell wider on each side.
      const int first = clampColumn(at - 1), last = clampColumn(to + 1);
      if (!SpendFrom(squareBudget_, static_cast<size_t>(last - first) + 2)) return false;
      runs.push_back({i, static_cast<uint32_t>(row * squareColumns_), static_cast<uint32_t>(at), static_cast<uint32_t>(to)});
    }
  }
  const size_t cells = static_cast<size_t>(squareColumns_) * squareRows_;
  SortIntoCells(runs, cells, squareColumns_, squareStart_, squareLines_);
  // Where each cell's entries would begin were every line one cell wider.
  CountIntoCells(runs, cells, squareColumns_, 1, squareCounted_);
  for (size_t c = cells; c > 0; --c) squareCounted_[c] = squareCounted_[c - 1];
  squareCounted_[0] = 0;
  seen_.assign(lineCount, 0);
  return true;
}

SectorLocator::CellBox SectorLocator::SquareCells(int x, int y, int radius) const {
  auto cellOf = [&](int64_t v, int origin, int count) {
    return static_cast<int>(std::clamp<int64_t>((v - origin) >= 0 ? (v - origin) >> squareShift_ : -1, -1, count));
  };
  return CellBox{std::max(0, cellOf(static_cast<int64_t>(x) - radius, squareMinX_, squareColumns_)),
                 std::min(squareColumns_ - 1, cellOf(static_cast<int64_t>(x) + radius, squareMinX_, squareColumns_)),
                 std::max(0, cellOf(static_cast<int64_t>(y) - radius, squareMinY_, squareRows_)),
                 std::min(squareRows_ - 1, cellOf(static_cast<int64_t>(y) + radius, squareMinY_, squareRows_))};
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
    const size_t cells = static_cast<size_t>(row) * squareColumns_;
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
  const int from = std::max(0, box.firstColumn - widen), to = std::min(squareColumns_ - 1, box.lastColumn + widen);
  for (int row = box.firstRow; row <= box.lastRow; ++row) {
    const size_t cells = static_cast<size_t>(row) * squareColumns_;
    for (uint32_t k = squareStart_[cells + from]; k < squareStart_[cells + to + 1]; ++k) {
      const uint32_t line = squareLines_[k];
      if (seen_[line] == query_) continue;
      seen_[line] = query_;
      near_.push_back(line);
    }
  }
  return &near_;
}

const std::vector<uint32_t>* SectorLocator::LinesNear(int x, int y, int radius) {
  if (crowded_) return nullptr;
  if (!squaresBuilt_ && !BuildSquares()) return nullptr;
  near_.clear();
  if (squareRows_ == 0) return &near_;
  if (!SpendNear(x, y, radius)) return nullptr;
  // Each cell holds the lines that pass it: with those of the cells beside
  // the widest square, these are the lines its steps counted.
  return Collect(x, y, nearRadius_, 1);
}

const std::vector<uint32_t>* SectorLocator::LinesOver(int x, int y, int radius) {
  if (crowded_) return nullptr;
  if (!squaresBuilt_ && !BuildSquares()) return nullptr;
  near_.clear();
  if (squareRows_ == 0) return &near_;
  if (!SpendNear(x, y, radius)) return nullptr;
  return Collect(x, y, radius, 0);
}

int SectorOpening(const LevelGeometry& level, size_t sector) {
  const uint8_t* record = level.sectors.data() + kSectorSize * sector;
  return GetS16(record + kSectorCeilingHeightAt) - GetS16(record + kSectorFloorHeightAt);
}

}  // namespace wad
