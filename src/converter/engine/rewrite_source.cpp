// In place where the source's directory takes no new file: every lump read
// and converted in memory first, so that a failure or a rule error leaves
// the file untouched, then written back into the source.
#include "lump_regions.h"
#include "strategies.h"

namespace varnolt {

// Overlapping lumps of different passes share a region, so each pass sees
// what the ones before it made of the bytes, as the passes on the file do.
std::vector<LevelNote> RewriteSource(EngineState& s, int64_t fileSize) {
  ConversionPlan plan = PlanConversion(s, s.files.source, fileSize);
  std::vector<Region> regions = ReadRegions(s.files, s.files.work, RecordSpans(plan.lumps));
  LumpConverter converter(s, plan.fixes.listing);
  for (const HandledLump& l : plan.lumps) converter.Lump(l, l.recordBytes > 0 ? At(regions, l.offset) : s.lumpBuffer.data());

  PassPointOfNoReturn(s.files);
  for (const Region& r : regions) {
    SeekTo(s.files, s.files.work, r.offset);
    WriteBlock(s.files, s.files.work, r.bytes.get(), static_cast<size_t>(r.size));
  }
  ApplyLevelFixes(s, plan.fixes.patches);
  if (plan.writeBack) WriteDirectory(s.files, s.dir);
  if (!s.files.source.Sync()) FatalError(ErrorCode::kCannotWrite, s.files.destName);
  return std::move(plan.fixes.notes);
}

}  // namespace varnolt
