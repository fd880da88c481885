// A WAD held whole in memory as a list of lumps: the game WADs the target
// check reads, and a conversion that is changed further before it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/base/fatal_error.h"
#include "wad/directory.h"
#include "wad/wad.h"

namespace platform {
class DosFile;
}

namespace varnolt {

struct ImageLump {
  wad::LumpName name{};
  std::vector<uint8_t> data;
};

struct WadImage {
  bool iwad = false;
  std::vector<ImageLump> lumps;

  // The last lump of that name (the one a game uses), or none.
  std::optional<size_t> FindLast(std::string_view name) const;
  // Lumps between the last start marker and the end marker after it
  // (F_START/F_END); empty when either is missing.
  std::vector<size_t> Between(std::string_view start, std::string_view end) const;
};

// Which lumps of a game WAD are read: all, or only the tables and flats
// that name what the game has (PLAYPAL, PNAMES, TEXTURE1, TEXTURE2 and the
// lumps between F_START and F_END); the others keep their names, no data.
// kLevels: the map lumps and those of kNames, for the check of a written
// conversion (its own tables mask the game's).
enum class LumpSelection { kAll, kNames, kLevels };

// Reads the file; error 17 when it cannot be opened, 18 when it cannot be
// read or a lump lies outside it, 21 when it is no WAD.
WadImage LoadWadImage(const std::string& dosName, LumpSelection selection = LumpSelection::kAll);
// The same on bytes already in memory; the error, or nothing.
std::optional<ErrorCode> ParseWadImage(std::span<const uint8_t> bytes, WadImage& image);
// Reads of an open file, for the directory reader.
wad::ReadAt ReaderOf(platform::DosFile& file);
// Header, lumps in order, directory at the end.
std::vector<uint8_t> SerializeWadImage(const WadImage& image);

// One level of an image: its marker and the map lumps after it.
struct ImageLevel {
  std::string name;  // the marker's name
  size_t marker = 0;
  size_t end = 0;  // one past the last map lump
};
ImageLevel LevelAt(const WadImage& image, size_t marker);
// The map lump of that name, or nullptr.
ImageLump* LevelLump(WadImage& image, const ImageLevel& level, std::string_view name);

}  // namespace varnolt
