// Reading whole WADs for the real-data tests, every offset checked.
#include "wad_image.h"

#include <array>
#include <cctype>
#include <filesystem>

#include "games/level_slots.h"
#include "wad/bytes.h"

namespace realdata {
namespace {

// Levels() asks only whether a name is in this list, so a level's lumps may come in another order,
// repeat or be partly absent.
constexpr std::array<const char*, 11> kLevelLumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                     "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                                     "REJECT", "BLOCKMAP", "BEHAVIOR"};

bool IsLevelLump(const std::string& name) {
  for (const char* n : kLevelLumps) {
    if (name == n) return true;
  }
  return false;
}

bool IsMarker(const std::string& name) {
  int e = 0, m = 0;
  return MarkerSlot(name, e, m);
}

}  // namespace

// Reads at most eight bytes, since a name that fills the field has no NUL; the caller makes sure
// they lie in the buffer.
std::string NameAt(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 8 && p[i] != 0; ++i) s += static_cast<char>(std::toupper(p[i]));
  return s;
}

// Tries the DOOM form first, then the DOOM II form; when neither fits, episode and map keep what
// they held.
bool MarkerSlot(const std::string& marker, int& episode, int& map) {
  std::optional<games::LevelSlot> slot = games::SlotOfMarker(games::Game::kDoom, marker);
  if (!slot) slot = games::SlotOfMarker(games::Game::kDoom2, marker);
  if (!slot) return false;
  episode = slot->episode;
  map = slot->map;
  return true;
}

std::optional<WadImage> WadImage::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + " is missing";
    return std::nullopt;
  }
  WadImage w;
  w.bytes_ = wadgen::ReadFile(path);
  wad::ByteView v(w.bytes_);
  uint32_t count = 0, dirOffset = 0;
  // The 12 header bytes are checked before the directory they point to. The count is widened
  // before the product: 0x10000000 entries times 16 would wrap to 0 in 32 bits and pass.
  if (!v.Has(0, 12) || !v.U32(4, count) || !v.U32(8, dirOffset) || !v.Has(dirOffset, size_t{count} * 16)) {
    error = path + " is not a readable WAD";
    return std::nullopt;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = dirOffset + size_t{i} * 16;
    WadLump lump;
    lump.offset = wad::GetS32(w.bytes_.data() + e);
    lump.size = wad::GetS32(w.bytes_.data() + e + 4);
    lump.name = NameAt(w.bytes_.data() + e + 8);
    // The fields are read signed, so an offset of 2 GB or more shows as negative and is refused
    // before the cast. LumpBytes() relies on this check.
    if (lump.offset < 0 || lump.size < 0 || !v.Has(static_cast<size_t>(lump.offset), static_cast<size_t>(lump.size))) {
      error = path + ": lump " + lump.name + " lies outside the file";
      return std::nullopt;
    }
    w.lumps_.push_back(lump);
  }
  return w;
}

std::vector<WadLevel> WadImage::Levels() const {
  std::vector<WadLevel> out;
  for (size_t i = 0; i < lumps_.size(); ++i) {
    if (!IsMarker(lumps_[i].name)) continue;
    // A marker at index 5 followed by THINGS, LINEDEFS and another marker gives index 5 and
    // lumpCount 2. A marker with no level lump after it is dropped.
    WadLevel level{lumps_[i].name, i, 0};
    while (i + 1 + level.lumpCount < lumps_.size() && IsLevelLump(lumps_[i + 1 + level.lumpCount].name)) {
      ++level.lumpCount;
    }
    if (level.lumpCount > 0) out.push_back(level);
  }
  return out;
}

wadgen::Bytes WadImage::LumpBytes(size_t index) const {
  const WadLump& l = lumps_.at(index);
  return wadgen::Bytes(bytes_.begin() + l.offset, bytes_.begin() + l.offset + l.size);
}

wadgen::Bytes WadImage::LevelLump(const WadLevel& level, const std::string& name) const {
  // Starts at 1 to pass over the marker; the first lump of that name wins. An absent lump and one
  // of size 0 both come back empty.
  for (size_t k = 1; k <= level.lumpCount; ++k) {
    if (lumps_[level.index + k].name == name) return LumpBytes(level.index + k);
  }
  return {};
}

// The level must come from Levels() of this same image, since its index is used unchecked.
wadgen::Bytes WadImage::LevelWad(const WadLevel& level) const {
  wadgen::WadBuilder b("PWAD");
  for (size_t k = 0; k <= level.lumpCount; ++k) b.Add(lumps_[level.index + k].name, LumpBytes(level.index + k));
  return b.Build();
}

std::set<std::string> WadImage::LumpNames() const {
  std::set<std::string> out;
  for (const WadLump& l : lumps_) out.insert(l.name);
  return out;
}

std::set<std::string> WadImage::TextureNames() const {
  std::set<std::string> out;
  for (size_t i = 0; i < lumps_.size(); ++i) {
    if (lumps_[i].name != "TEXTURE1" && lumps_[i].name != "TEXTURE2") continue;
    const wadgen::Bytes lump = LumpBytes(i);
    wad::ByteView v(lump);
    uint32_t count = 0;
    if (!v.U32(0, count)) continue;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t at = 0;
      // The fixed part of a definition is 22 bytes, name first. A bad offset ends this lump, which
      // also bounds a wrong count, but the names found so far stay.
      if (!v.U32(4 + size_t{k} * 4, at) || !v.Has(at, 22)) break;
      out.insert(NameAt(lump.data() + at));
    }
  }
  return out;
}

std::set<std::string> WadImage::FlatNames() const {
  std::set<std::string> out;
  bool inside = false;
  for (const WadLump& l : lumps_) {
    // Inner markers such as F1_START have size 0, so the size test below keeps them out of the
    // set.
    if (l.name == "F_START" || l.name == "FF_START") inside = true;
    else if (l.name == "F_END" || l.name == "FF_END") inside = false;
    else if (inside && l.size > 0) out.insert(l.name);
  }
  return out;
}

std::vector<std::string> WadImage::PatchNames() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < lumps_.size(); ++i) {
    if (lumps_[i].name != "PNAMES") continue;
    const wadgen::Bytes lump = LumpBytes(i);
    wad::ByteView v(lump);
    uint32_t count = 0;
    if (!v.U32(0, count)) continue;
    // Order and duplicates are kept, since textures refer to a patch by its position in PNAMES. A
    // list cut short gives the entries that are whole.
    for (uint32_t k = 0; k < count && v.Has(4 + size_t{k} * 8, 8); ++k) out.push_back(NameAt(lump.data() + 4 + k * 8));
  }
  return out;
}

}  // namespace realdata
