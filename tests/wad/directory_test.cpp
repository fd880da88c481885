// The WAD directory reader by its rules: magic, the 16-bit count, where the
// directory lies, and lumps outside the file; and the texture table reader.
#include "wad/directory.h"

#include <gtest/gtest.h>

#include <functional>

#include "wad/bytes.h"
#include "wad/graphics.h"
#include "wadgen/wad_builder.h"

namespace {

using wad::DirectoryError;
using wadgen::Bytes;

// Two lumps, A (3 bytes) and B (1 byte), the directory at 16.
Bytes TwoLumps() { return wadgen::WadBuilder("PWAD").Add("A", {1, 2, 3}).Add("B", {4}).Build(); }

TEST(WadDirectory, HeaderByTheReadersRules) {
  using wad::EntryCount;
  using wad::Magic;
  struct Case {
    const char* what;
    // Edits a fresh copy of the image: 12 header bytes, 4 of lump data and two directory entries
    // of 16, 48 bytes in all. The count lies at byte 4 and the directory offset at byte 8.
    std::function<void(Bytes&)> change;
    // In order: the accepted magic, how the count is read, and the largest count allowed. Whatever
    // a case leaves out keeps its default.
    wad::DirectoryRules rules;
    std::optional<DirectoryError> error;
    // Stays 0 in the cases that expect an error, where it is not compared.
    size_t entries = 0;
  };
  // Takes the low 16 bits of the count as a signed number: 0x00010002 reads as 2 and 0xFFFF as -1.
  // Read whole, 0x00010002 asks for 65538 entries, far more than the image holds.
  const wad::DirectoryRules low16{Magic::kWad, EntryCount::kLow16};
  // In the case of a directory past the end, size - 31 puts it at 17, so its 32 bytes end at 49, a
  // single byte beyond the image.
  const Case cases[] = {
      {"as written", [](Bytes&) {}, {}, std::nullopt, 2},
      {"IWAD only", [](Bytes&) {}, {Magic::kIwad}, DirectoryError::kNotAWad},
      {"magic in lower case", [](Bytes& b) { b[0] = 'p'; }, {}, DirectoryError::kNotAWad},
      {"any magic", [](Bytes& b) { b[0] = 'p'; }, {Magic::kAny}, std::nullopt, 2},
      {"high count bits, read on 16", [](Bytes& b) { wad::PutU32(b.data() + 4, 0x00010002); }, low16, std::nullopt, 2},
      {"high count bits, read whole", [](Bytes& b) { wad::PutU32(b.data() + 4, 0x00010002); }, {}, DirectoryError::kCannotRead},
      {"negative on 16 bits", [](Bytes& b) { wad::PutU32(b.data() + 4, 0xFFFF); }, low16, DirectoryError::kBadCount},
      {"negative on 32 bits", [](Bytes& b) { wad::PutS32(b.data() + 4, -1); }, {}, DirectoryError::kBadCount},
      {"more than allowed", [](Bytes&) {}, {Magic::kWad, EntryCount::kWhole, 1}, DirectoryError::kBadCount},
      {"as many as allowed", [](Bytes&) {}, {Magic::kWad, EntryCount::kWhole, 2}, std::nullopt, 2},
      {"directory past the end", [](Bytes& b) { wad::PutS32(b.data() + 8, static_cast<int32_t>(b.size()) - 31); }, {},
       DirectoryError::kCannotRead},
      {"negative directory offset", [](Bytes& b) { wad::PutS32(b.data() + 8, -16); }, {}, DirectoryError::kCannotRead},
      // The DOS rule never looks for a directory of no entries.
      {"no entries, nowhere, read on 16",
       [](Bytes& b) {
         wad::PutU32(b.data() + 4, 0);
         wad::PutS32(b.data() + 8, 1 << 30);
       },
       low16, std::nullopt, 0},
      {"no entries, nowhere, read whole",
       [](Bytes& b) {
         wad::PutU32(b.data() + 4, 0);
         wad::PutS32(b.data() + 8, 1 << 30);
       },
       {}, DirectoryError::kCannotRead},
      {"shorter than a header", [](Bytes& b) { b.resize(11); }, {}, DirectoryError::kCannotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = TwoLumps();
    c.change(bytes);
    wad::WadDirectory dir;
    EXPECT_EQ(wad::ReadWadDirectory(bytes, c.rules, dir), c.error);
    if (c.error) continue;
    // Must stop the test on a mismatch, because entries[1] is indexed below.
    ASSERT_EQ(dir.entries.size(), c.entries);
    if (c.entries == 2) {
      EXPECT_EQ(wad::LumpNameText(dir.entries[1].name), "B");
      // B follows the 12 header bytes and the 3 bytes of A.
      EXPECT_EQ(dir.entries[1].offset, 15);
      EXPECT_EQ(dir.entries[1].size, 1);
    }
  }
}

TEST(WadDirectory, LumpsOutsideTheFileStrictLenientOrAsWritten) {
  Bytes bytes = TwoLumps();
  // B's record starts at 32: its offset comes first, its size 4 bytes on.
  const size_t entryB = 16 + wad::kWadDirEntrySize;
  wad::PutS32(bytes.data() + entryB + 4, 1000);  // B runs past the end
  wad::WadDirectory dir;
  wad::DirectoryRules rules;
  // The default lump rule is strict: B would run from 15 to 1015 in an image of 48 bytes, and that
  // one lump fails the whole read.
  EXPECT_EQ(wad::ReadWadDirectory(bytes, rules, dir), DirectoryError::kCannotRead);

  rules.lumps = wad::LumpCheck::kLenient;
  ASSERT_EQ(wad::ReadWadDirectory(bytes, rules, dir), std::nullopt);
  EXPECT_EQ(dir.entries[0].size, 3);
  // The lenient rule empties the lump but keeps its entry and name, so the number and order of
  // entries hold.
  EXPECT_EQ(dir.entries[1].size, 0);
  EXPECT_EQ(wad::LumpNameText(dir.entries[1].name), "B");

  rules.lumps = wad::LumpCheck::kAsWritten;
  ASSERT_EQ(wad::ReadWadDirectory(bytes, rules, dir), std::nullopt);
  // dir is reused, so this also shows that a read replaces the earlier entries: had it appended,
  // index 1 would still hold the size 0 from before.
  EXPECT_EQ(dir.entries[1].size, 1000);

  // A negative size reads as empty: no strict reader refuses it.
  wad::PutS32(bytes.data() + entryB + 4, -5);
  // An offset of -1 lies outside the file too, yet the strict default rules accept it along with
  // the negative size.
  wad::PutS32(bytes.data() + entryB, -1);
  EXPECT_EQ(wad::ReadWadDirectory(bytes, {}, dir), std::nullopt);
}

TEST(WadDirectory, AFailedReadIsACannotRead) {
  const Bytes bytes = TwoLumps();
  // Serves the read at offset 0, where the header is, and refuses others, such as the directory at
  // 16. The true file size is passed below, so the bounds are met and the refused read is what
  // causes the error.
  auto headerOnly = [&bytes](int64_t offset, std::span<uint8_t> into) {
    if (offset != 0) return false;
    std::copy_n(bytes.begin(), into.size(), into.begin());
    return true;
  };
  wad::WadDirectory dir;
  EXPECT_EQ(wad::ReadWadDirectory(static_cast<int64_t>(bytes.size()), headerOnly, {}, dir), DirectoryError::kCannotRead);
}

// A texture table of the given records: name, width, height, patch indices.
struct Texture {
  const char* name;
  int16_t width, height;
  std::vector<uint16_t> patches;
};
// The layout is a count, one offset per texture, then the records. Offsets run from the start of
// the table, so the first loop must add up sizes in the order in which the second writes the
// records. With three textures the first record lies at 4 + 4 * 3 = 16.
Bytes TextureTable(const std::vector<Texture>& textures) {
  Bytes out;
  wadgen::AppendS32(out, static_cast<int32_t>(textures.size()));
  size_t at = 4 + 4 * textures.size();
  for (const Texture& t : textures) {
    wadgen::AppendS32(out, static_cast<int32_t>(at));
    at += wad::kTextureRecordSize + wad::kTexturePatchSize * t.patches.size();
  }
  for (const Texture& t : textures) {
    const size_t record = out.size();
    wadgen::AppendName(out, t.name);
    // Growing the table zeroes the fields that are not set below. It may also move the buffer, so
    // each write asks for out.data() again instead of keeping a pointer.
    out.resize(record + wad::kTextureRecordSize);
    wad::PutS16(out.data() + record + wad::kTextureWidthAt, t.width);
    wad::PutS16(out.data() + record + wad::kTextureHeightAt, t.height);
    wad::PutS16(out.data() + record + wad::kTexturePatchCountAt, static_cast<int16_t>(t.patches.size()));
    for (size_t p = 0; p < t.patches.size(); ++p) {
      const size_t entry = out.size();
      out.resize(entry + wad::kTexturePatchSize);
      // x differs from patch to patch and y is negative, so a reader that mixes up fields, entries
      // or signs is noticed.
      wad::PutS16(out.data() + entry + wad::kTexturePatchXAt, static_cast<int16_t>(8 * p));
      wad::PutS16(out.data() + entry + wad::kTexturePatchYAt, -1);
      wad::PutU16(out.data() + entry + wad::kTexturePatchNumberAt, t.patches[p]);
    }
  }
  return out;
}

TEST(TextureDirectory, RecordsInOrderUpToTheFirstThatIsCutShort) {
  // SKY has no patches and still counts as a complete record.
  const Bytes table = TextureTable({{"WALL", 64, 128, {3, 1}}, {"DOOR", 32, 72, {0}}, {"SKY", 256, 200, {}}});
  std::vector<wad::TextureDefinition> read = wad::ReadTextureDirectory(table);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(wad::LumpNameText(read[0].name), "WALL");
  EXPECT_EQ(read[0].width, 64);
  EXPECT_EQ(read[0].height, 128);
  ASSERT_EQ(read[0].patches.size(), 2u);
  EXPECT_EQ(read[0].patches[1].x, 8);
  EXPECT_EQ(read[0].patches[1].y, -1);
  EXPECT_EQ(read[0].patches[1].patch, 1);
  EXPECT_EQ(read[1].height, 72);

  // The last record loses its last byte: the two before it stay.
  Bytes cut = TextureTable({{"WALL", 64, 128, {3, 1}}, {"DOOR", 32, 72, {0}}});
  cut.pop_back();
  // Only WALL is left: DOOR's single patch no longer fits, and a record cut short is dropped
  // whole.
  EXPECT_EQ(wad::ReadTextureDirectory(cut).size(), 1u);
  Bytes negative = table;
  wad::PutS32(negative.data() + 8, -1);  // the second record's offset
  // Reading stops at the bad offset instead of skipping it: SKY, whose own offset is intact, is
  // not returned either.
  EXPECT_EQ(wad::ReadTextureDirectory(negative).size(), 1u);
  // The first field is the count; a negative one gives an empty result.
  wad::PutS32(negative.data(), -3);
  EXPECT_TRUE(wad::ReadTextureDirectory(negative).empty());
}

}  // namespace
