// WAD header and directory entry records.
#include "wad.h"

#include <cstring>

namespace wad {

// Turns the raw bytes of the header, directory entries and lump names into structs and back, each
// reader mirrored by a writer using the same field offsets. Entry records go through the lump name
// helpers for their last 8 bytes. Nothing is validated on the way: negative counts, offsets and
// sizes come through as read, so callers must check them before use.
LumpName MakeLumpName(std::string_view text) {
  LumpName name{};
  for (size_t i = 0; i < name.size() && i < text.size(); ++i) name[i] = static_cast<uint8_t>(text[i]);
  return name;
}

// Copies the characters, so the text may outlive the name, unlike the view.
std::string LumpNameText(const LumpName& name) { return std::string(LumpNameView(name)); }

LumpName ReadLumpName(const uint8_t* p) {
  LumpName name;
  std::memcpy(name.data(), p, name.size());
  return name;
}

void WriteLumpName(uint8_t* p, const LumpName& name) { std::memcpy(p, name.data(), name.size()); }

WadHeader ReadWadHeader(std::span<const uint8_t, kWadHeaderSize> bytes) {
  WadHeader h;
  std::memcpy(h.magic.data(), bytes.data(), 4);
  h.entryCount = GetS32(bytes.data() + 4);
  h.directoryOffset = GetS32(bytes.data() + 8);
  return h;
}

void WriteWadHeader(const WadHeader& header, std::span<uint8_t, kWadHeaderSize> bytes) {
  std::memcpy(bytes.data(), header.magic.data(), 4);
  PutS32(bytes.data() + 4, header.entryCount);
  PutS32(bytes.data() + 8, header.directoryOffset);
}

WadDirEntry ReadWadDirEntry(std::span<const uint8_t, kWadDirEntrySize> bytes) {
  WadDirEntry e;
  e.offset = GetS32(bytes.data());
  e.size = GetS32(bytes.data() + 4);
  e.name = ReadLumpName(bytes.data() + 8);
  return e;
}

void WriteWadDirEntry(const WadDirEntry& entry, std::span<uint8_t, kWadDirEntrySize> bytes) {
  PutS32(bytes.data(), entry.offset);
  PutS32(bytes.data() + 4, entry.size);
  WriteLumpName(bytes.data() + 8, entry.name);
}

// The length test comes first, keeping memcmp within the four bytes of both sides; case counts, so
// "pWAD" doesn't match "PWAD".
bool IsMagic(const WadHeader& header, std::string_view magic) {
  return magic.size() == 4 && std::memcmp(header.magic.data(), magic.data(), 4) == 0;
}

}  // namespace wad
