// The work WAD's file access: testing a WAD's header and reading its
// directory, the directory write-back and the block operations.
#include <algorithm>

#include "engine_state.h"
#include "converter/levels/wad_image.h"

namespace varnolt {

void CheckInterrupt(RunFiles& f) {
  if (f.interruptible && f.interrupts.Requested()) FatalError(ErrorCode::kInterrupted, f.finalName);
}

void ReadBlock(RunFiles& f, const WorkFile& file, uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(f);
  if (byteCount == 0) return;
  if (!file.file->Read(buffer, byteCount))
    FatalFileError(ErrorCode::kCannotRead, file.name, file.file->LastError());
}

void ReadPieces(RunFiles& f, const WorkFile& file, std::span<const std::span<uint8_t>> pieces) {
  CheckInterrupt(f);
  if (!file.file->ReadPieces(pieces)) FatalFileError(ErrorCode::kCannotRead, file.name, file.file->LastError());
}

void WriteBlock(RunFiles& f, const WorkFile& file, const uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(f);
  if (byteCount == 0) return;
  if (!file.file->Write(buffer, byteCount))
    FatalFileError(ErrorCode::kCannotWrite, file.name, file.file->LastError());
}

void SeekTo(RunFiles&, const WorkFile& file, int64_t position) {
  if (!file.file->Seek(position))
    FatalFileError(ErrorCode::kCannotRead, file.name, file.file->LastError());
}

int64_t CurrentPosition(RunFiles&, const WorkFile& file) {
  std::optional<int64_t> p = file.file->Position();
  if (!p) FatalError(ErrorCode::kCannotRead, file.name);
  return *p;
}

int64_t KernelCopy(RunFiles& f, const WorkFile& from, const WorkFile& to, int64_t offset, int64_t count) {
  return KernelCopy(f, from, offset, to, offset, count);
}

int64_t KernelCopy(RunFiles& f, const WorkFile& from, int64_t fromOffset, const WorkFile& to, int64_t toOffset,
                   int64_t count) {
  // In pieces, so that a signal is seen during a long copy.
  constexpr int64_t kPiece = 16 << 20;
  int64_t done = 0;
  while (done < count && !f.kernelCopyRefused) {
    CheckInterrupt(f);
    const int64_t n = std::min(kPiece, count - done);
    const int64_t copied = f.copyRange(*from.file, fromOffset + done, *to.file, toOffset + done, n);
    if (copied < 0) FatalError(ErrorCode::kCannotWrite, to.name);
    if (copied < n) f.kernelCopyRefused = true;
    done += std::clamp<int64_t>(copied, 0, n);
  }
  return done;
}

std::optional<ErrorCode> ReadDirectory(WadDirectory& dir, platform::DosFile& file) {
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
  dir.entryCount = static_cast<int16_t>(directory.entries.size());
  dir.bytes.assign(directory.entries.size() * wad::kWadDirEntrySize, 0);
  dir.directoryOffset = directory.offset;
  dir.sourceIsIwad = directory.iwad;
  for (size_t i = 0; i < directory.entries.size(); ++i) {
    wad::WriteWadDirEntry(directory.entries[i], std::span<uint8_t, wad::kWadDirEntrySize>(
                                                    dir.bytes.data() + i * wad::kWadDirEntrySize, wad::kWadDirEntrySize));
  }
  return std::nullopt;
}

void WriteDirectory(RunFiles& f, const WadDirectory& dir) {
  if (dir.entryCount == 0) return;
  SeekTo(f, f.work, dir.directoryOffset);
  WriteBlock(f, f.work, dir.bytes.data(), static_cast<size_t>(dir.entryCount) * wad::kWadDirEntrySize);
}

}  // namespace varnolt
