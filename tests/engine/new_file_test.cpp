// Converting to a new file or in place gives exactly the file that reading
// and writing every byte gives, output included, whatever the layout of the
// source and whether the kernel copies the untouched blocks or refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"
#include "wad/bytes.h"
#include "wadgen/bulk_level.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using testsupport::FindEntry;
using testsupport::SetEntry;
using wadgen::Bytes;

Conversion AllTables() {
  Conversion conv;
  conv.Texture("STARTAN3=STARTAN2");
  conv.Texture("TEX001=NEW001");
  conv.Floor("FLOOR4_8=FLAT5");
  conv.Floor("FLT002=NEW002");
  conv.Linedef("1=26");
  conv.Linedef("5-9=3");
  conv.Sector("9=0");
  conv.Sector("2-4=12");
  conv.Name("D_E1M2=D_E1M9");
  conv.ThingRule(3004, 3001);
  conv.ThingRule(2012, 2011);
  conv.settings.debug = true;
  return conv;
}

struct Case {
  const char* what;
  Bytes wad;
};

// Layouts of the source that the ways of writing must all follow.
std::vector<Case> Layouts() {
  Bytes sample = wadgen::BuildSampleWad();
  std::vector<Case> cases;
  cases.push_back({"the sample", sample});
  cases.push_back({"directory before the lumps", testsupport::MoveDirectoryToFront(sample, 12)});
  {
    Bytes w = sample;  // the second level's lumps share the first level's data
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"}) {
      const testsupport::WadEntry first = *FindEntry(w, lump);
      SetEntry(w, *FindEntry(w, lump, 1), first.offset, first.size);
    }
    cases.push_back({"two entries on the same data", w});
  }
  {
    Bytes w = sample;  // the lumps of the two levels swapped: data out of directory order
    for (const char* lump : {"THINGS", "SIDEDEFS"}) {
      const testsupport::WadEntry a = *FindEntry(w, lump), b = *FindEntry(w, lump, 1);
      SetEntry(w, a, b.offset, b.size);
      SetEntry(w, b, a.offset, a.size);
    }
    cases.push_back({"data out of directory order", w});
  }
  {
    Bytes w = sample;  // a SIDEDEFS entry that covers the directory
    SetEntry(w, *FindEntry(w, "SIDEDEFS"), static_cast<int32_t>(wad::GetU32(w.data() + 8)) - 60, 200);
    cases.push_back({"a lump over the directory", w});
  }
  {
    Bytes w = sample;  // a lump past the end: refused after the copy
    SetEntry(w, *FindEntry(w, "SECTORS"), 100, 1 << 22);
    cases.push_back({"a lump past the end", w});
  }
  {
    wadgen::WadBuilder b;
    wadgen::BulkLevel big;
    big.linedefs = 9000;
    big.sidedefs = 5000;
    big.sectors = 2600;
    big.things = 7000;
    big.textures = {"TEX001", "TEX002", "tex001"};
    big.flats = {"FLT001", "FLT002"};
    big.linedefSpecials = {0, 1, 5, 7};
    big.sectorSpecials = {0, 2, 9};
    big.thingTypes = {3004, 2012, 1};
    wadgen::AddBulkLevel(b, "E1M1", big);
    b.Add("FILLER", Bytes(100001, 0x5A));
    wadgen::AddBulkLevel(b, "E1M2", big);
    cases.push_back({"large lumps across window blocks", b.Build()});
  }
  {
    wadgen::WadBuilder b;
    wadgen::BulkLevel huge;
    huge.things = 120000;  // more than the copy window holds at once
    huge.thingTypes = {3004, 2012};
    wadgen::AddBulkLevel(b, "MAP01", huge);
    cases.push_back({"a THINGS lump larger than the window", b.Build()});
  }
  {
    // Runs of whole blocks that no pass touches before, between and after
    // the levels.
    wadgen::WadBuilder b;
    wadgen::BulkLevel level;
    level.textures = {"TEX001", "TEX002"};
    level.thingTypes = {3004, 2012};
    b.Add("FILL1", Bytes(700001, 0x11));
    wadgen::AddBulkLevel(b, "E1M1", level);
    b.Add("FILL2", Bytes(3 << 17, 0x22));
    wadgen::AddBulkLevel(b, "E1M2", level);
    b.Add("FILL3", Bytes(555555, 0x33));
    cases.push_back({"untouched blocks around the levels", b.Build()});
    cases.push_back({"untouched blocks, directory first", testsupport::MoveDirectoryToFront(b.Build(), 12)});
    Bytes w = b.Build();  // and a level lump over the directory: copied, then converted
    SetEntry(w, *FindEntry(w, "SIDEDEFS", 1), static_cast<int32_t>(wad::GetU32(w.data() + 8)) - 60, 240);
    cases.push_back({"untouched blocks, a lump over the directory", w});
  }
  {
    // A large file whose levels are a small part of it: copied whole and
    // flushed first, the converted blocks written over it.
    wadgen::WadBuilder b;
    wadgen::BulkLevel level;
    level.textures = {"TEX001", "TEX002"};
    level.thingTypes = {3004, 2012};
    b.Add("FILL1", Bytes(4 << 20, 0x44));
    wadgen::AddBulkLevel(b, "E1M1", level);
    b.Add("FILL2", Bytes((3 << 20) + 12345, 0x55));
    wadgen::AddBulkLevel(b, "E1M2", level);
    cases.push_back({"a large file copied first", b.Build()});
    Bytes w = b.Build();
    SetEntry(w, *FindEntry(w, "SIDEDEFS", 1), static_cast<int32_t>(wad::GetU32(w.data() + 8)) - 60, 240);
    cases.push_back({"copied first, a lump over the directory", w});
    w = b.Build();
    SetEntry(w, *FindEntry(w, "SECTORS"), 100, 1 << 24);
    cases.push_back({"copied first, a lump past the end", w});
  }
  return cases;
}

