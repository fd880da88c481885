// Tests of the compilation of THINGS entries into rule words.
#include "rules_test_support.h"

namespace varnolt {
namespace {

using testing::FatalCodeOf;
using testing::NewRules;
using testing::RuleWords;
using Words = std::vector<uint16_t>;

// Each call starts from a fresh table, so the words returned come from these entries alone. The
// object names are defined first because an entry resolves its names while it is added; once
// applies to every entry of the call.
Words Compile(const std::vector<std::string>& entries, std::string_view once = "") {
  auto rules = NewRules();
  AddObjectDefinition(rules->objects, "3001=D,IMP ");
  // A name that starts with ELSE, in mixed case: ?ELSEX=1 must find object 7 and not be taken for
  // the bare ?ELSE.
  AddObjectDefinition(rules->objects, "7=H,ElseX");
  for (const std::string& e : entries) AddThingEntry(*rules, e, once);
  return RuleWords(rules->things);
}

TEST(AddThingEntry, CompilesEntriesWordForWord) {
  struct Case {
    // Options after a range's first end leave no trace: 3001:12-3005 gets the match word 0x6000,
    // where 3001-3005:12 gets 0x6003. A + before a source is dropped as well.
    std::string entry;
    // A source is its number and a match word; a range is first, 0x8000, last, match word. In a
    // match word O is 0x4000, C is 0x2000, A or none of the three sets both, and M is 0x10. Then
    // comes 0x4000 plus the number of targets, and three words per target: number (plus 0x4000
    // after a +), amount (plus 0x4000 if a sign such as % follows) and options. So 3004@50% gives
    // 3004, 0x4032, 0. A comparison is 0xC000 plus operator 0 to 5, its sources, and 0xC000 plus
    // the number.
    Words words;
  } cases[] = {
      {"3001,3002:M=3004@50%,0", {3001, 0x6000, 3002, 0x6010, 0x4002, 3004, 0x4032, 0, 0, 0, 0}},
      {"?3003>=2", {0xC005, 3003, 0x6000, 0xC002}},
      {"3001=3002", {3001, 0x6000, 0x4001, 3002, 0, 0}},
      {"3001-3005:12=0", {3001, 0x8000, 3005, 0x6003, 0x4001, 0, 0, 0}},
      {"3001:12-3005=0", {3001, 0x8000, 3005, 0x6000, 0x4001, 0, 0, 0}},
      {"3001:3-+3005:O=0", {3001, 0x8000, 3005, 0x4000, 0x4001, 0, 0, 0}},
      {"3001=+3004@3", {3001, 0x6000, 0x4001, 0x4000 + 3004, 3, 0}},
      {"+3001=3004", {3001, 0x6000, 0x4001, 3004, 0, 0}},
      {"3001=3004@0", {3001, 0x6000, 0x4001, 3004, 0, 0}},
      {"3001=3004@0%", {3001, 0x6000, 0x4001, 3004, 0x4000, 0}},
      {"3001=3004@50$", {3001, 0x6000, 0x4001, 3004, 0x4032, 0}},
      {"3001=3004@50#", {3001, 0x6000, 0x4001, 3004, 0x4032, 0}},
      {"3001=3004@50&", {3001, 0x6000, 0x4001, 3004, 0x4032, 0}},
      {"3001=3004@16383%", {3001, 0x6000, 0x4001, 3004, 0x7FFF, 0}},
      {"3001=3004@2:0DM123", {3001, 0x6000, 0x4001, 3004, 2, 0x003F}},
      {"3001=3004:AOC", {3001, 0x6000, 0x4001, 3004, 0, 0x6000}},
      {"3001:C=0", {3001, 0x2000, 0x4001, 0, 0, 0}},
      {"3001:O=0", {3001, 0x4000, 0x4001, 0, 0, 0}},
      {"3001:OC=0", {3001, 0x6000, 0x4001, 0, 0, 0}},
      {"3001:A0D=0", {3001, 0x6028, 0x4001, 0, 0, 0}},
      {"3001:=0", {3001, 0x6000, 0x4001, 0, 0, 0}},
      {"IMP=+IMP", {3001, 0x6000, 0x4001, 0x4000 + 3001, 0, 0}},
      {"0-16383=9999,0", {0, 0x8000, 16383, 0x6000, 0x4002, 9999, 0, 0, 0, 0, 0}},
      {"?3001=0", {0xC000, 3001, 0x6000, 0xC000}},
      {"?3001<>5", {0xC001, 3001, 0x6000, 0xC005}},
      {"?3001<5", {0xC002, 3001, 0x6000, 0xC005}},
      {"?3001<=5", {0xC003, 3001, 0x6000, 0xC005}},
      {"?3001>5", {0xC004, 3001, 0x6000, 0xC005}},
      {"?3001,1-2:M>=16383", {0xC005, 3001, 0x6000, 1, 0x8000, 2, 0x6010, 0xFFFF}},
      {"?ELSE", {0xC100}},
      {"?END", {0xC200}},
      {"?ELSEX=1", {0xC000, 7, 0x6000, 0xC001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Compile({c.entry}), c.words);
  }
}

TEST(AddThingEntry, SourcesWithoutMatchModeTakeOnceModeOfTheirEntry) {
  struct Case {
    std::string once;
    // Only a whole value of 0 or 2 is special; other text, malformed or too large, means
    // unconverted. 4294967298 is 2^32 + 2, so it would pass for 2 if the value were cut to 32
    // bits.
    uint16_t mode;
  } cases[] = {
      {"", kMatchAll},
      {"0", kMatchAll},
      {"000", kMatchAll},
      {"-0", kMatchAll},
      {"2", kMatchConverted},
      {"02", kMatchConverted},
      {"+2", kMatchConverted},
      {"1", kMatchUnconverted},
      {"3", kMatchUnconverted},
      {"-2", kMatchUnconverted},
      {"YES", kMatchUnconverted},
      {"2X", kMatchUnconverted},
      {"-", kMatchUnconverted},
      {"99999999999999999999", kMatchUnconverted},
      {"4294967298", kMatchUnconverted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.once);
    EXPECT_EQ(OnceModeFor(c.once), c.mode);
    // Neither source names A, O or C, so both take the mode, and M's 0x10 stays beside it: once 2
    // gives 0x2010 and 0x2000. The cast is needed because | yields an int, which the braces refuse
    // to narrow.
    EXPECT_EQ(Compile({"3001-3002:M,5=0"}, c.once),
              (Words{3001, 0x8000, 3002, uint16_t(0x10 | c.mode), 5, c.mode, 0x4001, 0, 0, 0}));
    // Sources with A, O or C and all targets are left as written.
    EXPECT_EQ(Compile({"3001:C=0:1"}, c.once), (Words{3001, 0x2000, 0x4001, 0, 0, 1}));
  }
}

TEST(AddThingEntry, OnceIsReadPerEntry) {
  auto rules = NewRules();
  AddThingEntry(*rules, "1=2", "");
  // The same entry under three modes in one table: 0x6000, then 0x4000 for once 1 and 0x2000 for
  // once 2. A later value must not change the words already there.
  AddThingEntry(*rules, "1=2", "1");
  AddThingEntry(*rules, "1=2", "2");
  EXPECT_EQ(RuleWords(rules->things), (Words{1, 0x6000, 0x4001, 2, 0, 0, 1, 0x4000, 0x4001, 2, 0, 0,
                                             1, 0x2000, 0x4001, 2, 0, 0}));
}

TEST(AddThingEntry, FaultsEndWithTheirErrorAndLeaveTheTable) {
  struct Case {
    std::string entry;
    // The code depends on where reading stops. In a condition's number letters are read along with
    // the digits, so 5X is a bad number, while the ) after a complete 5 is a bad termination. In
    // 3001-5-6 the second - stands where the = is due.
    ErrorCode code;
  } cases[] = {
      {"3001=", ErrorCode::kBadNumber},
      {"3001:X=0", ErrorCode::kMissingEquals},
      {"3001=0:X", ErrorCode::kBadTermination},
      {"3001=0:1@5", ErrorCode::kBadTermination},
      {"3001=0@", ErrorCode::kBadNumber},
      {"3001=0@5X", ErrorCode::kBadNumber},
      {"3001=0@5%%", ErrorCode::kBadTermination},
      {"3001=0,", ErrorCode::kBadNumber},
      {"3001=16384", ErrorCode::kBadNumber},
      {"3001=+", ErrorCode::kBadNumber},
      {"3001-=0", ErrorCode::kBadNumber},
      {"3001-5-6=0", ErrorCode::kMissingEquals},
      {"3001==0", ErrorCode::kBadNumber},
      {"NOSUCH=0", ErrorCode::kBadNumber},
      {"3001=NOSUCH", ErrorCode::kBadNumber},
      {"5X=0", ErrorCode::kBadNumber},
      {"=0", ErrorCode::kBadNumber},
      {"?3001=<5", ErrorCode::kBadNumber},
      {"?3001!5", ErrorCode::kNoRelationalOperator},
      {"?3001", ErrorCode::kNoRelationalOperator},
      {"?3001<>5)", ErrorCode::kBadTermination},
      {"?3001<>5X", ErrorCode::kBadNumber},
      {"?3001>=", ErrorCode::kBadNumber},
      {"?", ErrorCode::kBadNumber},
      {"?ELSEX", ErrorCode::kNoRelationalOperator},
      {"?ELSEY=1", ErrorCode::kBadNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto rules = NewRules();
    AddObjectDefinition(rules->objects, "7=H,ElseX");
    // A good entry goes in first, so that the table holds words a fault could damage.
    AddThingEntry(*rules, "1=2", "");
    EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, c.entry, ""); }), c.code);
    // Still the six words of the first entry: nothing of the failed one stays, even where its
    // source was valid, as in 3001=16384.
    EXPECT_EQ(RuleWords(rules->things), (Words{1, 0x6000, 0x4001, 2, 0, 0}));
  }
}

