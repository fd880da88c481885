// The conversion held until it is checked: the bytes the passes change read
// and converted in memory, every other byte left in the source; the result
// cut to its levels and checked (and mended by the safety net), and written
// out (or not, under DRYRUN) once those steps are done, the unchanged spans
// copied from the source.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "copy_ahead.h"
#include "lump_regions.h"
#include "resource_run.h"
#include "strategies.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {
namespace {

// The source as the conversion leaves it: the regions it changed held in
// memory, every other byte where the source file has it.
class ConvertedSource : public LumpSource {
 public:
  ConvertedSource(platform::DosFile& file, std::string name, int64_t size, std::vector<Region> regions)
      : file_(file), name_(std::move(name)), size_(size), regions_(std::move(regions)) {}

  const std::string& Name() const override { return name_; }
  int64_t Size() const override { return size_; }
  bool TryRead(int64_t offset, std::span<uint8_t> into) const override {
    const int64_t count = static_cast<int64_t>(into.size());
    if (offset < 0 || count > size_ - offset) return false;
    bool read = true;
    ForEachPiece(
        offset, count,
        [&](int64_t at, int64_t n) {
          read = read && file_.Seek(at) && file_.Read(into.data() + (at - offset), static_cast<size_t>(n));
        },
        [&](int64_t at, std::span<const uint8_t> held) {
          std::memcpy(into.data() + (at - offset), held.data(), held.size());
        });
    return read;
  }
  const uint8_t* InMemory(int64_t offset, int64_t count) const override {
    const auto r = EndingAfter(offset);
    if (r == regions_.end() || r->offset > offset || count > r->End() - offset) return nullptr;
    return r->bytes.get() + (offset - r->offset);
  }

  // Lays bytes over the converted bytes held at offset; false where they are
  // not all held in one region.
  bool TakeBack(int64_t offset, std::span<const uint8_t> bytes) {
    const auto r = EndingAfter(offset);
    const int64_t count = static_cast<int64_t>(bytes.size());
    if (r == regions_.end() || r->offset > offset || count > r->End() - offset) return false;
    std::memcpy(r->bytes.get() + (offset - r->offset), bytes.data(), bytes.size());
    return true;
  }

  // The pieces of [offset, offset + count) in file order: spans the file
  // holds as they are, and bytes held in memory.
  template <typename InFile, typename Held>
  void ForEachPiece(int64_t offset, int64_t count, InFile inFile, Held held) const {
    const int64_t end = offset + count;
    int64_t at = offset;
    for (auto r = EndingAfter(at); r != regions_.end() && r->offset < end; ++r) {
      if (at < r->offset) {
        inFile(at, r->offset - at);
        at = r->offset;
      }
      const int64_t stop = std::min(end, r->End());
      held(at, std::span<const uint8_t>(r->bytes.get() + (at - r->offset), static_cast<size_t>(stop - at)));
      at = stop;
    }
    if (at < end) inFile(at, end - at);
  }

 private:
  // The first region that ends after offset.
  std::vector<Region>::const_iterator EndingAfter(int64_t offset) const {
    return std::upper_bound(regions_.begin(), regions_.end(), offset,
                            [](int64_t o, const Region& region) { return o < region.End(); });
  }

