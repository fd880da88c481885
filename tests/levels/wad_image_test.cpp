// The WAD image reads its directory when opened and a lump's bytes only when
// they are asked for; a file that is broken, or shrinks after its directory
// was read, ends the run with the error of that file and its name.
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "converter/levels/wad_image.h"
#include "support/wad_directory.h"
#include "temp_dir.h"
#include "wad/bytes.h"
#include "wadgen/wad_builder.h"

namespace {

using varnolt::ErrorCode;
using varnolt::FatalErrorSignal;
using varnolt::WadImage;
using wadgen::Bytes;

Bytes ThreeLumps() {
  wadgen::WadBuilder b("IWAD");
  b.Add("FIRST", Bytes(100, 1)).Add("SECOND", Bytes(5000, 2)).Add("MARKER");
  return b.Build();
}

// The error a call ends the run with; none when it returns.
std::optional<FatalErrorSignal> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FatalErrorSignal& e) {
    return e;
  }
  return std::nullopt;
}

std::vector<uint8_t> Contents(const varnolt::LumpBytes& b) { return {b.Span().begin(), b.Span().end()}; }

// A source with bytes 0..99 in memory (the value of each is its offset) and
// the rest read, each read counted.
class PartlyInMemory : public varnolt::LumpSource {
 public:
  PartlyInMemory() {
    for (size_t i = 0; i < kAll; ++i) bytes_[i] = static_cast<uint8_t>(i);
  }
  const std::string& Name() const override { return name_; }
  int64_t Size() const override { return kAll; }
  bool TryRead(int64_t offset, std::span<uint8_t> into) const override {
    ++reads;
    std::copy_n(bytes_.begin() + offset, into.size(), into.begin());
    return true;
  }
  const uint8_t* InMemory(int64_t offset, int64_t count) const override {
    return offset + count <= kKept ? bytes_.data() + offset : nullptr;
  }
  mutable int reads = 0;

 private:
  static constexpr int64_t kKept = 100, kAll = 200;
  std::array<uint8_t, kAll> bytes_{};
  std::string name_ = "KEPT.WAD";
};

// Lumps inside the kept bytes are looked at and held without a read; one
// that runs past them is read. A held copy changed leaves a lump over the
// same bytes as they were.
TEST(WadImage, BytesTheSourceKeepsAreNotReadAgain) {
  auto source = std::make_shared<PartlyInMemory>();
  wad::WadDirectory directory;
  directory.entries = {{10, 20, wad::MakeLumpName("INSIDE")},
                       {10, 20, wad::MakeLumpName("SAME")},
                       {90, 20, wad::MakeLumpName("ACROSS")}};
  WadImage image;
  ASSERT_FALSE(varnolt::ImageOfDirectory(directory, source, image));
  const Bytes inside = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  std::vector<uint8_t> buffer;
  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[0])), inside);
  const std::span<const uint8_t> looked = varnolt::BytesOf(image.lumps[0], buffer);
  EXPECT_EQ(Bytes(looked.begin(), looked.end()), inside);
  varnolt::Hold(image.lumps[0])[0] = 99;
  EXPECT_EQ(source->reads, 0);
  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[1])), inside) << "the kept bytes are unchanged";

  Bytes across(20);
  for (size_t i = 0; i < across.size(); ++i) across[i] = static_cast<uint8_t>(90 + i);
  EXPECT_EQ(varnolt::Hold(image.lumps[2]), across);
  EXPECT_EQ(source->reads, 1);
}

TEST(WadImage, ReadsALumpWhenAskedAndAgainAfterItsBytesAreDropped) {
  TempDir dir;
  const std::string path = dir / "GAME.WAD";
  wadgen::WriteFile(path, ThreeLumps());
  WadImage image = varnolt::OpenWadImage(path);
  ASSERT_EQ(image.lumps.size(), 3u);
  EXPECT_TRUE(image.iwad);
  for (size_t i : {0, 1}) EXPECT_FALSE(image.lumps[i].Held()) << "read when opened";
  EXPECT_EQ(image.lumps[1].Size(), 5000u);
  EXPECT_EQ(image.lumps[2].Size(), 0u);

  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[1])), wadgen::Bytes(5000, 2));
  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[1], 768)), wadgen::Bytes(768, 2));
  EXPECT_FALSE(image.lumps[1].Held()) << "a look keeps nothing";

  EXPECT_EQ(varnolt::Hold(image.lumps[0]), wadgen::Bytes(100, 1));
  EXPECT_TRUE(image.lumps[0].Held());
  varnolt::Release(image.lumps[0]);
  EXPECT_FALSE(image.lumps[0].Held());
  EXPECT_EQ(image.lumps[0].data.capacity(), 0u) << "its memory given back";
  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[0])), wadgen::Bytes(100, 1));

  // One buffer for lump after lump: each read gives that lump's bytes alone.
  std::vector<uint8_t> buffer;
  for (size_t i : {1, 0, 1}) {
    const std::span<const uint8_t> read = varnolt::BytesOf(image.lumps[i], buffer);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.end()), i == 0 ? wadgen::Bytes(100, 1) : wadgen::Bytes(5000, 2));
  }
  EXPECT_FALSE(image.lumps[1].Held());

  // Written as a new file: the same lumps, each read where it lies.
  const wadgen::Bytes written = varnolt::SerializeWadImage(image);
  EXPECT_EQ(testsupport::Lumps(written).size(), 3u);
  EXPECT_EQ(testsupport::LumpOf(written, "SECOND"), wadgen::Bytes(5000, 2));
  EXPECT_EQ(testsupport::ReadWad(written).magic, "IWAD");
}

