// Opening the source WADs, finding lumps, and the block transfers.
#include "source_wad.h"

#include <algorithm>
#include <array>

#include "platform/dos_file.h"
#include "wad/directory.h"

namespace merger {

namespace {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string_view FileName(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

bool IsWadFile(std::string_view place) {
  return platform::ResolveExisting(place).has_value() && !platform::IsDirectory(place);
}

std::string MainWadName(std::string_view directory, GameId game) {
  std::optional<std::string> native = platform::ResolveExisting(directory);
  std::optional<std::string> found;
  if (native) found = games::FindGameWad(game, std::span(&*native, 1));
  return found ? std::string(FileName(*found)) : std::string(games::Facts(game).mainWads.front());
}

std::optional<std::string> InstalledGameDirectory(GameId game, std::span<const std::string> directories) {
  std::optional<std::string> found = games::FindGameWad(game, directories);
  if (!found) return std::nullopt;
  size_t slash = found->find_last_of('/');
  // "doom.wad" gives ".", "/doom.wad" gives "/", and "/games/doom.wad" gives "/games".
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : found->substr(0, slash);
}

void OpenSource(MergeRun& run, GameId game) {
  SourceWad& source = run.sources[game];
  const std::string& home = run.settings.sourceDirectory[game];
  // A place that is itself a file is opened as it stands; only a directory gets the separator and
  // the WAD's name.
  source.path = IsWadFile(home) ? home : home + run.settings.separator + MainWadName(home, game);
  StepBegin(run, "Opening " + source.path);

  if (!source.file.OpenRead(source.path)) SourceFailed(run, game, kCannotOpen);
  // An unknown size becomes 0, which the bounds test below then refuses as kCannotRead.
  source.fileSize = source.file.Size().value_or(0);
  source.at = 0;

  std::array<uint8_t, wad::kWadHeaderSize> bytes{};
  ReadSourceOn(run, game, bytes);
  // The merger counts lumps on 16 bits; a count that reads as negative is
  // not a directory it can use.
  wad::DirectoryHeader header;
  if (wad::ReadDirectoryHeader(bytes, wad::Magic::kIwad, wad::EntryCount::kLow16, header)) {
    SourceFailed(run, game, kNotAWad);
  }

  // The whole directory is read (all 32 bits of the count), so it must lie
  // inside the file before any memory is taken for it.
  const int32_t offset = header.header.directoryOffset;
  // The count is taken as unsigned and multiplied in 64 bits, so a count of -1 becomes
  // 4,294,967,295 entries and fails the size test instead of passing as a negative length.
  int64_t directoryBytes = int64_t{static_cast<uint32_t>(header.header.entryCount)} * wad::kWadDirEntrySize;
  // At offset 0 ReadSourceAt does not seek but reads on after the header, so the test must start
  // from the header's size.
  int64_t start = offset > 0 ? offset : int64_t{wad::kWadHeaderSize};
  if (offset < 0 || start + directoryBytes > source.fileSize) SourceFailed(run, game, kCannotRead);
  std::vector<uint8_t> directory(static_cast<size_t>(directoryBytes));
  ReadSourceAt(run, game, offset, directory);
  // All the bytes were read, but only the 16-bit count is kept: 65,537 entries on disk leave 1
  // here.
  std::vector<wad::WadDirEntry> entries = wad::ReadDirectoryEntries(
      std::span<const uint8_t>(directory).first(static_cast<size_t>(header.count) * wad::kWadDirEntrySize));
  source.SetDirectory(std::move(entries));
  StepEnd(run);
}

void SourceFailed(MergeRun& run, GameId game, FinishCode code) { FinishRun(run, code, run.sources[game].path); }

// source.at follows the file position, so a lump that starts where the last read ended needs no
// seek.
void ReadSourceAt(MergeRun& run, GameId game, int64_t offset, std::span<uint8_t> destination) {
  if (offset != 0) {
    SourceWad& source = run.sources[game];
    // Lumps mostly follow each other in their file.
    if (offset < 0 || (offset != source.at && !source.file.Seek(offset))) SourceFailed(run, game, kCannotRead);
    source.at = offset;
    CheckEsc(run);
  }
  ReadSourceOn(run, game, destination);
}

void ReadSourceOn(MergeRun& run, GameId game, std::span<uint8_t> destination) {
  SourceWad& source = run.sources[game];
  size_t done = 0;
  while (done < destination.size()) {
    size_t piece = std::min(kTransferBytes, destination.size() - done);
    if (!source.file.Read(destination.data() + done, piece)) {
      // The position is unknown after a failed read; -1 matches no valid offset, so the next
      // ReadSourceAt with an offset above 0 has to seek.
      source.at = -1;
      SourceFailed(run, game, kCannotRead);
    }
    done += piece;
    if (source.at >= 0) source.at += static_cast<int64_t>(piece);
    CheckEsc(run);
  }
}

// Unlike ReadSourceAt, this refuses offset 0 and does the whole transfer in a single read.
void ReadSourceSpan(MergeRun& run, GameId game, int64_t offset, std::span<uint8_t> destination) {
  SourceWad& source = run.sources[game];
  if (offset <= 0 || (offset != source.at && !source.file.Seek(offset))) SourceFailed(run, game, kCannotRead);
  source.at = offset;
  if (!source.file.Read(destination.data(), destination.size())) {
    source.at = -1;
    SourceFailed(run, game, kCannotRead);
  }
  source.at += static_cast<int64_t>(destination.size());
}

void PollAsRead(MergeRun& run, int64_t offset, size_t size) {
  // One poll stands for the seek and one for each block: 100,000 bytes at a nonzero offset poll 1
  // + 2 times.
  if (offset != 0) CheckEsc(run);
  for (size_t done = 0; done < size; done += kTransferBytes) CheckEsc(run);
}

void WriteOutput(MergeRun& run, std::span<const uint8_t> source) {
  size_t done = 0;
  while (done < source.size()) {
    size_t piece = std::min(kTransferBytes, source.size() - done);
    if (!run.output.File().Write(source.data() + done, piece)) OutputFailed(run);
    done += piece;
    run.outputAt += static_cast<int64_t>(piece);
    CheckEsc(run);
  }
}

// outputAt moves on at the handover, so it can be ahead of what the workers have written. A failed
// write does not show here; it is kept as the pipeline's outcome, which Finish returns.
void HandOutput(MergeRun& run, size_t bytes) {
  run.pipeline->Submit(bytes);
  for (size_t done = 0; done < bytes; done += kTransferBytes) {
    run.outputAt += static_cast<int64_t>(std::min(kTransferBytes, bytes - done));
    CheckEsc(run);
  }
}

int64_t OutputPosition(MergeRun& run) { return run.outputAt; }

void OutputFailed(MergeRun& run) { FinishRun(run, kCannotWrite, run.outputPath); }

// lastEntry holds positions in directory, so the two are replaced together; changing directory
// alone would make Find give wrong entries.
void SourceWad::SetDirectory(std::vector<wad::WadDirEntry> entries) {
  directory = std::move(entries);
  lastEntry = LastIndex();
  for (size_t i = 0; i < directory.size(); ++i) lastEntry.Note(wad::LumpNameKey(directory[i].name), i);
}

std::optional<size_t> SourceWad::Find(const wad::LumpName& name) const {
  return lastEntry.Find(wad::LumpNameKey(name));
}

// The sum is made in 64 bits: an offset of 2,000,000,000 and a size of 1,000,000,000 would
// overflow 32 signed bits and could slip past the test. The reference points into the source's
// directory and is good only until SetDirectory replaces it.
const wad::WadDirEntry& CheckedLump(MergeRun& run, GameId game, size_t entry) {
  const SourceWad& source = run.sources[game];
  const wad::WadDirEntry& e = source.directory.at(entry);
  if (e.offset < 0 || e.size < 0 || int64_t{e.offset} + e.size > source.fileSize) {
    SourceFailed(run, game, kCannotRead);
  }
  return e;
}

}  // namespace merger
