// Name keys keep the place they came in, through growth and the empty name.
#include "wad/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that a name table numbers distinct keys from 0 in the order they came, and that a
// repeated key gets its first place back. KeyOf turns a plain string into the key the table
// stores, and each test fills its own table through Add, Insert or InsertNames, then reads places
// back with Find, which gives kNone for a key not held.
uint64_t KeyOf(const std::string& name) { return wad::LumpNameKey(wad::MakeLumpName(name)); }

TEST(NameTable, PlacesInOrderThroughGrowth) {
  wad::NameTable table;
  // Enough names to grow the table several times.
  for (uint32_t n = 0; n < 1000; ++n) {
    bool added = false;
    EXPECT_EQ(table.Add(KeyOf("N" + std::to_string(n)), added), n);
    EXPECT_TRUE(added);
  }
  // Starts as true so that the repeated name passes only if Add writes false into it.
  bool added = true;
  EXPECT_EQ(table.Add(KeyOf("N17"), added), 17u);
  EXPECT_FALSE(added);
  EXPECT_FALSE(table.Insert(KeyOf("N999")));
  for (uint32_t n = 0; n < 1000; n += 37) EXPECT_EQ(table.Find(KeyOf("N" + std::to_string(n))), n);
  EXPECT_EQ(table.Find(KeyOf("N1000")), wad::NameTable::kNone);
  EXPECT_EQ(table.Size(), 1000u);
}

// Room made ahead, on an empty table and on one holding names, keeps the
// places and the lookups.
TEST(NameTable, ReserveKeepsPlaces) {
  // The new names go on from the places already taken: with 5 names before, N5 must get place 5.
  for (uint32_t before : {0u, 5u, 40u}) {
    SCOPED_TRACE(before);
    wad::NameTable table;
    for (uint32_t n = 0; n < before; ++n) table.Insert(KeyOf("N" + std::to_string(n)));
    table.Reserve(3000);
    table.Reserve(10);  // never shrinks
    for (uint32_t n = before; n < 3000; ++n) EXPECT_TRUE(table.Insert(KeyOf("N" + std::to_string(n))));
    for (uint32_t n = 0; n < 3000; n += 7) EXPECT_EQ(table.Find(KeyOf("N" + std::to_string(n))), n);
    EXPECT_EQ(table.Find(KeyOf("N3000")), wad::NameTable::kNone);
  }
}

TEST(NameTable, EmptyNameIsAKeyLikeAnother) {
  wad::NameTable table;
  // Key 0 stands for the empty name, so a table holding nothing must not report it as found.
  EXPECT_EQ(table.Find(0), wad::NameTable::kNone);
  EXPECT_TRUE(table.Insert(KeyOf("A")));
  bool added = false;
  EXPECT_EQ(table.Add(0, added), 1u);
  EXPECT_TRUE(added);
  EXPECT_EQ(table.Add(0, added), 1u);
  EXPECT_FALSE(added);
  // A took place 0 and the empty name place 1, so B gets 2 only if the repeated empty name used up
  // no place.
  EXPECT_EQ(table.Add(KeyOf("B"), added), 2u);
  EXPECT_EQ(table.Find(0), 1u);
}

TEST(NameTable, InsertNamesReportsEachNewNameOnce) {
  // Records of two names each.
  std::vector<uint8_t> records(3 * 16, 0);
  const char* names[] = {"STARTAN", "", "STARTAN", "FLAT1", "", ""};
  for (size_t k = 0; k < 6; ++k) {
    const wad::LumpName n = wad::MakeLumpName(names[k]);
    // Name k goes to record k / 2, field k % 2: FLAT1, k = 3, lands at byte 16 + 8 = 24.
    std::copy(n.begin(), n.end(), records.begin() + 16 * (k / 2) + 8 * (k % 2));
  }
  wad::NameTable table;
  table.Insert(KeyOf("FLAT1"));
  std::vector<std::string> seen;
  const size_t fields[] = {0, 8};
  table.InsertNames(records, 16, fields, [&](const uint8_t* p) { seen.push_back(wad::LumpNameText(wad::ReadLumpName(p))); });
  // FLAT1 was in the table beforehand, the second STARTAN is a repeat and empty names are passed
  // over, so the callback runs once.
  EXPECT_EQ(seen, std::vector<std::string>{"STARTAN"});
  EXPECT_EQ(table.Find(0), wad::NameTable::kNone);
  EXPECT_EQ(table.Find(KeyOf("STARTAN")), 1u);
}

}  // namespace
