// Tests of the object conversion of THINGS lumps and its DEBUG listing.
#include <map>

#include "rules_test_support.h"

namespace varnolt {
namespace {

using testing::ConversionRun;
using testing::FatalCodeOf;
using testing::Thing;

// Counts things by type, for tests where the draws decide which things change but not how many.
// Deleted things are counted under type 0.
std::map<uint16_t, int> TypeTally(const std::vector<Thing>& things) {
  std::map<uint16_t, int> tally;
  for (const Thing& t : things) ++tally[t.type];
  return tally;
}

TEST(ConvertThings, DrawsFromTheGeneratorRestartedFromTheSeed) {
  // The flags differ so that a change in the wrong bits shows: 1, 2 and 4 are the skills, 8 is
  // deaf, 0x10 is multiplayer, and 0x40 and 0x100 must survive.
  const std::vector<Thing> level = {{10, 1, 0, 3001, 0x0003},
                                    {20, 2, 0, 3001, 0x0047},
                                    {30, 3, 0, 3001, 0x0107},
                                    {40, 4, 0, 3001, 0x0017}};
  struct Case {
    int32_t seed;
    std::vector<Thing> expected;
  } cases[] = {
      // Draws from 4, 3, 2, 1 entries: 1, 0, 0, 0.
      {12345,
       {{10, 1, 0, 3004, 0x0003},
        {20, 2, 0, 3004, 0x0047},
        {30, 3, 0, 0, 0x0108},
        {40, 4, 0, 0, 0x0018}}},
      // A negative seed is its two's complement: draws 3, 0, 1, 0.
      {-1,
       {{10, 1, 0, 3004, 0x0003},
        {20, 2, 0, 0, 0x0048},
        {30, 3, 0, 0, 0x0108},
        {40, 4, 0, 3004, 0x0017}}},
  };
  // A draw is an index into the entries not yet taken. For seed 12345, 1 and then 0 give the
  // things at 20 and 10 to 3004@2; the other two go to 0:D, which clears the skills and sets 8, so
  // 0x0107 becomes 0x0108.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    ConversionRun run;
    run.seed = c.seed;
    run.Things({"3001=3004@2,0:D"});
    EXPECT_EQ(run.Convert(level), c.expected);
    EXPECT_EQ(run.thingsCounter, 4);
    // Every lump starts from the seed again.
    EXPECT_EQ(run.Convert(level), c.expected);
    // Unlike the generator, the counter runs on from lump to lump, and listingLevel goes up by one
    // for each lump.
    EXPECT_EQ(run.thingsCounter, 8);
    EXPECT_EQ(run.listingLevel, 2);
  }
}

TEST(ConvertThings, RuleThatMatchesNothingDrawsNothing) {
  const std::vector<Thing> level(4, Thing{0, 0, 0, 3001, 7});
  ConversionRun plain;
  plain.seed = -1;
  plain.Things({"3001=3004@2,0"});
  ConversionRun withIdleRule;
  withIdleRule.seed = -1;
  // No thing is a 2001 and none is marked as converted yet, so the first two rules gather nothing.
  // Had either of them drawn, the third would start from another place in the sequence than it
  // does in the plain run.
  withIdleRule.Things({"2001=0", "3001:C=5", "3001=3004@2,0"});
  EXPECT_EQ(withIdleRule.Convert(level), plain.Convert(level));
  EXPECT_EQ(withIdleRule.thingsCounter, 4);
}

TEST(ConvertThings, AddedCopiesFillEmptySlotsFromTheHighestDown) {
  ConversionRun run;
  run.seed = 16;  // draws from 2 and 1 entries: 1, 0
  // Draw 1 takes the thing at 300 first, so its copy goes to the higher empty slot, index 3, and
  // the copy of the one at 100 to index 1. A slot is empty by its type 0 alone: the flags 0x0007
  // left in it are overwritten. M adds 0x10 to the copy only, and 2D turns 7 into 2 + 8.
  run.Things({"3001=+3004:M", "2001=3005:2D"});
  const std::vector<Thing> converted = run.Convert({{100, 10, 90, 3001, 0x0009},
                                                    {0, 0, 0, 0, 0},
                                                    {300, 30, 270, 3001, 0x0104},
                                                    {0, 0, 0, 0, 0x0007},
                                                    {500, 50, 45, 2001, 0x0007}});
  EXPECT_EQ(converted, (std::vector<Thing>{{100, 10, 90, 3001, 0x0009},
                                           {100, 10, 90, 3004, 0x0019},
                                           {300, 30, 270, 3001, 0x0104},
                                           {300, 30, 270, 3004, 0x0114},
                                           {500, 50, 45, 3005, 0x000A}}));
  // Two copies and one conversion; the originals that were copied are not counted a second time.
  EXPECT_EQ(run.thingsCounter, 3);
}

TEST(ConvertThings, AddWithoutFreeSlotsStillTakesAndCountsItsShare) {
  const std::vector<Thing> level = {{1, 1, 1, 3001, 7}, {2, 2, 2, 3001, 7}, {9, 9, 9, 0, 0}};
  struct Case {
    std::string rule;
    std::vector<Thing> expected;
  } cases[] = {
      {"3001=+3004", {{1, 1, 1, 3001, 7}, {2, 2, 2, 3001, 7}, {2, 2, 2, 3004, 7}}},
      {"3001=+0", level},
      {"3001=+3004,3005", {{1, 1, 1, 3005, 7}, {2, 2, 2, 3001, 7}, {2, 2, 2, 3004, 7}}},
  };
  // The thing at 2 is drawn first and gets the only free slot. Under the first rule the thing at 1
  // then finds none and stays as it was, but still counts. Under the third it falls to 3005, as
  // each target has a share of one. Adding type 0 leaves even the free slot's old position alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ConversionRun run;
    run.seed = 16;  // draws from 2 and 1 entries: 1, 0
    run.Things({c.rule});
    EXPECT_EQ(run.Convert(level), c.expected);
    EXPECT_EQ(run.thingsCounter, 2);
  }
}

