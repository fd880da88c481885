// Where a point of a level lies, from its VERTEXES, LINEDEFS, SIDEDEFS and
// SECTORS records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wad {

struct LevelGeometry {
  std::span<const uint8_t> vertexes, linedefs, sidedefs, sectors;
};

// The sector a point lies in: the side facing it of the nearest line that a
// ray towards +x crosses (the first such line in the file on a tie).
// Nothing when no line lies that way or the side or sector it names is
// missing. It looks at every line: for one point.
std::optional<size_t> SectorAt(const LevelGeometry& level, int x, int y);

// SectorAt for many points of one level, through a grid of the level's
// lines built at the first question. The work it may do is bounded by the
// size of the level and the number of points it was made for; a level whose
// lines crowd so that this bound is reached (all of them in one place) is
// Crowded(), and every answer from then on is nothing.
class SectorLocator {
 public:
  SectorLocator(const LevelGeometry& level, size_t points);

  std::optional<size_t> SectorAt(int x, int y);
  bool Crowded() const { return crowded_; }

 private:
  bool Build();
  bool Spend(size_t steps);

  LevelGeometry level_;
  size_t budget_;
  bool built_ = false, crowded_ = false;
  // Cells of cellSize_ squared from (minX_, minY_), row by row; cellStart_
  // has one more entry than there are cells, and cellLines_ holds each
  // cell's lines in file order.
  int minX_ = 0, minY_ = 0, cellSize_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint32_t> cellStart_, cellLines_;
};

// A sector's floor-to-ceiling height.
int SectorOpening(const LevelGeometry& level, size_t sector);

}  // namespace wad
