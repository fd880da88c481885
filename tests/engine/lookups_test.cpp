// The name index of the lump passes against ReplaceName itself.
#include "converter/engine/lookups.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using varnolt::NameIndex;
using varnolt::ReplaceTable;

void Put(ReplaceTable& t, const char (&source)[9], const char* target) {
  varnolt::ReplaceEntry& e = t.entries[static_cast<size_t>(t.count++)];
  std::memcpy(e.source.data(), source, 8);
  e.target = wad::MakeLumpName(target);
}

// Every byte class that normalisation treats apart: NUL, the letters and
// their neighbours, digits, and bytes with the top bit set (0xE1 is 'a' with
// it).
constexpr uint8_t kAlphabet[] = {0, 0, 'a', 'z', 'A', 'Z', '`', '{', '@', '[', '1', '_', 'S', 't', 0xE1, 0xFF, 0x80};

TEST(NameIndex, SameResultAndSameBytesAsReplaceName) {
  ReplaceTable t;
  varnolt::AddReplaceEntry("STARTAN3=STARTAN2", 9, t);
  varnolt::AddReplaceEntry("ST=X", 3, t);
  varnolt::AddReplaceEntry("=EMPTY", 1, t);         // all-NUL source
  varnolt::AddReplaceEntry("A1_[@=B", 6, t);
  Put(t, "SA\0\0\0\0\0\0", "FIRST");                 // of equal sources the first wins
  Put(t, "SA\0\0\0\0\0\0", "SECOND");
  Put(t, "low\0\0\0\0\0", "NEVER");                  // no normal name equals these
  Put(t, "AB\0C\0\0\0\0", "NEVER");
  for (int i = 0; i < 300; ++i) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "T%07d=N%d", i * 7, i);
    varnolt::AddReplaceEntry(entry, 9, t);
  }
  const NameIndex index(t);
  const NameIndex::View view = index.view();

  std::vector<std::array<uint8_t, 8>> names;
  auto add = [&](const char* text, size_t n = 8) {
    std::array<uint8_t, 8> name{};
    std::memcpy(name.data(), text, n);
    names.push_back(name);
  };
  add("STARTAN3");
  add("startan3");
  add("StArTaN3");
  add("ST\0junk!", 8);  // bytes after the first NUL do not count
  add("st\0\xE1\xFF\0\0\0", 8);
  add("\0\0\0\0\0\0\0\0", 8);
  add("\0ABCDEFG", 8);
  add("sa\0\0\0\0\0\0", 8);
  add("low\0\0\0\0\0", 8);
  add("AB\0C\0\0\0\0", 8);
  add("a1_[@\0\0\0", 8);
  add("A1_{@\0\0\0", 8);
  add("t0000007");
  add("T0002093");
  uint32_t seed = 99;
  for (int i = 0; i < 20000; ++i) {
    std::array<uint8_t, 8> name{};
    for (uint8_t& b : name) {
      seed = seed * 1103515245u + 12345u;
      b = kAlphabet[(seed >> 16) % sizeof kAlphabet];
    }
    names.push_back(name);
  }
  for (const std::array<uint8_t, 8>& name : names) {
    std::array<uint8_t, 8> expected = name, got = name;
    const int expectedHit = varnolt::ReplaceName(t, expected.data());
    const int hit = view.Replace(got.data());
    ASSERT_EQ(hit, expectedHit) << wad::LumpNameText(name);
    ASSERT_EQ(got, expected) << wad::LumpNameText(name);
  }
}

TEST(NameIndex, EmptyTableOnlyNormalises) {
  ReplaceTable t;
  const NameIndex index(t);
  std::array<uint8_t, 8> name = {'a', 'b', 0, 'c', 'd', 0, 0, 0};
  EXPECT_EQ(index.view().Replace(name.data()), 0);
  EXPECT_EQ(name, (std::array<uint8_t, 8>{'A', 'B', 0, 0, 0, 0, 0, 0}));
}

}  // namespace
