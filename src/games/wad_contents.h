// What a WAD file on disk holds, read leniently: its directory and the lumps
// a judgement of its game needs. A file that is no WAD gives nothing.
#pragma once

#include <cstdint>
#include <optional>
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
// The same into a buffer that a loop reuses; false, and the buffer empty,
// where the lump cannot be read.
bool ReadLumpInto(platform::DosFile& file, const wad::WadDirEntry& entry, std::vector<uint8_t>& bytes);

}  // namespace games
