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

// Directory entry i (from 0) of a WAD image: offset and size.
void SetEntry(Bytes& wad, size_t i, int32_t offset, int32_t size) {
  uint8_t* e = wad.data() + wad::GetU32(wad.data() + 8) + 16 * i;
  wad::PutS32(e, offset);
  wad::PutS32(e + 4, size);
}

size_t IndexOf(const Bytes& wad, const std::string& name, int nth = 0) {
  std::vector<std::string> names = enginetest::Names(wad);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name && nth-- == 0) return i;
  }
  return names.size();
}

Bytes MoveDirectoryToFront(Bytes wad) {
  // Header, directory, then the lumps: offsets shift by the directory size.
  const uint32_t count = wad::GetU32(wad.data() + 4);
  const uint32_t dirOffset = wad::GetU32(wad.data() + 8);
  Bytes dir(wad.begin() + dirOffset, wad.begin() + dirOffset + 16 * count);
  Bytes out(wad.begin(), wad.begin() + 12);
  out.insert(out.end(), dir.begin(), dir.end());
  out.insert(out.end(), wad.begin() + 12, wad.begin() + dirOffset);
  wad::PutU32(out.data() + 8, 12);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* e = out.data() + 12 + 16 * i;
    if (wad::GetS32(e + 4) > 0) wad::PutS32(e, wad::GetS32(e) + static_cast<int32_t>(16 * count));
  }
  return out;
}

TEST(NewFile, SameResultAsTheCopyConvertedInPlace) {
  Bytes sample = wadgen::BuildSampleWad();
  struct Case {
    const char* what;
    Bytes wad;
  };
  std::vector<Case> cases;
  cases.push_back({"the sample", sample});
  cases.push_back({"directory before the lumps", MoveDirectoryToFront(sample)});
  {
    Bytes w = sample;  // the second level's lumps share the first level's data
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"}) {
      size_t first = IndexOf(w, lump), second = IndexOf(w, lump, 1);
      const uint8_t* e = w.data() + wad::GetU32(w.data() + 8) + 16 * first;
      SetEntry(w, second, wad::GetS32(e), wad::GetS32(e + 4));
    }
    cases.push_back({"two entries on the same data", w});
  }
  {
    Bytes w = sample;  // the lumps of the two levels swapped: data out of directory order
    for (const char* lump : {"THINGS", "SIDEDEFS"}) {
      size_t a = IndexOf(w, lump), b = IndexOf(w, lump, 1);
      const uint8_t* ea = w.data() + wad::GetU32(w.data() + 8) + 16 * a;
      const uint8_t* eb = w.data() + wad::GetU32(w.data() + 8) + 16 * b;
      int32_t ao = wad::GetS32(ea), as = wad::GetS32(ea + 4), bo = wad::GetS32(eb), bs = wad::GetS32(eb + 4);
      SetEntry(w, a, bo, bs);
      SetEntry(w, b, ao, as);
    }
    cases.push_back({"data out of directory order", w});
  }
  {
    Bytes w = sample;  // a SIDEDEFS entry that covers the directory
    SetEntry(w, IndexOf(w, "SIDEDEFS"), static_cast<int32_t>(wad::GetU32(w.data() + 8)) - 60, 200);
    cases.push_back({"a lump over the directory", w});
  }
  {
    Bytes w = sample;  // a lump past the end: refused after the copy
    SetEntry(w, IndexOf(w, "SECTORS"), 100, 1 << 22);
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
    cases.push_back({"untouched blocks, directory first", MoveDirectoryToFront(b.Build())});
    Bytes w = b.Build();  // and a level lump over the directory: copied, then converted
    SetEntry(w, IndexOf(w, "SIDEDEFS", 1), static_cast<int32_t>(wad::GetU32(w.data() + 8)) - 60, 240);
    cases.push_back({"untouched blocks, a lump over the directory", w});
  }

  // The kernel's copy as it is, refused from the start, and failing after
  // part of a range: the bytes go through memory instead, to the same file.
  int64_t kernelBytes = 0;
  auto counted = [&kernelBytes](platform::DosFile& from, int64_t fromOffset, platform::DosFile& to, int64_t toOffset,
                                int64_t n) {
    int64_t done = platform::CopyFileRange(from, fromOffset, to, toOffset, n);
    kernelBytes += done;
    return done;
  };
  auto partway = [](platform::DosFile& from, int64_t fromOffset, platform::DosFile& to, int64_t toOffset,
                    int64_t n) { return platform::CopyFileRange(from, fromOffset, to, toOffset, n / 2 + 1); };
  auto refused = [](platform::DosFile&, int64_t, platform::DosFile&, int64_t, int64_t) { return int64_t{0}; };
  const std::vector<std::pair<const char*, platform::RangeCopier>> copiers = {
      {"the kernel's copy", counted}, {"refused", refused}, {"failing partway", partway}};

  for (const Case& c : cases) {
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

}  // namespace
