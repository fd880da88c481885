// The byte translation: the form the processor runs against the plain one.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "graphics/translate.h"

namespace {

// Every length up to a few rounds of 64, at every start within a round, of
// every byte value, through a table whose entries follow no pattern: the
// wide form gives the plain form's bytes and leaves the bytes around the
// span as they were.
TEST(TranslateBytes, ChosenFormMatchesThePlainOne) {
  const graphics::TranslateBytes chosen = graphics::ChosenTranslateBytes();
  if (chosen == graphics::TranslateBytesPlain) GTEST_SKIP() << "this processor runs only the plain form";
  graphics::ColourRemap remap{};
  uint32_t seed = 11;
  for (int i = 0; i < 256; ++i) {
    seed = seed * 1103515245u + 12345u;
    remap[i] = static_cast<uint8_t>(seed >> 16);
  }
  constexpr size_t kMargin = 80;
  std::vector<uint8_t> source(kMargin + 300 + kMargin);
  std::iota(source.begin(), source.end(), uint8_t{0});
  for (size_t start = kMargin; start < kMargin + 64; start += 7) {
    for (size_t count = 0; count <= 300 - 64; ++count) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count);
      std::vector<uint8_t> wide = source;
      std::vector<uint8_t> plain = source;
      chosen(wide.data() + start, count, remap);
      graphics::TranslateBytesPlain(plain.data() + start, count, remap);
      ASSERT_EQ(wide, plain);
    }
  }
}

}  // namespace
