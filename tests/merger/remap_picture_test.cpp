// Colour translation of pictures: posts, pads, shared and broken columns.
#include <gtest/gtest.h>

#include "merger/output.h"
#include "merger_fixtures.h"
#include "wadgen/wad_builder.h"

namespace {

using mergerfix::Bytes;

// Checks RemapPicture by translating a built picture in place and comparing it with one built from
// already flipped colours. The remap used throughout sends i to 255 - i, the same rule as
// mergerfix::Flip, so both sides must change together. Patches are tried whole, with shared
// columns and with damaged structure; floors are tried too long and too short.
merger::ColourRemap Flip() {
  merger::ColourRemap r{};
  for (int i = 0; i < 256; ++i) r[i] = static_cast<uint8_t>(255 - i);
  return r;
}

TEST(RemapPicture, PixelsAndPadsButNotPostHeaders) {
  Bytes picture = mergerfix::PatchPicture(10, 3, 4);
  merger::RemapPicture(picture, merger::PictureMode::kPatches, Flip());
  EXPECT_EQ(picture, mergerfix::PatchPicture(10, 3, 4, mergerfix::Flip));
}

TEST(RemapPicture, SharedPostsAreTranslatedOnce) {
  Bytes picture = mergerfix::PatchPicture(10, 2, 4);
  Bytes expected = mergerfix::PatchPicture(10, 2, 4, mergerfix::Flip);
  // Both columns point to the first column's data; the second column's own
  // data is then left as it is.
  uint32_t first = wad::GetU32(picture.data() + 8);
  // The column offsets start at byte 8, four bytes each, so byte 12 holds the second column's.
  wad::PutU32(picture.data() + 12, first);
  wad::PutU32(expected.data() + 12, first);
  Bytes original = mergerfix::PatchPicture(10, 2, 4);
  // A column here takes 9 bytes: row, length, pad, 4 pixels, pad and end mark. All after it must
  // stay original. Translating the shared column twice would show, as 10 would go to 245 and back
  // to 10.
  for (size_t i = first + 4 + 5; i < picture.size(); ++i) expected[i] = original[i];
  merger::RemapPicture(picture, merger::PictureMode::kPatches, Flip());
  EXPECT_EQ(picture, expected);
}

TEST(RemapPicture, StaysInsideBrokenPictures) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> breakIt;
  } cases[] = {
      {"column offset past the end", [](Bytes& p) { wad::PutU32(p.data() + 8, 100000); }},
      {"width larger than the column table", [](Bytes& p) { wad::PutS16(p.data(), 30000); }},
      {"negative width", [](Bytes& p) { wad::PutS16(p.data(), -5); }},
      {"post longer than the lump", [](Bytes& p) { p[wad::GetU32(p.data() + 12) + 1] = 250; }},
      {"no end of column", [](Bytes& p) { p.back() = 0; }},
      {"cut short", [](Bytes& p) { p.resize(p.size() - 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes picture = mergerfix::PatchPicture(10, 2, 4);
    c.breakIt(picture);
    Bytes before = picture;
    merger::RemapPicture(picture, merger::PictureMode::kPatches, Flip());
    // Only the size is compared, which leaves open how much of a broken picture gets translated.
    EXPECT_EQ(picture.size(), before.size());
  }
  // One byte cannot hold even the 8-byte picture header, so nothing may change.
  Bytes tiny = {1};
  merger::RemapPicture(tiny, merger::PictureMode::kPatches, Flip());
  EXPECT_EQ(tiny, Bytes{1});
}

TEST(RemapPicture, FloorsAsFarAsTheyReach) {
  Bytes floor = mergerfix::Floor(3);
  // Four extra bytes follow the 64 by 64 pixels; a translated 7 would become 248.
  floor.resize(4100, 7);
  merger::RemapPicture(floor, merger::PictureMode::kFloors, Flip());
  Bytes expected = mergerfix::Floor(3, mergerfix::Flip);
  expected.resize(4100, 7);  // bytes past 4,096 stay
  EXPECT_EQ(floor, expected);

  Bytes shortFloor = {1, 2, 3};
  merger::RemapPicture(shortFloor, merger::PictureMode::kFloors, Flip());
  EXPECT_EQ(shortFloor, (Bytes{254, 253, 252}));
}

}  // namespace
