// Colour translation of patches and floors that cross palette families.
#include <vector>

#include "output.h"
#include "wad/bytes.h"

namespace merger {

namespace {
constexpr size_t kFloorBytes = 4096;
constexpr uint8_t kEndOfColumn = 255;
}  // namespace

void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap) {
  const size_t size = lump.size();
  if (mode == PictureMode::kFloors) {
    for (size_t i = 0; i < size && i < kFloorBytes; ++i) lump[i] = remap[lump[i]];
    return;
  }
  if (size < 2) return;
  // The posts are walked on the bytes as they are and only marked; marked
  // bytes are translated once at the end, so columns that share posts, or
  // posts that overlap the column table, are not translated twice.
  // The walk from a post on depends only on the bytes, so a column that
  // reaches a post some column walked before stops there.
  std::vector<bool> marked(size, false);
  std::vector<bool> walked(size, false);
  const int16_t width = wad::GetS16(lump.data());
  for (int column = width - 1; column >= 0; --column) {
    size_t entry = 8 + 4 * static_cast<size_t>(column);
    if (entry + 4 > size) continue;
    size_t q = wad::GetU32(lump.data() + entry);
    if (q >= size) continue;
    size_t k = 0;
    while (q + k < size && lump[q + k] != kEndOfColumn) {
      if (walked[q + k]) break;
      walked[q + k] = true;
      if (q + k + 1 >= size) break;
      size_t length = lump[q + k + 1];
      k += 2;
      for (size_t n = 0; n < length + 2 && q + k + n < size; ++n) marked[q + k + n] = true;
      k += length + 2;
    }
  }
  for (size_t i = 0; i < size; ++i) {
    if (marked[i]) lump[i] = remap[lump[i]];
  }
}

}  // namespace merger