TEST(AddThingEntry, ReferencesOnlyNamesDefinedBefore) {
  auto rules = NewRules();
  // This failure must leave no words behind, since the last check expects just the six of the
  // second try.
  EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, "IMP=0", ""); }), ErrorCode::kBadNumber);
  AddObjectDefinition(rules->objects, "3001=D,IMP ");
  AddThingEntry(*rules, "IMP=0", "");
  EXPECT_EQ(RuleWords(rules->things), (Words{3001, 0x6000, 0x4001, 0, 0, 0}));
}

TEST(AddThingEntry, AFullLineEntryCompilesLikeAShorterOne) {
  // 255 characters: one source and 127 targets, the most a line holds.
  std::string entry = "1=";
  for (int i = 0; i < 126; ++i) entry += "2,";
  entry += "2";
  ASSERT_EQ(entry.size(), 255u);
  const Words words = Compile({entry});
  // The source takes 2 words, the target count 1 and each of the 127 targets 3, which makes 384. A
  // wrong size must stop the test here, as the lines below index into the result.
  ASSERT_EQ(words.size(), 3u + 127u * 3u);
  EXPECT_EQ(words[2], 0x4000 + 127);
  EXPECT_EQ((Words{words.end() - 3, words.end()}), (Words{2, 0, 0}));
}

