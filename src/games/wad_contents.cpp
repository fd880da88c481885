// Reading a WAD's directory and lumps for the judgements of src/games/.
#include "wad_contents.h"

#include <array>

namespace games {

namespace {

// 65536 entries: far above any IWAD; a larger count is a broken header.
constexpr int32_t kMaxEntries = 65536;

}  // namespace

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
  if (header.entryCount < 0 || header.entryCount > kMaxEntries || header.directoryOffset < 0) return std::nullopt;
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

std::vector<uint8_t> ReadLump(platform::DosFile& file, const wad::WadDirEntry& entry) {
  std::vector<uint8_t> bytes;
  ReadLumpInto(file, entry, bytes);
  return bytes;
}

bool ReadLumpInto(platform::DosFile& file, const wad::WadDirEntry& entry, std::vector<uint8_t>& bytes) {
  const std::optional<int64_t> size = file.Size();
  if (!size || entry.offset < 0 || entry.size <= 0 || int64_t{entry.offset} + entry.size > *size) {
    bytes.clear();
    return false;
  }
  // Only what the buffer grows by is cleared before the read fills it.
  bytes.resize(static_cast<size_t>(entry.size));
  if (file.Seek(entry.offset) && file.Read(bytes.data(), bytes.size())) return true;
  bytes.clear();
  return false;
}

}  // namespace games
