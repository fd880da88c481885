// WAD images in tests: their header and directory read back, entries changed
// in place, the directory moved. Every read stays inside the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wad/bytes.h"
#include "wad/wad.h"
#include "wadgen/wad_builder.h"

namespace testsupport {

struct WadEntry {
  std::string name;  // up to the first NUL byte
  int32_t offset = 0;
  int32_t size = 0;
  size_t at = 0;  // where the entry's record lies in the image
};

struct WadContents {
  std::string magic;
  int32_t count = 0;
  int32_t directoryOffset = 0;
  std::vector<WadEntry> entries;  // those whose record lies inside the image
};

inline WadContents ReadWad(const wadgen::Bytes& image) {
  WadContents w;
  wad::ByteView v(image);
  if (!v.Has(0, wad::kWadHeaderSize)) return w;
  w.magic.assign(image.begin(), image.begin() + 4);
  v.S32(4, w.count);
  v.S32(8, w.directoryOffset);
  for (int32_t i = 0; i < w.count; ++i) {
    const size_t at = static_cast<uint32_t>(w.directoryOffset) + wad::kWadDirEntrySize * static_cast<size_t>(i);
    if (!v.Has(at, wad::kWadDirEntrySize)) break;
    w.entries.push_back({wad::LumpNameText(wad::ReadLumpName(image.data() + at + 8)), wad::GetS32(image.data() + at),
                         wad::GetS32(image.data() + at + 4), at});
  }
  return w;
}

inline std::vector<WadEntry> Directory(const wadgen::Bytes& image) { return ReadWad(image).entries; }

inline std::vector<std::string> Names(const wadgen::Bytes& image) {
  std::vector<std::string> names;
  for (const WadEntry& e : Directory(image)) names.push_back(e.name);
  return names;
}

// The nth entry (from 0) called `name`.
inline std::optional<WadEntry> FindEntry(const wadgen::Bytes& image, const std::string& name, int nth = 0) {
  for (const WadEntry& e : Directory(image)) {
    if (e.name == name && nth-- == 0) return e;
  }
  return std::nullopt;
}

// An entry's data; empty where the entry points outside the image.
inline wadgen::Bytes LumpBytes(const wadgen::Bytes& image, const WadEntry& e) {
  if (e.offset < 0 || e.size < 0 || !wad::ByteView(image).Has(static_cast<size_t>(e.offset), static_cast<size_t>(e.size))) {
    return {};
  }
  return wadgen::Bytes(image.begin() + e.offset, image.begin() + e.offset + e.size);
}

// The data of the nth lump (from 0) called `name`; empty if there is none.
inline wadgen::Bytes LumpOf(const wadgen::Bytes& image, const std::string& name, int nth = 0) {
  std::optional<WadEntry> e = FindEntry(image, name, nth);
  return e ? LumpBytes(image, *e) : wadgen::Bytes{};
}

// The lumps in directory order, to build a changed copy with wadgen::WadBuilder.
inline std::vector<wadgen::Lump> Lumps(const wadgen::Bytes& image) {
  std::vector<wadgen::Lump> lumps;
  for (const WadEntry& e : Directory(image)) lumps.push_back({e.name, LumpBytes(image, e)});
  return lumps;
}

// Overwrites the offset and size of an entry read from the image.
inline void SetEntry(wadgen::Bytes& image, const WadEntry& entry, int32_t offset, int32_t size) {
  uint8_t* e = image.data() + entry.at;
  wad::PutS32(e, offset);
  wad::PutS32(e + 4, size);
}

// The same WAD with its directory between the header and the lumps; the
// header then records `recordedOffset` as the directory's place. Empty
// entries keep their offset.
inline wadgen::Bytes MoveDirectoryToFront(const wadgen::Bytes& image, uint32_t recordedOffset) {
  const uint32_t count = wad::GetU32(image.data() + 4);
  const uint32_t dirOffset = wad::GetU32(image.data() + 8);
  const uint32_t dirSize = static_cast<uint32_t>(wad::kWadDirEntrySize) * count;
  wadgen::Bytes out(image.begin(), image.begin() + wad::kWadHeaderSize);
  out.insert(out.end(), image.begin() + dirOffset, image.begin() + dirOffset + dirSize);
  out.insert(out.end(), image.begin() + wad::kWadHeaderSize, image.begin() + dirOffset);
  wad::PutU32(out.data() + 8, recordedOffset);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* e = out.data() + wad::kWadHeaderSize + wad::kWadDirEntrySize * i;
    if (wad::GetS32(e + 4) > 0) wad::PutU32(e, wad::GetU32(e) + dirSize);
  }
  return out;
}

}  // namespace testsupport
