// Reading WAD images directory first and lumps on demand, and writing them.
#include "wad_image.h"

#include <algorithm>
#include <array>

#include "platform/dos_file.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {

// Keeps a WAD as a list of lumps that either hold their bytes or point at a place in a shared
// source, and lays such a list out as a WAD again. Opening checks each directory entry against the
// source's size and stores only its place. BytesOf then serves one use, Hold moves the bytes into
// the lump so they can be changed, and Release hands them back to the source. For writing,
// LayoutOf settles the offsets that the header, the directory and the copying share, so no lump
// may change size in between.
void LumpSource::Read(int64_t offset, std::span<uint8_t> into) const {
  if (!TryRead(offset, into)) FatalError(ErrorCode::kCannotRead, Name());
}

// A source that does not override this sends its callers down the reading path.
const uint8_t* LumpSource::InMemory(int64_t, int64_t) const { return nullptr; }

namespace {

// An open file, the image's own or one the run holds.
class FileLumps : public LumpSource {
 public:
  // Reads go through `file_` in both cases; `owned_` only keeps the file object alive, and is
  // empty when the caller owns it.
  FileLumps(platform::DosFile& file, std::string name, int64_t size, std::unique_ptr<platform::DosFile> owned = {})
      : owned_(std::move(owned)), file_(&file), name_(std::move(name)), size_(size) {}
  const std::string& Name() const override { return name_; }
  int64_t Size() const override { return size_; }
  bool TryRead(int64_t offset, std::span<uint8_t> into) const override {
    // An empty read succeeds at any offset without touching the file.
    if (into.empty()) return true;
    // The file may have shrunk since its directory was read.
    if (offset < 0 || offset + static_cast<int64_t>(into.size()) > size_) return false;
    // The position belongs to the file and other readers may have moved it, so each read seeks
    // first.
    return file_->Seek(offset) && file_->Read(into.data(), into.size());
  }

 private:
  std::unique_ptr<platform::DosFile> owned_;
  platform::DosFile* file_;
  std::string name_;
  int64_t size_;
};

ErrorCode ImageError(wad::DirectoryError e) {
  return e == wad::DirectoryError::kNotAWad ? ErrorCode::kNotAWad : ErrorCode::kCannotRead;
}

// A directory error leaves `image` untouched; a lump found outside the source afterwards leaves it
// partly filled.
std::optional<ErrorCode> ReadImage(const std::shared_ptr<const LumpSource>& source, wad::LumpCheck lumps,
                                   WadImage& image) {
  wad::DirectoryRules rules;
  rules.lumps = lumps;
  wad::WadDirectory directory;
  const wad::ReadAt read = [&source](int64_t offset, std::span<uint8_t> into) {
    return source->TryRead(offset, into);
  };
  if (std::optional<wad::DirectoryError> problem = wad::ReadWadDirectory(source->Size(), read, rules, directory)) {
    return ImageError(*problem);
  }
  return ImageOfDirectory(directory, source, image);
}

}  // namespace

std::optional<ErrorCode> ImageOfDirectory(const wad::WadDirectory& directory,
                                          const std::shared_ptr<const LumpSource>& source, WadImage& image) {
  image.iwad = directory.iwad;
  image.lumps.clear();
  image.lumps.reserve(directory.entries.size());
  for (const wad::WadDirEntry& e : directory.entries) {
    if (!wad::LumpInside(e, source->Size())) return ErrorCode::kCannotRead;
    ImageLump lump;
    lump.name = e.name;
    // Each lump shares ownership of the source, so the source lives as long as any lump that may
    // still read from it.
    lump.source = source;
    lump.offset = e.offset;
    // A size of 0 or below gives 0, which Held() takes as held: the lump is empty and needs no
    // read.
    lump.stored = std::max<int64_t>(e.size, 0);
    image.lumps.push_back(std::move(lump));
  }
  return std::nullopt;
}

std::shared_ptr<const LumpSource> LumpsInFile(platform::DosFile& file, std::string dosName) {
  std::optional<int64_t> size = file.Size();
  if (!size) FatalError(ErrorCode::kCannotRead, dosName);
  return std::make_shared<FileLumps>(file, std::move(dosName), *size);
}

// A held lump, or one its source keeps in memory, comes back as a view that must not outlive those
// bytes. Otherwise the result owns just what was read: with `most` at 8, a lump of 4096 bytes
// costs a read of 8.
LumpBytes BytesOf(const ImageLump& lump, size_t most) {
  const size_t n = std::min(most, lump.Size());
  if (lump.Held()) return LumpBytes(std::span<const uint8_t>(lump.data.data(), n));
  if (const uint8_t* kept = lump.source->InMemory(lump.offset, static_cast<int64_t>(n))) {
    return LumpBytes(std::span<const uint8_t>(kept, n));
  }
  std::vector<uint8_t> bytes(n);
  lump.source->Read(lump.offset, bytes);
  return LumpBytes(std::move(bytes));
}

