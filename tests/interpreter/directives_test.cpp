// Keywords of response files: conditional blocks, SET, ECHO, RETURN, ABORT.
#include <gtest/gtest.h>

#include "interpreter_session.h"
#include "temp_dir.h"

namespace {

using varnolt_test::Session;
using varnolt_test::Typed;
using varnolt_test::WriteText;

// Runs small response files through an interpreter session and compares the printed text and the
// result code with what each case expects. RunCases writes a case's text to P.RSP, passes the
// case's own arguments first and the file last, and fills the typed file name into the expected
// output through Expand. Each case has a new Session, so symbols defined in one can't reach the
// next. The last two tests write their own files, to follow ABORT through a whole program run and
// to nest one response file in another.
struct Case {
  const char* what;
  std::string text;                 // the response file P.RSP
  std::vector<std::string> before;  // arguments before @P.RSP
  std::vector<std::string> envVars;
  std::string output;  // "@" stands for the typed file name
  int code = 0;
};

// The typed name depends on the temporary directory and isn't known when the tables are written.
// Every "@" is replaced, so expected output can't contain a literal one.
std::string Expand(const std::string& text, const std::string& name) {
  std::string result;
  for (char c : text) {
    if (c == '@')
      result += name;
    else
      result += c;
  }
  return result;
}

void RunCases(const std::vector<Case>& cases) {
  // One directory serves all the cases; P.RSP is written anew for each, and its typed name stays
  // the same.
  TempDir dir;
  std::string name = Typed(dir / "P.RSP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(dir / "P.RSP", c.text);
    Session session(c.envVars);
    std::vector<std::string> args = c.before;
    // The file goes last so that definitions such as /X are already in force when its first IFDEF
    // is read.
    args.push_back("@" + name);
    EXPECT_EQ(session.Interpret(args), c.code);
    EXPECT_EQ(session.out.str(), Expand(c.output, name));
  }
}

// Inner blocks have an ELSE and ENDIF of their own, which a skip must count past. With only /Y
// given, the outer IFDEF skips to the ELSE at the left margin and prints "y"; stopping at the
// first ELSE it met would print "x" instead.
const std::string kNested =
    "IFDEF X\n"
    " IFDEF Y\n"
    "  ECHO xy\n"
    " ELSE\n"
    "  ECHO x\n"
    " ENDIF\n"
    " IFNDEF Y\n"
    "  ECHO x-not-y\n"
    " ENDIF\n"
    "ELSE\n"
    " IFNDEF Y\n"
    "  ECHO none\n"
    " ELSE\n"
    "  ECHO y\n"
    " ENDIF\n"
    "ENDIF\n"
    "ECHO after\n";

TEST(Directives, ConditionalBlocks) {
  RunCases({
      {"IFDEF taken",
       "IFDEF X\nECHO yes\nELSE\nECHO no\nENDIF\nECHO end",
       {"/X"},
       {},
       "yes\nend\n"},
      {"IFDEF skipped", "IFDEF X\nECHO yes\nELSE\nECHO no\nENDIF\nECHO end", {}, {}, "no\nend\n"},
      {"IFNDEF", "IFNDEF X\nECHO yes\nELSE\nECHO no\nENDIF", {"/X=1"}, {}, "no\n"},
      {"undefined again", "IFDEF X\nECHO yes\nENDIF", {"/X=1", "/X="}, {}, ""},
      {"from the environment", "ifdef x\nECHO env\nendif", {}, {"X=on"}, "env\n"},
      {"empty environment value", "IFDEF X\nECHO env\nENDIF", {}, {"X="}, ""},
      {"environment is case-sensitive", "IFDEF X\nECHO env\nENDIF", {}, {"x=1"}, ""},
      {"nested, both", kNested, {"/X", "/Y"}, {}, "xy\nafter\n"},
      {"nested, X only", kNested, {"/X"}, {}, "x\nx-not-y\nafter\n"},
      {"nested inside the skipped part", kNested, {"/Y"}, {}, "y\nafter\n"},
      {"nested, none", kNested, {}, {}, "none\nafter\n"},
      {"RETURN in a skipped block", "IFDEF X\nRETURN\nENDIF\nECHO still", {}, {}, "still\n"},
      {"ABORT in a skipped block", "IFDEF X\nABORT\nENDIF\nECHO still", {}, {}, "still\n"},
      {"block left open at the end", "IFDEF X\nECHO no", {}, {}, ""},
      {"ENDIF without IF",
       "ECHO a\n\n; note\nENDIF",
       {},
       {},
       "a\nERROR: ENDIF without IF\n(Line 4 in file @)\n",
       2},
      {"one ENDIF too many",
       "IFDEF X\nENDIF\nENDIF",
       {},
       {},
       "ERROR: ENDIF without IF\n(Line 3 in file @)\n",
       2},
      // A stray ELSE skips to the next ENDIF and leaves the depth below 0,
      // so the ENDIF after it goes unreported.
      {"stray ELSE",
       "ECHO a\nELSE\nECHO b\nIFDEF Q\nENDIF\nECHO c\nENDIF\nECHO d\nENDIF\nECHO e",
       {},
       {},
       "a\nd\ne\n"},
  });
}

TEST(Directives, KeywordsOfALine) {
  // ECHO drops just one blank or tab after the keyword, so three blanks leave two in the output.
  // SET splits at the first "=", puts values in upper case (B=x=y becomes B=X=Y) and gives a bare
  // name itself as value. An unknown keyword only warns, and the code stays 0. In "/A=1 -B=2 X
  // /C=3" the word X ends the definitions, so C is never set.
  RunCases({
      {"ECHO keeps case and inner blanks",
       "echo   Two  Blanks Lead",
       {},
       {},
       "  Two  Blanks Lead\n"},
      {"ECHO alone", "ECHO\nECHO\tTab", {}, {}, "\nTab\n"},
      {"SET several", "SET a=1 B=x=y GFX\nSET", {}, {}, "A=1\nB=X=Y\nGFX=GFX\n"},
      {"SET lists", "SET\n", {"/Q=1"}, {}, "Q=1\n"},
      {"RETURN", "ECHO a\nRETURN\nECHO b", {}, {}, "a\n"},
      {"labels are passed over", ":TOP\nECHO a\n:MORE x\nECHO b", {}, {}, "a\nb\n"},
      {"unknown keyword",
       "ECHO a\n  FOO bar",
       {},
       {},
       "a\nWARNING: Unknown keyword FOO\n(Line 2 in file @)\n"},
      {"definitions end at a plain word", "/A=1 -B=2 X /C=3\nSET", {}, {}, "A=1\nB=2\n"},
      {"lone slash lists", "/A=1\n-\n/", {}, {}, "A=1\nA=1\n"},
  });
}

TEST(Directives, AbortEndsTheProgramSilently) {
  TempDir dir;
  WriteText(dir / "A.RSP", "ECHO before\nABORT\nECHO after\n");
  Session session;
  // The file is named without its extension, so .RSP has to be supplied. ABORT ends the run with
  // code 0, and nothing is printed about the LEVEL argument.
  EXPECT_EQ(session.Program({"LEVEL", "@" + Typed(dir / "A"), "/B"}), 0);
  EXPECT_EQ(session.out.str(), "before\n");
}

TEST(Directives, IfDepthBelongsToEachFile) {
  // A block opened in the caller is not closed by the ENDIF of a called file.
  TempDir dir;
  WriteText(dir / "INNER.RSP", "ENDIF\n");
  // A line that starts with "@" calls another response file; here that happens while the caller's
  // IFNDEF is still open.
  WriteText(dir / "OUTER.RSP", "IFNDEF NOPE\n@" + Typed(dir / "INNER") + "\nENDIF\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + Typed(dir / "OUTER")}), 2);
  // The line and file reported are those of the called file. Its error also ends the caller, whose
  // own ENDIF adds no second message.
  EXPECT_EQ(session.out.str(),
            "ERROR: ENDIF without IF\n(Line 1 in file " + Typed(dir / "INNER.RSP") + ")\n");
}

}  // namespace
