// File names on a Linux command line: the user's spelling, absolute paths,
// blanks, names too long to hold, and the questions that touch no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "interpreter_session.h"
#include "temp_dir.h"
#include "wadgen/wad_builder.h"

namespace {

using varnolt_test::Session;

// Runs the program on small WADs in a temporary directory and checks which files it reads, writes
// or leaves alone. The fixture makes that directory the current one, so relative names resolve
// there, and Listing and Expand serve to compare its contents and to put its path into arguments.
// Every run gets the same renaming rule, and Converted looks for the new lump name to tell whether
// a file was processed. One test covers runs that must succeed, the other those that are refused
// or only answer a question.
const wadgen::Bytes kLevel = wadgen::WadBuilder("PWAD").Add("MAP01").Add("FILLER", {1, 2, 3, 4}).Build();
// The rule that marks a converted file: its FILLER lump is renamed.
const std::vector<std::string> kRule = {"[NAMES]", "FILLER=DONE"};

// Searches the whole file for the text and doesn't parse the directory. That is enough because
// kLevel doesn't contain "DONE" anywhere, so it can come only from the renamed lump.
bool Converted(const std::string& path) {
  wadgen::Bytes bytes = wadgen::ReadFile(path);
  const std::string marker = "DONE";
  return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
}

// Runs in a directory of its own, which holds the files of each case.
class FileNames : public ::testing::Test {
 protected:
  // The old directory has to be saved before the change. The current directory belongs to the
  // whole process, so later tests would inherit this one if it weren't put back.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // Runs before dir_ is destroyed, and also after a failed ASSERT, so the process has left the
  // directory by the time it goes.
  void TearDown() override { std::filesystem::current_path(saved_); }

  // A set makes the comparison independent of the order in which the system lists the files. Names
  // are compared with their case, which several cases depend on.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.insert(e.path().filename());
    return names;
  }
  // "{D}" stands for the test's directory, "{B}" for its last part.
  std::string Expand(std::string text) const {
    // Replaces one mark at a time and searches again from the start; the loop ends because the
    // path put in doesn't itself contain "{D}".
    for (size_t at; (at = text.find("{D}")) != std::string::npos;) text.replace(at, 3, dir_.path());
    const std::string base = std::filesystem::path(dir_.path()).filename();
    for (size_t at; (at = text.find("{B}")) != std::string::npos;) text.replace(at, 3, base);
    return text;
  }

  TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(FileNames, WhichFileIsReadAndWhichIsWritten) {
  struct Case {
    std::string what;
    std::vector<std::string> files;  // made before the run
    std::vector<std::string> args;   // the rule follows them
    // The files that must carry the new lump name; every other file in listing must not.
    std::vector<std::string> converted;
    std::set<std::string> listing;  // the directory afterwards
  };
  // A single file name converts in place, while with two the source stays as it was. An existing
  // file is matched by exact spelling first, then in any case. The extension added to a new file
  // follows the spelling of its name: "New Out" becomes "New Out.wad", but "OUT" becomes
  // "OUT.WAD".
  const Case cases[] = {
      {"absolute source and destination",
       {"x.wad"},
       {"{D}/x.wad", "{D}/out.wad"},
       {"out.wad"},
       {"x.wad", "out.wad"}},
      {"absolute paths as symbol values",
       {"x.wad"},
       {"/SOURCE={D}/x.wad", "/DEST={D}/o.wad"},
       {"o.wad"},
       {"x.wad", "o.wad"}},
      {"exact spelling first",
       {"foo.wad", "FOO.WAD"},
       {"foo.wad"},
       {"foo.wad"},
       {"foo.wad", "FOO.WAD"}},
      {"then any case", {"Level.WAD"}, {"level"}, {"Level.WAD"}, {"Level.WAD"}},
      {"a blank in a name",
       {"my level.wad", "my.wad"},
       {"my level.wad"},
       {"my level.wad"},
       {"my level.wad", "my.wad"}},
      {"a new file as written",
       {"x.wad"},
       {"x.wad", "New Out"},
       {"New Out.wad"},
       {"x.wad", "New Out.wad"}},
      {"an upper-case name as before",
       {"x.wad"},
       {"X.WAD", "OUT"},
       {"OUT.WAD"},
       {"x.wad", "OUT.WAD"}},
      {"the extension after a parent directory",
       {"My Level.wad"},
       {"../{B}/My Level", "../{B}/out5"},
       {"out5.wad"},
       {"My Level.wad", "out5.wad"}},
      {"a third word beside a new output",
       {"x.wad"},
       {"x.wad", "out", "third"},
       {"out.wad"},
       {"x.wad", "out.wad"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left. Listing returns a finished set, so files can be removed
    // during the loop without disturbing a directory iterator.
    for (const std::string& f : Listing()) std::filesystem::remove(dir_ / f);
    // All files start with the same bytes, so a difference afterwards comes from the run.
    for (const std::string& f : c.files) ASSERT_TRUE(wadgen::WriteFile(dir_ / f, kLevel));
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a));
    args.insert(args.end(), kRule.begin(), kRule.end());
    Session session;
    EXPECT_EQ(session.Program(args), 0) << session.out.str();
    EXPECT_EQ(Listing(), c.listing);
    for (const std::string& f : c.listing) {
      // Checks unconverted files as well: for x.wad and out.wad it must find the source untouched,
      // not just the output converted.
      bool expected = std::find(c.converted.begin(), c.converted.end(), f) != c.converted.end();
      EXPECT_EQ(Converted(dir_ / f), expected) << f;
    }
  }
}

TEST_F(FileNames, RefusedOrAnsweredWithoutTouchingAFile) {
  ASSERT_TRUE(wadgen::WriteFile(dir_ / "x.wad", kLevel));
  // 255 characters are held; a name one longer is refused, also when its
  // first 255 characters name a file that exists.
  const std::string fits = dir_ / std::string(250 - dir_.path().size(), 'a') + ".wad";
  // With a directory path of n characters this is n + 1 + (254 - n) = 255; the name above is n + 1
  // + (250 - n) + 4, also 255. For n = 20 that means 234 letters here, and 230 letters and ".wad"
  // there.
  const std::string cut = dir_ / std::string(254 - dir_.path().size(), 'b');
  ASSERT_EQ(fits.size(), 255u);
  ASSERT_EQ(cut.size(), 255u);
  ASSERT_TRUE(wadgen::WriteFile(fits, kLevel));
  ASSERT_TRUE(wadgen::WriteFile(cut, kLevel));
  // 259 characters, of which the first 255 are exactly the existing file's name. A program that
  // cut the name short would find that file and convert it.
  const std::string longer = cut + ".wad";
  const std::string tooLong = "ERROR: File name longer than 255 characters: ";
  const std::string usage = varnolt_test::UsageText();
  // The first line of the usage text with its line break, which is all that a version question
  // prints.
  const std::string banner = usage.substr(0, usage.find('\n') + 1);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string output;
  };
  // Of two questions the first one is answered, and an unknown option before -V doesn't prevent
  // the answer. Without a question, the unknown option is an error. In the /SOURCE case the source
  // is cut to 250 characters, so only the destination can be what is refused. The "@" case reports
  // the name without its ":X" label.
  const Case cases[] = {
      {{"x.wad", "--help"}, 0, usage},
      {{"-h", "x.wad", "out.wad"}, 0, usage},
      {{"x.wad", "-?"}, 0, usage},
      {{"x.wad", "--version", "--help"}, 0, banner},
      {{"-V", "x.wad"}, 0, banner},
      {{"x.wad", "--frobnicate", "-V"}, 0, banner},
      {{"x.wad", "--Verbose"}, 27, "ERROR: Unknown option: --Verbose\n"},
      {{"x.wad", "--"}, 27, "ERROR: Unknown option: --\n"},
      // A shell glob: every name exists, so the second would be overwritten.
      {{"x.wad", fits, "c.wad", "d"},
       28,
       "WARNING: Unknown keyword C.WAD\nWARNING: Unknown keyword D\nERROR: More than two file "
       "names: c.wad d\n"
       "One run converts one file; for several: mkdir new; for f in *.wad; do varnolt \"$f\" "
       "\"new/$f\" @:DTOH; "
       "done\n"},
      {{"nosuch.wad"},
       17,
       "ERROR: Cannot open file: NOSUCH.WAD\nReason: No such file or directory\n"},
      {{"{D}/nosuch.wad", "{D}/out.wad"},
       17,
       "Copying source to destination\nERROR: Cannot open file: " +
           varnolt_test::Typed(dir_ / "NOSUCH.WAD") + "\nReason: No such file or directory\n"},
      {{longer}, 22, tooLong + varnolt_test::Typed(longer) + "\n"},
      {{"/SOURCE=" + cut.substr(0, 250), "/DEST=" + longer},
       22,
       tooLong + varnolt_test::Typed(longer) + "\n"},
      {{"@" + longer + ":X"}, 22, tooLong + varnolt_test::Typed(longer) + "\n"},
  };
  // Nothing is reset between the cases: each must leave the three files as they were, so a change
  // made by one would also show in those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a));
    args.insert(args.end(), kRule.begin(), kRule.end());
    Session session;
    EXPECT_EQ(session.Program(args), c.code);
    EXPECT_EQ(session.out.str(), c.output);
    // The substr calls drop the directory and the slash after it, as Listing holds bare names. The
    // comparison also catches an output file created before the refusal.
    EXPECT_EQ(Listing(), (std::set<std::string>{"x.wad", fits.substr(dir_.path().size() + 1),
                                                 cut.substr(dir_.path().size() + 1)}));
    for (const std::string& f : Listing()) EXPECT_FALSE(Converted(dir_ / f)) << f;
  }
  // The counterpart to the refusals: a name of exactly 255 characters is accepted and converted in
  // place. This has to come after the loop, which expects that file to be unconverted.
  Session session;
  EXPECT_EQ(session.Program({fits, "[NAMES]", "FILLER=DONE"}), 0) << session.out.str();
  EXPECT_TRUE(Converted(fits));
}

}  // namespace