TEST(ConvertThings, Target9999ShufflesPositionsAmongTheGatheredThings) {
  const std::vector<Thing> level = {
      {100, 1, 5, 3001, 7}, {200, 2, 6, 3001, 7}, {300, 3, 7, 3001, 7}, {400, 4, 8, 2001, 7}};
  // Only x and y move: the angles 5, 6 and 7 stay in their slots while the first and third things
  // change places. The plus sign, the skill and the D of the second rule make no difference.
  for (const char* rule : {"3001=9999", "3001=+9999:1D"}) {
    SCOPED_TRACE(rule);
    ConversionRun run;
    run.seed = 7;  // draws from 3, 2, 1 entries: 0, 1, 0
    run.Things({rule});
    EXPECT_EQ(run.Convert(level), (std::vector<Thing>{{300, 3, 5, 3001, 7},
                                                      {200, 2, 6, 3001, 7},
                                                      {100, 1, 7, 3001, 7},
                                                      {400, 4, 8, 2001, 7}}));
    EXPECT_EQ(run.thingsCounter, 3);
  }
  // A single gathered thing has no other position to take, so the level comes back unchanged.
  ConversionRun single;
  single.Things({"2001=9999"});
  EXPECT_EQ(single.Convert(level), level);
}

// The fields in which the rows of the next test differ; position and angle are filled in with
// constants.
struct TypeFlags {
  uint16_t type, flags;
};

