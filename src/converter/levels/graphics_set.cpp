// Texture and flat tables of a list of WADs, and mean colours through the
// palette.
#include "graphics_set.h"

#include <algorithm>
#include <cstring>

namespace varnolt {
namespace {

// The constructor indexes the WADs once, in loading order, and the const queries then answer from
// those tables. All lumps sit in one list, and each upper-case name leads to its last position
// there, so a later WAD replaces an earlier one. Textures, patch names and the palette are found
// through that index, which must therefore be filled first. The colour queries average palette
// entries and return nothing without a palette or a usable graphic.
constexpr size_t kPaletteSize = 768;

}  // namespace

double ColourDistance(const MeanColour& a, const MeanColour& b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // The square of the distance, enough for ranking: differences of 3 and 4 in two channels give
  // 25, not 5.
  return dr * dr + dg * dg + db * db;
}

GraphicsSet::GraphicsSet(std::vector<const WadImage*> wads, const std::array<uint8_t, 768>* fallbackPalette)
    : palette_(fallbackPalette) {
  size_t count = 0;
  for (const WadImage* w : wads) count += w->lumps.size();
  lumpNames_.Reserve(count);
  lumps_.reserve(count);
  for (const WadImage* w : wads) {
    for (const ImageLump& l : w->lumps) {
      bool added = false;
      const uint32_t place = lumpNames_.Add(UpperNameKey(l.name.data()), added);
      if (added) lastOfName_.push_back(0);
      // Overwritten at each repeat: a name at positions 3 and 40 ends up with 40.
      lastOfName_[place] = lumps_.size();
      lumps_.push_back(&l);
    }
  }
  for (const char* name : {"TEXTURE1", "TEXTURE2"}) {
    if (const ImageLump* l = FindLast(wad::MakeLumpName(name))) {
      for (wad::TextureDefinition& t : wad::ReadTextureDirectory(BytesOf(*l).Span())) {
        t.name = UpperName(t.name.data());
        // Unlike lumps, the first texture of a name wins. The index is taken before the push
        // below, so it is this texture's own; a repeat still enters textures_.
        if (textureNames_.Insert(wad::LumpNameKey(t.name))) textureOfName_.push_back(textures_.size());
        textures_.push_back(std::move(t));
      }
    }
  }
  if (const ImageLump* l = FindLast(wad::MakeLumpName("PNAMES"))) patchNames_ = wad::ReadPatchNames(BytesOf(*l).Span());
  // The last F_START and the first F_END after it.
  const wad::LumpName start = wad::MakeLumpName("F_START"), end = wad::MakeLumpName("F_END");
  // Counts down without wrapping below zero. With no F_END after the marker, the flats run to the
  // end of the last WAD.
  for (size_t i = lumps_.size(); i-- > 0;) {
    if (lumps_[i]->name != start) continue;
    for (size_t k = i + 1; k < lumps_.size() && lumps_[k]->name != end; ++k) {
      flatNames_.Insert(UpperNameKey(lumps_[k]->name.data()));
      flats_.push_back(lumps_[k]);
    }
    break;
  }
  // A shorter PLAYPAL is ignored and the fallback stays, which may be null.
  if (const ImageLump* l = FindLast(wad::MakeLumpName("PLAYPAL")); l && l->Size() >= kPaletteSize) {
    std::memcpy(ownPalette_.data(), BytesOf(*l, kPaletteSize).Span().data(), kPaletteSize);
    palette_ = &ownPalette_;
  }
}

const ImageLump* GraphicsSet::FindLast(const wad::LumpName& name) const {
  // The key is not folded to upper case here, so callers must pass an upper-case name.
  const uint32_t place = lumpNames_.Find(wad::LumpNameKey(name));
  return place == wad::NameTable::kNone ? nullptr : lumps_[lastOfName_[place]];
}

std::vector<std::pair<wad::LumpName, wad::LumpName>> GraphicsSet::MissingPatches() const {
  std::vector<std::pair<wad::LumpName, wad::LumpName>> missing;
  for (const wad::TextureDefinition& t : textures_) {
    for (const wad::PatchPlacement& p : t.patches) {
      // A patch number beyond PNAMES has no name and is reported with an empty one.
      const wad::LumpName patch = p.patch < patchNames_.size() ? UpperName(patchNames_[p.patch].data()) : wad::LumpName{};
      if (p.patch < patchNames_.size() && HasLump(patch)) continue;
      missing.emplace_back(t.name, patch);
      break;
    }
  }
  return missing;
}

const wad::TextureDefinition* GraphicsSet::FindTexture(const wad::LumpName& name) const {
  const uint32_t place = textureNames_.Find(wad::LumpNameKey(name));
  return place == wad::NameTable::kNone ? nullptr : &textures_[textureOfName_[place]];
}

std::optional<MeanColour> GraphicsSet::TextureColour(const wad::TextureDefinition& texture) const {
  if (palette_ == nullptr || texture.width <= 0 || texture.height <= 0) return std::nullopt;
  const int w = texture.width, h = texture.height;
  // Later patches cover earlier ones, as the game composes the texture.
  std::vector<int16_t> canvas(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
  bool anyPatch = false;
  for (const wad::PatchPlacement& p : texture.patches) {
    if (p.patch >= patchNames_.size()) continue;
    const ImageLump* picture = FindLast(UpperName(patchNames_[p.patch].data()));
    if (picture == nullptr) continue;
    anyPatch = true;
    // Read for this texture alone: the pictures stay in their files.
    wad::ForEachPicturePixel(BytesOf(*picture).Span(), p.x, p.y, [&](int x, int y, uint8_t colour) {
      // Patches may hang over the texture's edges; those pixels are dropped.
      if (x >= 0 && x < w && y >= 0 && y < h) canvas[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = colour;
    });
  }
  if (!anyPatch) return std::nullopt;
  MeanColour sum;
  size_t n = 0;
  for (int16_t c : canvas) {
    // Still -1: no patch drew here, so the pixel stays out of the mean.
    if (c < 0) continue;
    // Three bytes per colour: index 10 reads bytes 30, 31 and 32.
    sum.r += (*palette_)[3 * static_cast<size_t>(c)];
    sum.g += (*palette_)[3 * static_cast<size_t>(c) + 1];
    sum.b += (*palette_)[3 * static_cast<size_t>(c) + 2];
    ++n;
  }
  if (n == 0) return std::nullopt;
  return MeanColour{sum.r / static_cast<double>(n), sum.g / static_cast<double>(n), sum.b / static_cast<double>(n)};
}

std::optional<MeanColour> GraphicsSet::FlatColour(const wad::LumpName& name) const {
  const ImageLump* l = FindLast(name);
  // Searches all lumps, not just those between the flat markers; a longer lump counts by its first
  // 4096 bytes.
  if (palette_ == nullptr || l == nullptr || l->Size() < kFlatSize) return std::nullopt;
  const LumpBytes flat = BytesOf(*l, kFlatSize);
  MeanColour sum;
  for (size_t k = 0; k < kFlatSize; ++k) {
    const size_t c = flat.Span()[k];
    sum.r += (*palette_)[3 * c];
    sum.g += (*palette_)[3 * c + 1];
    sum.b += (*palette_)[3 * c + 2];
  }
  // Flats have no transparent pixels, so the divisor is fixed.
  return MeanColour{sum.r / kFlatSize, sum.g / kFlatSize, sum.b / kFlatSize};
}

}  // namespace varnolt
