// Response files: search, labels, nesting, line cleaning, their errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "interpreter_session.h"
#include "temp_dir.h"

namespace {

using varnolt_test::Session;
using varnolt_test::Typed;
using varnolt_test::WriteText;

// Runs in an empty current directory of its own, so that the first two
// steps of the search find only what a test puts there.
class ResponseFiles : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, so the old one is kept and put back for
  // the tests that follow.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::create_directory(dir_ / "WORK");
    std::filesystem::current_path(dir_ / "WORK");
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time dir_ goes.
  void TearDown() override { std::filesystem::current_path(saved_); }

  // A file of this test's directory under the name the user would type.
  std::string Write(const std::string& name, const std::string& text) {
    // Directories within the name must exist already; the stream does not create them.
    WriteText(dir_ / name, text);
    return Typed(name);
  }
  // Inside the fixture this hides the imported function of the same name and takes names relative
  // to dir_.
  std::string Typed(const std::string& name) const { return varnolt_test::Typed(dir_ / name); }
  // A program that lives in the test's directory.
  Session ProgramHere() { return Session({}, dir_ / "VARNOLT"); }

  TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(ResponseFiles, SearchOrder) {
  Write("RULES", "ECHO plain\n");
  // Both names exist at first, so the plain one must win; removing it below lets the extension
  // have its turn.
  Write("RULES.RSP", "ECHO with extension\n");
  std::filesystem::create_directory(dir_ / "OTHER");
  // BOGUS draws a warning with a position line, which reveals the file that was opened.
  Write("OTHER/RULES.RSP", "ECHO beside the program\nBOGUS\n");
  {
    Session session;
    EXPECT_EQ(session.Interpret({"@" + Typed("RULES")}), 0);
    EXPECT_EQ(session.out.str(), "plain\n");
  }
  std::filesystem::remove(dir_ / "RULES");
  {
    Session session;
    EXPECT_EQ(session.Interpret({"@" + Typed("RULES")}), 0);
    EXPECT_EQ(session.out.str(), "with extension\n");
  }
  {
    // Not in the directory named, so beside the program; the name shown is
    // the one that opened.
    Session session({}, dir_ / "OTHER/VARNOLT.EXE");
    // Backslashes separate directories as well, so RULES alone is carried over to the program's
    // directory.
    EXPECT_EQ(session.Interpret({"@NO\\SUCH\\DIR\\RULES"}), 0);
    EXPECT_EQ(session.out.str(),
              "beside the program\nWARNING: Unknown keyword BOGUS\n(Line 2 in file " +
                  (dir_ / "OTHER/") + "RULES.RSP)\n");
  }
}

// A bare @ stands for DEFAULT. Both directories hold such a file, and the one in the current
// directory wins even though it has a lower-case name and no extension.
TEST_F(ResponseFiles, CurrentDirectoryBeforeTheProgramDirectory) {
  Write("DEFAULT.RSP", "ECHO beside the program\n");
  Write("WORK/default", "ECHO current directory\n");
  Write("WORK/RULES.RSP", "ECHO rules\nBOGUS\n");
  Session session = ProgramHere();
  EXPECT_EQ(session.Interpret({"@", "@rules"}), 0);
  // A file found in the current directory is shown without a path, in upper case.
  EXPECT_EQ(
      session.out.str(),
      "current directory\nrules\nWARNING: Unknown keyword BOGUS\n(Line 2 in file RULES.RSP)\n");
}

TEST_F(ResponseFiles, DotMeansNoExtension) {
  Write("MY.CFG.RSP", "ECHO wrong\n");
  Session session;
  // The dot in MY.CFG rules out MY.CFG.RSP, although that file exists. The program's directory is
  // /NOWHERE, so the installation directory is looked for from the root.
  EXPECT_EQ(session.Interpret({"@" + Typed("MY.CFG")}), 4);
  EXPECT_EQ(session.out.str(), "ERROR: Cannot find response file!\nLooked for: " + Typed("MY.CFG") +
                                   ", /NOWHERE/MY.CFG, /share/varnolt/MY.CFG\n");
}

TEST_F(ResponseFiles, DefaultFileAndLabels) {
  Write("DEFAULT.RSP",
        "ECHO top\n"
        ":dtoh  ; labels match in any case\n"
        "ECHO dtoh\n"
        "RETURN\n"
        "ECHO :HTOD\n"
        ":HTOD\n"
        "ECHO htod\n");
  struct Case {
    std::string reference, output;
  };
  // Run from the top, the file passes over the label line and stops at RETURN, which gives top and
  // dtoh. Started at :HTOD, it runs to its end.
  const Case cases[] = {
      {"@:DTOH", "dtoh\n"},        {"@:dtoh", "dtoh\n"},
      {"@", "top\ndtoh\n"},        {"@:HTOD", "htod\n"},  // the ECHO line holding :HTOD is no label
      {"@DEFAULT:HTOD", "htod\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    Session session = ProgramHere();
    EXPECT_EQ(session.Interpret({c.reference}), 0);
    EXPECT_EQ(session.out.str(), c.output);
  }
}

TEST_F(ResponseFiles, LabelNotFound) {
  // Of these lines three yield names for the list: :dtoh and :DTOH count as one label, the
  // indented :HTOD counts, and a :NOPE behind ECHO is plain text.
  Write("DEFAULT.RSP", "ECHO :NOPE\n:dtoh ; first\nECHO x :NOPE\n  :HTOD\n:DTOH\n:D2TOD\n");
  std::string caller = Write("CALL.RSP", "ECHO calling\n\n@:NOPE\n");
  std::string bare = Write("BARE.RSP", "ECHO :X\n");
  const std::string defaultFile = dir_ / "DEFAULT.RSP";
  struct Case {
    std::string reference, output;
  };
  const Case cases[] = {
      // Every label of the file once, in file order; the file as opened.
      {"@:nope", "ERROR: Label not found in response file!\nLabel :NOPE not found in " + defaultFile +
                     "; labels: :DTOH :HTOD :D2TOD\n"},
      // Inside a file the reference without a file name means that file;
      // the position line stays next to the error.
      {"@" + caller, "calling\nERROR: Label not found in response file!\n(Line 3 in file " + caller +
                         ")\nLabel :NOPE not found in " + caller + "; labels: none\n"},
      {"@" + bare + ":Y", "ERROR: Label not found in response file!\nLabel :Y not found in " + bare +
                              "; labels: none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    Session session = ProgramHere();
    // A fresh session for each case keeps the output of one out of the next.
    EXPECT_EQ(session.Interpret({c.reference}), 6);
    EXPECT_EQ(session.out.str(), c.output);
  }
}

TEST_F(ResponseFiles, LabelCallReturnsToTheCaller) {
  // The first RETURN keeps the main part from running on into :SUB. The subroutine itself ends
  // with the file, and each call goes on at the line after it.
  std::string name = Write("CALLS.RSP",
                           "ECHO a\n"
                           "@:SUB extra words are ignored\n"
                           "ECHO c\n"
                           "@:SUB\n"
                           "RETURN\n"
                           ":SUB\n"
                           "ECHO b\n");
  Session session;
  // /Z comes after the file, so finding it defined shows that the command line was taken up again.
  EXPECT_EQ(session.Interpret({"@" + name, "/Z"}), 0);
  EXPECT_EQ(session.out.str(), "a\nb\nc\nb\n");
  EXPECT_EQ(session.state->responseDepth, 0);
  EXPECT_EQ(session.Symbol("Z"), "Z");
}

TEST_F(ResponseFiles, SelfReferenceEndsAtTenFiles) {
  std::string name = Write("LOOP.RSP", "@\nECHO never\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + name}), 3);
  EXPECT_EQ(session.out.str(),
            "ERROR: Too many nested response files!\n(Line 1 in file " + name + ")\n");
  // The file from the command line is the first of the ten. The error leaves the stack as it was,
  // which is how the report still finds the position.
  EXPECT_EQ(session.state->responseDepth, 10);
}

TEST_F(ResponseFiles, MissingFile) {
  std::string caller = Write("C.RSP", "; first\nECHO x\n@NOPE\n");
  // Directories bearing the names asked for; the search must pass over them and go on.
  std::filesystem::create_directory(dir_ / "ADIR");
  std::filesystem::create_directory(dir_ / "BDIR.RSP");
  struct Case {
    std::string reference, output;
  };
  // Every name tried, in order: as given, with the extension, beside the
  // program, and in the installation's share/varnolt.
  const std::string error = "ERROR: Cannot find response file!\n";
  // The program lives in dir_, so the installation directory hangs off the parent of dir_. Cutting
  // at the last slash relies on a path without a trailing one.
  const std::string share = dir_.path().substr(0, dir_.path().rfind('/')) + "/share/varnolt/";
  // The comma is part of the joined text and not of a file name.
  const std::string nope = "Looked for: NOPE, NOPE.RSP, " + (dir_ / "NOPE.RSP, ") + share + "NOPE.RSP\n";
  const Case cases[] = {
      {"@nope", error + nope},
      // A directory is no file.
      {"@" + Typed("ADIR"), error + "Looked for: " + Typed("ADIR") + ", " + Typed("ADIR.RSP") + ", " +
                                (dir_ / "ADIR.RSP, ") + share + "ADIR.RSP\n"},
      // With a "." the name is tried once.
      {"@" + Typed("BDIR.RSP"),
       error + "Looked for: " + Typed("BDIR.RSP") + ", " + (dir_ / "BDIR.RSP, ") + share + "BDIR.RSP\n"},
      {"@" + caller, "x\n" + error + "(Line 3 in file " + caller + ")\n" + nope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    Session session = ProgramHere();
    EXPECT_EQ(session.Program({c.reference}), 4);
    EXPECT_EQ(session.out.str(), c.output);
  }
}

TEST_F(ResponseFiles, UnreadableFile) {
  // Opens as a regular file, but reading it fails.
  if (!std::filesystem::exists("/proc/self/mem"))
    GTEST_SKIP() << "no /proc/self/mem to fail a read";
  Session session;
  EXPECT_EQ(session.Program({"@/PROC/SELF/MEM"}), 5);
  EXPECT_EQ(session.out.str(),
            "ERROR: Cannot read response file!\n(Line 1 in file /PROC/SELF/MEM)\n");
}

TEST_F(ResponseFiles, LinesAreCleaned) {
  std::string name = Write("L.RSP",
                           "   \t \n"
                           "; a comment\n"
                           "\tECHO a ; comment  \r\n"
                           "ECHO b;c\n"
                           "ECHO " +
                               std::string(250, 'x') +
                               "cut off\n"
                               "ECHO next\n"
                               "  BOGUS  \n"
                               "ECHO last");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + name}), 0);
  EXPECT_EQ(session.out.str(), "a\nb\n" + std::string(250, 'x') +
                                   "\nnext\nWARNING: Unknown keyword BOGUS\n(Line 7 in file " +
                                   name + ")\nlast\n");
}

TEST_F(ResponseFiles, EmptyFileAndNesting) {
  std::string empty = Write("EMPTY.RSP", "");
  std::string inner = Write("INNER.RSP", "ECHO inner\n");
  // The empty file adds no output and returns to its caller like the others, so the outer file
  // goes on after both references.
  std::string outer =
      Write("OUTER.RSP", "ECHO outer\n@" + empty + "\n@" + inner + "\nECHO outer again\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + empty, "@" + outer, "@" + inner}), 0);
  EXPECT_EQ(session.out.str(), "outer\ninner\nouter again\ninner\n");
}

TEST_F(ResponseFiles, LowerCaseFileOnDisk) {
  // Written directly because the reference below leaves out the extension, which Write would
  // return with the name. The keyword may be in lower case, and the echoed text keeps its
  // spelling.
  WriteText(dir_ / "lower.rsp", "echo Found\n");
  Session session;
  EXPECT_EQ(session.Interpret({"@" + Typed("lower")}), 0);
  EXPECT_EQ(session.out.str(), "Found\n");
}

}  // namespace
