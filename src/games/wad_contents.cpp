// Reading a WAD's directory and lumps for the judgements of src/games/.
#include "wad_contents.h"

#include <algorithm>
#include <array>

namespace games {

namespace {

// 65536 entries: far above any IWAD; a larger count is a broken header.
constexpr int32_t kMaxEntries = 65536;
// Both the size of a block handed to a visitor and the least that ReadWindow tries to read at
// once.
constexpr size_t kBlockBytes = 64 * 1024;
// A window read takes at most this much of a long lump at once.
constexpr size_t kWindowReadBytes = 1 << 20;

}  // namespace

// Walks the directory from the start on each call, comparing names as keys; a caller with many
// names to look up pays for each walk.
bool WadContents::Has(std::string_view name) const {
  const uint64_t key = wad::LumpNameKey(wad::MakeLumpName(name));
  for (const wad::WadDirEntry& e : entries) {
    if (wad::LumpNameKey(e.name) == key) return true;
  }
  return false;
}

std::optional<WadContents> ReadWadContents(platform::DosFile& file) {
  std::array<uint8_t, wad::kWadHeaderSize> head{};
  const std::optional<int64_t> size = file.Size();
  if (!size || !file.Seek(0) || !file.Read(head.data(), head.size())) return std::nullopt;
  const wad::WadHeader header = wad::ReadWadHeader(head);
  if (!wad::IsMagic(header, "IWAD") && !wad::IsMagic(header, "PWAD")) return std::nullopt;
  // The fields are signed, so negatives are turned away before they become sizes. The cap keeps a
  // broken count from asking for a huge buffer.
  if (header.entryCount < 0 || header.entryCount > kMaxEntries || header.directoryOffset < 0) return std::nullopt;
  // Worked out in 64 bits, so the sum with the offset below cannot overflow.
  const int64_t bytes = int64_t{header.entryCount} * int64_t{wad::kWadDirEntrySize};
  if (header.directoryOffset + bytes > *size) return std::nullopt;
  std::vector<uint8_t> directory(static_cast<size_t>(bytes));
  if (!file.Seek(header.directoryOffset) || !file.Read(directory.data(), directory.size())) return std::nullopt;
  WadContents contents;
  contents.iwad = wad::IsMagic(header, "IWAD");
  contents.entries.reserve(static_cast<size_t>(header.entryCount));
  for (size_t at = 0; at < directory.size(); at += wad::kWadDirEntrySize) {
    contents.entries.push_back(
        wad::ReadWadDirEntry(std::span<const uint8_t, wad::kWadDirEntrySize>(directory.data() + at, wad::kWadDirEntrySize)));
  }
  return contents;
}

std::optional<WadContents> ReadWadContents(std::string_view path) {
  platform::DosFile file;
  if (!file.OpenRead(path)) return std::nullopt;
  return ReadWadContents(file);
}

// Empty also for a lump of size 0 and for a failed read; the caller cannot tell these apart.
std::vector<uint8_t> ReadLump(platform::DosFile& file, const wad::WadDirEntry& entry) {
  const std::optional<int64_t> size = file.Size();
  if (!size || entry.offset < 0 || entry.size <= 0 || int64_t{entry.offset} + entry.size > *size) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(entry.size));
  if (!file.Seek(entry.offset) || !file.Read(bytes.data(), bytes.size())) return {};
  return bytes;
}

// The pointer leads into the window's own buffer and holds only until the next call, which may
// refill or replace it.
const uint8_t* ReadWindow::At(platform::DosFile& file, int64_t fileSize, int64_t offset, size_t n, size_t ahead) {
  // Only a request wholly inside the window is served from it; one that runs past the end is read
  // afresh from its own offset.
  if (start_ >= 0 && offset >= start_ && offset + static_cast<int64_t>(n) <= start_ + static_cast<int64_t>(length_)) {
    return bytes_.get() + (offset - start_);
  }
  // What follows comes too: the next lumps of a level mostly lie there.
  const size_t wanted = std::max({n, kBlockBytes, std::min(ahead, kWindowReadBytes)});
  // Cut at the end of the file: at offset 80000 of 100000 bytes, 20000 are read, not 65536.
  const size_t length = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), fileSize - offset));
  // Marked empty before the buffer is touched, so a failed read never leaves old bounds over
  // changed bytes.
  start_ = -1;
  if (length < n) return nullptr;
  // The buffer only grows, so later reads of the same size or less allocate nothing.
  if (capacity_ < length) {
    // Not cleared: every byte handed out is read first.
    bytes_.reset(new uint8_t[length]);
    capacity_ = length;
  }
  if (!file.ReadAt(bytes_.get(), length, offset)) return nullptr;
  start_ = offset;
  length_ = length;
  return bytes_.get();
}

bool ForEachRecordBlock(platform::DosFile& file, int64_t fileSize, const wad::WadDirEntry& entry, size_t recordSize,
                        ReadWindow& window, const std::function<void(std::span<const uint8_t> records)>& visit) {
  if (entry.offset < 0 || entry.size <= 0 || int64_t{entry.offset} + entry.size > fileSize) return false;
  // About 64 KiB a block: it stays in the cache while it is looked at.
  const size_t blockBytes = std::max<size_t>(1, kBlockBytes / recordSize) * recordSize;
  int64_t at = entry.offset;
  // A part record at the end is dropped: 100 bytes of 30-byte records give 90. A lump shorter than
  // one record visits nothing and still returns true.
  for (size_t left = static_cast<size_t>(entry.size) / recordSize * recordSize; left > 0;) {
    const size_t n = std::min(left, blockBytes);
    // Passing what is left as `ahead` lets one read serve many blocks.
    const uint8_t* records = window.At(file, fileSize, at, n, left);
    if (records == nullptr) return false;
    // The records are valid only during this call; a visitor must copy what it keeps and not read
    // through the same window while using them.
    visit(std::span<const uint8_t>(records, n));
    at += static_cast<int64_t>(n);
    left -= n;
  }
  return true;
}

}  // namespace games
