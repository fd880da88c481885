// The conversion held in memory: the source read whole, converted by the
// passes, cut to its levels and checked (and mended by the safety net), and
// written out (or not, under DRYRUN) once those steps are done.
#include <cstring>

#include "resource_run.h"
#include "strategies.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {
namespace {

struct HeldBytes {
  std::vector<uint8_t> bytes;
  std::vector<LevelNote> notes;
};

// Each pass works on the bytes the passes before it left, as on the file, so
// lumps of different passes that overlap come out as they do there. The
// source is opened for writing when the result replaces it.
HeldBytes ConvertInMemory(EngineState& s, bool forWriting) {
  OpenSource(s.files, forWriting);
  if (std::optional<ErrorCode> problem = ReadDirectory(s.dir, s.files.source)) FatalError(*problem, s.files.finalName);
  const int64_t fileSize = s.files.sourceStamp.size;
  HeldBytes held;
  std::vector<uint8_t>& bytes = held.bytes;
  bytes.resize(static_cast<size_t>(fileSize));
  SeekTo(s.files, s.files.Source(), 0);
  ReadBlock(s.files, s.files.Source(), bytes.data(), bytes.size());

  ConversionPlan plan = PlanConversion(s, s.files.source, fileSize);
  LumpConverter converter(s, plan.fixes.listing);
  for (const HandledLump& l : plan.lumps) {
    converter.Lump(l, l.recordBytes > 0 ? bytes.data() + l.offset : s.lumpBuffer.data());
  }
  for (const WordPatch& p : plan.fixes.patches) {
    if (p.offset < 0 || p.offset + 2 > fileSize) FatalError(ErrorCode::kCannotWrite, s.files.destName);
    wad::PutU16(bytes.data() + p.offset, p.value);
  }
  if (plan.writeBack && s.dir.entryCount > 0) {
    std::memcpy(bytes.data() + s.dir.directoryOffset, s.dir.bytes.data(),
                static_cast<size_t>(s.dir.entryCount) * wad::kWadDirEntrySize);
  }
  held.notes = std::move(plan.fixes.notes);
  return held;
}

// Writes the bytes as the run's output, committed as a whole; in place,
// over the source where its directory takes no new file.
void WriteHeld(EngineState& s, std::span<const uint8_t> bytes, bool inPlace) {
  if (!inPlace) LockDestination(s.files);
  if (OpenOutput(s.files, inPlace, s.input.out) == OutputPlace::kNewFile) {
    WriteBlock(s.files, s.files.work, bytes.data(), bytes.size());
    CommitOutput(s.files);
    return;
  }
  PassPointOfNoReturn(s.files);
  SeekTo(s.files, s.files.work, 0);
  WriteBlock(s.files, s.files.work, bytes.data(), bytes.size());
  if (!s.files.source.Truncate(static_cast<int64_t>(bytes.size())) || !s.files.source.Sync()) {
    FatalError(ErrorCode::kCannotWrite, s.files.destName);
  }
}

}  // namespace

std::vector<LevelFindings> ConvertHeld(EngineState& s, TargetRun& target, bool inPlace) {
  const bool write = !s.settings.target.dryRun;
  if (!inPlace && write) s.input.out << "Copying source to destination\n";
  s.files.finalName = inPlace ? s.input.sourceName : s.files.destName;
  HeldBytes held = ConvertInMemory(s, inPlace && write);

  std::vector<LevelFindings> findings;
  if (target.checked || s.settings.target.KeepsOnlyLevels() || s.ownResources) {
    WadImage image;
    if (ParseWadImage(held.bytes, image)) FatalError(ErrorCode::kCannotRead, s.files.sourceName);
    std::vector<LevelToCheck> levels = ConvertedLevels(s, held.notes);
    bool changed = false;
    if (s.settings.target.KeepsOnlyLevels()) {
      KeepLevelsOnly(s, image, levels);
      changed = true;
    } else if (s.ownResources) {
      CarryResources(s, target, image, levels);
      changed = true;
    }
    TargetCheckOutcome check = CheckTarget(s, target, image, levels);
    findings = std::move(check.findings);
    if (changed || check.changed) held.bytes = SerializeWadImage(image);
  }
  if (write) WriteHeld(s, held.bytes, inPlace);
  return findings;
}

}  // namespace varnolt
