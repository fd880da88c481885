// Tests of the word and number readers and the replace and action tables.
#include "rules_test_support.h"

namespace varnolt {
namespace {

using testing::FatalCodeOf;

std::string Text(const wad::LumpName& name) { return wad::LumpNameText(name); }

TEST(ScanWord, TakesTheLeadingRunOfWordCharacters) {
  struct Case {
    std::string text, word, rest;
  } cases[] = {
      {"ABC_1=X", "ABC_1", "=X"}, {"abc", "", "abc"},   {"", "", ""},
      {"A-B", "A", "-B"},         {"Z9 Q", "Z9", " Q"}, {"=5", "", "=5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // ScanWord removes the word it returns from the front of its argument, hence the copy.
    // Lower-case letters are not word characters, so "abc" yields an empty word and stays whole.
    std::string text = c.text;
    EXPECT_EQ(ScanWord(text), c.word);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(ParseNumber, AcceptsDecimalNumbersUpTo16383) {
  struct Case {
    std::string word;
    uint16_t value;
  } good[] = {{"0", 0}, {"007", 7}, {"9999", 9999}, {"16383", 16383}, {"0000016383", 16383}};
  for (const Case& c : good) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ParseNumber(c.word), c.value);
  }
  // 65536 would wrap to 0 in 16 bits, so the limit has to be checked before the value is narrowed.
  for (std::string bad : {"", "16384", "65536", "99999999999999999999999", "1A", "_", "-1", " 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FatalCodeOf([&] { ParseNumber(bad); }), ErrorCode::kBadNumber);
  }
}

// The position passed is the one just behind the first "=". Without an "=", find gives npos and
// adding 1 wraps it to 0, which AddReplaceEntry refuses.
void AddReplace(ReplaceTable& table, std::string_view entry) {
  AddReplaceEntry(entry, entry.find('=') + 1, table);
}

std::vector<std::pair<std::string, std::string>> Entries(const ReplaceTable& table) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < table.count; ++i) {
    entries.emplace_back(Text(table.entries[i].source), Text(table.entries[i].target));
  }
  return entries;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(AddReplaceEntry, StoresOverwritesAndForgets) {
  struct Case {
    // Removing an entry moves the last one into its slot: "A=" turns A, B, C into C, B. An
    // overwrite keeps its slot, and removing an unknown name does nothing. Sources are cut to
    // eight characters before they are compared, so LONGNAME1 and LONGNAME2 share one entry.
    std::vector<std::string> entries;
    Pairs expected;
  } cases[] = {
      {{"ABC=DEF", "ABC=XYZ"}, {{"ABC", "XYZ"}}},
      {{"A=1", "B=2", "C=3", "A="}, {{"C", "3"}, {"B", "2"}}},
      {{"A=1", "B=2", "C=3", "C="}, {{"A", "1"}, {"B", "2"}}},
      {{"A=1", "B=2", "ABC="}, {{"A", "1"}, {"B", "2"}}},
      {{"A=1", "B=2", "A=9"}, {{"A", "9"}, {"B", "2"}}},
      {{"LONGNAME99=X"}, {{"LONGNAME", "X"}}},
      {{"A=ABCDEFGHIJ=K"}, {{"A", "ABCDEFGH"}}},
      {{"stone2=wood_1"}, {{"STONE2", "WOOD_1"}}},
      {{"LONGNAME1=X", "LONGNAME2=Y"}, {{"LONGNAME", "Y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.entries));
    ReplaceTable table;
    for (const std::string& e : c.entries) AddReplace(table, e);
    EXPECT_EQ(Entries(table), c.expected);
  }
}

TEST(AddReplaceEntry, EntryBeginningWithEqualsHasAnEmptySource) {
  ReplaceTable table;
  AddReplace(table, "=X");
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(table.entries[0].source, wad::LumpName{});

  // An empty source is no wildcard: it matches a name without characters and leaves A alone.
  uint8_t empty[8] = {};
  uint8_t named[8] = {'A'};
  EXPECT_EQ(ReplaceName(table, empty), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(empty), 1), "X");
  EXPECT_EQ(ReplaceName(table, named), 0);
}

TEST(AddReplaceEntry, HoldsExactly1024Entries) {
  ReplaceTable table;
  // The names differ within their first eight characters, so cutting them merges no two.
  for (int i = 0; i < kReplaceTableEntries; ++i) AddReplace(table, "N" + std::to_string(i) + "=X");
  EXPECT_EQ(table.count, 1024);
  AddReplace(table, "N5=Y");  // an overwrite still fits
  EXPECT_EQ(FatalCodeOf([&] { AddReplace(table, "NEW=X"); }), ErrorCode::kReplaceTableFull);
  EXPECT_EQ(table.count, 1024);
  AddReplace(table, "N5=");
  AddReplace(table, "NEW=X");
  EXPECT_EQ(table.count, 1024);
}

TEST(AddReplaceEntry, RefusesAnEqualsPositionThatIsNoEquals) {
  ReplaceTable table;
  // The "=" of AB=CD has index 2, so the position behind it is 3. Here 2 is one short, 0 stands
  // for not found and 9 lies past the end.
  for (size_t pos : {size_t{0}, size_t{2}, size_t{9}}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(FatalCodeOf([&] { AddReplaceEntry("AB=CD", pos, table); }),
              ErrorCode::kMissingEquals);
  }
  EXPECT_EQ(table.count, 0);
}

TEST(ReplaceName, NormalisesEveryNameAndReplacesTheFirstMatch) {
  ReplaceTable table;
  for (const char* e : {"A=B", "B=C", "SAME=SAME", "STARTAN3=PANEL1"}) AddReplace(table, e);
  struct Case {
    std::array<uint8_t, 8> name;
    int result;
    // Bytes behind the first zero are cleared with or without a match and do not hinder one: B, 0,
    // junk is found as B. Only letters are upper-cased, so "{", which follows z in ASCII, stays.
    std::array<uint8_t, 8> after;
  } cases[] = {
      {{'a'}, 1, {'B'}},  // replaced once, not looked up again
      {{'s', 't', 'a', 'r', 't', 'a', 'n', '3'}, 1, {'P', 'A', 'N', 'E', 'L', '1'}},
      {{'S', 'A', 'M', 'E'}, 1, {'S', 'A', 'M', 'E'}},
      {{'a', 'b', 'c', 0, 'x', 'y', 'z', 'q'}, 0, {'A', 'B', 'C'}},
      {{'B', 0, 'j', 'u', 'n', 'k'}, 1, {'C'}},
      {{'-', 'b', '{'}, 0, {'-', 'B', '{'}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 8> name = c.name;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(ReplaceName(table, name.data()), c.result);
    EXPECT_EQ(name, c.after);
  }
}

TEST(ReplaceName, EmptyTableOnlyNormalises) {
  ReplaceTable table;
  std::array<uint8_t, 8> name = {'f', 'l', 'a', 't', 0, 'x'};
  EXPECT_EQ(ReplaceName(table, name.data()), 0);
  EXPECT_EQ(name, (std::array<uint8_t, 8>{'F', 'L', 'A', 'T'}));
}

// The target comes first, although entries are written source=target.
struct ActionRow {
  uint16_t target, source;
  bool operator==(const ActionRow&) const = default;
};
// GoogleTest calls this to print the rows of a failed comparison. The closing std::dec is needed
// because std::hex stays set on the stream.
void PrintTo(const ActionRow& r, std::ostream* os) {
  *os << "{" << r.target << ", 0x" << std::hex << r.source << std::dec << "}";
}
std::vector<ActionRow> Rows(const ActionTable& table) {
  std::vector<ActionRow> rows;
  for (int i = 0; i < table.count; ++i)
    rows.push_back({table.entries[i].target, table.entries[i].source});
  return rows;
}

TEST(AddActionEntries, StoresNumbersAndRangesInReadingOrder) {
  struct Case {
    // A range takes two rows, the second marked with kRangeEnd, and is stored as written even when
    // it runs backwards. A repeated source is appended, not overwritten as in the replace table.
    std::vector<std::string> entries;
    std::vector<ActionRow> rows;
  } cases[] = {
      {{"1-3,9=5"}, {{5, 1}, {5, 3 | kRangeEnd}, {5, 9}}},
      {{"10-5=7"}, {{7, 10}, {7, 5 | kRangeEnd}}},
      {{"16383=16383"}, {{16383, 16383}}},
      {{"3=4", "3=5"}, {{4, 3}, {5, 3}}},
      {{"007=0"}, {{0, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.entries));
    ActionTable table;
    for (const std::string& e : c.entries) AddActionEntries(e, table);
    EXPECT_EQ(Rows(table), c.rows);
  }
}

TEST(AddActionEntries, FaultsEndWithTheirErrorAndLeaveTheTable) {
  struct Case {
    std::string entry;
    // The space in "5=6 " ends the number and is left over, while the X in "5=6X" belongs to the
    // same word and spoils the number. After a range such as 5-6 a second dash stands where a
    // comma or "=" is due, hence the missing equals.
    ErrorCode code;
  } cases[] = {
      {"5=6,7", ErrorCode::kBadTermination},  {"5=6X", ErrorCode::kBadNumber},
      {"5=6 ", ErrorCode::kBadTermination},   {"5-=6", ErrorCode::kBadNumber},
      {"5.6=7", ErrorCode::kMissingEquals},   {"5", ErrorCode::kMissingEquals},
      {"5-6-7=1", ErrorCode::kMissingEquals}, {"=5", ErrorCode::kBadNumber},
      {"5=", ErrorCode::kBadNumber},          {"16384=1", ErrorCode::kBadNumber},
      {"1=16384", ErrorCode::kBadNumber},     {"1,,2=3", ErrorCode::kBadNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ActionTable table;
    // This earlier row must survive, and a failing entry must leave none of its own: "1,,2=3"
    // fails only after its source 1 has been read.
    AddActionEntries("1=2", table);
    EXPECT_EQ(FatalCodeOf([&] { AddActionEntries(c.entry, table); }), c.code);
    EXPECT_EQ(Rows(table), (std::vector<ActionRow>{{2, 1}}));
  }
}

TEST(AddActionEntries, HoldsExactly256Entries) {
  ActionTable table;
  for (int i = 0; i < 128; ++i) {
    // Each range takes two entries, from 0-1 up to 254-255, so 128 of them fill the table.
    AddActionEntries(std::to_string(2 * i) + "-" + std::to_string(2 * i + 1) + "=1", table);
  }
  EXPECT_EQ(table.count, 256);
  EXPECT_EQ(FatalCodeOf([&] { AddActionEntries("300=1", table); }), ErrorCode::kReplaceTableFull);
  EXPECT_EQ(table.count, 256);

  ActionTable nearlyFull;
  for (int i = 0; i < 255; ++i) AddActionEntries(std::to_string(i) + "=1", nearlyFull);
  // The table fills while the sources are read, before the "=" is looked at.
  EXPECT_EQ(FatalCodeOf([&] { AddActionEntries("1-2=X", nearlyFull); }),
            ErrorCode::kReplaceTableFull);
  // Source 1 still fitted and source 2 did not, yet the count is 255 again, so no half range
  // remains.
  EXPECT_EQ(nearlyFull.count, 255);
}

TEST(MapSpecial, ScansBackwardsSoTheLastEntryWins) {
  ActionTable table;
  // The single 5 comes after 1-10 and so wins for the value 5. The backward range 30-20 maps just
  // its first number, leaving 25 and 20 alone. 250 lies between 200 and 300, but these belong to
  // separate sources.
  for (const char* e : {"1-10=7", "5=20", "30-20=9", "100-200,300=1"}) AddActionEntries(e, table);
  struct Case {
    // Values above 16383 match nothing here, not even 0x8005, which has 5 in its low bits.
    uint16_t value;
    int result;
    uint16_t after;
  } cases[] = {
      {5, 1, 20},  {1, 1, 7},     {6, 1, 7},         {10, 1, 7},          {11, 0, 11},
      {0, 0, 0},   {30, 1, 9},    {25, 0, 25},       {20, 0, 20},         {150, 1, 1},
      {300, 1, 1}, {250, 0, 250}, {16384, 0, 16384}, {0x8005, 0, 0x8005}, {65535, 0, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint16_t value = c.value;
    EXPECT_EQ(MapSpecial(table, value), c.result);
    EXPECT_EQ(value, c.after);
  }
}

TEST(MapSpecial, EmptyTableMapsNothingAndSelfMapCounts) {
  ActionTable table;
  uint16_t value = 5;
  EXPECT_EQ(MapSpecial(table, value), 0);
  AddActionEntries("5=5", table);
  // The result reports a match, not a change, just as ReplaceName returns 1 for SAME=SAME.
  EXPECT_EQ(MapSpecial(table, value), 1);
  EXPECT_EQ(value, 5);
}

}  // namespace
}  // namespace varnolt
