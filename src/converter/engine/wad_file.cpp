// The work WAD's file access: testing a WAD's header and reading its
// directory, the directory write-back and the block operations.
#include <algorithm>

#include "engine_state.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {

void CheckInterrupt(RunFiles& f) {
  if (f.interruptible && f.interrupts.Requested()) FatalError(ErrorCode::kInterrupted, f.finalName);
}

void ReadBlock(RunFiles& f, const WorkFile& file, uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(f);
  if (byteCount == 0) return;
  if (!file.file->Read(buffer, byteCount)) FatalError(ErrorCode::kCannotRead, file.name);
}

void WriteBlock(RunFiles& f, const WorkFile& file, const uint8_t* buffer, size_t byteCount) {
  CheckInterrupt(f);
  if (byteCount == 0) return;
  if (!file.file->Write(buffer, byteCount)) FatalError(ErrorCode::kCannotWrite, file.name);
}

void SeekTo(RunFiles&, const WorkFile& file, int64_t position) {
  if (!file.file->Seek(position)) FatalError(ErrorCode::kCannotRead, file.name);
}

int64_t CurrentPosition(RunFiles&, const WorkFile& file) {
  std::optional<int64_t> p = file.file->Position();
  if (!p) FatalError(ErrorCode::kCannotRead, file.name);
  return *p;
}

int64_t KernelCopy(RunFiles& f, const WorkFile& from, const WorkFile& to, int64_t offset, int64_t count) {
  // In pieces, so that a signal is seen during a long copy.
  constexpr int64_t kPiece = 16 << 20;
  int64_t done = 0;
  while (done < count && !f.kernelCopyRefused) {
    CheckInterrupt(f);
    const int64_t n = std::min(kPiece, count - done);
    const int64_t copied = f.copyRange(*from.file, offset + done, *to.file, offset + done, n);
    if (copied < 0) FatalError(ErrorCode::kCannotWrite, to.name);
    if (copied < n) f.kernelCopyRefused = true;
    done += std::clamp<int64_t>(copied, 0, n);
  }
  return done;
}

std::optional<ErrorCode> ReadDirectory(WadDirectory& dir, platform::DosFile& file) {
  uint8_t header[wad::kWadHeaderSize];
  if (!file.Seek(0) || !file.Read(header, sizeof header)) return ErrorCode::kCannotRead;

  // The magic as two words: "PW" or "IW", then "AD"; so only "PWAD" and
  // "IWAD", in upper case.
  bool firstWord = (header[0] == 'P' || header[0] == 'I') && header[1] == 'W';
  bool secondWord = header[2] == 'A' && header[3] == 'D';
  if (!firstWord || !secondWord) return ErrorCode::kNotAWad;
  // Only the low 16 bits of the count are read; a count that reads as
  // negative is refused too, as it could not describe a directory.
  int16_t count = wad::GetS16(header + 4);
  if (count > kMaxDirectoryEntries || count < 0) return ErrorCode::kTooManyEntries;
  dir.entryCount = count;
  dir.directoryOffset = wad::GetS32(header + 8);
  dir.sourceIsIwad = header[0] == 'I';

  if (count == 0) return std::nullopt;
  if (!file.Seek(dir.directoryOffset) ||
      !file.Read(dir.bytes.data(), static_cast<size_t>(count) * wad::kWadDirEntrySize)) {
    return ErrorCode::kCannotRead;
  }
  return std::nullopt;
}

void WriteDirectory(RunFiles& f, const WadDirectory& dir) {
  if (dir.entryCount == 0) return;
  SeekTo(f, f.work, dir.directoryOffset);
  WriteBlock(f, f.work, dir.bytes.data(), static_cast<size_t>(dir.entryCount) * wad::kWadDirEntrySize);
}

}  // namespace varnolt
