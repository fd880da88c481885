// The conversion held in memory: the source read whole, converted by the
// passes, cut to its levels and checked (and mended by the safety net), and
// written out (or not, under DRYRUN) once those steps are done.
#include <cstring>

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
  OpenSource(s, forWriting);
  if (std::optional<ErrorCode> problem = ReadDirectory(s, s.source)) FatalError(*problem, s.finalName);
  const int64_t fileSize = s.sourceStamp.size;
  HeldBytes held;
  std::vector<uint8_t>& bytes = held.bytes;
  bytes.resize(static_cast<size_t>(fileSize));
  SeekTo(s, s.Source(), 0);
  ReadBlock(s, s.Source(), bytes.data(), bytes.size());

  ConversionPlan plan = PlanConversion(s, s.source, fileSize);
  LumpConverter converter(s);
  for (const HandledLump& l : plan.lumps) {
    converter.Lump(l, l.recordBytes > 0 ? bytes.data() + l.offset : s.lumpBuffer.data());
  }
  for (const WordPatch& p : plan.fixes.patches) {
    if (p.offset < 0 || p.offset + 2 > fileSize) FatalError(ErrorCode::kCannotWrite, s.destName);
    wad::PutU16(bytes.data() + p.offset, p.value);
  }
  if (plan.writeBack && s.entryCount > 0) {
    std::memcpy(bytes.data() + s.directoryOffset, s.directory.data(),
                static_cast<size_t>(s.entryCount) * wad::kWadDirEntrySize);
  }
  held.notes = std::move(plan.fixes.notes);
  return held;
}

// Writes the bytes as the run's output, committed as a whole; in place,
// over the source where its directory takes no new file.
void WriteHeld(EngineState& s, std::span<const uint8_t> bytes, bool inPlace) {
  if (!inPlace) LockDestination(s);
  if (OpenOutput(s, inPlace) == OutputPlace::kNewFile) {
    WriteBlock(s, s.work, bytes.data(), bytes.size());
    CommitOutput(s);
    return;
  }
  PassPointOfNoReturn(s);
  SeekTo(s, s.work, 0);
  WriteBlock(s, s.work, bytes.data(), bytes.size());
  if (!s.source.Truncate(static_cast<int64_t>(bytes.size())) || !s.source.Sync()) {
    FatalError(ErrorCode::kCannotWrite, s.destName);
  }
}

}  // namespace

std::vector<LevelFindings> ConvertHeld(EngineState& s, TargetRun& target, bool inPlace) {
  const bool write = !s.settings.target.dryRun;
  if (!inPlace && write) s.input.out << "Copying source to destination\n";
  s.finalName = inPlace ? s.input.sourceName : s.destName;
  HeldBytes held = ConvertInMemory(s, inPlace && write);

  std::vector<LevelFindings> findings;
  if (target.checked || s.settings.target.levelsOnly) {
    WadImage image;
    if (ParseWadImage(held.bytes, image)) FatalError(ErrorCode::kCannotRead, s.sourceName);
    std::vector<LevelToCheck> levels = ConvertedLevels(s, held.notes);
    bool changed = false;
    if (s.settings.target.levelsOnly) {
      KeepLevelsOnly(s, image, levels);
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
