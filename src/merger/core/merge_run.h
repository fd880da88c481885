// The state of one merger run: settings, sources, tables, output, and the
// view that shows the work.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "abort_poll.h"
#include "graphics/graphics.h"
#include "last_index.h"
#include "output_pipeline.h"
#include "platform/dos_file.h"
#include "platform/interrupts.h"
#include "platform/replacement_file.h"
#include "run_view.h"
#include "settings.h"
#include "wad/wad.h"

namespace merger {

enum FinishCode : int {
  kSuccess = 0,
  kUserAbort = 1,
  kNoMemory = 2,
  kCannotOpen = 3,
  kCannotRead = 4,
  kCannotWrite = 5,
  kNotAWad = 6,
  kNoPalette = 7,
  kNoTextureInfo = 8,
  kInUse = 9,  // another program holds a lock on the patch WAD
};

// What FinishRun throws once the closing text is shown; caught only by the
// program's entry. name is the file the closing text names, if any.
struct RunFinished {
  FinishCode code;
  std::string name;
};

// The work buffer is a fixed budget, larger than any lump of the games.
inline constexpr size_t kWorkBufferBytes = size_t{32} << 20;
// The least the work buffer may hold: one block transfer.
inline constexpr size_t kMinWorkBufferBytes = kTransferBytes;

struct SourceWad {
  std::string path;  // of the main WAD, once looked for in its directory
  platform::DosFile file;
  int64_t fileSize = 0;
  // Where the file stands, so that a read that goes on from there seeks
  // nothing; -1 where that is not known.
  int64_t at = -1;
  // The directory as read. Set it through SetDirectory, which keeps
  // lastEntry in step.
  std::vector<wad::WadDirEntry> directory;
  // The last entry of each name (by its 8-byte key).
  LastIndex lastEntry;
  int LumpCount() const { return static_cast<int>(directory.size()); }
  void SetDirectory(std::vector<wad::WadDirEntry> entries);
  // The index of the last entry named name, compared on all 8 bytes.
  std::optional<size_t> Find(const wad::LumpName& name) const;
  std::optional<size_t> Find(std::string_view name) const { return Find(wad::MakeLumpName(name)); }
};

// The work buffer, taken uninitialised: every byte is written before it is
// read, and pages the run never reaches cost no memory.
class WorkBuffer {
 public:
  void Allocate(size_t bytes) {
    bytes_.reset(new uint8_t[bytes]);
    size_ = bytes;
  }
  uint8_t* data() { return bytes_.get(); }
  std::span<const uint8_t> Bytes() const { return {bytes_.get(), size_}; }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// The merged texture tables; TextureData itself lies at the start of the
// work buffer. Positions are 32-bit, the tables grow as needed.
struct TextureTables {
  std::vector<wad::LumpName> patchNames;  // the merged PNAMES
  // For each name of the game being merged: its index in patchNames.
  std::vector<uint16_t> patchIndexMap;
  std::vector<uint32_t> textureOffsets;  // of each merged texture's record in TextureData
  uint32_t textureDataSize = 0;
};

struct MergeRun {
  MergeRun(RunView& v, AbortPoll& a) : view(v), abort(a) {}

  RunView& view;
  AbortPoll& abort;
  MergeSettings settings;
  bool stepPending = false;
  int64_t outputSize = 0;  // of the finished patch WAD, for the closing text

  PerGame<SourceWad> sources;
  graphics::ColourRemap colourRemap{};

  size_t workBufferCapacity = kWorkBufferBytes;
  WorkBuffer workBuffer;
  size_t workBufferFill = 0;  // of the open piece
  uint8_t* piece = nullptr;   // the open piece, while workBufferFill > 0

  TextureTables textures;

  std::string outputPath;
  // The patch WAD, written beside its final name and renamed over it at
  // the end; an earlier patch WAD of that name is locked meanwhile.
  platform::ReplacementFile output;
  int64_t outputAt = 0;  // bytes written to output: where the next lump starts
  platform::DosFile earlierOutput;
  // Drops the earlier patch WAD's cached pages while the work goes on;
  // left to the close after the rename, their freeing would hold up the end.
  // Joined before earlierOutput closes.
  std::jthread earlierRelease;
  platform::WriteHook writeHook;  // on the output, for tests
  // Ctrl-C, SIGTERM and SIGHUP during the work end it as ESC does.
  std::optional<platform::InterruptGuard> interrupts;
  // The copied lumps' pieces on their way to output, while the blocks are
  // copied; destroyed before the buffer and the file it uses.
  std::optional<OutputPipeline> pipeline;
};

}  // namespace merger