int64_t RefusedCopy(platform::DosFile&, int64_t, platform::DosFile&, int64_t, int64_t) { return 0; }

// The kernel's copy as it is (counting its bytes), refused from the start,
// and failing after part of a range: the bytes go through memory instead,
// to the same file.
std::vector<std::pair<const char*, platform::RangeCopier>> Copiers(int64_t& kernelBytes) {
  auto counted = [&kernelBytes](platform::DosFile& from, int64_t fromOffset, platform::DosFile& to, int64_t toOffset,
                                int64_t n) {
    int64_t done = platform::CopyFileRange(from, fromOffset, to, toOffset, n);
    kernelBytes += done;
    return done;
  };
  auto partway = [](platform::DosFile& from, int64_t fromOffset, platform::DosFile& to, int64_t toOffset,
                    int64_t n) { return platform::CopyFileRange(from, fromOffset, to, toOffset, n / 2 + 1); };
  return {{"the kernel's copy", counted}, {"refused", RefusedCopy}, {"failing partway", partway}};
}

TEST(NewFile, SameResultAsTheCopyConvertedInPlace) {
  int64_t kernelBytes = 0;
  const auto copiers = Copiers(kernelBytes);
  auto refused = RefusedCopy;
  for (const Case& c : Layouts()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    wadgen::WriteFile(dir / "src.wad", c.wad);
    wadgen::WriteFile(dir / "plain.wad", c.wad);
    Conversion conv = AllTables();
    conv.copyRange = refused;
    const RunResult plain = conv.Run(dir / "plain.wad");
    const Bytes expected = wadgen::ReadFile(dir / "plain.wad");
    for (const auto& [copierName, copier] : copiers) {
      SCOPED_TRACE(copierName);
      conv.copyRange = copier;
      wadgen::WriteFile(dir / "inplace.wad", c.wad);
      std::filesystem::remove(dir / "new.wad");
      const RunResult inPlace = conv.Run(dir / "inplace.wad");
      const RunResult copied = conv.Run(dir / "src.wad", dir / "new.wad");
      EXPECT_EQ(inPlace.output, plain.output);
      EXPECT_EQ(copied.output, "Copying source to destination\n" + plain.output);
      for (const RunResult* r : {&inPlace, &copied}) {
        EXPECT_EQ(r->code, plain.code);
        EXPECT_EQ(r->listingLevel, plain.listingLevel);
        EXPECT_EQ(r->counters.things, plain.counters.things);
        EXPECT_EQ(r->counters.textures, plain.counters.textures);
      }
      EXPECT_EQ(wadgen::ReadFile(dir / "inplace.wad"), expected);
      if (plain.code == 0) {
        EXPECT_EQ(wadgen::ReadFile(dir / "new.wad"), expected);
      } else {
        EXPECT_EQ(expected, c.wad) << "a refused run changes nothing";
        EXPECT_EQ(copied.fileName, dir / "new.wad");
        EXPECT_FALSE(std::filesystem::exists(dir / "new.wad")) << "a refused run leaves no file";
      }
      EXPECT_EQ(wadgen::ReadFile(dir / "src.wad"), c.wad);
    }
  }
  // The blocks around the levels went through the kernel.
  EXPECT_GT(kernelBytes, 6 << 17);
}

// Each level's first thing made a player 1 start on the level's first
// vertex, where OFFVERTEX moves it: a level fix whose fields are set after
// the passes.
Bytes StartsOnVertices(Bytes w) {
  for (int level = 0;; ++level) {
    const std::optional<testsupport::WadEntry> things = FindEntry(w, "THINGS", level);
    const std::optional<testsupport::WadEntry> vertexes = FindEntry(w, "VERTEXES", level);
    if (!things || !vertexes) return w;
    const auto inside = [&w](const testsupport::WadEntry& e, int32_t n) {
      return e.offset >= 0 && e.size >= n && static_cast<size_t>(e.offset) + static_cast<size_t>(n) <= w.size();
    };
    if (!inside(*things, 10) || !inside(*vertexes, 4)) continue;
    std::copy_n(w.data() + vertexes->offset, 4, w.data() + things->offset);
    wad::PutU16(w.data() + things->offset + 6, 1);
  }
}

