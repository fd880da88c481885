// RunMerge and the output file: texture lumps, patch and floor blocks,
// directory and header.
#include "output.h"

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_set>

#include "finish.h"
#include "palette.h"
#include "source_wad.h"
#include "textures.h"
#include "wad/bytes.h"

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

void AddEntry(MergeRun& run, std::string_view name, int32_t offset, int32_t size) {
  OutputEntry e;
  e.entry.offset = offset;
  e.entry.size = size;
  e.entry.name = wad::MakeLumpName(name);
  run.outputDirectory.push_back(e);
}

void AddLumps(MergeRun& run, GameId game, size_t first, size_t last) {
  const std::vector<wad::WadDirEntry>& dir = run.sources[game].directory;
  const std::vector<wad::WadDirEntry>& own = run.sources[run.settings.target].directory;
  // The names the block leaves out: the target's own range and the entries
  // the block holds so far.
  std::unordered_set<uint64_t> taken;
  for (size_t k = run.ownBegin; k < run.ownEnd && k < own.size(); ++k) taken.insert(wad::LumpNameKey(own[k].name));
  for (size_t k = run.blockStart; k < run.outputDirectory.size(); ++k) {
    taken.insert(wad::LumpNameKey(run.outputDirectory[k].entry.name));
  }
  for (size_t i = first; i <= last && i < dir.size(); ++i) {
    const wad::WadDirEntry& e = dir[i];
    if (e.size <= 0) continue;  // markers and empty lumps
    if (taken.insert(wad::LumpNameKey(e.name)).second) run.outputDirectory.push_back({e, game});
  }
}

void FlushWorkBuffer(MergeRun& run) {
  if (run.workBufferFill > 0) {
    WriteOutput(run, std::span<const uint8_t>(run.workBuffer.data(), run.workBufferFill));
  }
  run.workBufferFill = 0;
}

void CopyLump(MergeRun& run, size_t index) {
  OutputEntry& e = run.outputDirectory[index];
  const GameId game = e.game;
  const int32_t sourceOffset = e.entry.offset;
  const int32_t size = e.entry.size;
  e.entry.offset = static_cast<int32_t>(OutputPosition(run) + static_cast<int64_t>(run.workBufferFill));
  if (size <= 0) return;
  // Written out well before the buffer is full: the pages in use stay few,
  // and the buffer's size still bounds the largest lump.
  constexpr size_t kFlushBytes = size_t{1} << 20;
  if (run.workBufferFill + static_cast<size_t>(size) > std::min(kFlushBytes, run.workBuffer.size())) {
    FlushWorkBuffer(run);
  }
  const SourceWad& source = run.sources[game];
  if (sourceOffset < 0 || int64_t{sourceOffset} + size > source.fileSize) SourceFailed(run, game, kCannotRead);
  std::span<uint8_t> bytes(run.workBuffer.data() + run.workBufferFill, static_cast<size_t>(size));
  ReadSourceAt(run, game, sourceOffset, bytes);
  if ((run.settings.target == kHeretic) != (game == kHeretic)) {
    graphics::RemapPicture(bytes, run.pictureMode, run.colourRemap, run.pictureMarks);
  }
  run.workBufferFill += static_cast<size_t>(size);
}

void CopyBlock(MergeRun& run) {
  int64_t total = 0;
  int64_t largest = 0;
  for (size_t e = run.blockStart; e < run.outputDirectory.size(); ++e) {
    int64_t size = run.outputDirectory[e].entry.size;
    total += size + 1;
    largest = std::max(largest, size);
  }
  if (largest > static_cast<int64_t>(run.workBuffer.size())) FinishRun(run, kNoMemory);
  int64_t done = 0;
  for (size_t e = run.blockStart; e < run.outputDirectory.size(); ++e) {
    done += int64_t{run.outputDirectory[e].entry.size} + 1;
    run.view.ShowCopyProgress(run.outputDirectory[e].entry.name, static_cast<int>(done * 100 / total));
    CopyLump(run, e);
  }
  run.view.ClearCopyProgress();
  StepEnd(run);
}

namespace {

// The index of a marker in game's directory; a WAD without it has no
// usable texture info.
size_t RequiredMarker(MergeRun& run, GameId game, std::string_view name) {
  std::optional<size_t> i = FindLump(run, game, name);
  if (!i) SourceFailed(run, game, kNoTextureInfo);
  return *i;
}

void AddBlockFromOthers(MergeRun& run, std::string_view start, std::string_view end) {
  for (GameId g : kGames) {
    if (g == run.settings.target || !run.settings.Included(g)) continue;
    const size_t first = RequiredMarker(run, g, start);
    const size_t last = RequiredMarker(run, g, end);
    AddLumps(run, g, first, last);
  }
}

// Patches that a merged texture names but that lie outside their game's
// patch range (the free IWADs build a few textures from sprites). The target
// cannot find them by name, so they join the block; in the games' own main
// WADs every patch lies inside its range and nothing is added here.
void AddStrayPatches(MergeRun& run) {
  const GameId target = run.settings.target;
  std::unordered_set<uint64_t> inBlock;
  for (size_t k = run.blockStart; k < run.outputDirectory.size(); ++k) {
    inBlock.insert(wad::LumpNameKey(run.outputDirectory[k].entry.name));
  }
  for (const wad::LumpName& name : run.textures.patchNames) {
    const uint64_t key = wad::LumpNameKey(name);
    if (inBlock.contains(key) || FindLump(run, target, name)) continue;
    for (GameId g : kGames) {
      if (g == target || !run.settings.Included(g)) continue;
      std::optional<size_t> i = FindLump(run, g, name);
      if (!i) continue;
      const wad::WadDirEntry& e = run.sources[g].directory[*i];
      if (e.size <= 0) continue;
      run.outputDirectory.push_back({e, g});
      inBlock.insert(key);
      break;
    }
  }
}

}  // namespace

