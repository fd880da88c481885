// The WAD container records shared by both programs, read and written field
// by field, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "bytes.h"

namespace wad {

// 8 bytes of ASCII, NUL-padded; compared on all 8 bytes.
using LumpName = std::array<uint8_t, 8>;

// A name cut to 8 characters and padded with NUL bytes.
LumpName MakeLumpName(std::string_view text);
// The characters before the first NUL byte, as a view of the name's own
// bytes (every name of a directory may be asked) or as a string.
inline std::string_view LumpNameView(const LumpName& name) {
  const void* nul = std::memchr(name.data(), 0, name.size());
  const size_t length = nul == nullptr ? name.size() : static_cast<size_t>(static_cast<const uint8_t*>(nul) - name.data());
  return std::string_view(reinterpret_cast<const char*>(name.data()), length);
}
std::string LumpNameText(const LumpName& name);
LumpName ReadLumpName(const uint8_t* p);
// The 8 name bytes at p as one number, for maps and sets of names.
inline uint64_t LumpNameKey(const uint8_t* p) {
  uint64_t key;
  std::memcpy(&key, p, sizeof key);
  return key;
}
inline uint64_t LumpNameKey(const LumpName& name) { return LumpNameKey(name.data()); }
void WriteLumpName(uint8_t* p, const LumpName& name);

constexpr size_t kWadHeaderSize = 12;
constexpr size_t kWadDirEntrySize = 16;

struct WadHeader {
  std::array<uint8_t, 4> magic{};
  int32_t entryCount = 0;
  int32_t directoryOffset = 0;
};

struct WadDirEntry {
  int32_t offset = 0;
  int32_t size = 0;
  LumpName name{};
};

WadHeader ReadWadHeader(std::span<const uint8_t, kWadHeaderSize> bytes);
void WriteWadHeader(const WadHeader& header, std::span<uint8_t, kWadHeaderSize> bytes);
WadDirEntry ReadWadDirEntry(std::span<const uint8_t, kWadDirEntrySize> bytes);
void WriteWadDirEntry(const WadDirEntry& entry, std::span<uint8_t, kWadDirEntrySize> bytes);

bool IsMagic(const WadHeader& header, std::string_view magic);

}  // namespace wad
