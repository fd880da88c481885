// Tokens, case, default extensions, reference splitting, program directory.
#include "converter/interpreter/short_text.h"

#include <gtest/gtest.h>

#include "converter/interpreter/response_files.h"

namespace {

using varnolt::DefaultExtension;
using varnolt::NextToken;
using varnolt::UpperCase;

// Runs the text helpers over tables of cases, with a SCOPED_TRACE in each loop so that a failure
// names its input. The helpers work on plain strings, and only the program directory test needs an
// Environment, built from the case's program path. NextToken takes the token off the string it is
// given, so its test compares both the token and the remainder, which keeps its leading separator.
TEST(NextToken, SplitsAtCodesUpTo32) {
  struct Case {
    std::string rest, token, restAfter;
  };
  const Case cases[] = {
      {"  ab cd", "ab", " cd"},
      {"ab", "ab", ""},
      {"\tab\x01"
       "cd",
       "ab",
       "\x01"
       "cd"},
      {"", "", ""},
      {"  \t ", "", ""},
      {"a\xE9\xFF"
       "b  c",
       "a\xE9\xFF"
       "b",
       "  c"},  // 128-255 belong to tokens
      {"x=1\x1Fy", "x=1", "\x1Fy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    std::string rest = c.rest;
    EXPECT_EQ(NextToken(rest), c.token);
    EXPECT_EQ(rest, c.restAfter);
  }
}

// The backquote lies just before 'a' and the brace just after 'z', so a range one too wide at
// either end shows here; bytes above 127 must come through unchanged.
TEST(UpperCase, OnlyLettersAToZ) {
  EXPECT_EQ(UpperCase("abz`{AZ09 \xE9\xE0_"), "ABZ`{AZ09 \xE9\xE0_");
}

TEST(DefaultExtension, AddsOnlyWithoutADotInTheFilePart) {
  struct Case {
    std::string name, ext, result;
  };
  // 253 characters and .RSP make 257, so the cut at 255 leaves .R; a dot in a directory, as in
  // DIR.X, does not count.
  const Case cases[] = {
      {"LEVEL", "WAD", "LEVEL.WAD"},
      {"OUT.BIN", "WAD", "OUT.BIN"},
      {"MY.CFG", "RSP", "MY.CFG"},
      {"..\\RULES", "RSP", "..\\RULES.RSP"},
      {"../OUT5", "WAD", "../OUT5.WAD"},
      {"C:\\DIR.X\\FILE", "RSP", "C:\\DIR.X\\FILE.RSP"},
      {"../DIR/.HIDDEN", "WAD", "../DIR/.HIDDEN"},
      {"C:\\LEVELS\\X", "RSP", "C:\\LEVELS\\X.RSP"},
      {std::string(253, 'N'), "RSP", std::string(253, 'N') + ".R"},  // cut at 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultExtension(c.name, c.ext), c.result);
  }
}

TEST(SplitReference, LabelSeparatorAndDriveLetter) {
  struct Case {
    std::string reference, filePart, label;
  };
  // The last colon starts the label and stays with it, unless it follows a single leading letter:
  // A:B:C splits before the C, C:X not at all.
  const Case cases[] = {
      {":DTOH", "", ":DTOH"},
      {"", "", ""},
      {"RULES", "RULES", ""},
      {"RULES:X", "RULES", ":X"},
      {"C:\\LEVELS\\X:Y", "C:\\LEVELS\\X", ":Y"},
      {"C:X", "C:X", ""},
      {"C:", "C:", ""},
      {"A:B:C", "A:B", ":C"},
      {"1:X", "1", ":X"},  // a digit is no drive
      {":", "", ":"},
      {"F::", "F:", ":"},
      {"AB:C", "AB", ":C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    varnolt::ReferenceParts parts = varnolt::SplitReference(c.reference);
    EXPECT_EQ(parts.filePart, c.filePart);
    EXPECT_EQ(parts.label, c.label);
  }
}

TEST(ProgramDirPath, ProgramDirectoryAndFilePart) {
  struct Case {
    std::string program, name, result;
  };
  // The name loses its own directory; the program's is kept through its last separator, and
  // without one the bare file part is left.
  const Case cases[] = {
      {"C:\\GAMES\\VARNOLT.EXE", "DEFAULT.RSP", "C:\\GAMES\\DEFAULT.RSP"},
      {"/opt/v/varnolt", "..\\RULES.RSP", "/opt/v/RULES.RSP"},
      {"/opt/v/varnolt", "C:\\X\\Y/Z.RSP", "/opt/v/Z.RSP"},
      {"/a\\b/c", "R.RSP", "/a\\b/R.RSP"},
      {"VARNOLT", "X\\Y.RSP", "Y.RSP"},
      {"", "D.RSP", "D.RSP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.name);
    platform::Environment env({}, c.program);
    EXPECT_EQ(varnolt::ProgramDirPath(env, c.name), c.result);
  }
}

}  // namespace
