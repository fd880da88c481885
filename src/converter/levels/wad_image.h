// A WAD as a list of lumps: the game WADs the target check reads, and a
// conversion that is changed further before it is written. The directory is
// read first; a lump's bytes are read when they are first asked for, so a
// check reads only the tables, names and pictures it looks at.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/base/fatal_error.h"
#include "wad/directory.h"
#include "wad/wad.h"

namespace platform {
class DosFile;
}

namespace varnolt {

// Where the bytes of lumps not yet read lie: a file, or a conversion over
// its source.
class LumpSource {
 public:
  virtual ~LumpSource() = default;
  // The name its errors show.
  virtual const std::string& Name() const = 0;
  virtual int64_t Size() const = 0;
  // false when the bytes cannot be read.
  virtual bool TryRead(int64_t offset, std::span<uint8_t> into) const = 0;
  // The same; a failure ends the run with error 18 naming the file.
  void Read(int64_t offset, std::span<uint8_t> into) const;
  // The bytes where the source keeps them in memory, all in one run; or
  // nullptr when they must be read.
  virtual const uint8_t* InMemory(int64_t offset, int64_t count) const;
};

// A file the run holds open, read where it stands; it must outlive the
// lumps read from it.
std::shared_ptr<const LumpSource> LumpsInFile(platform::DosFile& file, std::string dosName);

struct ImageLump {
  ImageLump() = default;
  // A lump made in memory.
  ImageLump(const wad::LumpName& n, std::vector<uint8_t> bytes) : name(n), data(std::move(bytes)) {}

  wad::LumpName name{};
  std::vector<uint8_t> data;  // the bytes, once held
  // Until they are held: the bytes' place in their source.
  std::shared_ptr<const LumpSource> source;
  int64_t offset = 0;
  int64_t stored = 0;  // bytes not yet read; 0: all of them are in data

  bool Held() const { return stored == 0; }
  size_t Size() const { return Held() ? data.size() : static_cast<size_t>(stored); }
};

// A lump's bytes for one use: those the lump holds, or read for the asker
// alone and dropped with it.
class LumpBytes {
 public:
  explicit LumpBytes(std::span<const uint8_t> held) : span_(held) {}
  explicit LumpBytes(std::vector<uint8_t>&& read) : read_(std::move(read)), span_(read_) {}
  // A move keeps the read bytes where they are; a copy would not.
  LumpBytes(LumpBytes&&) = default;
  LumpBytes& operator=(LumpBytes&&) = default;
  LumpBytes(const LumpBytes&) = delete;
  LumpBytes& operator=(const LumpBytes&) = delete;
  std::span<const uint8_t> Span() const { return span_; }

 private:
  std::vector<uint8_t> read_;
  std::span<const uint8_t> span_;
};

// At most the first `most` bytes of the lump.
LumpBytes BytesOf(const ImageLump& lump, size_t most = std::numeric_limits<size_t>::max());
// The lump's bytes: those it holds, or read into `buffer`, whose memory
// serves the next read too.
std::span<const uint8_t> BytesOf(const ImageLump& lump, std::vector<uint8_t>& buffer);
// The lump's bytes, read once and kept, to be changed or read again.
std::vector<uint8_t>& Hold(ImageLump& lump);
// Drops the bytes of a lump its source gives again, unchanged since read.
void Release(ImageLump& lump);

struct WadImage {
  bool iwad = false;
  std::vector<ImageLump> lumps;

  // The last lump of that name (the one a game uses), or none.
  std::optional<size_t> FindLast(std::string_view name) const;
  // Lumps between the last start marker and the end marker after it
  // (F_START/F_END); empty when either is missing.
  std::vector<size_t> Between(std::string_view start, std::string_view end) const;
  void HoldAll();
};

// Opens the file and reads its directory; the lumps are read from it when
// asked for. Error 17 when it cannot be opened, 18 when it cannot be read or
// a lump lies outside it, 21 when it is no WAD. kLenient: a lump outside the
// file is seen empty, for the check of a written conversion that copied it
// as it was.
WadImage OpenWadImage(const std::string& dosName, wad::LumpCheck lumps = wad::LumpCheck::kStrict);
// The same on a source already open: the error, or nothing.
std::optional<ErrorCode> ReadWadImage(const std::shared_ptr<const LumpSource>& source, WadImage& image,
                                      wad::LumpCheck lumps = wad::LumpCheck::kStrict);
// The lumps a directory already read names in the source; error 18 when one
// lies outside it.
std::optional<ErrorCode> ImageOfDirectory(const wad::WadDirectory& directory,
                                          const std::shared_ptr<const LumpSource>& source, WadImage& image);
// Reads of an open file, for the directory reader.
wad::ReadAt ReaderOf(platform::DosFile& file);

// Where each lump goes in the written image: header, lumps in order,
// directory at the end; a lump of no bytes points at 0.
std::vector<wad::WadDirEntry> LayoutOf(const WadImage& image);
std::array<uint8_t, wad::kWadHeaderSize> HeaderOf(const WadImage& image, std::span<const wad::WadDirEntry> layout);
std::vector<uint8_t> DirectoryOf(std::span<const wad::WadDirEntry> layout);
// The whole image in memory.
std::vector<uint8_t> SerializeWadImage(const WadImage& image);

// One level of an image: its marker and the map lumps after it.
struct ImageLevel {
  std::string name;  // the marker's name
  size_t marker = 0;
  size_t end = 0;  // one past the last map lump
};
ImageLevel LevelAt(const WadImage& image, size_t marker);
// The map lump of that name, or nullptr.
const ImageLump* FindLevelLump(const WadImage& image, const ImageLevel& level, std::string_view name);
// The same, its bytes held.
ImageLump* LevelLump(WadImage& image, const ImageLevel& level, std::string_view name);
// Drops the level's bytes that its sources give again.
void ReleaseLevel(WadImage& image, const ImageLevel& level);

}  // namespace varnolt
