// What a WAD file on disk holds, read leniently: its directory and the lumps
// a judgement of its game needs. A file that is no WAD gives nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"
#include "wad/wad.h"

namespace games {

struct WadContents {
  bool iwad = false;  // the magic is IWAD
  std::vector<wad::WadDirEntry> entries;
  bool Has(std::string_view name) const;
};

// The header and directory of the file, or nothing where it is no WAD or its
// directory lies outside it.
std::optional<WadContents> ReadWadContents(platform::DosFile& file);
std::optional<WadContents> ReadWadContents(std::string_view path);
// The bytes of one lump; empty where it lies outside the file.
std::vector<uint8_t> ReadLump(platform::DosFile& file, const wad::WadDirEntry& entry);
// A window of the file kept from read to read: lumps that follow each other
// in the file, as a level's do, come from one read of the window, which
// leaves the file's position alone.
class ReadWindow {
 public:
  // The n bytes at offset, which lie inside the file of fileSize bytes;
  // null where a read fails. `ahead`: the bytes from offset on that will be
  // asked for next, read with them up to a limit.
  const uint8_t* At(platform::DosFile& file, int64_t fileSize, int64_t offset, size_t n, size_t ahead = 0);

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
  int64_t start_ = -1;  // of the bytes held, -1 for none
  size_t length_ = 0;
};

// The lump's whole records of recordSize bytes, handed to `visit` a block
// of many at a time through the window: a big level needs no buffer of its
// size. False where the lump lies outside the file or a read fails.
bool ForEachRecordBlock(platform::DosFile& file, int64_t fileSize, const wad::WadDirEntry& entry, size_t recordSize,
                        ReadWindow& window, const std::function<void(std::span<const uint8_t> records)>& visit);

}  // namespace games
