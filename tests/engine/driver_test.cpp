// The conversion driver: the settings line, level numbering and renaming,
// the directory write-back and the summary.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using wadgen::Bytes;

// Each test writes a small WAD to a temporary directory, runs the conversion on it in-process and
// checks what was printed, counted or written back. The WADs are mostly bare lump names, since
// numbering and renaming can be seen in the directory alone. Runs without a destination convert in
// place, so the same path is read again afterwards; the sample test names a second file and also
// checks that its source is unchanged. RunNamesCases drives the table of renaming cases.
Bytes WadOf(const std::vector<std::string>& names) {
  wadgen::WadBuilder w;
  for (const std::string& n : names) w.Add(n);
  return w.Build();
}

// Gives the line without its newline, or an empty string when none was printed, so a missing line
// shows up as a plain mismatch.
std::string SettingsLine(const std::string& output) {
  size_t start = output.find("Processing with ");
  return start == std::string::npos ? "" : output.substr(start, output.find('\n', start) - start);
}

TEST(Settings, LineShowsRemapMixAndSeed) {
  struct Case {
    varnolt::ConversionSettings settings;
    std::string line;
  };
  // A negative start also reads as ON, with its sign; OFF appears only where remapStart is left at
  // its default. The lowest seed is written as a subtraction because 2147483648 does not fit an
  // int literal.
  for (const Case& c : std::vector<Case>{
           {{}, "Processing with REMAP=OFF,MIX=OFF,SEED=0"},
           {{.remapStart = 3}, "Processing with REMAP=ON(3),MIX=OFF,SEED=0"},
           {{.remapStart = -25536}, "Processing with REMAP=ON(-25536),MIX=OFF,SEED=0"},
           {{.mix = true}, "Processing with REMAP=OFF,MIX=ON,SEED=0"},
           {{.seed = -2147483647 - 1}, "Processing with REMAP=OFF,MIX=OFF,SEED=-2147483648"},
           {{.remapStart = 7, .seed = 12, .mix = true}, "Processing with REMAP=ON(7),MIX=ON,SEED=12"},
       }) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    wadgen::WriteFile(dir / "a.wad", WadOf({"LUMP"}));
    Conversion conv;
    conv.settings = c.settings;
    RunResult r = conv.Run(dir / "a.wad");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(SettingsLine(r.output), c.line);
  }
}

struct NamesCase {
  const char* what;
  std::vector<std::string> before;
  varnolt::ConversionSettings settings;
  std::vector<std::string> after;
  // Expected value of the level counter, or of the music counter when RunNamesCases is called with
  // music set.
  int levels;
};

// Converts in place, so the names read back come from the file that was written first. A failed
// run returns from this helper at once and leaves the remaining cases unrun.
void RunNamesCases(const std::vector<NamesCase>& cases, bool music) {
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    wadgen::WriteFile(dir / "a.wad", WadOf(c.before));
    Conversion conv;
    conv.settings = c.settings;
    RunResult r = conv.Run(dir / "a.wad");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(testsupport::Names(wadgen::ReadFile(dir / "a.wad")), c.after);
    EXPECT_EQ(music ? r.counters.musics : r.counters.levels, c.levels);
  }
}

// Both marker forms stand for one level number: ExMy is (x - 1) * 9 + y, so E4M1 is 28 and becomes
// MAP28. Backwards, MAP32 gives 31 / 9 + 1 = 4 and 31 % 9 + 1 = 5, hence E4M5.
TEST(LevelRenaming, NamesAndNumbers) {
  const std::string nine = "E1M9";
  // REMAP numbers levels by rank, not by directory order: E2M3 (12) precedes E3M1 (19), so they
  // get 1 and 2 although E3M1 is stored first. Digits are not range checked: level 100 has a tens
  // digit of 10, and '0' + 10 is ':', giving MAP:0. Reading works the same way: in MAP2X, 'X' -
  // '0' is 40, so the number is 20 + 40 = 60, which is E7M6.
  RunNamesCases(
      {
          {"DOOM to DOOM II",
           {"E1M1", "E1M2", "E1M3", "E1M4", "E1M5", "E1M6", "E1M7", "E1M8", "E1M9"},
           {},
           {"MAP01", "MAP02", "MAP03", "MAP04", "MAP05", "MAP06", "MAP07", "MAP08", "MAP09"},
           9},
          {"DOOM II to DOOM", {"MAP10", "MAP32", "MAP33", "MAP81"}, {.to = varnolt::kGameDoom}, {"E2M1", "E4M5", "E4M6", "E9M9"}, 4},
          {"ULTIMATE DOOM episode 4", {"E4M1"}, {.to = varnolt::kGameDoom2}, {"MAP28"}, 1},
          {"to HERETIC", {"MAP01", "MAP36"}, {.to = varnolt::kGameHeretic}, {"E1M1", "E4M9"}, 2},
          {"same game still counts", {"E2M2"}, {.from = varnolt::kGameDoom, .to = varnolt::kGameDoom}, {"E2M2"}, 1},
          {"REMAP closes the gaps", {"E3M1", "E2M3"}, {.remapStart = 1}, {"MAP02", "MAP01"}, 2},
          {"REMAP from 5", {"MAP01", "MAP07"}, {.to = varnolt::kGameDoom, .remapStart = 5}, {"E1M5", "E1M6"}, 2},
          {"negative REMAP renumbers nothing", {"E1M4"}, {.remapStart = -3}, {"MAP04"}, 1},
          {"REMAP past 99 runs on in ASCII", {"E1M1", "E1M2", "E1M3"}, {.remapStart = 98}, {"MAP98", "MAP99", "MAP:0"}, 3},
          {"REMAP past 81 in ExMy", {"MAP01"}, {.to = varnolt::kGameHeretic, .remapStart = 82}, {"E:M1"}, 1},
          {"names that only look like markers",
           {"MAP", "E1M0", "E1M10", "MAPLOGO", "E0M1", "EXMY", "e1m1"},
           {},
           {"MAP", "E1M0", "E1M10", "MAPLOGO", "E0M1", "EXMY", "e1m1"},
           0},
          {"a marker of the other form beside ExMy ones is left out", {"MAP01", "E1M1"}, {}, {"MAP01"}, 1},
          {"MAP with anything after it", {"MAP2X"}, {.to = varnolt::kGameDoom}, {"E7M6"}, 1},
      },
      false);
}

