// Building graphics lumps.
#include "graphics_lumps.h"

#include <algorithm>

namespace wadgen {
namespace {

// Writes name tables, texture tables, patch pictures and flats into byte vectors. The two
// from-scratch builders hand a four-byte zero count to the append functions, so new and grown
// tables share one path. Appending leaves its input alone and builds a new body: count first, then
// the old entries, then the added ones. Texture records point at patches by PNAMES index, so
// whoever grows both tables must offset the new indices by PatchNameCount of the old names.
uint32_t U32At(const Bytes& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

void AppendRecord(Bytes& out, const TextureDef& t) {
  AppendName(out, t.name);
  AppendU32(out, 0);  // masked
  AppendU16(out, t.width);
  AppendU16(out, t.height);
  AppendU32(out, 0);  // column directory
  AppendU16(out, static_cast<uint16_t>(t.patches.size()));
  for (size_t k = 0; k < t.patches.size(); ++k) {
    AppendS16(out, static_cast<int16_t>(8 * k));  // origin x
    AppendS16(out, 0);
    AppendU16(out, t.patches[k]);
    AppendU16(out, 1);  // step direction
    AppendU16(out, 0);  // colour map
  }
}

}  // namespace

Bytes PnamesLump(const std::vector<std::string>& names) { return AppendPatchNames({0, 0, 0, 0}, names); }

Bytes TextureLump(const std::vector<TextureDef>& textures) { return AppendTextures({0, 0, 0, 0}, textures); }

Bytes AppendTextures(const Bytes& table, const std::vector<TextureDef>& textures) {
  const uint32_t count = U32At(table, 0);
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k < count; ++k) offsets.push_back(U32At(table, 4 + 4 * size_t{k}));
  // The old records keep their bytes; the offset table grows by 4 bytes a
  // texture in front of them.
  const size_t oldStart = 4 + 4 * size_t{count};
  // Record offsets count from the start of the lump, so a longer directory moves each old record.
  // With two 32-byte records at 12 and 44 and one texture added, shift is 4: they move to 16 and
  // 48, and the new record starts at 80.
  const uint32_t shift = static_cast<uint32_t>(4 * textures.size());
  // The clamp keeps the iterator in range when the table ends inside its own directory; no records
  // are copied then.
  Bytes records(table.begin() + static_cast<std::ptrdiff_t>(std::min(oldStart, table.size())), table.end());
  Bytes out;
  AppendU32(out, static_cast<uint32_t>(count + textures.size()));
  for (uint32_t o : offsets) AppendU32(out, o + shift);
  uint32_t next = static_cast<uint32_t>(4 + 4 * (count + textures.size()) + records.size());
  Bytes added;
  for (const TextureDef& t : textures) {
    // The offset must be taken before AppendRecord makes added longer.
    AppendU32(out, next + static_cast<uint32_t>(added.size()));
    AppendRecord(added, t);
  }
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

Bytes AppendPatchNames(const Bytes& pnames, const std::vector<std::string>& names) {
  const uint32_t count = PatchNameCount(pnames);
  Bytes out;
  AppendU32(out, static_cast<uint32_t>(count + names.size()));
  // Bytes after the last counted name are dropped, so the added names follow directly and their
  // indices start at count.
  out.insert(out.end(), pnames.begin() + 4, pnames.begin() + 4 + 8 * static_cast<std::ptrdiff_t>(count));
  for (const std::string& n : names) AppendName(out, n);
  return out;
}

uint32_t PatchNameCount(const Bytes& pnames) {
  const uint32_t count = U32At(pnames, 0);
  // The size test guards the unsigned subtraction, which would wrap below 4 bytes. A stated count
  // of 10 over 24 bytes of names gives 3.
  return pnames.size() < 4 ? 0 : std::min<uint32_t>(count, static_cast<uint32_t>((pnames.size() - 4) / 8));
}

Bytes PatchPicture(uint8_t seed, int width, int height, const std::function<uint8_t(uint8_t)>& colour) {
  // Calling an empty std::function throws, so without a colour map the value passes through
  // unchanged.
  auto c = [&colour](uint8_t v) { return colour ? colour(v) : v; };
  Bytes out;
  AppendS16(out, static_cast<int16_t>(width));
  AppendS16(out, static_cast<int16_t>(height));
  AppendS16(out, 0);
  AppendS16(out, 0);
  // The 5 is top delta, length, two pads and the closing 255. At width 2 and height 3 a column
  // takes 8 bytes, and the columns start at 16 and 24.
  size_t columnBytes = static_cast<size_t>(height) + 5;
  for (int x = 0; x < width; ++x) AppendU32(out, static_cast<uint32_t>(8 + 4 * width + columnBytes * x));
  for (int x = 0; x < width; ++x) {
    out.push_back(0);                                   // top delta
    out.push_back(static_cast<uint8_t>(height));        // length
    out.push_back(c(static_cast<uint8_t>(seed + x)));   // pad
    for (int y = 0; y < height; ++y) out.push_back(c(static_cast<uint8_t>(seed + 16 * x + y)));
    out.push_back(c(static_cast<uint8_t>(seed + x + 1)));  // pad
    out.push_back(255);
  }
  return out;
}

Bytes Floor(uint8_t seed, const std::function<uint8_t(uint8_t)>& colour) {
  Bytes out(4096);
  for (size_t i = 0; i < out.size(); ++i) {
    // The cast wraps at 256, so the pattern repeats every four rows of 64.
    auto v = static_cast<uint8_t>(seed + i);
    out[i] = colour ? colour(v) : v;
  }
  return out;
}

}  // namespace wadgen
