// In place where the source's directory takes no new file: every lump read
// and converted in memory first, so that a failure or a rule error leaves
// the file untouched, then written back into the source.
#include <algorithm>

#include "strategies.h"

namespace varnolt {
namespace {

// Runs of lump bytes that overlap or touch, each read into memory whole.
struct Region {
  int64_t offset = 0;
  std::vector<uint8_t> bytes;
  int64_t End() const { return offset + static_cast<int64_t>(bytes.size()); }
};

std::vector<Region> RegionsOf(const std::vector<HandledLump>& lumps) {
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const HandledLump& l : lumps) {
    if (l.recordBytes > 0) spans.emplace_back(l.offset, l.offset + l.recordBytes);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int64_t, int64_t>> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  std::vector<Region> regions(merged.size());
  for (size_t i = 0; i < merged.size(); ++i) {
    regions[i].offset = merged[i].first;
    regions[i].bytes.resize(static_cast<size_t>(merged[i].second - merged[i].first));
  }
  return regions;
}

// The region that holds the lump's bytes.
uint8_t* BytesOf(std::vector<Region>& regions, const HandledLump& l) {
  auto after = std::upper_bound(regions.begin(), regions.end(), l.offset,
                                [](int64_t offset, const Region& r) { return offset < r.offset; });
  Region& r = *(after - 1);
  return r.bytes.data() + (l.offset - r.offset);
}

}  // namespace

// Overlapping lumps of different passes share a region, so each pass sees
// what the ones before it made of the bytes, as the passes on the file do.
std::vector<LevelNote> RewriteSource(EngineState& s, int64_t fileSize) {
  ConversionPlan plan = PlanConversion(s, s.files.source, fileSize);
  std::vector<Region> regions = RegionsOf(plan.lumps);
  for (Region& r : regions) {
    SeekTo(s.files, s.files.work, r.offset);
    ReadBlock(s.files, s.files.work, r.bytes.data(), r.bytes.size());
  }
  LumpConverter converter(s, plan.fixes.listing);
  for (const HandledLump& l : plan.lumps) converter.Lump(l, l.recordBytes > 0 ? BytesOf(regions, l) : s.lumpBuffer.data());

  PassPointOfNoReturn(s.files);
  for (const Region& r : regions) {
    SeekTo(s.files, s.files.work, r.offset);
    WriteBlock(s.files, s.files.work, r.bytes.data(), r.bytes.size());
  }
  ApplyLevelFixes(s, plan.fixes.patches);
  if (plan.writeBack) WriteDirectory(s.files, s.dir);
  if (!s.files.source.Sync()) FatalError(ErrorCode::kCannotWrite, s.files.destName);
  return std::move(plan.fixes.notes);
}

}  // namespace varnolt
