// A source whose levels look made for another game than FROM is refused
// before anything is written; /FORCE converts it all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "converter/interpreter/varnolt.h"
#include "platform/environment.h"
#include "temp_dir.h"
#include "wadgen/level_builder.h"

namespace {

// Converts small generated WADs through the whole program and feeds the result back in, to see
// when a source is taken for the wrong game. Each run goes through Varnolt, which uses the real
// DEFAULT.RSP and hands back the exit code and the text. The steps of the first test share one
// temporary directory and depend on their order: the first output is the source of the later runs,
// and only the last run may overwrite it.
struct Ran {
  int code;
  std::string out;
};

Ran Varnolt(std::vector<std::string> args, const std::string& label) {
  // The label picks the section of the response file: DTOH gives a reference ending in
  // DEFAULT.RSP:DTOH, split at its last colon.
  args.push_back("@C:" + std::string(VV_SOURCE_DIR) + "/data/DEFAULT.RSP:" + label);
  platform::Environment env({}, std::string(VV_SOURCE_DIR) + "/data/VARNOLT");
  std::ostringstream out;
  const int code = varnolt::RunVarnolt({args, env, out, platform::LocalDosTime, {}, std::vector<std::string>{}});
  return {code, out.str()};
}

// An argument that begins with a slash defines a symbol, as /FORCE does, so an absolute host path
// needs the drive letter in front.
std::string C(const std::string& path) { return "C:" + path; }

// A set, because directory_iterator gives its entries in no fixed order.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

wadgen::Bytes LevelWad(const wadgen::LevelStyle& style, const std::vector<uint16_t>& things,
                       const std::string& music) {
  wadgen::WadBuilder w;
  std::vector<wadgen::Thing> placed;
  int16_t x = 32;
  // x grows before it is stored, so three things stand at 80, 128 and 176.
  for (uint16_t type : things) placed.push_back({.x = x += 48, .y = 128, .type = type});
  wadgen::AddLevel(w, "E1M1", style, placed);
  w.Add(music, wadgen::MinimalMus());
  return w.Build();
}

TEST(SourceGame, ASecondConversionIsRefusedUnlessForced) {
  struct Case {
    const char* label;
    // Given to the first conversion only; the later runs do without them.
    std::vector<std::string> symbols;
    wadgen::Bytes source;
    const char* looksLike;
    const char* from;
  };
  const wadgen::Bytes doom = LevelWad({"STARTAN3", "FLOOR4_8", "CEIL3_5"}, {3004, 3001, 2001}, "D_E1M1");
  const Case cases[] = {
      {"DTOH", {}, doom, "HERETIC", "DOOM"},
      // The names stay for the patch WAD; the music and the things tell.
      {"DTOH", {"/GFX"}, doom, "HERETIC", "DOOM"},
      {"HTOD", {}, LevelWad({"GRSTNPB", "FLOOR03", "FLOOR04"}, {66, 68, 2005}, "MUS_E1M1"), "DOOM", "HERETIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + (c.symbols.empty() ? "" : " " + c.symbols[0]));
    TempDir dir;
    wadgen::WriteFile(dir / "IN.WAD", c.source);
    std::vector<std::string> firstArgs = {C(dir / "IN.WAD"), C(dir / "ONCE.WAD")};
    firstArgs.insert(firstArgs.end(), c.symbols.begin(), c.symbols.end());
    const Ran first = Varnolt(firstArgs, c.label);
    // Stops here on failure, since each later step reads ONCE.WAD.
    ASSERT_EQ(first.code, 0) << first.out;
    const wadgen::Bytes once = wadgen::ReadFile(dir / "ONCE.WAD");

    const Ran again = Varnolt({C(dir / "ONCE.WAD"), C(dir / "TWICE.WAD")}, c.label);
    EXPECT_EQ(again.code, 40);
    EXPECT_NE(again.out.find("Levels made for another game in file: "), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(std::string("Its levels look made for ") + c.looksLike + ", not " + c.from +
                             " (converted already?); /FORCE converts them all the same\n"),
              std::string::npos)
        << again.out;
    // The conversion begun beside the judgement shows neither its text nor
    // its work file.
    EXPECT_EQ(again.out.find("Copying source"), std::string::npos) << again.out;
    // Comparing the whole directory finds a leftover under any name, not just a TWICE.WAD.
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"IN.WAD", "ONCE.WAD"}));

    // The refusal comes before a destination that cannot be written.
    wadgen::WriteFile(dir / "KEPT.WAD", once);
    std::filesystem::permissions(dir / "KEPT.WAD", std::filesystem::perms::owner_read);
    const Ran refusedFirst = Varnolt({C(dir / "ONCE.WAD"), C(dir / "KEPT.WAD")}, c.label);
    EXPECT_EQ(refusedFirst.code, 40) << refusedFirst.out;
    std::filesystem::remove(dir / "KEPT.WAD");

    // In place: the file keeps its bytes.
    const Ran inPlace = Varnolt({C(dir / "ONCE.WAD")}, c.label);
    EXPECT_EQ(inPlace.code, 40) << inPlace.out;
    // Has to come before the forced run in place, which rewrites ONCE.WAD.
    EXPECT_EQ(wadgen::ReadFile(dir / "ONCE.WAD"), once);

    const Ran forced = Varnolt({C(dir / "ONCE.WAD"), C(dir / "TWICE.WAD"), "/FORCE"}, c.label);
    EXPECT_EQ(forced.code, 0) << forced.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "TWICE.WAD"));
    const Ran forcedInPlace = Varnolt({C(dir / "ONCE.WAD"), "/FORCE"}, c.label);
    EXPECT_EQ(forcedInPlace.code, 0) << forcedInPlace.out;
    // Both forced runs started from the same bytes, so converting in place must give what
    // converting to a second file gives.
    EXPECT_EQ(wadgen::ReadFile(dir / "ONCE.WAD"), wadgen::ReadFile(dir / "TWICE.WAD"));
  }
}

TEST(SourceGame, LevelsWithoutNamesOfEitherListConvertAsBefore) {
  // HERETIC's types, but names of no list: thing types alone never decide.
  TempDir dir;
  wadgen::WriteFile(dir / "IN.WAD", LevelWad({"MYWALL", "MYFLOOR", "MYCEIL"}, {66, 68, 90}, "MYSONG"));
  const Ran plain = Varnolt({C(dir / "IN.WAD"), C(dir / "PLAIN.WAD")}, "DTOH");
  ASSERT_EQ(plain.code, 0) << plain.out;
  const Ran forced = Varnolt({C(dir / "IN.WAD"), C(dir / "FORCED.WAD"), "/FORCE"}, "DTOH");
  ASSERT_EQ(forced.code, 0) << forced.out;
  // The destinations differ in name, so equal text also shows that /FORCE adds no message when
  // there is nothing to refuse.
  EXPECT_EQ(plain.out, forced.out);
  EXPECT_EQ(wadgen::ReadFile(dir / "PLAIN.WAD"), wadgen::ReadFile(dir / "FORCED.WAD"));
}

}  // namespace
