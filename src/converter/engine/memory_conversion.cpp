// The conversion held in memory: the source read whole, converted by the
// passes, and written out (or not) once the later steps are done.
#include <cstring>

#include "engine_state.h"
#include "lump_passes.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {

// Each pass works on the bytes the passes before it left, as on the file, so
// lumps of different passes that overlap come out as they do there.
std::vector<uint8_t> ConvertInMemory(EngineState& s, bool forWriting) {
  OpenSource(s, forWriting);
  if (std::optional<ErrorCode> problem = ReadDirectory(s, s.source)) FatalError(*problem, s.finalName);
  const int64_t fileSize = s.sourceStamp.size;
  std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
  SeekTo(s, s.source, 0);
  ReadBlock(s, s.source, bytes.data(), bytes.size());

  RenameInDirectory(s);
  PlanLevelFixes(s, s.source);
  const bool writeBack = s.directoryChanged || s.result.counters.names > 0;
  LumpConverter converter(s);
  for (const HandledLump& l : PlanLumps(s, fileSize)) {
    converter.Lump(l, l.recordBytes > 0 ? bytes.data() + l.offset : s.lumpBuffer.data());
  }
  for (const WordPatch& p : s.levelPatches) {
    if (p.offset < 0 || p.offset + 2 > fileSize) FatalError(ErrorCode::kCannotWrite, s.destName);
    wad::PutU16(bytes.data() + p.offset, p.value);
  }
  if (writeBack && s.entryCount > 0) {
    std::memcpy(bytes.data() + s.directoryOffset, s.directory.data(),
                static_cast<size_t>(s.entryCount) * wad::kWadDirEntrySize);
  }
  return bytes;
}

void WriteWholeOutput(EngineState& s, std::span<const uint8_t> bytes, bool inPlace) {
  if (!inPlace) LockDestination(s);
  switch (CreateOutput(s)) {
    case platform::ReplacementFile::Status::kCreated:
      WriteBlock(s, *s.work, bytes.data(), bytes.size());
      CommitOutput(s);
      return;
    case platform::ReplacementFile::Status::kDirectoryRefused:
      if (!inPlace) break;
      s.input.out << "WARNING: Directory of " << s.sourceName << " is not writable: converting the file in place\n";
      s.work = &s.source;
      CheckSourceUnchanged(s);
      // The last moment to stop with the file as it was.
      CheckInterrupt(s);
      s.interruptible = false;
      SeekTo(s, s.source, 0);
      WriteBlock(s, s.source, bytes.data(), bytes.size());
      if (!s.source.Truncate(static_cast<int64_t>(bytes.size())) || !s.source.Sync()) {
        FatalError(ErrorCode::kCannotWrite, s.destName);
      }
      return;
    case platform::ReplacementFile::Status::kFailed:
      break;
  }
  FatalFileError(inPlace ? ErrorCode::kCannotWrite : ErrorCode::kCannotOpen, s.destName, s.output.LastError());
}

}  // namespace varnolt
