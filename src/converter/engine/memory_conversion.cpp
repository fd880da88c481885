// The conversion held in memory: the source read whole, converted by the
// passes in place, and written out (or not) once the later steps are done.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine_state.h"
#include "lump_passes.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {

std::vector<uint8_t> ConvertInMemory(EngineState& s) {
  platform::DosFile source;
  s.openName = s.sourceName;
  if (!source.OpenRead(s.sourceName)) FatalError(ErrorCode::kCannotOpen, s.openName);
  std::vector<uint8_t> bytes(static_cast<size_t>(FileSize(s, source)));
  ReadBlock(s, source, bytes.data(), bytes.size());

  if (bytes.size() < wad::kWadHeaderSize) FatalError(ErrorCode::kCannotRead, s.sourceName);
  if (std::optional<ErrorCode> problem = TakeHeader(s, bytes.data())) FatalError(*problem, s.sourceName);
  const size_t directoryBytes = static_cast<size_t>(s.entryCount) * wad::kWadDirEntrySize;
  if (s.entryCount > 0) {
    if (s.directoryOffset < 0 || static_cast<size_t>(s.directoryOffset) > bytes.size() ||
        bytes.size() - static_cast<size_t>(s.directoryOffset) < directoryBytes) {
      FatalError(ErrorCode::kCannotRead, s.sourceName);
    }
    std::memcpy(s.directory.data(), bytes.data() + s.directoryOffset, directoryBytes);
  }

  RenameInDirectory(s);
  PlanBossGates(s, source);
  source.Close();
  const bool writeBack = s.directoryChanged || s.result.counters.names > 0;
  const std::vector<HandledLump> lumps = HandledLumps(s);
  const int64_t fileSize = static_cast<int64_t>(bytes.size());
  for (const HandledLump& l : lumps) {
    if (l.offset < 0 || l.size < 0 || l.offset + l.size > fileSize) FatalError(ErrorCode::kCannotRead, s.sourceName);
  }
  LumpConverter converter(s);
  for (const HandledLump& l : lumps) {
    uint8_t* at = bytes.data() + l.offset;
    if (l.pass == Pass::kThings) {
      converter.Things(l.recordBytes == 0 ? s.lumpBuffer.data() : at, static_cast<size_t>(l.recordBytes));
    } else if (l.recordBytes > 0) {
      converter.Records(l.pass, at, l.recordBytes / static_cast<int64_t>(RecordSize(l.pass)));
    }
  }
  for (const BossSectorChange& c : s.bossChanges) {
    if (c.offset < 0 || c.offset + 4 > fileSize) FatalError(ErrorCode::kCannotWrite, s.destName);
    wad::PutS16(bytes.data() + c.offset, c.floor);
    wad::PutS16(bytes.data() + c.offset + 2, c.ceiling);
  }
  if (writeBack && s.entryCount > 0) std::memcpy(bytes.data() + s.directoryOffset, s.directory.data(), directoryBytes);
  return bytes;
}

void WriteWholeFile(EngineState& s, const std::string& name, std::span<const uint8_t> bytes) {
  s.openName = name;
  if (platform::IsWriteProtected(name)) FatalError(ErrorCode::kCannotOpen, name);
  const std::string path = platform::ResolveForCreate(name);
  const std::string temporary = path + ".vv" + std::to_string(getpid());
  platform::DosFile out;
  if (!out.Create(temporary)) FatalError(ErrorCode::kCannotOpen, name);
  const bool written = bytes.empty() || out.Write(bytes.data(), bytes.size());
  if (!out.Close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    FatalError(ErrorCode::kCannotWrite, name);
  }
}

}  // namespace varnolt
