// Tests of OBJECTS entries and the lookups by name and by number.
#include "rules_test_support.h"

namespace varnolt {
namespace {

using testing::FatalCodeOf;

TEST(AddObjectDefinition, ReadsNumberBracketsGamesAndName) {
  struct Case {
    std::string entry;
    // Round and square brackets may be mixed, as in (7,8]. A missing second number, or no brackets
    // at all, leaves 0.
    uint16_t number, extra1, extra2;
    // A bit mask: D sets 1, D2 sets 2 and H sets 4, so "D D2 h" gives 7 and a repeated D2 stays 2.
    // In DOOM2 the 2 does not directly follow the D, so the result is 1.
    uint8_t games;
    // Everything after the comma that ends the games, further commas and blanks included, cut to
    // 20 characters.
    std::string name;
  } cases[] = {
      {"3004=(20,56)D,FORMER  Human", 3004, 20, 56, 1, "FORMER  Human"},
      {"3004=D D2 h,Imp", 3004, 0, 0, 7, "Imp"},
      {"3001=D,IMP ", 3001, 0, 0, 1, "IMP "},
      {"3001=dh,X", 3001, 0, 0, 5, "X"},
      {"3001=D2D2,X", 3001, 0, 0, 2, "X"},
      {"3001=DOOM2,X", 3001, 0, 0, 1, "X"},
      {"3001=,X", 3001, 0, 0, 0, "X"},
      {"3001=D,", 3001, 0, 0, 1, ""},
      {"3001=D,a,b", 3001, 0, 0, 1, "a,b"},
      {"5=[7]H,Y", 5, 7, 0, 4, "Y"},
      {"5=(7,8]H,Y", 5, 7, 8, 4, "Y"},
      {"5=[7)D2,Y", 5, 7, 0, 2, "Y"},
      {"16383=D,ABCDEFGHIJKLMNOPQRSTUVWXYZ", 16383, 0, 0, 1, "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto rules = testing::NewRules();
    AddObjectDefinition(rules->objects, c.entry);
    ASSERT_EQ(rules->objects.count, 1);
    const ObjectDefinition& d = rules->objects.records[0];
    EXPECT_EQ(d.number, c.number);
    EXPECT_EQ(d.extra1, c.extra1);
    EXPECT_EQ(d.extra2, c.extra2);
    EXPECT_EQ(d.games, c.games);
    EXPECT_EQ(d.name, c.name);
  }
}

TEST(AddObjectDefinition, FaultsEndWithTheirError) {
  struct Case {
    std::string entry;
    // A wrong character after a number is a bad termination, as in (5.1). A missing number, or a
    // blank or letter in its place, is a bad number: in (5,X the comma already calls for a second
    // one.
    ErrorCode code;
  } cases[] = {
      {"3001=(5.1),X", ErrorCode::kBadTermination},
      {"3001=(5,X", ErrorCode::kBadNumber},
      {"3001=( 5),X", ErrorCode::kBadNumber},
      {"3001=()D,X", ErrorCode::kBadNumber},
      {"3001=(5,6,7)D,X", ErrorCode::kBadTermination},
      {"3001=(5", ErrorCode::kBadTermination},
      {"3001=D", ErrorCode::kBadTermination},
      {"3001=", ErrorCode::kBadTermination},
      {"3001-D,X", ErrorCode::kMissingEquals},
      {"3001", ErrorCode::kMissingEquals},
      {"X=D,X", ErrorCode::kBadNumber},
      {"=D,X", ErrorCode::kBadNumber},
      {"16384=D,X", ErrorCode::kBadNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto rules = testing::NewRules();
    EXPECT_EQ(FatalCodeOf([&] { AddObjectDefinition(rules->objects, c.entry); }), c.code);
    // A record may count only once its whole entry has been read.
    EXPECT_EQ(rules->objects.count, 0);
  }
}

TEST(AddObjectDefinition, HoldsExactly500Definitions) {
  auto rules = testing::NewRules();
  // Duplicates are not merged, so repeating one entry is enough to fill the table.
  for (int i = 0; i < kObjectTableRecords; ++i) AddObjectDefinition(rules->objects, "1=D,A");
  EXPECT_EQ(rules->objects.count, 500);
  EXPECT_EQ(FatalCodeOf([&] { AddObjectDefinition(rules->objects, "2=D,B"); }),
            ErrorCode::kReplaceTableFull);
  EXPECT_EQ(rules->objects.count, 500);
}

TEST(FindObjectByName, LastFullMatchElseFirstAbbreviated) {
  auto rules = testing::NewRules();
  // The order matters: IMP equals entries 2 and 4 and gets the later, while FOR only begins 3 and
  // 7 and gets the earlier. FORM equals 7 in full, which beats abbreviating 3.
  for (const char* e : {"1=D,Imp Shot", "2=H,Imp", "3=D,Former  Human", "4=D,Imp", "5=D,Imp\tBall",
                        "6=D,ABCDEFGHIJKLMNOPQRSTUVWXYZ", "7=D,Form"}) {
    AddObjectDefinition(rules->objects, e);
  }
  struct Case {
    std::string word;
    uint16_t number;
  } found[] = {
      {"IMP", 4},     {"IMPS", 1},        {"IMPSHOT", 1},
      {"IMPBALL", 5}, {"FORMERHUMAN", 3}, {"FORMER", 3},
      {"FORM", 7},    {"FOR", 3},         {"ABCDEFGHIJKLMNOPQRST", 6},
      {"I", 1},
  };
  for (const Case& c : found) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(FindObjectByName(rules->objects, c.word), c.number);
  }
  // A word must match from the start of a name, so SHOT does not find Imp Shot. The 21 letters
  // fail because the stored name was cut to 20.
  for (std::string word : {"IMPX", "ABCDEFGHIJKLMNOPQRSTU", "FORMER_HUMAN", "SHOT"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(FatalCodeOf([&] { FindObjectByName(rules->objects, word); }), ErrorCode::kBadNumber);
  }
}

TEST(ObjectNameFor, FirstDefinitionOfTheNumberForTheGame) {
  auto rules = testing::NewRules();
  // Doom skips Gargoyle, which has only the Heretic bit, and takes Imp ahead of the later Imp
  // again. The empty games list of 3002 sets no bit, so Doom does not find it.
  for (const char* e : {"3001=H,Gargoyle", "3001=D,Imp", "3001=DH,Imp again", "3002=,Nowhere"}) {
    AddObjectDefinition(rules->objects, e);
  }
  auto name = [&](uint16_t number, GameId game) -> std::string {
    const ObjectDefinition* d = ObjectNameFor(rules->objects, number, game);
    return d ? d->name : "(none)";
  };
  EXPECT_EQ(name(3001, kGameDoom), "Imp");
  EXPECT_EQ(name(3001, kGameHeretic), "Gargoyle");
  EXPECT_EQ(name(3001, kGameDoom2), "(none)");
  EXPECT_EQ(name(3002, kGameDoom), "(none)");
  EXPECT_EQ(name(5, kGameDoom), "(none)");
}

}  // namespace
}  // namespace varnolt
