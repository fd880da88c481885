// The textures and flats that a game sees with a list of WADs loaded, later
// WADs over earlier ones as the games load them, and their mean colours.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "wad/graphics.h"
#include "wad/name_table.h"
#include "wad_image.h"

namespace varnolt {

// A flat is 64 x 64 pixels of one byte.
constexpr size_t kFlatSize = 64 * 64;

struct MeanColour {
  double r = 0, g = 0, b = 0;
};
double ColourDistance(const MeanColour& a, const MeanColour& b);

class GraphicsSet {
 public:
  // wads in loading order (the IWAD first); each must outlive the set.
  explicit GraphicsSet(std::vector<const WadImage*> wads, const std::array<uint8_t, 768>* fallbackPalette = nullptr);

  // The game's textures: TEXTURE1 and TEXTURE2 as the last WAD holding each
  // gives them; the first one of TEXTURE1 draws nothing.
  const std::vector<wad::TextureDefinition>& Textures() const { return textures_; }
  const wad::TextureDefinition* FindTexture(const wad::LumpName& name) const;
  // The game's flats: between the last F_START and the F_END after it.
  const std::vector<const ImageLump*>& Flats() const { return flats_; }
  bool HasFlat(const wad::LumpName& name) const {
    return flatNames_.Find(wad::LumpNameKey(name)) != wad::NameTable::kNone;
  }
  // A lump of that name (upper case) in any of the WADs.
  bool HasLump(const wad::LumpName& name) const { return FindLast(name) != nullptr; }

  // Mean colour of the opaque pixels; nothing when the graphics are missing.
  std::optional<MeanColour> TextureColour(const wad::TextureDefinition& texture) const;
  // Of the last 64 x 64 lump of that name in any of the WADs.
  std::optional<MeanColour> FlatColour(const wad::LumpName& name) const;
  const std::array<uint8_t, 768>* Palette() const { return palette_; }
  // Each texture of the table with the first patch it names that is no
  // lump of the WADs: the game stops at start-up on it.
  std::vector<std::pair<wad::LumpName, wad::LumpName>> MissingPatches() const;

 private:
  const ImageLump* FindLast(const wad::LumpName& name) const;

  std::vector<const ImageLump*> lumps_;
  wad::NameTable lumpNames_;         // upper-case name keys
  std::vector<size_t> lastOfName_;   // by place in lumpNames_: index in lumps_
  std::vector<wad::TextureDefinition> textures_;
  wad::NameTable textureNames_;
  std::vector<size_t> textureOfName_;  // by place in textureNames_: the first of that name
  std::vector<wad::LumpName> patchNames_;
  std::vector<const ImageLump*> flats_;
  wad::NameTable flatNames_;
  std::array<uint8_t, 768> ownPalette_{};
  const std::array<uint8_t, 768>* palette_ = nullptr;
};

// Names compared as the games compare them: upper case, 8 bytes, nothing
// after the first NUL. All eight bytes at once: the check reads a name of
// every side and sector.
// The first byte is the lowest of the value.
inline uint64_t LittleEndianWord(uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline uint64_t UpperNameValue(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  v = LittleEndianWord(v);
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  // The lowest byte flagged here is the first NUL.
  const uint64_t zero = (v - kOnes) & ~v & kHigh;
  if (zero != 0) v &= ((zero & (~zero + 1)) >> 7) - 1;
  // Seven-bit sums whose top bit tells a byte from 'a' on and one past 'z';
  // bytes of the top half are no letters.
  const uint64_t seven = v & ~kHigh;
  const uint64_t fromA = seven + 0x1f1f1f1f1f1f1f1f, pastZ = seven + 0x0505050505050505;
  const uint64_t lower = fromA & ~pastZ & ~v & kHigh;
  return v - (lower >> 2);
}

inline wad::LumpName UpperName(const uint8_t* p) {
  const uint64_t v = LittleEndianWord(UpperNameValue(p));
  wad::LumpName name;
  std::memcpy(name.data(), &v, sizeof v);
  return name;
}

// wad::LumpNameKey of the upper-case name.
inline uint64_t UpperNameKey(const uint8_t* p) { return wad::LumpNameKey(UpperName(p)); }

}  // namespace varnolt