// Single-target rules take every gathered thing, so the draws do not matter.
TEST(ConvertThings, GathersByTypeSkillMultiplayerAndMarks) {
  // A thing without a skill bit is passed over, unless its type is 0: 0-10 takes the empty thing
  // but not the 5 with flags 0. One named skill is enough, so 1 matches flags 3, and 23 matches 2
  // as well as 4. M demands 0x10, whereas D and 0 on a source demand nothing. A range written
  // backwards matches nothing.
  struct Case {
    std::vector<std::string> rules;
    std::vector<TypeFlags> in, out;
  } cases[] = {
      {{"3001=3004"},
       {{3001, 0}, {3001, 0x10}, {3001, 0x12}, {3001, 4}, {3002, 7}},
       {{3001, 0}, {3001, 0x10}, {3004, 0x12}, {3004, 4}, {3002, 7}}},
      {{"3001:M=3004"}, {{3001, 7}, {3001, 0x11}}, {{3001, 7}, {3004, 0x11}}},
      {{"3001:D0=3004"}, {{3001, 7}}, {{3004, 7}}},
      {{"3001:1=3004"},
       {{3001, 1}, {3001, 2}, {3001, 4}, {3001, 3}},
       {{3004, 1}, {3001, 2}, {3001, 4}, {3004, 3}}},
      {{"3001:23=3004"}, {{3001, 1}, {3001, 2}, {3001, 4}}, {{3001, 1}, {3004, 2}, {3004, 4}}},
      {{"0-10=3004"}, {{0, 0}, {5, 0}, {11, 7}}, {{3004, 0}, {5, 0}, {11, 7}}},
      {{"3001-3003=3004"},
       {{3000, 7}, {3001, 7}, {3003, 7}, {3005, 7}},
       {{3000, 7}, {3004, 7}, {3004, 7}, {3005, 7}}},
      {{"3003-3001=3004"}, {{3001, 7}, {3002, 7}, {3003, 7}}, {{3001, 7}, {3002, 7}, {3003, 7}}},
      // Arriving marked as converted: matched by C, not by O; leaves unmarked.
      {{"3001:O=3004", "3001:C=3005"}, {{3001, 0x2007}, {3001, 7}}, {{3005, 7}, {3004, 7}}},
      // Converted in this lump: later O sources pass it over.
      {{"3001=3004", "3004:O=3005", "3004:C=3006"}, {{3001, 7}, {3004, 7}}, {{3006, 7}, {3005, 7}}},
      {{"3001=3004", "3004=3005"}, {{3001, 7}}, {{3005, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rules));
    std::vector<Thing> in, out;
    for (const TypeFlags& t : c.in) in.push_back({1, 2, 3, t.type, t.flags});
    for (const TypeFlags& t : c.out) out.push_back({1, 2, 3, t.type, t.flags});
    ConversionRun run;
    run.Things(c.rules);
    EXPECT_EQ(run.Convert(in), out);
  }
}

TEST(ConvertThings, OnceDecidesWhetherConvertedThingsAreConvertedAgain) {
  // The first rule converts the 3001; the second, compiled under ONCE, meets
  // it converted beside an original 3004.
  struct Case {
    std::string once;
    uint16_t wasConverted, original;
  } cases[] = {
      {"", 3006, 3006},    {"0", 3006, 3006}, {"1", 3004, 3006},
      {"YES", 3004, 3006}, {"2", 3006, 3004},
  };
  // With 1 or YES the second rule passes over the converted thing, which stays 3004. With 2 it
  // takes only converted things, so the 3001 goes on to 3006 and the original 3004 stays. The
  // first rule has to fire in every row for this, also under 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.once);
    ConversionRun run;
    run.Things({"3001:A=3004", "3004=3006"}, c.once);
    const std::vector<Thing> out = run.Convert({{0, 0, 0, 3001, 7}, {0, 0, 0, 3004, 7}});
    EXPECT_EQ(out[0].type, c.wasConverted);
    EXPECT_EQ(out[1].type, c.original);
  }
}