TEST(AddThingEntry, TableHoldsExactly4096Words) {
  auto fill = [](int words) {
    auto rules = NewRules();
    // ?END compiles to a single word, so the number of entries is also the table's length.
    for (int i = 0; i < words; ++i) AddThingEntry(*rules, "?END", "");
    return rules;
  };
  {
    auto rules = fill(4092);
    AddThingEntry(*rules, "?3001=0", "");  // words 4093 to 4096
    EXPECT_EQ(rules->things.length, 4096);
    EXPECT_EQ(rules->things.words[4095], 0xC000);
    // A full table refuses even an entry of one word.
    EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, "?ELSE", ""); }),
              ErrorCode::kReplaceTableFull);
    EXPECT_EQ(rules->things.length, 4096);
  }
  for (const char* entry : {"3001=3002", "?3001=0"}) {
    SCOPED_TRACE(entry);
    // Three words are free, too few for the 6 of 3001=3002 or the 4 of ?3001=0. The length stays
    // at 4093 although the first words would have fitted: an entry goes in whole or not at all.
    auto rules = fill(4093);
    EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, entry, ""); }), ErrorCode::kReplaceTableFull);
    EXPECT_EQ(rules->things.length, 4093);
  }
  {
    // Only the head is left: it is never written on its own.
    auto rules = fill(4095);
    EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, "?3001=0", ""); }),
              ErrorCode::kReplaceTableFull);
    // That this entry still fits shows that the failed one did not use up the last word.
    AddThingEntry(*rules, "?END", "");
    EXPECT_EQ(rules->things.length, 4096);
  }
  {
    // The limit is met before a later fault of the same entry.
    auto rules = fill(4092);
    // Sources 1 and 2 take the 4 free words, so source 3 finds no room before the undefined target
    // X, a bad number by itself, is reached.
    EXPECT_EQ(FatalCodeOf([&] { AddThingEntry(*rules, "1,2,3=X", ""); }),
              ErrorCode::kReplaceTableFull);
  }
}

}  // namespace
}  // namespace varnolt
