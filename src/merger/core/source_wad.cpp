// Opening the source WADs, finding lumps, and the block transfers.
#include "source_wad.h"

#include <algorithm>
#include <array>

#include "finish.h"
#include "platform/dos_file.h"

namespace merger {

namespace {

// One piece of a transfer; the keyboard is polled between pieces.
constexpr size_t kPieceBytes = 65535;

// The name on disk of directory\name in any case, or empty.
std::string FoundName(std::string_view directory, std::string_view name) {
  std::optional<std::string> path =
      platform::ResolveExisting(std::string(directory) + "\\" + std::string(name));
  if (!path || platform::IsDirectory(*path)) return "";
  size_t slash = path->find_last_of('/');
  return slash == std::string::npos ? *path : path->substr(slash + 1);
}

}  // namespace

std::string MainWadName(std::string_view directory, GameId game) {
  const std::span<const std::string_view> names = games::Facts(game).mainWads;
  for (std::string_view name : names) {
    if (std::string found = FoundName(directory, name); !found.empty()) return found;
  }
  return std::string(names.front());
}

void OpenSource(MergeRun& run, GameId game) {
  std::string& path = run.settings.sourcePath[game];
  path = path + "\\" + MainWadName(path, game);
  run.currentName = path;
  StepBegin(run, "Opening " + run.currentName);

  SourceWad& source = run.sources[game];
  if (!source.file.OpenRead(path)) FinishRun(run, kCannotOpen);
  source.fileSize = source.file.Size().value_or(0);

  std::array<uint8_t, wad::kWadHeaderSize> bytes{};
  ReadSource(run, 0, game, bytes);
  wad::WadHeader header = wad::ReadWadHeader(bytes);
  if (!wad::IsMagic(header, "IWAD")) FinishRun(run, kNotAWad);
  // The merger counts lumps on 16 bits; a count that reads as negative is
  // not a directory it can use.
  int16_t lumpCount = static_cast<int16_t>(header.entryCount & 0xFFFF);
  if (lumpCount < 0) FinishRun(run, kNotAWad);

  // The whole directory is read (all 32 bits of the count), so it must lie
  // inside the file before any memory is taken for it.
  int64_t directoryBytes = int64_t{static_cast<uint32_t>(header.entryCount)} * 16;
  int64_t start = header.directoryOffset > 0 ? header.directoryOffset
                                             : int64_t{wad::kWadHeaderSize};
  if (header.directoryOffset < 0 || start + directoryBytes > source.fileSize) {
    FinishRun(run, kCannotRead);
  }
  std::vector<uint8_t> directory(static_cast<size_t>(directoryBytes));
  ReadSource(run, header.directoryOffset, game, directory);
  std::vector<wad::WadDirEntry> entries(static_cast<size_t>(lumpCount));
  for (int i = 0; i < lumpCount; ++i) {
    entries[i] = wad::ReadWadDirEntry(std::span<const uint8_t, wad::kWadDirEntrySize>(directory.data() + 16 * i, 16));
  }
  source.SetDirectory(std::move(entries));
  StepEnd(run);
}

void SeekSource(MergeRun& run, int64_t position, GameId game) {
  run.currentName = run.settings.sourcePath[game];
  if (position == 0) return;
  if (position < 0 || !run.sources[game].file.Seek(position)) FinishRun(run, kCannotRead);
  CheckEsc(run);
}

void ReadSource(MergeRun& run, int64_t position, GameId game, std::span<uint8_t> destination) {
  SeekSource(run, position, game);
  size_t done = 0;
  while (done < destination.size()) {
    size_t piece = std::min(kPieceBytes, destination.size() - done);
    if (!run.sources[game].file.Read(destination.data() + done, piece)) FinishRun(run, kCannotRead);
    done += piece;
    CheckEsc(run);
  }
}

void WriteOutput(MergeRun& run, std::span<const uint8_t> source) {
  run.currentName = run.settings.destinationPath;
  size_t done = 0;
  while (done < source.size()) {
    size_t piece = std::min(kPieceBytes, source.size() - done);
    if (!run.output.Write(source.data() + done, piece)) FinishRun(run, kCannotWrite);
    done += piece;
    CheckEsc(run);
  }
}

int64_t OutputPosition(MergeRun& run) {
  run.currentName = run.settings.destinationPath;
  std::optional<int64_t> position = run.output.Position();
  if (!position) FinishRun(run, kCannotWrite);
  return *position;
}

void SourceWad::SetDirectory(std::vector<wad::WadDirEntry> entries) {
  directory = std::move(entries);
  lastEntry.clear();
  lastEntry.reserve(directory.size());
  for (size_t i = 0; i < directory.size(); ++i) lastEntry[wad::LumpNameKey(directory[i].name)] = static_cast<int>(i + 1);
}

int FindLump(const MergeRun& run, GameId game, const wad::LumpName& name) {
  const std::unordered_map<uint64_t, int>& last = run.sources[game].lastEntry;
  auto found = last.find(wad::LumpNameKey(name));
  return found == last.end() ? 0 : found->second;
}

int FindLump(const MergeRun& run, GameId game, std::string_view name) {
  return FindLump(run, game, wad::MakeLumpName(name));
}

const wad::WadDirEntry& CheckedLump(MergeRun& run, GameId game, int entry) {
  const SourceWad& source = run.sources[game];
  const wad::WadDirEntry& e = source.directory.at(static_cast<size_t>(entry - 1));
  if (e.offset < 0 || e.size < 0 || int64_t{e.offset} + e.size > source.fileSize) {
    run.currentName = run.settings.sourcePath[game];
    FinishRun(run, kCannotRead);
  }
  return e;
}

}  // namespace merger
