// A WAD's lumps read through the window in blocks of records, against the
// same lumps read whole.
#include "games/wad_contents.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "wadgen/wad_builder.h"

namespace {

wadgen::Bytes Pattern(size_t n, uint8_t seed) {
  wadgen::Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// Small lumps that share a window, one larger than a block, and records cut
// short at the lump's end.
TEST(ForEachRecordBlock, GivesTheWholeRecordsOfEachLump) {
  TempDir dir;
  wadgen::WadBuilder w("PWAD");
  w.Add("SMALL1", Pattern(300, 1));
  w.Add("SMALL2", Pattern(2700, 2));
  w.Add("BIG", Pattern(200000, 3));
  w.Add("CUT", Pattern(31, 4));
  w.Add("LAST", Pattern(100, 5));
  wadgen::WriteFile(dir / "in.wad", w.Build());
  platform::DosFile file;
  ASSERT_TRUE(file.OpenRead(dir / "in.wad"));
  const std::optional<games::WadContents> wad = games::ReadWadContents(file);
  ASSERT_TRUE(wad);
  const int64_t size = *file.Size();
  games::ReadWindow window;
  // Twice over, so that the second pass meets a window left elsewhere.
  for (int pass = 0; pass < 2; ++pass) {
    for (const wad::WadDirEntry& e : wad->entries) {
      SCOPED_TRACE(wad::LumpNameText(e.name));
      const std::vector<uint8_t> whole = games::ReadLump(file, e);
      std::vector<uint8_t> blocks;
      ASSERT_TRUE(games::ForEachRecordBlock(file, size, e, 10, window, [&](std::span<const uint8_t> records) {
        EXPECT_EQ(records.size() % 10, 0u);
        blocks.insert(blocks.end(), records.begin(), records.end());
      }));
      EXPECT_EQ(blocks, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 10 * 10));
    }
  }
  wad::WadDirEntry outside = wad->entries.back();
  outside.size = static_cast<int32_t>(size);
  EXPECT_FALSE(games::ForEachRecordBlock(file, size, outside, 10, window, [](std::span<const uint8_t>) {}));
}

}  // namespace