TEST(ConvertThings, TargetFlagsReplaceSkillsOrAddDeafAndMultiplayer) {
  struct Case {
    std::string rule;
    uint16_t in, out;
  } cases[] = {
      {"3001=3004", 0x0107, 0x0107},     {"3001=3004:1", 0x011E, 0x0001},
      {"3001=3004:0", 0x001F, 0x0000},   {"3001=3004:D", 0x0101, 0x0109},
      {"3001=3004:M3", 0x0103, 0x0014},  {"3001=3004:0D", 0x0117, 0x0008},
      {"3001=3004:AOC", 0x0101, 0x0101}, {"3001=0", 0x011F, 0x0118},
      {"3001=0:M", 0x010F, 0x0118},      {"3001=0:123", 0x0107, 0x0100},
  };
  // A skill digit replaces the whole word: 0x011E with 1 becomes 0x0001, and with M3 only 4 + 0x10
  // remain. Without a digit, D and M are added to the flags that were there. Target 0 clears just
  // the three skill bits and ignores digits, so 0x0107 with 123 becomes 0x0100. A, O and C have no
  // effect on a target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ConversionRun run;
    run.Things({c.rule});
    const std::vector<Thing> out = run.Convert({{5, 6, 7, 3001, c.in}});
    EXPECT_EQ(out[0].flags, c.out);
    EXPECT_EQ((std::vector<int16_t>{out[0].x, out[0].y}), (std::vector<int16_t>{5, 6}));
  }
}

TEST(ConvertThings, ThingGatheredTwiceCanBeConvertedThenDeleted) {
  ConversionRun run;
  // The one thing has two entries in the pool. Whichever is drawn first, the targets are served in
  // their order, so it becomes 3004 and then 0, and the counter counts entries, not things.
  run.Things({"3001,3001=3004@1,0"});
  EXPECT_EQ(run.Convert({{1, 2, 3, 3001, 7}}), (std::vector<Thing>{{1, 2, 3, 0, 0}}));
  EXPECT_EQ(run.thingsCounter, 2);
}

