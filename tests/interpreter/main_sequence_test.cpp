// The whole program in-process: usage or conversion, printed fatal errors.
#include <gtest/gtest.h>

#include "interpreter_session.h"
#include "temp_dir.h"
#include "wadgen/wad_builder.h"

namespace {

using varnolt::ErrorCode;
using varnolt_test::Session;
using varnolt_test::UsageText;

// Checks what a complete run prints and returns: the usage text, a conversion that fails or
// succeeds, the warnings after it, and the wording of fatal errors. Most cases go through
// Session::Program and compare the stream. The fatal error test instead takes the state that
// Interpret leaves behind, sets a response file position in it by hand and calls the report
// function directly.
TEST(MainSequence, UsageWithoutSource) {
  TempDir dir;
  varnolt_test::WriteText(dir / "E.RSP", "ECHO from the file\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> envVars;
    std::string before;  // printed ahead of the usage text
  };
  // Usage appears when no source was named, and also when HELP is set, be it by argument, by
  // environment variable or through the VARNOLT variable. In the last case the second /A moves A
  // behind B, so the lone slash lists B=2 before A=3.
  const Case cases[] = {
      {{}, {}, ""},
      {{"/GFX", "@" + varnolt_test::Typed(dir / "E")}, {}, "from the file\n"},
      {{"LEVEL", "/HELP"}, {}, ""},
      {{"LEVEL"}, {"HELP=yes"}, ""},
      {{"LEVEL"}, {"VARNOLT=/HELP"}, ""},
      {{"/A=1", "/B=2", "/A=3", "/"}, {}, "B=2\nA=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.envVars));
    Session session(c.envVars);
    EXPECT_EQ(session.Program(c.args), 0);
    EXPECT_EQ(session.out.str(), c.before + UsageText());
  }
}

TEST(MainSequence, SourceGivenStartsTheConversion) {
  // The engine reports the missing source under its default extension.
  Session session;
  // The failure comes back as the return value as well as the printed text, so both are compared.
  EXPECT_EQ(session.Program({"NOSUCH", "/DEBUG"}), 17);
  EXPECT_EQ(session.out.str(),
            "ERROR: Cannot open file: NOSUCH.WAD\nReason: No such file or directory\n");
}

// Only words of the command line are named, each once, after the summary;
// a name that a setting, an IFDEF or a rule looked up counts as used, also
// when it was looked up before it was given.
TEST(MainSequence, UnusedSymbolsOfTheCommandLineAreNamed) {
  TempDir dir;
  ASSERT_TRUE(wadgen::WriteFile(dir / "IN.WAD", wadgen::WadBuilder("PWAD").Add("MAP01").Build()));
  // The file runs before the words that follow it, so ASKED is looked up before /ASKED defines it.
  // Its SET INFILE is no command line word; the later /INFILE=2 is what earns the warning.
  varnolt_test::WriteText(dir / "R.RSP", "IFDEF ASKED\nENDIF\nSET INFILE=1\n");
  Session session({"VARNOLT=/FROMENV"});
  // The option -v defines V. V and TOO are both given twice but expected once, in the order of
  // their first appearance.
  EXPECT_EQ(
      session.Program({"@" + varnolt_test::Typed(dir / "R"), varnolt_test::Typed(dir / "IN.WAD"),
                       "-v", "/GFX", "/ASKED", "/TOO=D2", "/INFILE=2", "/TOO=H", "-v", "/MIX="}),
      0);
  const std::string out = session.out.str();
  EXPECT_NE(
      out.find("SACTIONS:   0\nWARNING: Symbol V is not used\nWARNING: Symbol TOO is not used\n"
               "WARNING: Symbol INFILE is not used\n"),
      std::string::npos)
      << out;
  // Searching from the first TOO onwards skips the one expected V warning, so a hit here would be
  // a repeat.
  EXPECT_EQ(out.find("Symbol V is not used", out.find("TOO")), std::string::npos) << out;
  // GFX and MIX are settings, the latter given only to be undefined; ASKED was looked up by IFDEF;
  // FROMENV came from the environment and not from the command line.
  for (const char* used : {"GFX", "ASKED", "MIX", "FROMENV"}) {
    EXPECT_EQ(out.find(std::string("Symbol ") + used), std::string::npos) << used;
  }
}

TEST(MainSequence, HelpCanBeUndefined) {
  Session session({"HELP=yes"});
  EXPECT_EQ(session.Interpret({"LEVEL", "/HELP="}), 0);
  // With the symbol gone the lookup falls back to the environment, whose value comes back in upper
  // case: yes reads as YES.
  EXPECT_EQ(session.Symbol("HELP"), "YES");  // removing a symbol leaves the environment
}

TEST(FatalErrors, MessageFileNameAndPositionLine) {
  Session session;
  // An empty run is the way to get a state; the position is then filled in by hand.
  session.Interpret({});
  varnolt::VarnoltState& state = *session.state;
  state.responseStack[0].name = "RULES.RSP";
  state.responseStack[0].lineNumber = 12;
  struct Case {
    ErrorCode code;
    std::string fileName;
    int depth;
    std::string output;
  };
  // Whether a position line follows depends on the code as well as the depth: at depth 1 a bad
  // termination gets one, a bad ?ELSE and a memory failure do not. An abort prints nothing, and a
  // file name is put behind the message.
  const Case cases[] = {
      {ErrorCode::kAbort, "", 1, ""},
      {ErrorCode::kSymbolTableFull, "", 0, "ERROR: Symbol table full!\n"},
      {ErrorCode::kBadTermination, "", 1,
       "ERROR: Expression incorrectly terminated\n(Line 12 in file RULES.RSP)\n"},
      {ErrorCode::kNoRelationalOperator, "", 1,
       "ERROR: No valid relational operator specified!\n(Line 12 in file RULES.RSP)\n"},
      {ErrorCode::kBadElse, "", 1, "ERROR: Bad ?ELSE expression found!\n"},
      {ErrorCode::kNotEnoughMemory, "", 1, "ERROR: Not enough memory!\n"},
      {ErrorCode::kCannotOpen, "E1.WAD", 1, "ERROR: Cannot open file: E1.WAD\n"},
      {ErrorCode::kNotAWad, "X.WAD", 0, "ERROR: File is not a valid WAD: X.WAD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // Depth 1 makes entry 0 of the stack the current response file; depth 0 means that none is
    // open.
    state.responseDepth = c.depth;
    std::ostringstream out;
    varnolt::ReportFatalError({c.code, c.fileName}, &state, out);
    EXPECT_EQ(out.str(), c.output);
  }
  // Entry 0 was made up for the report, so the state is left with no response file counted as
  // open.
  state.responseDepth = 0;
}

}  // namespace