  platform::DosFile& file_;
  std::string name_;
  int64_t size_;
  std::vector<Region> regions_;
};

struct HeldConversion {
  std::shared_ptr<ConvertedSource> converted;
  std::vector<LevelNote> notes;
  wad::WadDirectory sourceDirectory;  // as read, before any renaming
  // The head start: the source's lumps copied to where the mended image
  // lays them while the levels are converted and checked, and the place
  // and size of each, in directory order.
  std::unique_ptr<CopyAhead> ahead;
  std::vector<CopiedSpan> laidOut;
};

wad::WadDirectory DirectoryAsRead(const WadDirectory& dir) {
  wad::WadDirectory d;
  d.iwad = dir.sourceIsIwad;
  d.offset = dir.directoryOffset;
  for (int i = 0; i < dir.entryCount; ++i) {
    d.entries.push_back(wad::ReadWadDirEntry(std::span<const uint8_t, wad::kWadDirEntrySize>(dir.EntryBytes(i), wad::kWadDirEntrySize)));
  }
  return d;
}

// Where the image of the directory, written whole, lays each lump: after
// one another from the header on; a lump outside the file stops the run
// before anything is written.
std::vector<CopiedSpan> PackedLayout(const wad::WadDirectory& dir, int64_t fileSize) {
  std::vector<CopiedSpan> layout;
  layout.reserve(dir.entries.size());
  int64_t at = wad::kWadHeaderSize;
  for (const wad::WadDirEntry& e : dir.entries) {
    const bool inside = e.offset >= 0 && e.size > 0 && e.size <= fileSize - e.offset;
    layout.push_back({e.offset, at, inside ? e.size : 0});
    at += inside ? e.size : 0;
  }
  return layout;
}

// Each pass works on the bytes the passes before it left, as on the file, so
// lumps of different passes that overlap come out as they do there. The
// source is opened for writing when the result replaces it. With
// mendedImageAhead, a large new file gets a head start laid out as the
// safety net's image.
HeldConversion ConvertInMemory(EngineState& s, bool forWriting, bool mendedImageAhead) {
  OpenSource(s.files, forWriting);
  if (std::optional<ErrorCode> problem = ReadDirectory(s.dir, s.files.source)) FatalError(*problem, s.files.finalName);
  const int64_t fileSize = s.files.sourceStamp.size;
  HeldConversion held;
  held.sourceDirectory = DirectoryAsRead(s.dir);
  if (mendedImageAhead && WorthCopyingAhead(s, fileSize) && OpenOutputAhead(s.files)) {
    held.laidOut = PackedLayout(held.sourceDirectory, fileSize);
    std::vector<CopiedSpan> spans;
    for (const CopiedSpan& l : held.laidOut) {
      if (l.count == 0) continue;
      CopiedSpan* last = spans.empty() ? nullptr : &spans.back();
      if (last != nullptr && last->from + last->count == l.from && last->to + last->count == l.to) {
        last->count += l.count;
      } else {
        spans.push_back(l);
      }
    }
    held.ahead = std::make_unique<CopyAhead>(s.files, std::move(spans));
  }
  ConversionPlan plan = PlanConversion(s, s.files.source, fileSize);

  // What changes: the lumps' records, the fields the level fixes set and
  // the directory written back.
  std::vector<Span> spans = RecordSpans(plan.lumps);
  for (const WordPatch& p : plan.fixes.patches) {
    if (p.InsideFile(fileSize)) spans.emplace_back(p.offset, p.offset + 2);
  }
  const bool directory = plan.writeBack && s.dir.entryCount > 0;
  const int64_t directoryBytes = static_cast<int64_t>(s.dir.entryCount) * static_cast<int64_t>(wad::kWadDirEntrySize);
  if (directory) spans.emplace_back(s.dir.directoryOffset, s.dir.directoryOffset + directoryBytes);
  std::vector<Region> regions = ReadRegions(s.files, s.files.Source(), std::move(spans));

  LumpConverter converter(s, plan.fixes.listing);
  for (const HandledLump& l : plan.lumps) {
    converter.Lump(l, l.recordBytes > 0 ? At(regions, l.offset) : s.lumpBuffer.data());
  }
  for (const WordPatch& p : plan.fixes.patches) {
    if (!p.InsideFile(fileSize)) FatalError(ErrorCode::kCannotWrite, s.files.destName);
    wad::PutU16(At(regions, p.offset), p.value);
  }
  if (directory) std::memcpy(At(regions, s.dir.directoryOffset), s.dir.bytes.data(), static_cast<size_t>(directoryBytes));

  held.converted = std::make_shared<ConvertedSource>(s.files.source, s.files.sourceName, fileSize, std::move(regions));
  held.notes = std::move(plan.fixes.notes);
  return held;
}

// The output front to back: bytes from memory, and spans of the source.
// A long span is copied inside the kernel where it takes it; short ones
// near each other (lumps with a few bytes of padding between them) are read
// together and written as one.
class OutputStream {
 public:
  // copiedAhead: the output holds the spans of the source where they go
  // already, and only the bytes from memory are written.
  explicit OutputStream(EngineState& s, bool copiedAhead = false) : s_(s), copiedAhead_(copiedAhead) {
    SeekTo(s_.files, s_.files.work, 0);
  }

  void Write(std::span<const uint8_t> bytes) {
    CopyPending();
    if (moved_) SeekTo(s_.files, s_.files.work, at_);
    moved_ = false;
    WriteBlock(s_.files, s_.files.work, bytes.data(), bytes.size());
    at_ += static_cast<int64_t>(bytes.size());
  }

  // count bytes of the source file at offset.
  void CopySource(int64_t offset, int64_t count) {
    if (count == 0) return;
    if (copiedAhead_) {
      at_ += count;
      moved_ = true;
      return;
    }
    if (!pending_.empty()) {
      const int64_t gap = offset - PendingEnd();
      if (gap == 0 && pending_.size() == 1) {
        pending_.back().count += count;
        return;
      }
      if (gap >= 0 && gap <= kNearGap && offset + count - pending_.front().offset <= kGatherSpan) {
        if (gap == 0) pending_.back().count += count;
        else pending_.push_back({offset, count});
        return;
      }
      CopyPending();
    }
    pending_.push_back({offset, count});
  }

