// Into a new file: the source copied front to back through one window,
// every handled lump converted and the level fixes' fields set on their way
// through where the layout allows, which gives the same file as the copy
// followed by the passes and the fixes on it, with half the I/O. Every byte
// of the source reaches the output here.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "copy_ahead.h"
#include "strategies.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {
namespace {

// The one pass gives the same bytes as the passes in place when each
// handled lump is read once, in directory order, from bytes no pass or
// directory write changes before: their records after one another without
// overlap, and none over a directory that is written back. Every lump lies
// inside the file already.
bool IsStreamable(const EngineState& s, const std::vector<HandledLump>& lumps, bool writeBack) {
  const int64_t dirStart = s.dir.directoryOffset;
  const int64_t dirEnd = dirStart + static_cast<int64_t>(s.dir.entryCount) * static_cast<int64_t>(wad::kWadDirEntrySize);
  int64_t end = 0;
  for (const HandledLump& l : lumps) {
    if (l.recordBytes == 0) continue;
    if (l.offset < end) return false;
    end = l.offset + l.recordBytes;
    if (writeBack && s.dir.entryCount > 0 && l.offset < dirEnd && dirStart < end) return false;
  }
  return true;
}

// Transfers of whole 128 KiB blocks at block offsets from and to aligned
// memory: the kernel copies those fastest.
constexpr size_t kBlock = 128 << 10;
constexpr size_t kPageAlign = 4096;
constexpr size_t kWindowCapacity = 1u << 20;

struct FreeAligned {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBytes = std::unique_ptr<uint8_t, FreeAligned>;

AlignedBytes AllocateAligned(size_t size) {
  void* p = std::aligned_alloc(kPageAlign, (size + kPageAlign - 1) / kPageAlign * kPageAlign);
  if (p == nullptr) throw std::bad_alloc();
  return AlignedBytes(static_cast<uint8_t*>(p));
}

// A window sliding front to back over the file: the source is read into it
// block by block, changed in place, and written to the destination once
// every byte of a block is final. The whole blocks before the next bytes
// asked for, which no pass changes, do not pass through it: the kernel
// copies them from file to file at the same offsets.
class SequentialWindow {
 public:
  // copiedAhead: the destination holds the source's bytes already, and
  // only the blocks the window changes are written.
  SequentialWindow(RunFiles& files, const WorkFile& source, const WorkFile& dest, int64_t fileSize, bool copiedAhead)
      : files_(files), source_(source), dest_(dest), fileSize_(fileSize), copiedAhead_(copiedAhead),
        buffer_(AllocateAligned(kWindowCapacity)), capacity_(kWindowCapacity) {}

  // Bytes [p, p + n) of the file in memory; every byte before p is final.
  uint8_t* At(int64_t p, size_t n) {
    done_ = std::max(done_, p);
    Flush(false);
    SkipTo(p);
    while (End() < p + static_cast<int64_t>(n)) {
      if (capacity_ - filled_ < kBlock) MakeRoom(static_cast<size_t>(p + static_cast<int64_t>(n) - Start()));
      size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, fileSize_ - End()));
      ReadBlock(files_, source_, buffer_.get() + filled_, want);
      filled_ += want;
      Flush(false);
    }
    return buffer_.get() + (p - base_);
  }

  // Copies the rest of the file.
  void Finish() {
    At(fileSize_, 0);
    Flush(true);
  }

 private:
  int64_t End() const { return base_ + static_cast<int64_t>(filled_); }
  int64_t Start() const { return base_ + static_cast<int64_t>(written_); }

  // Moves the window to the block of p when whole blocks lie between its
  // end and p: everything before p is final.
  void SkipTo(int64_t p) {
    const int64_t block = static_cast<int64_t>(kBlock);
    const int64_t target = p / block * block;
    if (target - End() < block) return;
    Flush(true);
    const int64_t skipped = target - End();
    const int64_t copied = (copiedAhead_ ? skipped : KernelCopy(files_, source_, dest_, End(), skipped)) / block * block;
    if (copied == 0) return;
    base_ = End() + copied;
    filled_ = 0;
    written_ = 0;
    SeekTo(files_, source_, base_);
    SeekTo(files_, dest_, base_);
  }

