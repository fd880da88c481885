// In-memory WAD building.
#include "wad_builder.h"

#include <fstream>
#include <iterator>

namespace wadgen {

// Collects named lumps in memory and serializes them as a WAD, with helpers for little-endian
// fields and whole-file access. Add keeps call order and repeated names, which marker pairs and
// per-level lumps depend on, and returns the builder for chaining. Build leaves the lumps
// unchanged.
WadBuilder& WadBuilder::Add(std::string_view name, Bytes data) {
  lumps_.push_back(Lump{std::string(name), std::move(data)});
  return *this;
}

Bytes WadBuilder::Build() const {
  Bytes out;
  for (size_t i = 0; i < 4; ++i) out.push_back(i < magic_.size() ? static_cast<uint8_t>(magic_[i]) : 0);
  size_t dataSize = 0;
  for (const Lump& l : lumps_) dataSize += l.data.size();
  AppendS32(out, static_cast<int32_t>(lumps_.size()));
  // The directory starts after the 12-byte header and all data. Lumps of 4 and 0 bytes put it at
  // 16, with lump offsets 12 and 16.
  AppendS32(out, static_cast<int32_t>(12 + dataSize));
  std::vector<uint32_t> offsets;
  for (const Lump& l : lumps_) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), l.data.begin(), l.data.end());
  }
  for (size_t i = 0; i < lumps_.size(); ++i) {
    AppendU32(out, offsets[i]);
    AppendU32(out, static_cast<uint32_t>(lumps_[i].data.size()));
    AppendName(out, lumps_[i].name);
  }
  return out;
}

void AppendU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendS16(Bytes& out, int16_t v) { AppendU16(out, static_cast<uint16_t>(v)); }
void AppendU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void AppendS32(Bytes& out, int32_t v) { AppendU32(out, static_cast<uint32_t>(v)); }
// Writes exactly 8 bytes to keep directory entries at 16; longer names are cut, and an 8-character
// name has no NUL.
void AppendName(Bytes& out, std::string_view name) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// A file that cannot be opened yields empty Bytes, just like an empty file.
Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace wadgen
