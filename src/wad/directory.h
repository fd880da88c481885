// The WAD directory read by one set of rules for every reader: the header's
// magic and entry count, where the directory lies, and which lumps must lie
// inside the file. Callers choose the rules; the records are read here.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "wad.h"

namespace wad {

// Which magic a reader takes.
enum class Magic { kAny, kWad /* IWAD or PWAD */, kIwad };
// How the entry count is read: all 32 bits, or only the low 16 bits as a
// signed number, as the DOS programs read it. Either way a negative count is
// refused; with kLow16 a directory of no entries is never looked for, so its
// offset is not checked.
enum class EntryCount { kWhole, kLow16 };
// What becomes of a lump of positive size that does not lie inside the file:
// kAsWritten keeps it (its reader checks it on use), kStrict fails the read,
// kLenient keeps its entry with size 0.
enum class LumpCheck { kAsWritten, kStrict, kLenient };

enum class DirectoryError {
  kCannotRead,  // shorter than a header, the directory or a lump outside the file, or a failed read
  kNotAWad,     // the magic is not one the rules take
  kBadCount,    // negative, or more entries than the rules allow
};

struct DirectoryRules {
  Magic magic = Magic::kWad;
  EntryCount count = EntryCount::kWhole;
  int32_t maxEntries = std::numeric_limits<int32_t>::max();
  LumpCheck lumps = LumpCheck::kStrict;
};

struct DirectoryHeader {
  bool iwad = false;
  int32_t count = 0;  // as the rules read it
  WadHeader header;   // as written
};

// The header by the rules' magic and count (maxEntries is not applied here).
std::optional<DirectoryError> ReadDirectoryHeader(std::span<const uint8_t, kWadHeaderSize> bytes, Magic magic,
                                                  EntryCount count, DirectoryHeader& out);
// The entries of directory bytes, as many as lie whole in them.
std::vector<WadDirEntry> ReadDirectoryEntries(std::span<const uint8_t> bytes);
// A lump of no or negative size reads as empty and lies anywhere.
bool LumpInside(const WadDirEntry& entry, int64_t fileSize);

struct WadDirectory {
  bool iwad = false;
  int32_t offset = 0;  // of the directory in the file
  std::vector<WadDirEntry> entries;
};

// Reads count bytes at offset into `into`; false when it cannot.
using ReadAt = std::function<bool(int64_t offset, std::span<uint8_t> into)>;

// The header and the directory of a file of fileSize bytes.
std::optional<DirectoryError> ReadWadDirectory(int64_t fileSize, const ReadAt& read, const DirectoryRules& rules,
                                               WadDirectory& out);
// The same for a file held in memory.
std::optional<DirectoryError> ReadWadDirectory(std::span<const uint8_t> file, const DirectoryRules& rules,
                                               WadDirectory& out);

}  // namespace wad