  // Writes the final bytes: whole blocks, or all of them at the end.
  void Flush(bool all) {
    const int64_t limit = std::min(done_, End());
    while (limit - Start() >= static_cast<int64_t>(kBlock) || (all && limit > Start())) {
      size_t n = static_cast<size_t>(std::min<int64_t>(kBlock, limit - Start()));
      WriteBlock(files_, dest_, buffer_.get() + written_, n);
      written_ += n;
    }
  }

  // Drops the written bytes; grows the window when what is needed at once
  // (a large THINGS lump) does not fit.
  void MakeRoom(size_t needed) {
    const size_t keep = filled_ - written_;
    if (written_ > 0) std::memmove(buffer_.get(), buffer_.get() + written_, keep);
    base_ += static_cast<int64_t>(written_);
    filled_ = keep;
    written_ = 0;
    if (capacity_ - filled_ >= kBlock) return;
    size_t grown = std::max(capacity_ * 2, needed + 2 * kBlock);
    AlignedBytes bigger = AllocateAligned(grown);
    std::memcpy(bigger.get(), buffer_.get(), filled_);
    buffer_ = std::move(bigger);
    capacity_ = grown;
  }

  RunFiles& files_;
  const WorkFile source_;
  const WorkFile dest_;
  const int64_t fileSize_;
  const bool copiedAhead_;
  AlignedBytes buffer_;
  size_t capacity_;
  int64_t base_ = 0;    // file offset of the window's first byte, a block multiple
  size_t filled_ = 0;   // bytes read into the window
  size_t written_ = 0;  // bytes of the window written, a block multiple until the end
  int64_t done_ = 0;    // file offset before which every byte is final
};

// The level fixes' patches in file order, when the stream can lay them over
// the bytes the passes left as the fixes after the passes do: each inside
// the file and off the directory written back, and two of them either on
// the same bytes (the later one wins, as it is written last) or apart.
std::optional<std::vector<WordPatch>> StreamablePatches(const EngineState& s, std::vector<WordPatch> patches,
                                                        int64_t fileSize, bool writeBack) {
  const int64_t dirStart = s.dir.directoryOffset;
  const int64_t dirEnd = dirStart + static_cast<int64_t>(s.dir.entryCount) * static_cast<int64_t>(wad::kWadDirEntrySize);
  const bool directory = writeBack && s.dir.entryCount > 0;
  std::stable_sort(patches.begin(), patches.end(),
                   [](const WordPatch& a, const WordPatch& b) { return a.offset < b.offset; });
  for (size_t k = 0; k < patches.size(); ++k) {
    const int64_t q = patches[k].offset;
    if (!patches[k].InsideFile(fileSize)) return std::nullopt;
    if (directory && q < dirEnd && dirStart < q + 2) return std::nullopt;
    if (k > 0 && q != patches[k - 1].offset && q < patches[k - 1].offset + 2) return std::nullopt;
  }
  return patches;
}

class Stream {
 public:
  // patches: in file order, as StreamablePatches gives them.
  Stream(EngineState& s, const WorkFile& source, const WorkFile& dest, int64_t fileSize, bool writeBack,
         bool copiedAhead, std::vector<WordPatch> patches)
      : s_(s), window_(s.files, source, dest, fileSize, copiedAhead),
        directoryPending_(writeBack && s.dir.entryCount > 0), patches_(std::move(patches)) {}

  void Convert(LumpConverter& converter, const HandledLump& l) {
    if (l.recordBytes == 0) {
      if (l.pass == Pass::kThings) converter.Things(s_.lumpBuffer.data(), 0, l.offset);
      return;
    }
    PlaceBefore(l.offset);
    if (l.pass == Pass::kThings) {
      size_t bytes = static_cast<size_t>(l.recordBytes);
      uint8_t* records = window_.At(l.offset, bytes);
      converter.Things(records, bytes, l.offset);
      Patch(records, l.offset, l.offset + l.recordBytes);
      return;
    }
    const size_t recordSize = RecordSize(l.pass);
    int64_t p = l.offset;
    int64_t remaining = l.recordBytes / static_cast<int64_t>(recordSize);
    while (remaining > 0) {
      int64_t k = std::min(remaining, RecordsPerChunk(l.pass));
      size_t bytes = static_cast<size_t>(k) * recordSize;
      uint8_t* records = window_.At(p, bytes);
      converter.Records(l.pass, records, k);
      Patch(records, p, p + static_cast<int64_t>(bytes));
      p += static_cast<int64_t>(bytes);
      remaining -= k;
    }
  }