// The fields the level fixes set go over the converted records on their way
// through the copy, or over bytes no pass reads: the file that the
// conversion held in memory gives, whatever the layout.
TEST(NewFile, LevelFixesOnTheWayTheSameFile) {
  Conversion withThings = AllTables();
  Conversion withoutThings = AllTables();  // the THINGS lumps lie between the converted ones
  withoutThings.rules->things = {};
  int moved = 0;
  for (Conversion* conv : {&withThings, &withoutThings}) {
    SCOPED_TRACE(conv == &withThings ? "THINGS converted" : "THINGS copied");
    conv->settings.offVertex = true;
    for (const Case& layout : Layouts()) {
      SCOPED_TRACE(layout.what);
      const Bytes wad = StartsOnVertices(layout.wad);
      TempDir dir;
      wadgen::WriteFile(dir / "src.wad", wad);
      // SAFE with no target to check against: held, nothing to mend.
      conv->settings.target.safe = true;
      const RunResult held = conv->Run(dir / "src.wad", dir / "held.wad");
      conv->settings.target.safe = false;
      const RunResult copied = conv->Run(dir / "src.wad", dir / "new.wad");
      EXPECT_EQ(copied.code, held.code);
      EXPECT_EQ(copied.output, held.output);
      if (held.code == 0) {
        EXPECT_EQ(wadgen::ReadFile(dir / "new.wad"), wadgen::ReadFile(dir / "held.wad"));
      }
      moved += held.output.find("moved off a vertex") != std::string::npos;
    }
  }
  EXPECT_GT(moved, 4) << "the fixes set fields in most layouts";
}

// A conversion held until it is checked keeps in memory only what the
// passes change and copies the rest from the source when it writes: with
// nothing to cut or mend, the same file as the plain conversion, whatever
// the layout and the kernel's copy; cut to its levels, the same level lumps
// whichever way its untouched lumps travel.
TEST(NewFile, HeldUntilCheckedTheSameFile) {
  int64_t kernelBytes = 0;
  const auto copiers = Copiers(kernelBytes);
  for (const Case& c : Layouts()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    wadgen::WriteFile(dir / "plain.wad", c.wad);
    Conversion conv = AllTables();
    const RunResult plain = conv.Run(dir / "plain.wad");
    const Bytes expected = wadgen::ReadFile(dir / "plain.wad");
    std::optional<Bytes> levelsOnly;
    for (const auto& [copierName, copier] : copiers) {
      SCOPED_TRACE(copierName);
      conv.copyRange = copier;
      // SAFE with no target to check against: held, nothing to mend.
      conv.settings.target.safe = true;
      wadgen::WriteFile(dir / "src.wad", c.wad);
      wadgen::WriteFile(dir / "inplace.wad", c.wad);
      std::filesystem::remove(dir / "new.wad");
      const RunResult inPlace = conv.Run(dir / "inplace.wad");
      const RunResult copied = conv.Run(dir / "src.wad", dir / "new.wad");
      for (const RunResult* r : {&inPlace, &copied}) {
        EXPECT_EQ(r->code, plain.code) << r->output;
        EXPECT_EQ(r->counters.things, plain.counters.things);
      }
      EXPECT_EQ(inPlace.output, plain.output);
      EXPECT_EQ(wadgen::ReadFile(dir / "inplace.wad"), expected);
      if (plain.code != 0) {
        EXPECT_FALSE(std::filesystem::exists(dir / "new.wad")) << "a refused run leaves no file";
        continue;
      }
      EXPECT_EQ(wadgen::ReadFile(dir / "new.wad"), expected);

      conv.settings.target.safe = false;
      conv.settings.target.levelsOnly = true;
      std::filesystem::remove(dir / "levels.wad");
      const RunResult cut = conv.Run(dir / "src.wad", dir / "levels.wad");
      conv.settings.target.levelsOnly = false;
      ASSERT_EQ(cut.code, 0) << cut.output;
      const Bytes levels = wadgen::ReadFile(dir / "levels.wad");
      if (!levelsOnly) levelsOnly = levels;
      EXPECT_EQ(levels, *levelsOnly);
      for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS", "VERTEXES"}) {
        for (int level = 0; level < 2; ++level) {
          SCOPED_TRACE(std::string(lump) + " of level " + std::to_string(level + 1));
          EXPECT_EQ(testsupport::LumpOf(levels, lump, level), testsupport::LumpOf(expected, lump, level));
        }
      }
    }
  }
  EXPECT_GT(kernelBytes, 6 << 17);
}

}  // namespace
