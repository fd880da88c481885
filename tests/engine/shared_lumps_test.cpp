// Directory entries that share lump data, as WAD optimizers write them: each
// span of bytes is converted once, and overlapping lumps of one pass are
// refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"
#include "wad/bytes.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using wadgen::Bytes;

// The four record lumps that Levels() adds after a marker, in the same order, so lump k sits k + 1
// entries behind the marker.
constexpr const char* kLevelLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"};

// In the four texture, floor, linedef and sector chains the second rule starts from the result of
// the first. One pass over a record with linedef special 1 gives 2; a second pass over the same
// bytes would give 3, so a span converted twice can be told from one converted once. The thing
// rule is no chain; there the counter shows a double conversion.
Conversion Rules() {
  // Chains: a lump converted twice would change again.
  Conversion conv;
  conv.Texture("STARTAN3=WOODWL");
  conv.Texture("WOODWL=BRICK1");
  conv.Floor("FLOOR4_8=FLOOR00");
  conv.Floor("FLOOR00=FLAT1");
  conv.Linedef("1=2");
  conv.Linedef("2=3");
  conv.Sector("9=16");
  conv.Sector("16=17");
  conv.ThingRule(3004, 3001);
  return conv;
}

// Levels MAP01.. with the same records; shared: every level's entries point
// at the first level's data.
Bytes Levels(int count, bool shared) {
  wadgen::WadBuilder b;
  Bytes things = enginetest::Repeat(enginetest::ThingRecord(3004), 30);
  Bytes lines = enginetest::Repeat(enginetest::Linedef(1), 20);
  Bytes sides = enginetest::Repeat(enginetest::Sidedef("STARTAN3", "-", "STARTAN3"), 20);
  Bytes sectors = enginetest::Repeat(enginetest::Sector("FLOOR4_8", "CEIL3_5", 9), 5);
  for (int i = 1; i <= count; ++i) {
    char marker[8];
    // For the level numbers used here the name takes five characters and the closing zero, which
    // fit the eight bytes.
    std::snprintf(marker, sizeof marker, "MAP%02d", i);
    b.Add(marker).Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("SECTORS", sectors);
  }
  Bytes wad = b.Build();
  if (!shared) return wad;
  std::vector<testsupport::WadEntry> entries = testsupport::Directory(wad);
  // A level takes five entries, the marker and four lumps, so entry i gets the offset of the entry
  // of its own kind in the first level: entry 7, LINEDEFS of MAP02, points where entry 2 does.
  // Sizes stay, since the records are equal. Only the directory changes; the bytes of the later
  // levels remain in the file with no entry on them.
  for (size_t i = 5; i < entries.size(); ++i) testsupport::SetEntry(wad, entries[i], entries[i % 5].offset, entries[i].size);
  return wad;
}

TEST(SharedLumps, ConvertOnceToTheSameLevelsAsCopies) {
  TempDir dir;
  constexpr int kLevels = 3;
  wadgen::WriteFile(dir / "copies.wad", Levels(kLevels, false));
  wadgen::WriteFile(dir / "shared.wad", Levels(kLevels, true));
  // An empty destination means in place, so the first round changes the two sources themselves.
  // They are written afresh at its end, or the second round would start from converted records.
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "to a new file");
    RunResult copies = Rules().Run(dir / "copies.wad", inPlace ? "" : dir / "copies.out");
    RunResult shared = Rules().Run(dir / "shared.wad", inPlace ? "" : dir / "shared.out");
    ASSERT_EQ(copies.code, 0) << copies.output;
    ASSERT_EQ(shared.code, 0) << shared.output;
    Bytes a = wadgen::ReadFile(dir / (inPlace ? "copies.wad" : "copies.out"));
    Bytes b = wadgen::ReadFile(dir / (inPlace ? "shared.wad" : "shared.out"));
    for (const char* lump : kLevelLumps) {
      for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(std::string(lump) + " of level " + std::to_string(level + 1));
        EXPECT_EQ(testsupport::LumpOf(b, lump, level), testsupport::LumpOf(a, lump, level));
      }
    }
    EXPECT_EQ(testsupport::LumpOf(b, "THINGS"), enginetest::Repeat(enginetest::ThingRecord(3001), 30));
    // Special 1 must have become 2. A 3 here would mean that the shared lines went through the
    // rules again.
    EXPECT_EQ(testsupport::LumpOf(b, "LINEDEFS"), enginetest::Repeat(enginetest::Linedef(2), 20));
    // Each converted record is counted once.
    EXPECT_EQ(shared.counters.things * kLevels, copies.counters.things);
    // With three levels the copies hold three times the records that the shared file converts,
    // hence the factor kLevels on the shared side.
    EXPECT_EQ(shared.counters.textures * kLevels, copies.counters.textures);
    EXPECT_EQ(shared.counters.floors * kLevels, copies.counters.floors);
    EXPECT_EQ(shared.counters.lactions * kLevels, copies.counters.lactions);
    EXPECT_EQ(shared.counters.sactions * kLevels, copies.counters.sactions);
    // Levels are counted by their place in the directory and not by their data, so this number has
    // no factor.
    EXPECT_EQ(shared.counters.levels, copies.counters.levels);
    if (inPlace) {
      // Converted again as a new source.
      wadgen::WriteFile(dir / "copies.wad", Levels(kLevels, false));
      wadgen::WriteFile(dir / "shared.wad", Levels(kLevels, true));
    }
  }
}