// A result that lies in `buffer` is overwritten by the next read into it. Take the length from the
// span: after a lump of 9000 bytes, one of 5000 leaves the buffer at 9000.
std::span<const uint8_t> BytesOf(const ImageLump& lump, std::vector<uint8_t>& buffer) {
  if (lump.Held()) return lump.data;
  const size_t size = static_cast<size_t>(lump.stored);
  if (const uint8_t* kept = lump.source->InMemory(lump.offset, lump.stored)) return {kept, size};
  // The buffer never shrinks: its bytes are zeroed once, when it grows, and
  // then only overwritten.
  if (buffer.size() < size) buffer.resize(size);
  const std::span<uint8_t> bytes(buffer.data(), size);
  lump.source->Read(lump.offset, bytes);
  return bytes;
}

std::vector<uint8_t>& Hold(ImageLump& lump) {
  if (!lump.Held()) {
    if (const uint8_t* kept = lump.source->InMemory(lump.offset, lump.stored)) {
      lump.data.assign(kept, kept + lump.stored);  // copied, not zeroed first
    } else {
      std::vector<uint8_t> bytes(static_cast<size_t>(lump.stored));
      lump.source->Read(lump.offset, bytes);
      lump.data = std::move(bytes);
    }
    // Marks the lump as held, so Size() now follows `data`. The source and offset stay, which lets
    // Release go back to them.
    lump.stored = 0;
  }
  return lump.data;
}

// The bytes are not compared with the source's: changes made since Hold would be lost, and a
// changed length would be taken over as the length to read.
void Release(ImageLump& lump) {
  // A lump made in memory has no source to read from again, and an empty one would still count as
  // held with `stored` at 0.
  if (lump.source == nullptr || !lump.Held() || lump.data.empty()) return;
  lump.stored = static_cast<int64_t>(lump.data.size());
  std::vector<uint8_t>().swap(lump.data);  // its memory too
}

std::optional<size_t> WadImage::FindLast(std::string_view name) const {
  const wad::LumpName key = wad::MakeLumpName(name);
  // The index is tested before it is lowered, so the loop reaches 0 without wrapping and an empty
  // image ends it at once.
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
  // For the lumps A, F_START, B, C, F_END this gives 2 and 3. Without an end marker the indexes
  // gathered so far are dropped.
  for (size_t i = *first + 1; i < lumps.size(); ++i) {
    if (lumps[i].name == endKey) return inside;
    inside.push_back(i);
  }
  return {};
}

void WadImage::HoldAll() {
  for (ImageLump& l : lumps) Hold(l);
}

WadImage OpenWadImage(const std::string& dosName, wad::LumpCheck lumps) {
  auto file = std::make_unique<platform::DosFile>();
  if (!file->OpenRead(dosName)) FatalFileError(ErrorCode::kCannotOpen, dosName, file->LastError());
  std::optional<int64_t> size = file->Size();
  if (!size) FatalError(ErrorCode::kCannotRead, dosName);
  // The reference stays valid after the move below, which passes on ownership and leaves the file
  // object where it is.
  platform::DosFile& open = *file;
  auto source = std::make_shared<FileLumps>(open, dosName, *size, std::move(file));
  WadImage image;
  if (std::optional<ErrorCode> problem = ReadImage(source, lumps, image)) FatalError(*problem, dosName);
  return image;
}

std::optional<ErrorCode> ReadWadImage(const std::shared_ptr<const LumpSource>& source, WadImage& image,
                                      wad::LumpCheck lumps) {
  return ReadImage(source, lumps, image);
}

// The returned function refers to `file`, which must stay open and in place as long as the
// function is used.
wad::ReadAt ReaderOf(platform::DosFile& file) {
  return [&file](int64_t offset, std::span<uint8_t> into) {
    return file.Seek(offset) && file.Read(into.data(), into.size());
  };
}

std::vector<wad::WadDirEntry> LayoutOf(const WadImage& image) {
  std::vector<wad::WadDirEntry> layout;
  layout.reserve(image.lumps.size());
  // Lumps of 0, 100 and 50 bytes get the offsets 0, 12 and 112, and the directory follows at 162.
  int64_t at = wad::kWadHeaderSize;
  for (const ImageLump& l : image.lumps) {
    const int64_t size = static_cast<int64_t>(l.Size());
    layout.push_back({size == 0 ? 0 : static_cast<int32_t>(at), static_cast<int32_t>(size), l.name});
    at += size;
  }
  return layout;
}