TEST(ConvertThings, TargetsShareTheGatheredThingsByTheirCounts) {
  struct Case {
    std::string targets;
    std::map<uint16_t, int> tally;
  } cases[] = {
      {"A@2,B,C", {{1, 2}, {2, 3}, {3, 2}}},
      {"A@50%,B", {{1, 4}, {2, 3}}},
      {"A@5,B@5", {{1, 4}, {2, 3}}},
      {"A@5,B@5,C", {{1, 4}, {2, 3}}},
      {"A@3", {{1, 3}, {3001, 4}}},
      {"A@0%,B", {{2, 7}}},
      {"A@200%,B", {{1, 7}}},
      {"B,A@1,C", {{1, 1}, {2, 3}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    std::string rule = "3001=" + c.targets;
    // The letters keep the table readable and stand for types 1 to 3: A@2,B,C becomes the rule
    // 3001=1@2,2,3. Counted targets are served before the rest is shared, and without an uncounted
    // target the things left over stay 3001.
    for (char& ch : rule) {
      if (ch >= 'A' && ch <= 'C') ch = static_cast<char>('1' + (ch - 'A'));
    }
    ConversionRun run;
    run.Things({rule});
    EXPECT_EQ(TypeTally(run.Convert(std::vector<Thing>(7, Thing{0, 0, 0, 3001, 7}))), c.tally);
  }
}

TEST(WorkOutTargetCounts, WeightsScalingAndEqualShares) {
  struct Case {
    // A weight of 0 asks for an equal share of the rest, one below 0x4000 is a count, and 0x4000 +
    // n is n percent of the pool, a half rounding up: 50% of 7 is 4.
    uint32_t pool;
    std::vector<uint16_t> weights;
    std::vector<uint32_t> counts;
  } cases[] = {
      {7, {2, 0, 0}, {2, 3, 2}},
      {7, {0x4000 + 50, 0}, {4, 3}},
      {7, {5, 5}, {4, 3}},
      {7, {5, 5, 0}, {4, 3, 0}},
      {10, {0x4000, 0}, {0, 10}},
      {3, {0, 0}, {2, 1}},
      {5, {0, 0, 0, 0}, {1, 1, 2, 1}},
      {1, {0x4000 + 49, 0}, {0, 1}},
      {1, {0x4000 + 50, 0}, {1, 0}},
      {4, {3, 0x4000 + 100, 0}, {2, 2, 0}},
      {2, {0, 9}, {0, 2}},
      {100000, {0x7FFF, 1}, {100000, 0}},
  };
  // Equal shares divide what is left by the targets left: 5 over four targets gives 5/4 = 1, 4/3 =
  // 1, 3/2 = 2 and 1. Counts that exceed the pool are scaled to it: 3 and 100% of 4 ask for 7, so
  // the first gets 12/7, rounded to 2. The largest percentage asks for 16383000 of 100000, and
  // that times the pool no longer fits in 32 bits.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.weights) + " of " + std::to_string(c.pool));
    EXPECT_EQ(WorkOutTargetCounts(c.pool, c.weights), c.counts);
  }
}

TEST(ConvertThings, ConditionalsSwitchWholeGroupsOfRules) {
  ConversionRun run;
  run.debug = true;
  // Three things are not more than 5, so everything up to the outer ?ELSE is skipped. The inner
  // ?END must close the inner conditional only, or 2001=3004 would run.
  run.Things({"?3001>5", "2001=0", "?2001=1", "2002=0", "?END", "2001=3004", "?ELSE", "2002=3005",
              "?END", "2001=3006"});
  const std::vector<Thing> out = run.Convert({{0, 0, 0, 3001, 7},
                                              {0, 0, 0, 3001, 7},
                                              {0, 0, 0, 3001, 7},
                                              {0, 0, 0, 2001, 7},
                                              {0, 0, 0, 2002, 7}});
  EXPECT_EQ(out[3].type, 3006);
  EXPECT_EQ(out[4].type, 3005);
  std::vector<std::string> ifLines;
  for (const std::string& line : run.ListingLines()) {
    if (line.starts_with("IF")) ifLines.push_back(line);
  }
  // A skipped conditional is not evaluated, so the inner one leaves no IF line.
  EXPECT_EQ(ifLines, (std::vector<std::string>{"IF 3> 5   FALSE"}));
}

TEST(ConvertThings, NestsPastSeventeenConditionals) {
  std::vector<std::string> rules;
  for (int i = 0; i < 20; ++i) rules.push_back("?2001=1");
  // This ?ELSE belongs to the innermost conditional, which holds, so the deletion after it is
  // skipped.
  rules.insert(rules.end(), {"2001=3004", "?ELSE", "2001=0"});
  for (int i = 0; i < 20; ++i) rules.push_back("?END");
  {
    ConversionRun run;
    run.Things(rules);
    EXPECT_EQ(run.Convert({{0, 0, 0, 2001, 7}})[0].type, 3004);
    // One ?END more than there are open conditionals.
    run.Things({"?END"});
    EXPECT_EQ(FatalCodeOf([&] { run.Convert({{0, 0, 0, 2001, 7}}); }), ErrorCode::kBadEnd);
  }
  {
    rules[0] = "?2001=0";  // the outermost fails: its ?ELSE branch runs
    // Placed before the last ?END, so that this ?ELSE belongs to the outermost conditional. The
    // skipping has to count the 19 inner levels, as the inner ?ELSE would otherwise end it and
    // delete the thing.
    rules.insert(rules.end() - 1, {"?ELSE", "2001=3005"});
    ConversionRun run;
    run.Things(rules);
    EXPECT_EQ(run.Convert({{0, 0, 0, 2001, 7}})[0].type, 3005);
  }
}

TEST(ConvertThings, MisplacedElseAndEndEndTheRun) {
  struct Case {
    std::vector<std::string> rules;
    std::optional<ErrorCode> code;
  } cases[] = {
      {{"?ELSE"}, ErrorCode::kBadElse},
      {{"3001=0", "?3001=0", "?ELSE", "?ELSE"}, ErrorCode::kBadElse},
      {{"?3001=0", "?ELSE", "?END", "?ELSE"}, ErrorCode::kBadElse},
      {{"?END"}, ErrorCode::kBadEnd},
      {{"?3001=0", "?END", "?END"}, ErrorCode::kBadEnd},
      {{"?3001=0", "?3001<>0", "?ELSE", "?END"}, std::nullopt},  // left open: dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rules));
    // Without records ?3001=0 holds and with two it fails, so the misplaced words are met after
    // taken and after skipped branches alike. In the second row the leading 3001=0 makes it hold
    // both times.
    for (size_t records : {0, 2}) {
      ConversionRun run;
      run.Things(c.rules);
      EXPECT_EQ(FatalCodeOf([&] {
                  run.Convert(std::vector<Thing>(records, Thing{0, 0, 0, 3001, 7}));
                }),
                c.code);
    }
  }
}

TEST(ConvertThings, EmptyLumpStillRunsEveryRule) {
  ConversionRun run;
  run.debug = true;
  // With no things the count is 0 and the condition holds, so the first branch runs and the 2001
  // rule is never listed. A rule that gathers nothing lists its sources but no converted objects.
  run.Things({"?3001=0", "3001=3004", "?ELSE", "2001=0", "?END"});
  std::vector<uint8_t> none;
  run.ConvertBytes(none);
  EXPECT_EQ(run.ListingLines(), (std::vector<std::string>{
                                    "=== OBJECT CONVERSION, LEVEL 1",
                                    "SOURCE OBJECTS:            Unknown object #3001=0   ",
                                    "IF 0= 0    TRUE",
                                    "SOURCE OBJECTS:            Unknown object #3001=0   ",
                                }));
  EXPECT_EQ(run.thingsCounter, 0);
}

TEST(ConvertThings, BytesAfterTheLastWholeRecordAreLeftAlone) {
  ConversionRun run;
  run.Things({"3001=3004"});
  std::vector<uint8_t> bytes = testing::ThingBytes({{0, 0, 0, 3001, 7}, {0, 0, 0, 3001, 7}});
  // The type bytes 0xB9 0x0B are 0x0BB9, which is 3001. The lump is 25 bytes long, two records of
  // 10 and these 5, which must come back byte for byte.
  const std::vector<uint8_t> tail = {0x01, 0x20, 0xB9, 0x0B, 0x07};  // a partial 3001
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  run.ConvertBytes(bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end()), tail);
  EXPECT_EQ(run.thingsCounter, 2);
}

