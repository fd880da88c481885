// The graphics records of a game WAD, read bounds-checked: the texture
// directory (TEXTURE1, TEXTURE2), the patch names (PNAMES) and the column
// pictures that patches are stored as.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "wad.h"

namespace wad {

// A texture record of TEXTURE1 or TEXTURE2 and its fields, as byte offsets:
// name, masked flag, width, height, column directory, patch count; its
// patch entries follow it (x, y, PNAMES index, step direction, colour map).
inline constexpr size_t kTextureRecordSize = 22;
inline constexpr size_t kTextureWidthAt = 12;
inline constexpr size_t kTextureHeightAt = 14;
inline constexpr size_t kTexturePatchCountAt = 20;
inline constexpr size_t kTexturePatchSize = 10;
inline constexpr size_t kTexturePatchXAt = 0;
inline constexpr size_t kTexturePatchYAt = 2;
inline constexpr size_t kTexturePatchNumberAt = 4;  // the PNAMES index

struct PatchPlacement {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t patch = 0;  // index into PNAMES
};

struct TextureDefinition {
  LumpName name{};
  int16_t width = 0;
  int16_t height = 0;
  std::vector<PatchPlacement> patches;
};

// The textures of a TEXTURE1 or TEXTURE2 lump, in order; reading stops at
// the first record that does not lie inside the lump.
std::vector<TextureDefinition> ReadTextureDirectory(std::span<const uint8_t> lump);
// The names of a PNAMES lump; as many as lie inside it.
std::vector<LumpName> ReadPatchNames(std::span<const uint8_t> lump);

// Calls pixel(x, y, colour) for every opaque pixel of a picture, placed with
// its top left corner at (left, top); columns or posts that do not lie
// inside the lump are skipped.
void ForEachPicturePixel(std::span<const uint8_t> picture, int left, int top,
                         const std::function<void(int, int, uint8_t)>& pixel);

}  // namespace wad
