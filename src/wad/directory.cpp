// Reading the WAD header and directory by a reader's rules.
#include "directory.h"

#include <algorithm>
#include <cstring>

namespace wad {

// Reads a WAD's header and directory under rules the caller picks; an empty return means success.
// ReadWadDirectory fetches the header through a read function, checks it with ReadDirectoryHeader,
// then reads the entries and applies the lump rule to each. The overload for a file in memory
// wraps the bytes in such a read function, so both follow the same path.
std::optional<DirectoryError> ReadDirectoryHeader(std::span<const uint8_t, kWadHeaderSize> bytes, Magic magic,
                                                  EntryCount count, DirectoryHeader& out) {
  out.header = ReadWadHeader(bytes);
  out.iwad = IsMagic(out.header, "IWAD");
  if (magic == Magic::kIwad && !out.iwad) return DirectoryError::kNotAWad;
  if (magic == Magic::kWad && !out.iwad && !IsMagic(out.header, "PWAD")) return DirectoryError::kNotAWad;
  // kLow16 takes the low half of the count as a signed number: 65537 counts as 1, and 32768
  // becomes -32768 and is refused below.
  out.count = count == EntryCount::kLow16 ? GetS16(bytes.data() + 4) : out.header.entryCount;
  if (out.count < 0) return DirectoryError::kBadCount;
  return std::nullopt;
}

std::vector<WadDirEntry> ReadDirectoryEntries(std::span<const uint8_t> bytes) {
  // The division drops an incomplete entry at the end.
  std::vector<WadDirEntry> entries(bytes.size() / kWadDirEntrySize);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = ReadWadDirEntry(bytes.subspan(i * kWadDirEntrySize).first<kWadDirEntrySize>());
  }
  return entries;
}

bool LumpInside(const WadDirEntry& entry, int64_t fileSize) {
  // A lump without bytes passes whatever its offset is. The sum is made in 64 bits, so a large
  // offset and size cannot overflow.
  return entry.size <= 0 || (entry.offset >= 0 && int64_t{entry.offset} + entry.size <= fileSize);
}

std::optional<DirectoryError> ReadWadDirectory(int64_t fileSize, const ReadAt& read, const DirectoryRules& rules,
                                               WadDirectory& out) {
  std::array<uint8_t, kWadHeaderSize> headerBytes{};
  if (fileSize < static_cast<int64_t>(kWadHeaderSize) || !read(0, headerBytes)) return DirectoryError::kCannotRead;
  DirectoryHeader header;
  if (std::optional<DirectoryError> problem = ReadDirectoryHeader(headerBytes, rules.magic, rules.count, header)) {
    return problem;
  }
  // Checked before the count decides how much memory is allocated.
  if (header.count > rules.maxEntries) return DirectoryError::kBadCount;
  out.iwad = header.iwad;
  out.offset = header.header.directoryOffset;
  out.entries.clear();
  // An empty directory under kLow16 succeeds here without its offset being checked; under the
  // other rule the offset must still lie in the file.
  if (header.count == 0 && rules.count == EntryCount::kLow16) return std::nullopt;
  const int64_t bytes = int64_t{header.count} * static_cast<int64_t>(kWadDirEntrySize);
  if (out.offset < 0 || out.offset + bytes > fileSize) return DirectoryError::kCannotRead;
  std::vector<uint8_t> directory(static_cast<size_t>(bytes));
  if (bytes > 0 && !read(out.offset, directory)) return DirectoryError::kCannotRead;
  out.entries = ReadDirectoryEntries(directory);
  for (WadDirEntry& e : out.entries) {
    if (rules.lumps == LumpCheck::kAsWritten || LumpInside(e, fileSize)) continue;
    if (rules.lumps == LumpCheck::kStrict) return DirectoryError::kCannotRead;
    // The remaining rule empties the lump but keeps its entry, so the later entries keep their
    // index.
    e.size = 0;
  }
  return std::nullopt;
}

std::optional<DirectoryError> ReadWadDirectory(std::span<const uint8_t> file, const DirectoryRules& rules,
                                               WadDirectory& out) {
  auto read = [file](int64_t offset, std::span<uint8_t> into) {
    // The order matters: once the offset is known to be within the file, the subtraction cannot
    // wrap.
    if (offset < 0 || static_cast<uint64_t>(offset) > file.size() || into.size() > file.size() - static_cast<size_t>(offset)) {
      return false;
    }
    std::copy_n(file.begin() + offset, into.size(), into.begin());
    return true;
  };
  return ReadWadDirectory(static_cast<int64_t>(file.size()), read, rules, out);
}

}  // namespace wad
