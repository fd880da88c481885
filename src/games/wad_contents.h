// What a WAD file on disk holds, read leniently: its directory and the lumps
// a judgement of its game needs. A file that is no WAD gives nothing.
#pragma once

#include <cstdint>
#include <functional>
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
// The lump's whole records of recordSize bytes, handed to `visit` a block
// of many at a time, read into `buffer` (kept by the caller from lump to
// lump): a big level needs no buffer of its size. False where the lump lies
// outside the file or a read fails.
bool ForEachRecordBlock(platform::DosFile& file, int64_t fileSize, const wad::WadDirEntry& entry, size_t recordSize,
                        std::vector<uint8_t>& buffer, const std::function<void(std::span<const uint8_t> records)>& visit);

}  // namespace games
