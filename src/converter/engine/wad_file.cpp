// The work WAD's file access: testing a WAD's header and reading its
// directory, the directory write-back and the block operations.
#include <algorithm>

#include "engine_state.h"
#include "wad_image.h"

namespace varnolt {

void CheckInterrupt(EngineState& s) {
  if (s.interruptible && s.interrupts.Requested()) FatalError(ErrorCode::kInterrupted, s.finalName);
}

void ReadBlock(EngineState& s, platform::DosFile& file, uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(s);
  if (byteCount == 0) return;
  if (!file.Read(buffer, byteCount)) FatalError(ErrorCode::kCannotRead, s.sourceName);
}

void WriteBlock(EngineState& s, platform::DosFile& file, const uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(s);
  if (byteCount == 0) return;
  if (!file.Write(buffer, byteCount)) FatalError(ErrorCode::kCannotWrite, s.destName);
}

void SeekTo(EngineState& s, platform::DosFile& file, int64_t position) {
  if (!file.Seek(position)) FatalError(ErrorCode::kCannotRead, s.sourceName);
}

int64_t CurrentPosition(EngineState& s, platform::DosFile& file) {
  std::optional<int64_t> p = file.Position();
  if (!p) FatalError(ErrorCode::kCannotRead, s.sourceName);
  return *p;
}

int64_t FileSize(EngineState& s, platform::DosFile& file) {
  std::optional<int64_t> size = file.Size();
  if (!size) FatalError(ErrorCode::kCannotRead, s.sourceName);
  return *size;
}

int64_t KernelCopy(EngineState& s, platform::DosFile& from, platform::DosFile& to, int64_t offset, int64_t count) {
  // In pieces, so that a signal is seen during a long copy.
  constexpr int64_t kPiece = 16 << 20;
  int64_t done = 0;
  while (done < count && !s.kernelCopyRefused) {
    CheckInterrupt(s);
    const int64_t n = std::min(kPiece, count - done);
    const int64_t copied = s.input.copyRange(from, offset + done, to, offset + done, n);
    if (copied < 0) FatalError(ErrorCode::kCannotWrite, s.destName);
    if (copied < n) s.kernelCopyRefused = true;
    done += std::clamp<int64_t>(copied, 0, n);
  }
  return done;
}

std::optional<ErrorCode> ReadDirectory(EngineState& s, platform::DosFile& file) {
  // Only "PWAD" and "IWAD", in upper case; only the low 16 bits of the count
  // are read, and a count that reads as negative is refused too, as it could
  // not describe a directory. Lumps are checked when the passes reach them.
  wad::DirectoryRules rules;
  rules.count = wad::EntryCount::kLow16;
  rules.maxEntries = kMaxDirectoryEntries;
  rules.lumps = wad::LumpCheck::kAsWritten;
  std::optional<int64_t> size = file.Size();
  if (!size) return ErrorCode::kCannotRead;
  wad::WadDirectory directory;
  if (std::optional<wad::DirectoryError> problem = wad::ReadWadDirectory(*size, ReaderOf(file), rules, directory)) {
    switch (*problem) {
      case wad::DirectoryError::kNotAWad: return ErrorCode::kNotAWad;
      case wad::DirectoryError::kBadCount: return ErrorCode::kTooManyEntries;
      case wad::DirectoryError::kCannotRead: return ErrorCode::kCannotRead;
    }
  }
  s.entryCount = static_cast<int16_t>(directory.entries.size());
  s.directoryOffset = directory.offset;
  s.sourceIsIwad = directory.iwad;
  for (size_t i = 0; i < directory.entries.size(); ++i) {
    wad::WriteWadDirEntry(directory.entries[i], std::span<uint8_t, wad::kWadDirEntrySize>(
                                                    s.directory.data() + i * wad::kWadDirEntrySize, wad::kWadDirEntrySize));
  }
  return std::nullopt;
}

void WriteDirectory(EngineState& s) {
  if (s.entryCount == 0) return;
  SeekTo(s, *s.work, s.directoryOffset);
  WriteBlock(s, *s.work, s.directory.data(), static_cast<size_t>(s.entryCount) * wad::kWadDirEntrySize);
}

}  // namespace varnolt
