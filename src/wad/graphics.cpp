// Texture directories, patch names and column pictures.
#include "graphics.h"

namespace wad {
namespace {

// The table of column offsets starts right after these bytes, four bytes a column: column 2 has
// its offset at 8 + 4 * 2 = 16.
constexpr size_t kPictureHeaderSize = 8;  // width, height, left and top offsets

}  // namespace

std::vector<TextureDefinition> ReadTextureDirectory(std::span<const uint8_t> lump) {
  std::vector<TextureDefinition> textures;
  const ByteView view(lump);
  int32_t count = 0;
  if (!view.S32(0, count) || count < 0) return textures;
  for (int32_t i = 0; i < count; ++i) {
    int32_t offset = 0;
    // A bad offset ends the whole read, but the textures already read are kept. A count larger
    // than the lump ends here too, once its slots run past the end.
    if (!view.S32(4 + 4 * static_cast<size_t>(i), offset) || offset < 0) break;
    const size_t at = static_cast<size_t>(offset);
    // With the fixed part known to be inside, the results of the field reads below need no check.
    if (!view.Has(at, kTextureRecordSize)) break;
    TextureDefinition t;
    t.name = ReadLumpName(lump.data() + at);
    int16_t patchCount = 0;
    view.S16(at + kTextureWidthAt, t.width);
    view.S16(at + kTextureHeightAt, t.height);
    view.S16(at + kTexturePatchCountAt, patchCount);
    // The sign is tested before the cast, which would turn a negative count into a huge size.
    // Three patches need 3 * 10 = 30 bytes after the record's 22.
    if (patchCount < 0 || !view.Has(at + kTextureRecordSize, static_cast<size_t>(patchCount) * kTexturePatchSize)) break;
    for (int16_t p = 0; p < patchCount; ++p) {
      const size_t q = at + kTextureRecordSize + static_cast<size_t>(p) * kTexturePatchSize;
      PatchPlacement placement;
      view.S16(q + kTexturePatchXAt, placement.x);
      view.S16(q + kTexturePatchYAt, placement.y);
      view.U16(q + kTexturePatchNumberAt, placement.patch);
      t.patches.push_back(placement);
    }
    textures.push_back(std::move(t));
  }
  return textures;
}

std::vector<LumpName> ReadPatchNames(std::span<const uint8_t> lump) {
  std::vector<LumpName> names;
  const ByteView view(lump);
  int32_t count = 0;
  if (!view.S32(0, count) || count < 0) return names;
  for (int32_t i = 0; i < count && view.Has(4 + 8 * static_cast<size_t>(i), 8); ++i) {
    names.push_back(ReadLumpName(lump.data() + 4 + 8 * static_cast<size_t>(i)));
  }
  return names;
}

// Coordinates are passed on unclipped, column by column, and overlapping posts report a place
// again.
void ForEachPicturePixel(std::span<const uint8_t> picture, int left, int top,
                         const std::function<void(int, int, uint8_t)>& pixel) {
  const ByteView view(picture);
  int16_t width = 0;
  // A negative width counts as an empty table and the loop below never runs.
  if (!view.S16(0, width) || !view.Has(kPictureHeaderSize, 4 * static_cast<size_t>(width < 0 ? 0 : width))) return;
  for (int x = 0; x < width; ++x) {
    uint32_t at = 0;
    view.U32(kPictureHeaderSize + 4 * static_cast<size_t>(x), at);
    // Posts: top row, length, a padding byte, the pixels, a padding byte;
    // 255 ends the column.
    for (size_t p = at; view.Has(p, 1) && picture[p] != 0xFF;) {
      // A cut-off post ends only its own column; pixels already passed on stay.
      if (!view.Has(p, 3)) break;
      const int row = picture[p];
      const size_t length = picture[p + 1];
      if (!view.Has(p + 3, length)) break;
      for (size_t k = 0; k < length; ++k) pixel(left + x, top + row + static_cast<int>(k), picture[p + 3 + k]);
      // With length 5 the pixels are at p + 3 to p + 7 and the next post at p + 9. Even an empty
      // post moves on by 4, so the loop ends.
      p += length + 4;
    }
  }
}

}  // namespace wad