TEST(ConvertThings, ConvertsLumpsBeyond6552Records) {
  // 7000 records of 10 bytes are 70000 bytes, more than a 16-bit offset can address.
  const std::vector<Thing> level(7000, Thing{1, 2, 3, 3001, 7});
  {
    ConversionRun run;
    run.Things({"3001=3004@6600,0"});
    EXPECT_EQ(TypeTally(run.Convert(level)), (std::map<uint16_t, int>{{0, 400}, {3004, 6600}}));
    EXPECT_EQ(run.thingsCounter, 7000);
  }
  {
    // Ten items gather 70000 entries, more than a 16-bit draw can reach.
    ConversionRun run;
    // 3005 gets 69999 entries and is served first. The last entry then deletes a thing that its
    // nine other entries had already converted; in the other order the deletion would be
    // overwritten.
    run.Things({"3001,3001,3001,3001,3001,3001,3001,3001,3001,3001=3005,0@1"});
    // Every thing is converted by its other entries; the one entry left over
    // for the deleting target deletes one of them.
    EXPECT_EQ(TypeTally(run.Convert(level)), (std::map<uint16_t, int>{{0, 1}, {3005, 6999}}));
    // The counter is 16 bits wide and wraps: 70000 - 65536 = 4464.
    EXPECT_EQ(run.thingsCounter, static_cast<uint16_t>(70000));
  }
}