namespace {

// The directory follows the last lump.
int64_t DirectoryAt(std::span<const wad::WadDirEntry> layout) {
  // The sizes are summed because the last entry's offset is no guide: it is 0 when that lump is
  // empty.
  int64_t at = wad::kWadHeaderSize;
  for (const wad::WadDirEntry& e : layout) at += e.size;
  return at;
}

}  // namespace

// `layout` must come from this same image in its present state, as the entry count and the
// directory's place are taken from it.
std::array<uint8_t, wad::kWadHeaderSize> HeaderOf(const WadImage& image, std::span<const wad::WadDirEntry> layout) {
  const int64_t directory = DirectoryAt(layout);
  wad::WadHeader header;
  header.magic = image.iwad ? std::array<uint8_t, 4>{'I', 'W', 'A', 'D'} : std::array<uint8_t, 4>{'P', 'W', 'A', 'D'};
  header.entryCount = static_cast<int32_t>(layout.size());
  header.directoryOffset = static_cast<int32_t>(directory);
  std::array<uint8_t, wad::kWadHeaderSize> bytes{};
  wad::WriteWadHeader(header, bytes);
  return bytes;
}

std::vector<uint8_t> DirectoryOf(std::span<const wad::WadDirEntry> layout) {
  std::vector<uint8_t> bytes(layout.size() * wad::kWadDirEntrySize);
  for (size_t i = 0; i < layout.size(); ++i) {
    wad::WriteWadDirEntry(layout[i], std::span<uint8_t, wad::kWadDirEntrySize>(bytes.data() + i * wad::kWadDirEntrySize,
                                                                                wad::kWadDirEntrySize));
  }
  return bytes;
}

std::vector<uint8_t> SerializeWadImage(const WadImage& image) {
  const std::vector<wad::WadDirEntry> layout = LayoutOf(image);
  const std::array<uint8_t, wad::kWadHeaderSize> header = HeaderOf(image, layout);
  const std::vector<uint8_t> directory = DirectoryOf(layout);
  const size_t directoryAt = static_cast<size_t>(DirectoryAt(layout));
  std::vector<uint8_t> out(directoryAt + directory.size());
  std::copy(header.begin(), header.end(), out.begin());
  for (size_t i = 0; i < image.lumps.size(); ++i) {
    const ImageLump& l = image.lumps[i];
    // Entry i of the layout belongs to lump i. An empty lump has offset 0 but also length 0, so
    // the header is not overwritten.
    std::span<uint8_t> into(out.data() + layout[i].offset, l.Size());
    // A lump not held is read straight into the output and stays unheld, which saves a second copy
    // in memory.
    if (l.Held()) std::copy(l.data.begin(), l.data.end(), into.begin());
    else l.source->Read(l.offset, into);
  }
  std::copy(directory.begin(), directory.end(), out.begin() + static_cast<std::ptrdiff_t>(directoryAt));
  return out;
}

// `marker` must be a valid index. The result holds positions, so it is outdated once lumps are
// added or removed before its end.
ImageLevel LevelAt(const WadImage& image, size_t marker) {
  ImageLevel level;
  level.marker = marker;
  level.name = wad::LumpNameText(image.lumps[marker].name);
  // The level runs on while the names are map lump names: a marker at 5 with ten of them behind it
  // gives 16, and one with none gives 6.
  level.end = marker + 1;
  while (level.end < image.lumps.size() && wad::IsMapLumpName(image.lumps[level.end].name)) ++level.end;
  return level;
}

namespace {

// Takes the first match inside the level, where FindLast takes the last in the whole image; the
// marker itself is not looked at.
std::optional<size_t> LevelLumpAt(const WadImage& image, const ImageLevel& level, std::string_view name) {
  const wad::LumpName key = wad::MakeLumpName(name);
  for (size_t i = level.marker + 1; i < level.end; ++i) {
    if (image.lumps[i].name == key) return i;
  }
  return std::nullopt;
}

}  // namespace

// The lump may not be held, in which case its `data` is empty and its bytes come from BytesOf. The
// pointer is good only until the lump list is resized.
const ImageLump* FindLevelLump(const WadImage& image, const ImageLevel& level, std::string_view name) {
  const std::optional<size_t> at = LevelLumpAt(image, level, name);
  return at ? &image.lumps[*at] : nullptr;
}

ImageLump* LevelLump(WadImage& image, const ImageLevel& level, std::string_view name) {
  const std::optional<size_t> at = LevelLumpAt(image, level, name);
  if (!at) return nullptr;
  // Held before it is handed out, so the caller can read and change `data` directly.
  Hold(image.lumps[*at]);
  return &image.lumps[*at];
}

// Includes the marker. References into the `data` of a released lump are no longer valid, and the
// limits of Release on changed bytes hold for each lump here.
void ReleaseLevel(WadImage& image, const ImageLevel& level) {
  for (size_t i = level.marker; i < level.end; ++i) Release(image.lumps[i]);
}

}  // namespace varnolt