TEST(Directory, WrittenBackOnlyWhenANameChanged) {
  // An unmatched NAMES entry normalises every name in memory; only a changed
  // name brings that to the disk (a music lump without its level counts as
  // changed, though it keeps its name).
  struct Case {
    std::vector<std::string> before, after;
  };
  for (const Case& c : {Case{{"lower", "Mixed"}, {"lower", "Mixed"}},
                        Case{{"lower", "E1M1"}, {"LOWER", "MAP01"}},
                        Case{{"lower", "D_E1M1"}, {"LOWER", "D_E1M1"}}}) {
    TempDir dir;
    Bytes before = WadOf(c.before);
    wadgen::WriteFile(dir / "a.wad", before);
    Conversion conv;
    conv.Name("NOTHERE=X");
    RunResult r = conv.Run(dir / "a.wad");
    ASSERT_EQ(r.code, 0);
    Bytes after = wadgen::ReadFile(dir / "a.wad");
    // Letter case is the evidence here: "lower" surviving means the directory on disk was not
    // rewritten, while "LOWER" means the normalised names reached it.
    EXPECT_EQ(testsupport::Names(after), c.after);
  }
}

TEST(Summary, CountersRightAlignedInFourColumns) {
  TempDir dir;
  wadgen::WadBuilder w;
  w.Add("E1M1");
  // Three matching names in each of 3334 sidedefs make 10002 replacements. Five digits do not fit
  // the column of four, so the number must be printed whole and push the rest of the line to the
  // right.
  w.Add("SIDEDEFS", enginetest::Repeat(enginetest::Sidedef("A", "A", "A"), 3334));
  w.Add("SECTORS", enginetest::Sector("F", "C", 5));
  w.Add("D_E1M1");
  wadgen::WriteFile(dir / "a.wad", w.Build());
  Conversion conv;
  conv.Texture("A=B");
  conv.Sector("5=7");
  RunResult r = conv.Run(dir / "a.wad");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.output,
            "Processing with REMAP=OFF,MIX=OFF,SEED=0\n"
            "Remapped  LEVELS:   1     MUSICS:   1     TEXTURES:10002     FLOORS  :   0\n"
            "          THINGS:   0     NAMES :   0     LACTIONS:   0     SACTIONS:   1\n");
}

TEST(Summary, NoSummaryAfterAFatalError) {
  TempDir dir;
  // Only the four magic bytes, too short for the 12-byte WAD header. The run fails before the
  // settings line is printed, so the output is empty rather than merely lacking a summary.
  wadgen::WriteFile(dir / "a.wad", Bytes{'P', 'W', 'A', 'D'});
  RunResult r = Conversion{}.Run(dir / "a.wad");
  EXPECT_EQ(r.code, 18);
  EXPECT_EQ(r.output, "");
}

TEST(Sample, ConvertsToDoomTwoInANewFile) {
  TempDir dir;
  Bytes sample = wadgen::BuildSampleWad();
  wadgen::WriteFile(dir / "sample.wad", sample);
  Conversion conv;
  conv.settings = {.to = varnolt::kGameDoom2};
  RunResult r = conv.Run(dir / "sample.wad", dir / "out.wad");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output,
            "Copying source to destination\n"
            "Processing with REMAP=OFF,MIX=OFF,SEED=0\n"
            "Remapped  LEVELS:   2     MUSICS:   2     TEXTURES:   0     FLOORS  :   0\n"
            "          THINGS:   0     NAMES :   0     LACTIONS:   0     SACTIONS:   0\n");
  EXPECT_EQ(wadgen::ReadFile(dir / "sample.wad"), sample);
  Bytes out = wadgen::ReadFile(dir / "out.wad");
  std::vector<std::string> names = testsupport::Names(out);
  // Starting from the sample's own names means that any lump not listed below must keep its name
  // and its place.
  std::vector<std::string> expected = testsupport::Names(sample);
  for (std::string& n : expected) {
    if (n == "E1M1") n = "MAP01";
    if (n == "E1M2") n = "MAP02";
    if (n == "D_E1M1") n = "D_RUNNIN";
    if (n == "D_E1M2") n = "D_STALKS";
  }
  EXPECT_EQ(names, expected);
  // Only name bytes of the directory changed.
  ASSERT_EQ(out.size(), sample.size());
  // Bytes 8 to 11 of a WAD header hold the offset of the directory.
  const size_t dirOffset = wad::GetU32(sample.data() + 8);
  for (size_t d : enginetest::Differences(sample, out)) {
    ASSERT_GE(d, dirOffset);
    // A directory entry has 16 bytes: position, size, then the name in bytes 8 to 15. A difference
    // 26 bytes into the directory gives 26 % 16 = 10, inside the second entry's name; a remainder
    // below 8 would mean a moved or resized lump.
    EXPECT_GE((d - dirOffset) % 16, 8u) << d;
  }
}

}  // namespace
