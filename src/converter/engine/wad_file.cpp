// The work WAD's file access: the copy of the source, opening and testing
// the work WAD, the directory write-back and the block operations.
#include <sys/stat.h>

#include <algorithm>

#include "engine_state.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {
namespace {

// Like a DOS read-only attribute: a file nobody may write to is refused for
// writing even when the user could override the permission bits.
bool IsWriteProtected(const std::string& name) {
  std::optional<std::string> path = platform::ResolveExisting(name);
  struct stat st{};
  if (!path || stat(path->c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void ReadBlock(EngineState& s, platform::DosFile& file, uint8_t* buffer, size_t byteCount) {
  if (byteCount == 0) return;
  if (!file.Read(buffer, byteCount)) FatalError(ErrorCode::kCannotRead, s.sourceName);
}

void WriteBlock(EngineState& s, platform::DosFile& file, const uint8_t* buffer, size_t byteCount) {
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

void CopySourceToDestination(EngineState& s) {
  s.input.out << "Copying source to destination\n";
  platform::DosFile source;
  s.openName = s.sourceName;
  if (!source.OpenRead(s.sourceName)) FatalError(ErrorCode::kCannotOpen, s.openName);
  platform::DosFile dest;
  s.openName = s.destName;
  if (IsWriteProtected(s.destName) || !dest.Create(s.destName)) FatalError(ErrorCode::kCannotOpen, s.openName);

  int64_t remaining = FileSize(s, source);
  uint8_t* buffer = s.lumpBuffer.data();
  while (remaining > 0) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(remaining, kLumpBufferSize));
    ReadBlock(s, source, buffer, chunk);
    WriteBlock(s, dest, buffer, chunk);
    remaining -= static_cast<int64_t>(chunk);
  }
  source.Close();
  dest.Close();
}

void OpenWorkWad(EngineState& s) {
  s.openName = s.destName;
  if (IsWriteProtected(s.destName) || !s.work.OpenReadWrite(s.destName)) {
    FatalError(ErrorCode::kCannotOpen, s.openName);
  }
  uint8_t header[wad::kWadHeaderSize];
  ReadBlock(s, s.work, header, sizeof header);

  // The magic as two words: "PW" or "IW", then "AD"; so only "PWAD" and
  // "IWAD", in upper case.
  bool firstWord = (header[0] == 'P' || header[0] == 'I') && header[1] == 'W';
  bool secondWord = header[2] == 'A' && header[3] == 'D';
  if (!firstWord || !secondWord) FatalError(ErrorCode::kNotAWad, s.sourceName);
  // Only the low 16 bits of the count are read; a count that reads as
  // negative is refused too, as it could not describe a directory.
  int16_t count = wad::GetS16(header + 4);
  if (count > kMaxDirectoryEntries || count < 0) FatalError(ErrorCode::kTooManyEntries, s.sourceName);
  s.entryCount = count;
  s.directoryOffset = wad::GetS32(header + 8);

  if (count == 0) return;
  SeekTo(s, s.work, s.directoryOffset);
  ReadBlock(s, s.work, s.directory.data(), static_cast<size_t>(count) * wad::kWadDirEntrySize);
}

void WriteDirectory(EngineState& s) {
  if (s.entryCount == 0) return;
  SeekTo(s, s.work, s.directoryOffset);
  WriteBlock(s, s.work, s.directory.data(), static_cast<size_t>(s.entryCount) * wad::kWadDirEntrySize);
}

}  // namespace varnolt
