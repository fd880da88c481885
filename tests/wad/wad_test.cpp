// WAD records round-trip field by field, little-endian.
#include "wad/wad.h"

#include <gtest/gtest.h>

#include "wadgen/wad_builder.h"

namespace {

// Builds a small WAD in memory and reads its header and first directory entry back, then checks
// how lump names are cut and padded and where a byte view stops reading. The header's directory
// offset leads to the entry, which must come out byte for byte the same when written again.
TEST(WadRecords, HeaderAndEntryRoundTrip) {
  wadgen::Bytes bytes = wadgen::WadBuilder("IWAD").Add("THINGS", {1, 2, 3}).Add("E1M1").Build();
  wad::WadHeader h = wad::ReadWadHeader(std::span<const uint8_t, 12>(bytes.data(), 12));
  EXPECT_TRUE(wad::IsMagic(h, "IWAD"));
  EXPECT_EQ(h.entryCount, 2);
  // The 12 byte header and the 3 bytes of THINGS come first; E1M1 has no data, so the directory
  // starts at 15.
  EXPECT_EQ(h.directoryOffset, 15);
  wad::WadDirEntry e =
      wad::ReadWadDirEntry(std::span<const uint8_t, 16>(bytes.data() + h.directoryOffset, 16));
  EXPECT_EQ(e.offset, 12);
  EXPECT_EQ(e.size, 3);
  EXPECT_EQ(wad::LumpNameText(e.name), "THINGS");
  EXPECT_EQ(e.name[6], 0);

  uint8_t out[16];
  wad::WriteWadDirEntry(e, out);
  EXPECT_TRUE(std::equal(out, out + 16, bytes.begin() + h.directoryOffset));
}

TEST(LumpName, CutAndPadded) {
  EXPECT_EQ(wad::MakeLumpName("LONGNAME99"), wad::MakeLumpName("LONGNAME"));
  wad::LumpName n = wad::MakeLumpName("AB");
  EXPECT_EQ(n[2], 0);
  EXPECT_EQ(wad::LumpNameText(n), "AB");
}

TEST(ByteView, RefusesOutsideReads) {
  const uint8_t data[] = {0x34, 0x12, 0xff, 0xff};
  wad::ByteView v(data);
  uint16_t u = 0;
  int32_t s = 0;
  EXPECT_TRUE(v.U16(0, u));
  EXPECT_EQ(u, 0x1234);
  // Two bytes from offset 3 would need byte 4, one past the end.
  EXPECT_FALSE(v.U16(3, u));
  EXPECT_FALSE(v.S32(1, s));
  // An empty range may start at the end, 4, but not beyond it.
  EXPECT_FALSE(v.Has(5, 0));
  EXPECT_TRUE(v.Has(4, 0));
}

}  // namespace