TEST(WadImage, AFileThatShrinksAfterItsDirectoryWasRead) {
  TempDir dir;
  const std::string path = dir / "GAME.WAD";
  wadgen::WriteFile(path, ThreeLumps());
  WadImage image = varnolt::OpenWadImage(path);
  // Cut in the middle of the second lump.
  std::filesystem::resize_file(path, 12 + 100 + 2500);
  EXPECT_EQ(Contents(varnolt::BytesOf(image.lumps[0])), wadgen::Bytes(100, 1)) << "before the cut";
  for (const auto& [what, read] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"looked at", [&] { varnolt::BytesOf(image.lumps[1]); }},
           {"held", [&] { varnolt::Hold(image.lumps[1]); }},
           {"read into a buffer", [&] { std::vector<uint8_t> buffer; varnolt::BytesOf(image.lumps[1], buffer); }},
           {"written", [&] { varnolt::SerializeWadImage(image); }}}) {
    SCOPED_TRACE(what);
    std::optional<FatalErrorSignal> e = FailureOf(read);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, ErrorCode::kCannotRead);
    EXPECT_EQ(e->fileName, path);
  }
  EXPECT_FALSE(image.lumps[1].Held());
}

TEST(WadImage, BrokenFilesEndTheRunNamingTheFile) {
  const wadgen::Bytes good = ThreeLumps();
  const std::vector<testsupport::WadEntry> entries = testsupport::Directory(good);
  auto withEntry = [&](size_t i, int32_t offset, int32_t size) {
    wadgen::Bytes w = good;
    testsupport::SetEntry(w, entries[i], offset, size);
    return w;
  };
  wadgen::Bytes directoryOutside = good;
  wad::PutS32(directoryOutside.data() + 8, static_cast<int32_t>(good.size()) - 20);
  wadgen::Bytes junk = good;
  std::copy_n("JUNK", 4, junk.begin());
  struct Case {
    const char* what;
    std::optional<wadgen::Bytes> file;  // none: no such file
    ErrorCode code;
    bool lenientOpens;  // a lump outside the file read as empty instead
  };
  const Case cases[] = {
      {"no such file", std::nullopt, ErrorCode::kCannotOpen, false},
      {"no WAD", junk, ErrorCode::kNotAWad, false},
      {"shorter than a header", wadgen::Bytes(good.begin(), good.begin() + 8), ErrorCode::kCannotRead, false},
      {"the directory past the end", directoryOutside, ErrorCode::kCannotRead, false},
      {"a lump running past the end", withEntry(1, entries[1].offset, 1 << 20), ErrorCode::kCannotRead, true},
      {"a lump after the end", withEntry(0, static_cast<int32_t>(good.size()) + 64, 100), ErrorCode::kCannotRead, true},
      {"a lump before the start", withEntry(1, -40, 100), ErrorCode::kCannotRead, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "BROKEN.WAD";
    if (c.file) wadgen::WriteFile(path, *c.file);
    std::optional<FatalErrorSignal> e = FailureOf([&] { varnolt::OpenWadImage(path); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, c.code);
    EXPECT_EQ(e->fileName, path);

    std::optional<WadImage> lenient;
    e = FailureOf([&] { lenient = varnolt::OpenWadImage(path, wad::LumpCheck::kLenient); });
    EXPECT_EQ(!e, c.lenientOpens);
    if (!lenient) continue;
    size_t empty = 0;
    for (const varnolt::ImageLump& l : lenient->lumps) {
      if (l.Size() == 0) ++empty;
      EXPECT_EQ(Contents(varnolt::BytesOf(l)).size(), l.Size());
    }
    EXPECT_EQ(empty, 2u) << "the marker and the lump outside";
  }
}

}  // namespace