  void CopyConverted(const ConvertedSource& converted, int64_t offset, int64_t count) {
    converted.ForEachPiece(
        offset, count, [this](int64_t at, int64_t n) { CopySource(at, n); },
        [this](int64_t, std::span<const uint8_t> held) { Write(held); });
  }

  void Finish() { CopyPending(); }
  int64_t Written() const { return at_; }

 private:
  struct Piece {
    int64_t offset, count;
  };

  int64_t PendingEnd() const { return pending_.back().offset + pending_.back().count; }

  void CopyPending() {
    if (pending_.empty()) return;
    const std::vector<Piece> pieces = std::move(pending_);
    pending_.clear();
    const WorkFile source = s_.files.Source();
    int64_t from = pieces.front().offset;
    if (pieces.size() == 1 && pieces[0].count >= kKernelSpan) {
      const int64_t copied = KernelCopy(s_.files, source, from, s_.files.work, at_, pieces[0].count);
      at_ += copied;
      moved_ = moved_ || copied > 0;
      // What the kernel did not take goes through memory.
      for (int64_t done = copied; done < pieces[0].count;) {
        const int64_t n = std::min(kGatherSpan, pieces[0].count - done);
        Write(ReadInto(source, from + done, n));
        done += n;
      }
      return;
    }
    // One read over the pieces and the gaps between them: the pieces land
    // side by side, each gap in the same scratch block.
    size_t kept = 0;
    for (const Piece& p : pieces) kept += static_cast<size_t>(p.count);
    if (buffer_.size() < kept) buffer_.resize(kept);
    std::vector<std::span<uint8_t>> into;
    into.reserve(2 * pieces.size());
    kept = 0;
    for (const Piece& p : pieces) {
      if (p.offset > from) into.emplace_back(gap_.data(), static_cast<size_t>(p.offset - from));
      into.emplace_back(buffer_.data() + kept, static_cast<size_t>(p.count));
      kept += static_cast<size_t>(p.count);
      from = p.offset + p.count;
    }
    SeekTo(s_.files, source, pieces.front().offset);
    ReadPieces(s_.files, source, into);
    Write(std::span<const uint8_t>(buffer_.data(), kept));
  }

  // The buffer only grows: shrunk and grown again, it would be zeroed for
  // every read.
  std::span<const uint8_t> ReadInto(const WorkFile& source, int64_t offset, int64_t count) {
    const size_t n = static_cast<size_t>(count);
    if (buffer_.size() < n) buffer_.resize(n);
    SeekTo(s_.files, source, offset);
    ReadBlock(s_.files, source, buffer_.data(), n);
    return std::span<const uint8_t>(buffer_.data(), n);
  }

