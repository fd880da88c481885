// Section headers, entries handed to the rule tables, and bare words.
#include <gtest/gtest.h>

#include "converter/interpreter/interpreter.h"
#include "interpreter_session.h"
#include "temp_dir.h"

namespace {

using varnolt::Section;
using varnolt_test::Session;
using varnolt_test::Typed;
using varnolt_test::WriteText;

// Follows each word of the stream to its destination: a header picks the section, an entry goes to
// the rule table of that section, and a bare word becomes the source, then the destination, then a
// warning. The section is part of the state and stays in force across files and the command line.
// Most tests run Interpret and then look into the kept state, since stored rules and names leave
// no trace in the output.
TEST(Sections, HeaderSelectsByThreeCharacters) {
  struct Case {
    std::string header;
    std::optional<Section> section;
  };
  // The three characters after the bracket decide, and a closing bracket is not needed. In [TE]
  // the third one is the bracket itself, and in [ THINGS] the blank counts as the first, so
  // neither matches.
  const Case cases[] = {
      {"[THINGS]", Section::kThings},
      {"[TEXTURES]", Section::kTextures},
      {"[TEX]", Section::kTextures},
      {"[TEXT", Section::kTextures},
      {"[FLOORS]", Section::kFloors},
      {"[LINEDEFS]", Section::kLinedefs},
      {"[SECTORS]", Section::kSectors},
      {"[NAMES]", Section::kNames},
      {"[OBJECTS]", Section::kObjects},
      {"[OBJ", Section::kObjects},
      {"[TE]", std::nullopt},
      {"[", std::nullopt},
      {"[TE", std::nullopt},
      {"[ THINGS]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(varnolt::SectionFromHeader(c.header), c.section);
  }
}

TEST(Sections, UnknownHeaderWarnsAndKeepsTheSection) {
  TempDir dir;
  std::string name = Typed(dir / "S.RSP");
  WriteText(dir / "S.RSP", "[floors] ignored rest\n[TE]\n[\n");
  Session session;
  // The header on the command line comes after the file and therefore replaces FLOORS.
  EXPECT_EQ(session.Interpret({"@" + name, "[TEXT"}), 0);
  EXPECT_EQ(session.state->currentSection, Section::kTextures);

  Session second;
  EXPECT_EQ(second.Interpret({"@" + name}), 0);
  EXPECT_EQ(second.out.str(), "WARNING: Unknown section [TE]\n(Line 2 in file " + name +
                                  ")\nWARNING: Unknown section [\n(Line 3 in file " + name + ")\n");
  // The two unknown headers came after [floors] and did not change the choice.
  EXPECT_EQ(second.state->currentSection, Section::kFloors);

  Session commandLine;
  EXPECT_EQ(commandLine.Interpret({"[te]"}), 0);
  // Without a response file there is no position line.
  EXPECT_EQ(commandLine.out.str(), "WARNING: Unknown section [TE]\n");
}

TEST(Sections, SectionOutlivesTheFileThatChoseIt) {
  TempDir dir;
  WriteText(dir / "A.RSP", "[FLOORS]\n");
  WriteText(dir / "B.RSP", "ECHO b\n?IF\n");
  Session session;
  std::string b = Typed(dir / "B.RSP");
  // ?IF is refused because FLOORS is still in force from A.RSP, which has ended by then.
  EXPECT_EQ(session.Interpret({"@" + Typed(dir / "A"), "@" + b}), 11);
  EXPECT_EQ(session.out.str(),
            "b\nERROR: Command not allowed outside THINGS section!\n(Line 2 in file " + b + ")\n");
}

TEST(Entries, QuestionMarkOnlyInThings) {
  Session floors;
  EXPECT_EQ(floors.Interpret({"[FLO]", "?END"}), 11);
  EXPECT_EQ(floors.out.str(), "ERROR: Command not allowed outside THINGS section!\n");
}

TEST(Entries, MissingEqualsAfterTheFirstEntry) {
  TempDir dir;
  std::string name = Typed(dir / "T.RSP");
  WriteText(dir / "T.RSP", "[TEXTURES]\nAAA=BBB  CCC=DDD\nEEE=FFF GGG HHH=III\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + name}), 8);
  EXPECT_EQ(session.out.str(),
            "ERROR: Missing '=' in expression!\n(Line 3 in file " + name + ")\n");
  // Needs the real replace tables: the first three entries were stored.
  EXPECT_EQ(session.state->rules.textures.count, 3);
}

TEST(Entries, LineWithoutEntryFirstIsAKeyword) {
  TempDir dir;
  std::string name = Typed(dir / "K.RSP");
  // The first word decides: AAA has no equals sign, so the line counts as a keyword line and
  // BBB=CCC is not stored.
  WriteText(dir / "K.RSP", "[TEXTURES]\nAAA BBB=CCC\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + name}), 0);
  EXPECT_EQ(session.out.str(), "WARNING: Unknown keyword AAA\n(Line 2 in file " + name + ")\n");
  EXPECT_EQ(session.state->rules.textures.count, 0);
}

// These need the real rule parsers; each section gets its own table.
TEST(Entries, EachSectionFillsItsTable) {
  TempDir dir;
  // The first entry stands before any header and goes to THINGS, the section in force at the
  // start.
  WriteText(dir / "R.RSP",
            "1=2\n"
            "[TEXTURES]\nstartan1=brown1 startan2=brown2\n"
            "[FLOORS]\nflat1=floor1\n"
            "[NAMES]\nd_e1m1=mus_e1m1\n"
            "[LINEDEFS]\n11=12 13=14\n"
            "[SECTORS]\n9=10\n"
            "[OBJECTS]\n3004=(20,56)D,Former Human\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + Typed(dir / "R")}), 0);
  EXPECT_EQ(session.out.str(), "");
  const varnolt::RuleTables& rules = session.state->rules;
  // The things table is measured by length, the others by their number of entries.
  EXPECT_GT(rules.things.length, 0);
  EXPECT_EQ(rules.textures.count, 2);
  EXPECT_EQ(rules.floors.count, 1);
  EXPECT_EQ(rules.names.count, 1);
  EXPECT_EQ(rules.linedefActions.count, 2);
  EXPECT_EQ(rules.sectorActions.count, 1);
  ASSERT_EQ(rules.objects.count, 1);
  // First token upper-cased, one blank, then the rest as written.
  EXPECT_EQ(rules.objects.records[0].name, "FORMER  Human");
  EXPECT_EQ(rules.objects.records[0].number, 3004);
}

TEST(BareWords, SourceThenDestThenWarning) {
  Session session;
  EXPECT_EQ(session.Interpret({"level", "out.bin", "third"}), 0);
  EXPECT_EQ(session.out.str(), "WARNING: Unknown keyword THIRD\n");
  // Names keep the user's spelling; the extension follows it.
  EXPECT_EQ(session.state->sourceName, "level.wad");
  EXPECT_EQ(session.state->destName, "out.bin");
  EXPECT_EQ(session.Symbol("DEBUG"), "");

  // SOURCE from the environment counts as given, so the first bare word is already the
  // destination.
  Session fromEnv({"SOURCE=e1.wad", "VARNOLT=/debug"});
  EXPECT_EQ(fromEnv.Interpret({"out"}), 0);
  EXPECT_EQ(fromEnv.state->sourceName, "e1.wad");
  EXPECT_EQ(fromEnv.state->destName, "out.wad");
  EXPECT_EQ(fromEnv.Symbol("DEBUG"), "DEBUG");

  Session symbols;
  // Both names are taken when X arrives, so it is surplus. Undefining SOURCE afterwards empties
  // the source name again, and the extension of C is in upper case like the name.
  EXPECT_EQ(symbols.Interpret({"/SOURCE=A.B", "/DEST=C", "X", "/SOURCE="}), 0);
  EXPECT_EQ(symbols.out.str(), "WARNING: Unknown keyword X\n");
  EXPECT_EQ(symbols.state->sourceName, "");
  EXPECT_EQ(symbols.state->destName, "C.WAD");
}

TEST(BareWords, KeywordsOnTheCommandLineAreFileNames) {
  Session session;
  // In a response file this ENDIF would be an error; as an argument it is the second file name.
  EXPECT_EQ(session.Interpret({"ECHO", "ENDIF"}), 0);
  EXPECT_EQ(session.state->sourceName, "ECHO.WAD");
  EXPECT_EQ(session.state->destName, "ENDIF.WAD");
}

TEST(Stream, EnvironmentTokensComeFirst) {
  // The variable is split at blanks and its words run before the arguments. The later /A=3 moves A
  // behind B, and DEST, defined last, closes the list.
  Session session({"VARNOLT=  /A=1   in  /B=2 "});
  EXPECT_EQ(session.Interpret({"/A=3", "out", "/"}), 0);
  EXPECT_EQ(session.out.str(), "SOURCE=IN\nB=2\nA=3\nDEST=OUT\n");
}

TEST(Stream, ArgumentsAreOneTokenCutAt255) {
  Session session;
  // The first argument is cut to 255 characters, of which /A= takes 3 and leaves 252 for the
  // value.
  EXPECT_EQ(session.Interpret({"/A=" + std::string(300, 'x'), "/B=1 /C=2", "  /D  "}), 0);
  EXPECT_EQ(session.Symbol("A"), std::string(252, 'X'));
  // An argument holding blanks is one token; blanks around it are dropped.
  EXPECT_EQ(session.Symbol("B"), "1 /C=2");
  EXPECT_EQ(session.Symbol("C"), "");
  EXPECT_EQ(session.Symbol("D"), "D");
}

}  // namespace
