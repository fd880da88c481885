// Colour translation of patches and floors that cross palette families.
#include "graphics.h"

#include <algorithm>

#include "translate.h"
#include "wad/bytes.h"

namespace graphics {

namespace {
constexpr size_t kFloorBytes = 4096;
constexpr uint8_t kEndOfColumn = 255;

// A generation number for a picture of size bytes; the marks of earlier
// pictures then mean nothing without being cleared.
uint32_t NextGeneration(PictureMarks& marks, size_t size) {
  if (marks.walked.size() < size) marks.walked.resize(size, marks.generation);
  if (++marks.generation == 0) {
    std::fill(marks.walked.begin(), marks.walked.end(), 0);
    marks.generation = 1;
  }
  return marks.generation;
}
}  // namespace

void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap, PictureMarks& marks) {
  const size_t size = lump.size();
  const TranslateBytes translate = ChosenTranslateBytes();
  if (mode == PictureMode::kFloors) {
    translate(lump.data(), std::min(size, kFloorBytes), remap);
    return;
  }
  if (size < 2) return;
  // The posts are walked on the bytes as they are and only noted; the noted
  // spans are translated once at the end, so columns that share posts, or
  // posts that overlap the column table, are not translated twice.
  // The walk from a post on depends only on the bytes, so a column that
  // reaches a post some column walked before stops there.
  const uint32_t generation = NextGeneration(marks, size);
  uint32_t* walked = marks.walked.data();
  std::vector<std::pair<size_t, size_t>>& spans = marks.spans;
  spans.clear();
  const int16_t width = wad::GetS16(lump.data());
  // Columns in order: their posts mostly follow each other in the lump, and
  // the spans come out sorted or nearly.
  for (int column = 0; column < width; ++column) {
    size_t entry = 8 + 4 * static_cast<size_t>(column);
    if (entry + 4 > size) continue;
    size_t q = wad::GetU32(lump.data() + entry);
    if (q >= size) continue;
    while (q < size && lump[q] != kEndOfColumn && walked[q] != generation) {
      walked[q] = generation;
      if (q + 1 >= size) break;
      const size_t length = lump[q + 1];
      // The pad byte before the pixels and the one after them go too.
      if (q + 2 < size) spans.emplace_back(q + 2, std::min(q + 4 + length, size));
      q += length + 4;
    }
  }
  if (!std::is_sorted(spans.begin(), spans.end())) std::sort(spans.begin(), spans.end());
  size_t done = 0;  // every byte before it is translated
  for (auto [first, end] : spans) {
    const size_t from = std::max(first, done);
    if (from < end) translate(lump.data() + from, end - from, remap);
    done = std::max(done, end);
  }
}

void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap) {
  PictureMarks marks;
  RemapPicture(lump, mode, remap, marks);
}

}  // namespace graphics