  EngineState& s_;
  const bool copiedAhead_;
  int64_t at_ = 0;
  bool moved_ = false;  // the kernel wrote past the file's position, or it was passed over
  std::vector<Piece> pending_;  // spans of the source not yet copied
  std::vector<uint8_t> buffer_;
  std::array<uint8_t, kNearGap> gap_;  // the bytes between pieces, read and dropped
};

// The image as the conversion left it, or changed: its lumps from memory,
// from the converted source, or from the file they were read from. Gives
// the bytes written.
int64_t WriteImage(EngineState& s, const WadImage& image, const ConvertedSource& converted, bool copiedAhead) {
  OutputStream out(s, copiedAhead);
  const std::vector<wad::WadDirEntry> layout = LayoutOf(image);
  out.Write(HeaderOf(image, layout));
  for (const ImageLump& l : image.lumps) {
    if (l.Held()) out.Write(l.data);
    else if (l.source.get() == &converted) out.CopyConverted(converted, l.offset, l.stored);
    else out.Write(BytesOf(l).Span());
  }
  out.Write(DirectoryOf(layout));
  out.Finish();
  return out.Written();
}

// The head start holds the image's bytes of the source where the image lays
// them: its lumps those of the directory copied, of the same sizes, those
// not held in memory at the places copied.
bool LaidOutAsCopied(const WadImage& image, const ConvertedSource& converted, const std::vector<CopiedSpan>& laidOut) {
  if (image.lumps.size() != laidOut.size()) return false;
  for (size_t i = 0; i < laidOut.size(); ++i) {
    const ImageLump& l = image.lumps[i];
    if (static_cast<int64_t>(l.Size()) != laidOut[i].count) return false;
    if (!l.Held() && (l.source.get() != &converted || l.offset != laidOut[i].from)) return false;
  }
  return true;
}

// Writes the run's output, committed as a whole: the converted source, or
// the image where the check or the cut changed it; in place, over the
// source where its directory takes no new file, every byte in memory
// before the first is written.
void WriteHeld(EngineState& s, HeldConversion& held, const WadImage* image, bool inPlace) {
  const ConvertedSource& converted = *held.converted;
  if (!inPlace) LockDestination(s.files);
  if (OpenOutput(s.files, inPlace, s.input.out) == OutputPlace::kNewFile) {
    // The head start is of use where the image lays the lumps as it did; the
    // bytes it wrote past the end of another layout, or of a copy cut short,
    // go.
    const bool copied = held.ahead && held.ahead->Copied();
    int64_t written = 0;
    if (image != nullptr) {
      written = WriteImage(s, *image, converted, copied && LaidOutAsCopied(*image, converted, held.laidOut));
    } else {
      OutputStream out(s);
      out.CopyConverted(converted, 0, converted.Size());
      out.Finish();
      written = out.Written();
    }
    if (held.ahead && !s.files.work.file->Truncate(written)) FatalError(ErrorCode::kCannotWrite, s.files.destName);
    if (held.ahead) held.ahead->HandOver(s.files);
    CommitOutput(s.files);
    return;
  }
  std::vector<uint8_t> bytes;
  if (image != nullptr) {
    bytes = SerializeWadImage(*image);
  } else {
    bytes.resize(static_cast<size_t>(converted.Size()));
    converted.Read(0, bytes);
  }
  PassPointOfNoReturn(s.files);
  SeekTo(s.files, s.files.work, 0);
  WriteBlock(s.files, s.files.work, bytes.data(), bytes.size());
  if (!s.files.source.Truncate(static_cast<int64_t>(bytes.size())) || !s.files.source.Sync()) {
    FatalError(ErrorCode::kCannotWrite, s.files.destName);
  }
}

// The lumps of the image read from the converted source whose bytes no
// other lump of the image shares, by offset, with their sizes: a mended one
// can go back there without changing another.
std::unordered_map<int64_t, int64_t> LumpsApart(const WadImage& image, const LumpSource& converted) {
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const ImageLump& l : image.lumps) {
    if (l.source.get() == &converted && l.stored > 0) spans.emplace_back(l.offset, l.offset + l.stored);
  }
  std::sort(spans.begin(), spans.end());
  std::unordered_map<int64_t, int64_t> apart;
  int64_t reach = INT64_MIN;  // the furthest end before the span
  for (size_t i = 0; i < spans.size(); ++i) {
    const auto [from, to] = spans[i];
    const bool next = i + 1 < spans.size() && spans[i + 1].first < to;
    if (reach <= from && !next) apart.emplace(from, to - from);
    reach = std::max(reach, to);
  }
  return apart;
}

}  // namespace

std::vector<LevelFindings> ConvertHeld(EngineState& s, TargetRun& target, bool inPlace) {
  const bool write = !s.settings.target.dryRun;
  if (!inPlace && write) s.input.out << "Copying source to destination\n";
  s.files.finalName = inPlace ? s.input.sourceName : s.files.destName;
  // A new output the safety net is likely to mend gets a head start laid
  // out as the mended image (a name that has a file is locked first, at the
  // write).
  const bool mendedImageAhead = write && !inPlace && target.checked && s.settings.target.safe &&
                                !s.settings.target.KeepsOnlyLevels() && !s.ownResources &&
                                !platform::IdentityOf(s.files.destName, s.files.listings);
  HeldConversion held = ConvertInMemory(s, inPlace && write, mendedImageAhead);

  std::vector<LevelFindings> findings;
  std::optional<WadImage> changed;
  if (target.checked || s.settings.target.KeepsOnlyLevels() || s.ownResources) {
    WadImage image;
    if (ReadWadImage(held.converted, image)) FatalError(ErrorCode::kCannotRead, s.files.sourceName);
    std::vector<LevelToCheck> levels = ConvertedLevels(s, held.notes);
    bool cut = false;
    ImageOrigin origin;
    origin.sourceDirectory = &held.sourceDirectory;
    if (s.settings.target.KeepsOnlyLevels()) {
      KeepLevelsOnly(s, image, levels);
      cut = true;
    } else if (s.ownResources) {
      image.HoldAll();
      CarryResources(s, target, image, levels);
      cut = true;
      origin.asRead = false;
    }
    std::unordered_map<int64_t, int64_t> apart;
    if (origin.asRead) {
      apart = LumpsApart(image, *held.converted);
      origin.takeBack = [&apart, &converted = *held.converted](const ImageLump& l) {
        const auto it = apart.find(l.offset);
        return l.source.get() == &converted && it != apart.end() &&
               it->second == static_cast<int64_t>(l.data.size()) && converted.TakeBack(l.offset, l.data);
      };
    }
    TargetCheckOutcome check = CheckTarget(s, target, image, levels, origin);
    findings = std::move(check.findings);
    if (cut || check.changed) changed = std::move(image);
  }
  if (write) WriteHeld(s, held, changed ? &*changed : nullptr, inPlace);
  return findings;
}

}  // namespace varnolt
