// Reading, checking and writing whole WAD images.
#include "wad_image.h"

#include <array>

#include "platform/dos_file.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {

std::optional<size_t> WadImage::FindLast(std::string_view name) const {
  const wad::LumpName key = wad::MakeLumpName(name);
  for (size_t i = lumps.size(); i-- > 0;) {
    if (lumps[i].name == key) return i;
  }
  return std::nullopt;
}

std::vector<size_t> WadImage::Between(std::string_view start, std::string_view end) const {
  std::vector<size_t> inside;
  std::optional<size_t> first = FindLast(start);
  if (!first) return inside;
  const wad::LumpName endKey = wad::MakeLumpName(end);
  for (size_t i = *first + 1; i < lumps.size(); ++i) {
    if (lumps[i].name == endKey) return inside;
    inside.push_back(i);
  }
  return {};
}

namespace {

ErrorCode ImageError(wad::DirectoryError e) {
  return e == wad::DirectoryError::kNotAWad ? ErrorCode::kNotAWad : ErrorCode::kCannotRead;
}

}  // namespace

std::optional<ErrorCode> ParseWadImage(std::span<const uint8_t> bytes, WadImage& image) {
  wad::WadDirectory directory;
  if (std::optional<wad::DirectoryError> problem = wad::ReadWadDirectory(bytes, {}, directory)) {
    return ImageError(*problem);
  }
  image.iwad = directory.iwad;
  image.lumps.clear();
  image.lumps.reserve(directory.entries.size());
  for (const wad::WadDirEntry& e : directory.entries) {
    ImageLump lump;
    lump.name = e.name;
    if (e.size > 0) lump.data.assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    image.lumps.push_back(std::move(lump));
  }
  return std::nullopt;
}

namespace {

// The lumps a selection other than kAll reads.
std::vector<bool> WantedLumps(std::span<const wad::WadDirEntry> entries, LumpSelection selection) {
  std::vector<bool> wanted(entries.size(), false);
  bool flats = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string name = wad::LumpNameText(entries[i].name);
    if (name == "F_START") flats = true;
    else if (name == "F_END") flats = false;
    else wanted[i] = flats || name == "PLAYPAL" || name == "PNAMES" || name == "TEXTURE1" || name == "TEXTURE2";
    if (selection == LumpSelection::kLevels) wanted[i] = wanted[i] || wad::IsMapLumpName(entries[i].name);
  }
  return wanted;
}

}  // namespace

WadImage LoadWadImage(const std::string& dosName, LumpSelection selection) {
  platform::DosFile file;
  if (!file.OpenRead(dosName)) FatalFileError(ErrorCode::kCannotOpen, dosName, file.LastError());
  std::optional<int64_t> size = file.Size();
  if (!size) FatalError(ErrorCode::kCannotRead, dosName);
  auto read = [&](int64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    if (count > 0 && (!file.Seek(offset) || !file.Read(bytes.data(), count))) FatalError(ErrorCode::kCannotRead, dosName);
    return bytes;
  };
  WadImage image;
  if (selection == LumpSelection::kAll) {
    if (std::optional<ErrorCode> problem = ParseWadImage(read(0, static_cast<size_t>(*size)), image)) {
      FatalError(*problem, dosName);
    }
    return image;
  }

  // The conversion copies a lump outside the file as it is; its check sees
  // it empty rather than failing a run whose output is written.
  wad::DirectoryRules rules;
  rules.lumps = selection == LumpSelection::kLevels ? wad::LumpCheck::kLenient : wad::LumpCheck::kStrict;
  wad::WadDirectory directory;
  if (std::optional<wad::DirectoryError> problem = wad::ReadWadDirectory(*size, ReaderOf(file), rules, directory)) {
    FatalError(ImageError(*problem), dosName);
  }
  image.iwad = directory.iwad;
  const std::vector<wad::WadDirEntry>& entries = directory.entries;
  const std::vector<bool> wanted = WantedLumps(entries, selection);
  for (size_t i = 0; i < entries.size(); ++i) {
    ImageLump lump;
    lump.name = entries[i].name;
    if (wanted[i] && entries[i].size > 0) lump.data = read(entries[i].offset, static_cast<size_t>(entries[i].size));
    image.lumps.push_back(std::move(lump));
  }
  return image;
}

wad::ReadAt ReaderOf(platform::DosFile& file) {
  return [&file](int64_t offset, std::span<uint8_t> into) {
    return file.Seek(offset) && file.Read(into.data(), into.size());
  };
}

std::vector<uint8_t> SerializeWadImage(const WadImage& image) {
  size_t total = wad::kWadHeaderSize;
  for (const ImageLump& l : image.lumps) total += l.data.size();
  std::vector<uint8_t> out(wad::kWadHeaderSize);
  out.reserve(total + image.lumps.size() * wad::kWadDirEntrySize);
  std::vector<wad::WadDirEntry> entries;
  for (const ImageLump& l : image.lumps) {
    entries.push_back({l.data.empty() ? 0 : static_cast<int32_t>(out.size()), static_cast<int32_t>(l.data.size()), l.name});
    out.insert(out.end(), l.data.begin(), l.data.end());
  }
  wad::WadHeader header;
  header.magic = image.iwad ? std::array<uint8_t, 4>{'I', 'W', 'A', 'D'} : std::array<uint8_t, 4>{'P', 'W', 'A', 'D'};
  header.entryCount = static_cast<int32_t>(entries.size());
  header.directoryOffset = static_cast<int32_t>(out.size());
  wad::WriteWadHeader(header, std::span<uint8_t, wad::kWadHeaderSize>(out.data(), wad::kWadHeaderSize));
  for (const wad::WadDirEntry& e : entries) {
    std::array<uint8_t, wad::kWadDirEntrySize> record{};
    wad::WriteWadDirEntry(e, record);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

ImageLevel LevelAt(const WadImage& image, size_t marker) {
  ImageLevel level;
  level.marker = marker;
  level.name = wad::LumpNameText(image.lumps[marker].name);
  level.end = marker + 1;
  while (level.end < image.lumps.size() && wad::IsMapLumpName(image.lumps[level.end].name)) ++level.end;
  return level;
}

ImageLump* LevelLump(WadImage& image, const ImageLevel& level, std::string_view name) {
  const wad::LumpName key = wad::MakeLumpName(name);
  for (size_t i = level.marker + 1; i < level.end; ++i) {
    if (image.lumps[i].name == key) return &image.lumps[i];
  }
  return nullptr;
}

}  // namespace varnolt