TEST(SharedLumps, ADirectoryFullOfEntriesOnOneLump) {
  // 4,095 entries: a marker and 4,094 THINGS entries on one lump of 6,000
  // things, converted once (this took seconds when each entry converted it).
  wadgen::WadBuilder b;
  b.Add("MAP01").Add("THINGS", enginetest::Repeat(enginetest::ThingRecord(3004), 6000));
  // Marker, first THINGS and these 4,093 make 4,095 entries, the highest count the converter
  // accepts.
  for (int i = 0; i < 4093; ++i) b.Add("THINGS");
  Bytes wad = b.Build();
  std::vector<testsupport::WadEntry> entries = testsupport::Directory(wad);
  // The added entries were empty. They now take the offset of entry 1 and its full size, 6,000
  // things of 10 bytes.
  for (size_t i = 2; i < entries.size(); ++i) testsupport::SetEntry(wad, entries[i], entries[1].offset, 60000);
  TempDir d;
  wadgen::WriteFile(d / "many.wad", wad);
  RunResult r = Rules().Run(d / "many.wad", d / "out.wad");
  ASSERT_EQ(r.code, 0) << r.output;
  // Counting by entry would give 4,094 times as many.
  EXPECT_EQ(r.counters.things, 6000);
  // The index counts from zero, so 4093 is the last THINGS entry. It must show the converted data
  // although the conversion ran for the span and not for this entry.
  EXPECT_EQ(testsupport::LumpOf(wadgen::ReadFile(d / "out.wad"), "THINGS", 4093),
            enginetest::Repeat(enginetest::ThingRecord(3001), 6000));
}

// Empty lumps one after the other lie at one offset; each level still has
// its own THINGS and its own listing.
TEST(SharedLumps, EmptyLumpsAtOneOffsetAreNoSharedSpan) {
  wadgen::WadBuilder b;
  b.Add("MAP01").Add("THINGS").Add("MAP02").Add("THINGS");
  const Bytes wad = b.Build();
  // Entries 1 and 3 are the two THINGS. The test depends on their having one offset, so this is
  // checked before the run.
  ASSERT_EQ(testsupport::Directory(wad)[1].offset, testsupport::Directory(wad)[3].offset);
  TempDir dir;
  wadgen::WriteFile(dir / "in.wad", wad);
  Conversion conv = Rules();
  conv.settings.debug = true;
  RunResult r = conv.Run(dir / "in.wad", dir / "out.wad");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("=== OBJECT CONVERSION, LEVEL 1\n"), std::string::npos) << r.output;
  // If equal offsets alone made a shared span, the second level would be passed over and this
  // heading would be missing.
  EXPECT_NE(r.output.find("=== OBJECT CONVERSION, LEVEL 2\n"), std::string::npos) << r.output;
}

TEST(SharedLumps, OverlapWithinAPassIsRefusedBeforeAnyWrite) {
  struct Case {
    const char* what;
    const char* lump;
    int32_t offsetDelta, sizeDelta;  // of the second level's entry against the first's
  };
  // The first level's lumps are 300 bytes of THINGS, 600 of SIDEDEFS, 280 of LINEDEFS and 130 of
  // SECTORS. The second entry thus covers 290 bytes from the same start, bytes 300 to 900, bytes
  // 14 to 294, or 156 bytes from the same start. None of these is the identical span, the one form
  // of sharing that is accepted.
  for (const Case& c : {Case{"same start, shorter", "THINGS", 0, -10}, Case{"half way in", "SIDEDEFS", 300, 0},
                        Case{"one record later", "LINEDEFS", 14, 0}, Case{"same start, longer", "SECTORS", 0, 26}}) {
    SCOPED_TRACE(c.what);
    Bytes wad = Levels(2, false);
    std::vector<testsupport::WadEntry> entries = testsupport::Directory(wad);
    // The search has no end test, so a case must name a lump that Levels() writes. It stops in the
    // first level, and five entries on lies the same lump of the second.
    size_t first = 0;
    while (entries[first].name != c.lump) ++first;
    testsupport::SetEntry(wad, entries[first + 5], entries[first].offset + c.offsetDelta,
                          entries[first].size + c.sizeDelta);
    TempDir dir;
    wadgen::WriteFile(dir / "in.wad", wad);
    // Three known bytes stand in for an older destination, to show that a refused run leaves an
    // existing file as it was.
    wadgen::WriteFile(dir / "old.wad", Bytes{1, 2, 3});
    RunResult toFile = Rules().Run(dir / "in.wad", dir / "new.wad");
    EXPECT_EQ(toFile.code, 18);
    EXPECT_EQ(toFile.fileName, dir / "new.wad");
    RunResult over = Rules().Run(dir / "in.wad", dir / "old.wad");
    EXPECT_EQ(over.code, 18);
    RunResult inPlace = Rules().Run(dir / "in.wad");
    EXPECT_EQ(inPlace.code, 18);
    EXPECT_EQ(inPlace.fileName, dir / "in.wad");
    // Compared after all three runs, so neither the two copying runs nor the one in place may have
    // changed the source.
    EXPECT_EQ(wadgen::ReadFile(dir / "in.wad"), wad);
    EXPECT_EQ(wadgen::ReadFile(dir / "old.wad"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.wad"));
    // The two files are in.wad and old.wad; a work copy left behind by a run would raise the
    // count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file left";
  }
}

}  // namespace
