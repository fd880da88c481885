// The nearest-colour table between two palettes.
#include <gtest/gtest.h>

#include "graphics/graphics.h"

namespace {

using graphics::Palette;

void SetColour(Palette& p, int i, uint8_t r, uint8_t g, uint8_t b) {
  p[3 * i] = r;
  p[3 * i + 1] = g;
  p[3 * i + 2] = b;
}

Palette Grey() {
  Palette p{};
  for (int i = 0; i < 256; ++i) SetColour(p, i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  return p;
}

TEST(ColourRemap, IdenticalPalettesGiveTheIdentity) {
  Palette p = Grey();
  int calls = 0;
  graphics::ColourRemap remap = graphics::NearestColours(p, p, [&calls] { ++calls; });
  for (int i = 0; i < 256; ++i) EXPECT_EQ(remap[i], i);
  EXPECT_EQ(calls, 256);
}

TEST(ColourRemap, TiesGoToTheLowestIndexAndExactMatchesStop) {
  Palette target{};
  for (int j = 0; j < 256; ++j) SetColour(target, j, 0, 0, 255);  // far from everything below
  SetColour(target, 5, 100, 0, 0);
  SetColour(target, 9, 110, 0, 0);  // 105 is 5 away from both
  SetColour(target, 7, 10, 20, 30);
  SetColour(target, 200, 10, 20, 30);  // the same colour again
  SetColour(target, 3, 11, 20, 30);    // near, but before the exact match
  Palette foreign{};
  SetColour(foreign, 0, 105, 0, 0);
  SetColour(foreign, 1, 10, 20, 30);
  SetColour(foreign, 2, 255, 255, 255);  // all differences at their largest
  SetColour(foreign, 255, 109, 0, 0);
  graphics::ColourRemap remap = graphics::NearestColours(foreign, target);
  EXPECT_EQ(remap[0], 5);
  EXPECT_EQ(remap[1], 7);
  EXPECT_EQ(remap[255], 9);
  // (255,255,255) is equally far from every (0,0,255) entry but nearer to
  // none of the others: the first of them, index 0.
  EXPECT_EQ(remap[2], 0);
}

TEST(ColourRemap, ReversedPalettes) {
  Palette grey = Grey();
  Palette reversed{};
  for (int i = 0; i < 256; ++i) {
    SetColour(reversed, i, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(255 - i));
  }
  graphics::ColourRemap remap = graphics::NearestColours(reversed, grey);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(remap[i], 255 - i);
}

}  // namespace