// The letters before the comma say in which games the number has this name: 3004 is known as a
// source from DOOM, but is listed as unknown when the source is HERETIC.
const std::vector<std::string> kListingObjects = {"3004=D,FORMER  Human", "3001=DH,IMP ",
                                                  "5=H,GARGOYLE "};

TEST(ConvertThings, DebugListingNamesCountsRangesAndIfLines) {
  ConversionRun run;
  run.debug = true;
  run.Objects(kListingObjects);
  // The condition adds up its sources, 3 + 0 >= 2. The next rule gathers 3 + 1 + 1 = 5 things, and
  // 50% of them is 2.5, rounded to 3, which leaves 2 for type 0.
  run.Things({"?3001,2001>=2", "3001,3004,10-20,2001,2002=5@50%,0", "?ELSE", "2001=2002", "?END",
              "2001=3004"});
  const std::vector<Thing> level = {{0, 0, 0, 3001, 7},
                                    {0, 0, 0, 3001, 7},
                                    {0, 0, 0, 3001, 7},
                                    {0, 0, 0, 3004, 7},
                                    {0, 0, 0, 15, 7}};
  run.Convert(level);
  run.Convert(level);
  // The same block is expected for both levels, since Convert() leaves the caller's level
  // unchanged; only the level number in the heading moves on.
  const std::vector<std::string> block = {
      "SOURCE OBJECTS:                            IMP =3     Unknown object #2001=0   ",
      "IF 3>=2    TRUE",
      "SOURCE OBJECTS:                            IMP =3            FORMER  Human=1   ",
      "     Objects #10-#20=1     Unknown object #2001=0     Unknown object #2002=0   ",
      "CONVERTED OBJECTS:                    GARGOYLE =3        Unknown object #0=2   ",
      "SOURCE OBJECTS:            Unknown object #2001=0   ",
  };
  std::vector<std::string> expected = {"=== OBJECT CONVERSION, LEVEL 1"};
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back("=== OBJECT CONVERSION, LEVEL 2");
  expected.insert(expected.end(), block.begin(), block.end());
  EXPECT_EQ(run.ListingLines(), expected);
}

TEST(ConvertThings, DebugListingWideNumbersAndLongBlocks) {
  ConversionRun run;
  run.debug = true;
  // The number goes up before the heading is written, so the first one reads 42.
  run.listingLevel = 41;  // carried over from earlier lumps of the run
  run.from = kGameHeretic;
  run.to = kGameDoom;
  run.Objects(kListingObjects);
  // The first rule only shuffles positions, so the types are still there for the second. That one
  // gathers 2 + 3 + 2 * 998 = 2001 entries, and its four equal shares are 2001/4 = 500, 1501/3 =
  // 500, 1001/2 = 501 and 500. An adding target is listed with a plus sign in place of the equals
  // sign.
  run.Things({"1-16383=+9999", "3004,3004,5,5,5,3001,3001=3001,3001,3001,3001"});
  std::vector<Thing> level(1000, Thing{0, 0, 0, 3001, 7});
  level[0].type = 3004;
  level[1].type = 5;
  run.Convert(level);
  EXPECT_EQ(run.ListingLines(),
            (std::vector<std::string>{
                "=== OBJECT CONVERSION, LEVEL 42",
                "SOURCE OBJECTS:                Objects #1-#16383=1000 ",
                "CONVERTED OBJECTS:         Unknown object #9999+1000 ",
                "SOURCE OBJECTS:            Unknown object #3004=1     Unknown object #3004=1   ",
                "           GARGOYLE =1                GARGOYLE =1                GARGOYLE =1   ",
                "                IMP =998                   IMP =998 ",
                "CONVERTED OBJECTS:                         IMP =500                   IMP =500 ",
                "                IMP =501                   IMP =500 ",
            }));
}

}  // namespace
}  // namespace varnolt
