// Reading the runs of bytes a conversion changes in memory.
#include "lump_regions.h"

#include <algorithm>

namespace varnolt {

// Turns the record bytes of lumps into spans, reads the merged spans into one buffer per run, and
// finds a file offset in the result by a binary search that needs the sorted, disjoint order the
// merge leaves.
std::vector<Span> RecordSpans(const std::vector<HandledLump>& lumps) {
  std::vector<Span> spans;
  for (const HandledLump& l : lumps) {
    if (l.recordBytes > 0) spans.emplace_back(l.offset, l.offset + l.recordBytes);
  }
  return spans;
}

std::vector<Region> ReadRegions(RunFiles& f, const WorkFile& file, std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<Span> merged;
  for (const Span& span : spans) {
    // Sorted by start, a span can only meet the last merged one: [10, 20) and [20, 30) become [10,
    // 30). The max keeps the longer end where one span lies inside another.
    if (!merged.empty() && span.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  std::vector<Region> regions(merged.size());
  for (size_t i = 0; i < merged.size(); ++i) {
    regions[i].offset = merged[i].first;
    regions[i].size = merged[i].second - merged[i].first;
    regions[i].bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(regions[i].size));
    SeekTo(f, file, regions[i].offset);
    ReadBlock(f, file, regions[i].bytes.get(), static_cast<size_t>(regions[i].size));
  }
  return regions;
}

uint8_t* At(std::vector<Region>& regions, int64_t offset) {
  auto after = std::upper_bound(regions.begin(), regions.end(), offset,
                                [](int64_t o, const Region& r) { return o < r.offset; });
  // An offset before the first region would step ahead of begin() here.
  Region& r = *(after - 1);
  return r.bytes.get() + (offset - r.offset);
}

}  // namespace varnolt
