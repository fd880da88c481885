// RunMerge and the output file, written in steps: the texture tables, the
// patch and floor blocks, the directory and the header.
#include "output.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>

#include "finish.h"
#include "palette.h"
#include "source_wad.h"
#include "textures.h"
#include "wad/bytes.h"
#include "wad/name_table.h"

namespace merger {

void RunMerge(MergeRun& run) {
  const MergeSettings& s = run.settings;
  run.interrupts.emplace();
  run.view.ClearWork();
  for (GameId g : kGames) {
    if (s.Included(g)) OpenSource(run, g);
  }
  if (s.Included(kHeretic)) BuildColourRemap(run);

  if (run.workBufferCapacity < kMinWorkBufferBytes) FinishRun(run, kNoMemory);
  try {
    run.workBuffer.Allocate(run.workBufferCapacity);
  } catch (const std::bad_alloc&) {
    FinishRun(run, kNoMemory);
  }

  ReadTextures(run, s.target);
  for (GameId g : kGames) {
    if (g != s.target && s.Included(g)) ReadTextures(run, g);
  }
  CreateOutput(run);
}

FinishCode CompleteRun(MergeRun& run, const std::function<void()>& beforeMerge) {
  try {
    try {
      if (beforeMerge) beforeMerge();
      RunMerge(run);
      FinishRun(run, kSuccess);
    } catch (const std::bad_alloc&) {
      FinishRun(run, kNoMemory);
    }
  } catch (const RunFinished& finished) {
    return finished.code;
  }
  return kSuccess;
}

namespace {

// One entry of the output directory; a lump still to copy holds its source's
// offset and names its game.
struct OutputEntry {
  wad::WadDirEntry entry;
  GameId game = kDoom;
};

// A block of lumps between its markers, built before any of it is copied.
struct OutputBlock {
  graphics::PictureMode mode = graphics::PictureMode::kPatches;
  std::vector<OutputEntry> entries;
  wad::NameTable names;  // of entries
  // The target's own lumps of the block's kind: their names are left out.
  wad::NameTable leftOut;
};

OutputEntry Marker(std::string_view name) {
  OutputEntry e;
  e.entry.name = wad::MakeLumpName(name);
  return e;
}

void AddMarker(OutputBlock& block, std::string_view name) {
  block.entries.push_back(Marker(name));
  block.names.Insert(wad::LumpNameKey(block.entries.back().entry.name));
}

// The lumps of entries first to last of game's directory, but for empty ones
// and names the block already has or leaves out.
void AddLumps(const MergeRun& run, OutputBlock& block, GameId game, size_t first, size_t last) {
  const std::vector<wad::WadDirEntry>& dir = run.sources[game].directory;
  for (size_t i = first; i <= last && i < dir.size(); ++i) {
    const wad::WadDirEntry& e = dir[i];
    if (e.size <= 0) continue;  // markers and empty lumps
    const uint64_t key = wad::LumpNameKey(e.name);
    if (block.leftOut.Find(key) == wad::NameTable::kNone && block.names.Insert(key)) block.entries.push_back({e, game});
  }
}

// The index of a marker in game's directory; a WAD without it has no
// usable texture info.
size_t RequiredMarker(MergeRun& run, GameId game, std::string_view name) {
  std::optional<size_t> i = run.sources[game].Find(name);
  if (!i) SourceFailed(run, game, kNoTextureInfo);
  return *i;
}

void AddBlockFromOthers(MergeRun& run, OutputBlock& block, std::string_view start, std::string_view end) {
  for (GameId g : kGames) {
    if (g == run.settings.target || !run.settings.Included(g)) continue;
    const size_t first = RequiredMarker(run, g, start);
    const size_t last = RequiredMarker(run, g, end);
    AddLumps(run, block, g, first, last);
  }
}

// Patches that a merged texture names but that lie outside their game's
// patch range (the free IWADs build a few textures from sprites). The target
// cannot find them by name, so they join the block; in the games' own main
// WADs every patch lies inside its range and nothing is added here.
void AddStrayPatches(const MergeRun& run, OutputBlock& block) {
  const GameId target = run.settings.target;
  for (const wad::LumpName& name : run.textures.patchNames) {
    const uint64_t key = wad::LumpNameKey(name);
    if (block.names.Find(key) != wad::NameTable::kNone || run.sources[target].Find(name)) continue;
    for (GameId g : kGames) {
      if (g == target || !run.settings.Included(g)) continue;
      std::optional<size_t> i = run.sources[g].Find(name);
      if (!i) continue;
      const wad::WadDirEntry& e = run.sources[g].directory[*i];
      if (e.size <= 0) continue;
      block.entries.push_back({e, g});
      block.names.Insert(key);
      break;
    }
  }
}

// Patches: the target has its own, so only the other games' are copied.
OutputBlock PatchBlock(MergeRun& run) {
  const GameId target = run.settings.target;
  StepBegin(run, run.settings.Included(kHeretic) ? "Converting and adding patches" : "Adding patches");
  OutputBlock block;
  block.mode = graphics::PictureMode::kPatches;
  const std::vector<wad::WadDirEntry>& own = run.sources[target].directory;
  const size_t ownBegin = RequiredMarker(run, target, "P_START") + 1;
  const size_t ownEnd = RequiredMarker(run, target, "P_END");
  for (size_t k = ownBegin; k < ownEnd && k < own.size(); ++k) block.leftOut.Insert(wad::LumpNameKey(own[k].name));
  AddMarker(block, "P_START");
  AddMarker(block, "P1_START");
  AddBlockFromOthers(run, block, "P_START", "P_END");
  AddStrayPatches(run, block);
  AddMarker(block, "P1_END");
  AddMarker(block, "P_END");
  return block;
}

// Floors: the game finds its floors between the last F_START and F_END,
// so the target's own come first.
OutputBlock FloorBlock(MergeRun& run) {
  const GameId target = run.settings.target;
  StepBegin(run, "Converting and adding floors");
  OutputBlock block;
  block.mode = graphics::PictureMode::kFloors;
  AddMarker(block, "F_START");
  AddMarker(block, "F1_START");
  const size_t first = RequiredMarker(run, target, "F_START");
  const size_t last = RequiredMarker(run, target, "F_END");
  AddLumps(run, block, target, first, last);
  AddBlockFromOthers(run, block, "F_START", "F_END");
  AddMarker(block, "F1_END");
  AddMarker(block, "F_END");
  return block;
}

void FlushWorkBuffer(MergeRun& run) {
  if (run.workBufferFill > 0) HandOutput(run, run.workBufferFill);
  run.workBufferFill = 0;
}

// Pieces written out well before the buffer is full: with a few of them in
// flight the pages in use stay few, and the buffer's size still bounds the
// largest lump.
size_t FlushLimit(const MergeRun& run) {
  constexpr size_t kFlushBytes = size_t{256} << 10;
  return std::min(kFlushBytes, run.workBuffer.size());
}

bool InsideSource(const MergeRun& run, const OutputEntry& e) {
  return e.entry.offset >= 0 && int64_t{e.entry.offset} + e.entry.size <= run.sources[e.game].fileSize;
}

// The lumps after entries[first] that lie right behind it in its source
// and fit before the next flush join its read; gives the end of the run.
size_t ReadRun(MergeRun& run, std::span<const OutputEntry> entries, size_t first) {
  const OutputEntry& head = entries[first];
  const size_t room = FlushLimit(run) - run.workBufferFill;
  int64_t end = int64_t{head.entry.offset} + head.entry.size;
  size_t bytes = static_cast<size_t>(head.entry.size);
  size_t next = first + 1;
  // A lump at offset 0 is read from where the last read ended: alone.
  for (; head.entry.offset > 0 && next < entries.size(); ++next) {
    const OutputEntry& e = entries[next];
    if (e.game != head.game || e.entry.size <= 0 || e.entry.offset != end || !InsideSource(run, e) ||
        bytes + static_cast<size_t>(e.entry.size) > room) {
      break;
    }
    bytes += static_cast<size_t>(e.entry.size);
    end += e.entry.size;
  }
  std::span<uint8_t> destination(run.piece + run.workBufferFill, bytes);
  if (next == first + 1) {
    ReadSourceAt(run, head.game, head.entry.offset, destination);
  } else {
    ReadSourceSpan(run, head.game, head.entry.offset, destination);
    PollAsRead(run, head.entry.offset, static_cast<size_t>(head.entry.size));
  }
  return next;
}

// Puts the lump into the work buffer, translated when it crosses palette
// families; the entry then holds its offset in the output. Lumps that
// follow each other in their source are read together: readEnd is the end
// of those already read.
void CopyLump(MergeRun& run, std::span<OutputEntry> entries, size_t k, size_t& readEnd, graphics::PictureMode mode) {
  OutputEntry& e = entries[k];
  const GameId game = e.game;
  const int32_t sourceOffset = e.entry.offset;
  const int32_t size = e.entry.size;
  if (size > 0 && k >= readEnd) {
    if (run.workBufferFill + static_cast<size_t>(size) > FlushLimit(run)) FlushWorkBuffer(run);
    if (!InsideSource(run, e)) SourceFailed(run, game, kCannotRead);
    if (run.workBufferFill == 0) run.piece = run.pipeline->Open(static_cast<size_t>(size));
    readEnd = ReadRun(run, entries, k);
  } else if (size > 0) {
    PollAsRead(run, sourceOffset, static_cast<size_t>(size));
  }
  e.entry.offset = static_cast<int32_t>(OutputPosition(run) + static_cast<int64_t>(run.workBufferFill));
  if (size <= 0) return;
  if ((run.settings.target == kHeretic) != (game == kHeretic)) {
    run.pipeline->Translate({run.workBufferFill, static_cast<size_t>(size), mode});
  }
  run.workBufferFill += static_cast<size_t>(size);
}

// Copies the block's lumps, showing the progress; its entries join directory.
void CopyBlock(MergeRun& run, OutputBlock& block, std::vector<wad::WadDirEntry>& directory) {
  int64_t total = 0;
  int64_t largest = 0;
  for (const OutputEntry& e : block.entries) {
    total += e.entry.size + 1;
    largest = std::max<int64_t>(largest, e.entry.size);
  }
  if (largest > static_cast<int64_t>(run.workBuffer.size())) FinishRun(run, kNoMemory);
  int64_t done = 0;
  size_t readEnd = 0;
  for (size_t k = 0; k < block.entries.size(); ++k) {
    const OutputEntry& e = block.entries[k];
    done += int64_t{e.entry.size} + 1;
    run.view.ShowCopyProgress(e.entry.name, static_cast<int>(done * 100 / total));
    CopyLump(run, block.entries, k, readEnd, block.mode);
    directory.push_back(block.entries[k].entry);
  }
  run.view.ClearCopyProgress();
  StepEnd(run);
}

// Creates the output beside its final name, once no source can be harmed
// and no other program holds the earlier one; the header is left blank.
void OpenOutput(MergeRun& run) {
  const MergeSettings& s = run.settings;
  run.outputPath = s.destinationDirectory + s.separator + s.outputName + ".WAD";
  const std::string& path = run.outputPath;
  StepBegin(run, "Creating " + path);
  // An output name that is another name of a source (a link) would empty
  // that game's WAD when it is created.
  if (std::optional<platform::FileIdentity> existing = platform::IdentityOf(path)) {
    for (const SourceWad& source : run.sources) {
      if (source.file.IsOpen() && source.file.Identity() == existing) OutputFailed(run);
    }
  }
  if (run.earlierOutput.OpenRead(path) && (!run.earlierOutput.TryLock(platform::LockMode::kExclusive) ||
                                           platform::IdentityOf(path) != run.earlierOutput.Identity())) {
    FinishRun(run, kInUse, path);
  }
  if (run.earlierOutput.IsOpen()) {
    try {
      run.earlierRelease = std::jthread([&file = run.earlierOutput] { file.DropCachedPages(); });
    } catch (const std::system_error&) {
      // No thread to spare: the pages go at the close, as they would.
    }
  }
  if (run.output.Create(path, "vellumar", run.writeHook) != platform::ReplacementFile::Status::kCreated) {
    OutputFailed(run);
  }
  // The whole merge takes about as long as the disk needs for the patch
  // WAD: its write-back starts early and often, so the flush at the end
  // waits for little more than the last piece.
  constexpr int64_t kWriteBehindBytes = 512 << 10;
  run.output.SetWriteBehind(kWriteBehindBytes);
  run.outputAt = 0;
  std::array<uint8_t, wad::kWadHeaderSize> header{'P', 'W', 'A', 'D'};
  WriteOutput(run, header);
}

void AddWritten(MergeRun& run, std::vector<wad::WadDirEntry>& directory, std::string_view name,
                std::span<const uint8_t> bytes) {
  wad::WadDirEntry e;
  e.offset = static_cast<int32_t>(OutputPosition(run));
  e.size = static_cast<int32_t>(bytes.size());
  e.name = wad::MakeLumpName(name);
  directory.push_back(e);
  WriteOutput(run, bytes);
}

// PNAMES, TEXTURE1 and, for the games that read one, a TEXTURE2 of no
// textures; their entries join directory.
void WriteTextureTables(MergeRun& run, std::vector<wad::WadDirEntry>& directory) {
  AddWritten(run, directory, "PNAMES", MergedPnames(run.textures));
  AddWritten(run, directory, "TEXTURE1", MergedTexture1(run.textures, run.workBuffer.Bytes()));
  if (run.settings.target != kDoom2) AddWritten(run, directory, "TEXTURE2", StubTexture2());
  StepEnd(run);
}

// The directory at the end, then the header that points to it.
void WriteDirectory(MergeRun& run, const std::vector<wad::WadDirEntry>& entries) {
  StepBegin(run, "Writing directory structure");
  const int64_t directoryOffset = OutputPosition(run);
  std::vector<uint8_t> directory(entries.size() * wad::kWadDirEntrySize);
  for (size_t k = 0; k < entries.size(); ++k) {
    wad::WriteWadDirEntry(entries[k], std::span<uint8_t, wad::kWadDirEntrySize>(
                                          directory.data() + wad::kWadDirEntrySize * k, wad::kWadDirEntrySize));
  }
  WriteOutput(run, directory);
  run.outputSize = OutputPosition(run);

  if (!run.output.File().Seek(0)) OutputFailed(run);
  run.outputAt = 0;
  std::array<uint8_t, wad::kWadHeaderSize> header{};
  wad::WadHeader finished;
  finished.magic = {'P', 'W', 'A', 'D'};
  finished.entryCount = static_cast<int32_t>(entries.size());
  finished.directoryOffset = static_cast<int32_t>(directoryOffset);
  wad::WriteWadHeader(finished, header);
  WriteOutput(run, header);
}

// Renames the finished patch WAD over its final name.
void CommitOutput(MergeRun& run) {
  // Nothing touches the files any more.
  for (SourceWad& source : run.sources) source.file.Close();
  CheckEsc(run);
  if (!run.output.Commit()) OutputFailed(run);
  // The patch WAD is in place: no key can undo that any more.
  run.view.TickStep();
  run.stepPending = false;
}

// The blocks' lumps, read here and translated and written by the pipeline.
void CopyBlocks(MergeRun& run, std::vector<wad::WadDirEntry>& directory) {
  // The translation takes most of the time and the writes follow each
  // other: three workers keep up with the reads.
  constexpr int kWorkers = 3;
  run.pipeline.emplace(std::span(run.workBuffer.data(), run.workBuffer.size()), FlushLimit(run),
                       run.output.File(), run.colourRemap, kWorkers);
  OutputBlock patches = PatchBlock(run);
  CopyBlock(run, patches, directory);
  if (run.settings.target != kDoom2 || run.settings.Included(kHeretic)) {
    OutputBlock floors = FloorBlock(run);
    CopyBlock(run, floors, directory);
  }
  FlushWorkBuffer(run);
  // FinishRun names what failed: a write, or the memory of a translation.
  if (run.pipeline->Finish() != OutputPipeline::Outcome::kWritten) FinishRun(run, kCannotWrite, run.outputPath);
  run.pipeline.reset();
}

}  // namespace

void CreateOutput(MergeRun& run) {
  OpenOutput(run);
  std::vector<wad::WadDirEntry> directory;
  WriteTextureTables(run, directory);
  CopyBlocks(run, directory);
  WriteDirectory(run, directory);
  CommitOutput(run);
}

}  // namespace merger