void CreateOutput(MergeRun& run) {
  const MergeSettings& s = run.settings;
  const GameId target = s.target;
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
  if (run.output.Create(path, "vellumar", run.writeHook) != platform::ReplacementFile::Status::kCreated) {
    OutputFailed(run);
  }

  std::array<uint8_t, wad::kWadHeaderSize> header{'P', 'W', 'A', 'D'};
  WriteOutput(run, header);
  run.outputDirectory.clear();

  std::vector<uint8_t> pnames = MergedPnames(run.textures);
  AddEntry(run, "PNAMES", static_cast<int32_t>(OutputPosition(run)), static_cast<int32_t>(pnames.size()));
  WriteOutput(run, pnames);

  std::vector<uint8_t> texture1 = MergedTexture1(run.textures, run.workBuffer.Bytes());
  AddEntry(run, "TEXTURE1", static_cast<int32_t>(OutputPosition(run)), static_cast<int32_t>(texture1.size()));
  WriteOutput(run, texture1);

  if (target != kDoom2) {
    std::array<uint8_t, kStubTexture2Size> stub = StubTexture2();
    AddEntry(run, "TEXTURE2", static_cast<int32_t>(OutputPosition(run)), kStubTexture2Size);
    WriteOutput(run, stub);
  }
  StepEnd(run);

  // Patches: the target has its own, so only the other games' are copied.
  run.blockStart = run.outputDirectory.size();
  run.pictureMode = graphics::PictureMode::kPatches;
  StepBegin(run, s.Included(kHeretic) ? "Converting and adding patches" : "Adding patches");
  run.ownBegin = RequiredMarker(run, target, "P_START") + 1;
  run.ownEnd = RequiredMarker(run, target, "P_END");
  AddEntry(run, "P_START", 0, 0);
  AddEntry(run, "P1_START", 0, 0);
  AddBlockFromOthers(run, "P_START", "P_END");
  AddStrayPatches(run);
  AddEntry(run, "P1_END", 0, 0);
  AddEntry(run, "P_END", 0, 0);
  CopyBlock(run);

  // Floors: the game finds its floors between the last F_START and F_END,
  // so the target's own come first.
  if (target != kDoom2 || s.Included(kHeretic)) {
    run.blockStart = run.outputDirectory.size();
    run.pictureMode = graphics::PictureMode::kFloors;
    StepBegin(run, "Converting and adding floors");
    run.ownBegin = run.ownEnd = 0;
    AddEntry(run, "F_START", 0, 0);
    AddEntry(run, "F1_START", 0, 0);
    const size_t first = RequiredMarker(run, target, "F_START");
    const size_t last = RequiredMarker(run, target, "F_END");
    AddLumps(run, target, first, last);
    AddBlockFromOthers(run, "F_START", "F_END");
    AddEntry(run, "F1_END", 0, 0);
    AddEntry(run, "F_END", 0, 0);
    CopyBlock(run);
  }
  FlushWorkBuffer(run);

  StepBegin(run, "Writing directory structure");
  const int64_t directoryOffset = OutputPosition(run);
  std::vector<uint8_t> directory(run.outputDirectory.size() * wad::kWadDirEntrySize);
  for (size_t k = 0; k < run.outputDirectory.size(); ++k) {
    wad::WriteWadDirEntry(run.outputDirectory[k].entry,
                          std::span<uint8_t, wad::kWadDirEntrySize>(directory.data() + wad::kWadDirEntrySize * k, wad::kWadDirEntrySize));
  }
  WriteOutput(run, directory);
  run.outputSize = OutputPosition(run);

  if (!run.output.File().Seek(0)) OutputFailed(run);
  wad::WadHeader finished;
  finished.magic = {'P', 'W', 'A', 'D'};
  finished.entryCount = static_cast<int32_t>(run.outputDirectory.size());
  finished.directoryOffset = static_cast<int32_t>(directoryOffset);
  wad::WriteWadHeader(finished, header);
  WriteOutput(run, header);

  // Nothing touches the files any more.
  for (SourceWad& source : run.sources) source.file.Close();
  CheckEsc(run);
  if (!run.output.Commit()) OutputFailed(run);
  // The patch WAD is in place: no key can undo that any more.
  run.view.TickStep();
  run.stepPending = false;
}

}  // namespace merger