  void Finish() {
    PlaceBefore(INT64_MAX);
    window_.Finish();
  }

 private:
  // The directory written back and the patches off the converted records
  // that lie before offset, in file order: the window only moves forward.
  void PlaceBefore(int64_t offset) {
    for (;;) {
      const int64_t patchAt = next_ < patches_.size() ? std::max(patches_[next_].offset, patched_) : INT64_MAX;
      const int64_t directoryAt = directoryPending_ ? s_.dir.directoryOffset : INT64_MAX;
      if (std::min(patchAt, directoryAt) >= offset) return;
      if (directoryAt < patchAt) {
        const size_t bytes = static_cast<size_t>(s_.dir.entryCount) * wad::kWadDirEntrySize;
        std::memcpy(window_.At(directoryAt, bytes), s_.dir.bytes.data(), bytes);
        directoryPending_ = false;
        continue;
      }
      // A patch whose second byte lies in the records at offset gets it there.
      const int64_t end = std::min(patches_[next_].offset + 2, offset);
      const size_t before = next_;
      Patch(window_.At(patchAt, static_cast<size_t>(end - patchAt)), patchAt, end);
      if (next_ == before) return;
    }
  }

  // The patches' bytes inside [from, to), which bytes holds, after the
  // passes on them; the patches of these bytes that end inside are done.
  void Patch(uint8_t* bytes, int64_t from, int64_t to) {
    for (size_t k = next_; k < patches_.size() && patches_[k].offset < to; ++k) {
      uint8_t word[2];
      wad::PutU16(word, patches_[k].value);
      for (int64_t at = std::max(patches_[k].offset, from); at < std::min(patches_[k].offset + 2, to); ++at)
        bytes[at - from] = word[at - patches_[k].offset];
    }
    while (next_ < patches_.size() && patches_[next_].offset + 2 <= to) ++next_;
    patched_ = to;
  }

  EngineState& s_;
  SequentialWindow window_;
  bool directoryPending_;
  std::vector<WordPatch> patches_;
  size_t next_ = 0;       // the first patch not wholly written
  int64_t patched_ = 0;   // the bytes before this offset have their patches
};

}  // namespace

std::vector<LevelNote> WriteThroughCopy(EngineState& s, int64_t fileSize) {
  const WorkFile source = s.files.Source();
  std::vector<CopiedSpan> whole;
  if (WorthCopyingAhead(s, fileSize)) whole.push_back({0, 0, fileSize});
  CopyAhead ahead(s.files, std::move(whole));
  ConversionPlan plan = PlanConversion(s, s.files.source, fileSize);
  const bool copiedAhead = ahead.Copied();
  SeekTo(s.files, source, 0);

  std::optional<std::vector<WordPatch>> patches;
  if (IsStreamable(s, plan.lumps, plan.writeBack))
    patches = StreamablePatches(s, plan.fixes.patches, fileSize, plan.writeBack);
  if (!patches) {
    // The copy, then the passes and the level fixes on it, in place.
    if (!copiedAhead) SequentialWindow(s.files, source, s.files.work, fileSize, false).Finish();
    RemapLevelLumps(s, plan.lumps, plan.fixes.listing);
    ApplyLevelFixes(s, plan.fixes.patches);
    if (plan.writeBack) WriteDirectory(s.files, s.dir);
  } else {
    Stream stream(s, source, s.files.work, fileSize, plan.writeBack, copiedAhead, std::move(*patches));
    LumpConverter converter(s, plan.fixes.listing);
    for (const HandledLump& l : plan.lumps) stream.Convert(converter, l);
    stream.Finish();
  }
  ahead.HandOver(s.files);
  return std::move(plan.fixes.notes);
}

}  // namespace varnolt
