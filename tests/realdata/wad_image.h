// A WAD file read whole into memory for the real-data tests: its directory,
// its levels, and the texture, flat and patch names it defines.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wadgen/wad_builder.h"

namespace realdata {

struct WadLump {
  std::string name;  // upper case, up to the first NUL byte
  int32_t offset = 0;
  int32_t size = 0;
};

// One level: the marker entry and the level lumps that follow it.
struct WadLevel {
  std::string marker;  // E1M1, MAP01, ...
  size_t index = 0;    // directory index of the marker
  size_t lumpCount = 0;  // lumps after the marker that belong to the level
};

class WadImage {
 public:
  // Reads and checks a WAD; nullopt with `error` set when the file is
  // missing, short, or its directory points outside it.
  static std::optional<WadImage> Load(const std::string& path, std::string& error);

  const std::vector<WadLump>& Lumps() const { return lumps_; }
  std::vector<WadLevel> Levels() const;
  // The lump of a level (THINGS, LINEDEFS, SIDEDEFS, SECTORS ...); empty if absent.
  wadgen::Bytes LevelLump(const WadLevel& level, const std::string& name) const;
  wadgen::Bytes LumpBytes(size_t index) const;
  // A PWAD holding just this level (its marker and its lumps).
  wadgen::Bytes LevelWad(const WadLevel& level) const;

  std::set<std::string> LumpNames() const;
  std::set<std::string> TextureNames() const;  // TEXTURE1 and TEXTURE2
  std::set<std::string> FlatNames() const;     // between F_START/FF_START and F_END/FF_END
  std::vector<std::string> PatchNames() const;  // PNAMES, in order

 private:
  wadgen::Bytes bytes_;
  std::vector<WadLump> lumps_;
};

// "E2M3" -> episode 2, map 3; "MAP07" -> episode 1, map 7; false otherwise.
bool MarkerSlot(const std::string& marker, int& episode, int& map);
// The 8-byte name at p as text, upper-cased, cut at the first NUL.
std::string NameAt(const uint8_t* p);

}  // namespace realdata
