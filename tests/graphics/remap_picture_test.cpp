// Colour translation of pictures: posts, pads, shared and broken columns.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "merger/merger_fixtures.h"
#include "wad/bytes.h"
#include "wadgen/wad_builder.h"

namespace {

using mergerfix::Bytes;

graphics::ColourRemap Flip() {
  graphics::ColourRemap r{};
  for (int i = 0; i < 256; ++i) r[i] = static_cast<uint8_t>(255 - i);
  return r;
}

TEST(RemapPicture, PixelsAndPadsButNotPostHeaders) {
  Bytes picture = mergerfix::PatchPicture(10, 3, 4);
  graphics::RemapPicture(picture, graphics::PictureMode::kPatches, Flip());
  EXPECT_EQ(picture, mergerfix::PatchPicture(10, 3, 4, mergerfix::Flip));
}

TEST(RemapPicture, SharedPostsAreTranslatedOnce) {
  Bytes picture = mergerfix::PatchPicture(10, 2, 4);
  Bytes expected = mergerfix::PatchPicture(10, 2, 4, mergerfix::Flip);
  // Both columns point to the first column's data; the second column's own
  // data is then left as it is.
  uint32_t first = wad::GetU32(picture.data() + 8);
  wad::PutU32(picture.data() + 12, first);
  wad::PutU32(expected.data() + 12, first);
  Bytes original = mergerfix::PatchPicture(10, 2, 4);
  for (size_t i = first + 4 + 5; i < picture.size(); ++i) expected[i] = original[i];
  graphics::RemapPicture(picture, graphics::PictureMode::kPatches, Flip());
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
    graphics::RemapPicture(picture, graphics::PictureMode::kPatches, Flip());
    EXPECT_EQ(picture.size(), before.size());
  }
  Bytes tiny = {1};
  graphics::RemapPicture(tiny, graphics::PictureMode::kPatches, Flip());
  EXPECT_EQ(tiny, Bytes{1});
}

TEST(RemapPicture, FloorsAsFarAsTheyReach) {
  Bytes floor = mergerfix::Floor(3);
  floor.resize(4100, 7);
  graphics::RemapPicture(floor, graphics::PictureMode::kFloors, Flip());
  Bytes expected = mergerfix::Floor(3, mergerfix::Flip);
  expected.resize(4100, 7);  // bytes past 4,096 stay
  EXPECT_EQ(floor, expected);

  Bytes shortFloor = {1, 2, 3};
  graphics::RemapPicture(shortFloor, graphics::PictureMode::kFloors, Flip());
  EXPECT_EQ(shortFloor, (Bytes{254, 253, 252}));
}

}  // namespace

namespace {

// The translation as first written: a mark per byte, translated at the end.
void ReferenceRemap(Bytes& lump, const graphics::ColourRemap& remap) {
  const size_t size = lump.size();
  if (size < 2) return;
  std::vector<bool> marked(size), walked(size);
  const int16_t width = wad::GetS16(lump.data());
  for (int column = width - 1; column >= 0; --column) {
    size_t entry = 8 + 4 * static_cast<size_t>(column);
    if (entry + 4 > size) continue;
    size_t q = wad::GetU32(lump.data() + entry);
    if (q >= size) continue;
    size_t k = 0;
    while (q + k < size && lump[q + k] != 255 && !walked[q + k]) {
      walked[q + k] = true;
      if (q + k + 1 >= size) break;
      size_t length = lump[q + k + 1];
      k += 2;
      for (size_t n = 0; n < length + 2 && q + k + n < size; ++n) marked[q + k + n] = true;
      k += length + 2;
    }
  }
  for (size_t i = 0; i < size; ++i) {
    if (marked[i]) lump[i] = remap[lump[i]];
  }
}

// Pictures of many sizes, whole and damaged (column offsets into the table,
// onto other posts, past the end; posts running over the end), through one
// set of marks: what a picture leaves in it must not reach the next.
TEST(RemapPicture, SameBytesAsAMarkPerByteAcrossManyPictures) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  graphics::PictureMarks marks;
  marks.generation = 0xFFFFFFF0u;  // the count wraps on the way
  for (int n = 0; n < 3000; ++n) {
    SCOPED_TRACE(n);
    Bytes picture = mergerfix::PatchPicture(1 + next() % 40, 1 + next() % 12, 1 + next() % 5);
    const int damage = static_cast<int>(next() % 4);
    for (int d = 0; d < damage; ++d) {
      size_t at = next() % picture.size();
      picture[at] = static_cast<uint8_t>(next());
      if (picture.size() >= 16 && next() % 2) wad::PutU32(picture.data() + 8 + 4 * (next() % 2), next() % (picture.size() + 8));
    }
    if (next() % 5 == 0) picture.resize(next() % picture.size() + 1);
    Bytes expected = picture;
    ReferenceRemap(expected, Flip());
    graphics::RemapPicture(picture, graphics::PictureMode::kPatches, Flip(), marks);
    ASSERT_EQ(picture, expected);
  }
}

}  // namespace
