// The NAMES pass and the lump passes: chunks, partial records, normal
// form, skipped passes, large lumps, and the bytes they leave alone.
#include <cstring>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "wad/bytes.h"

namespace {

using enginetest::Conversion;
using testsupport::LumpOf;
using enginetest::Repeat;
using enginetest::RunResult;
using wadgen::Bytes;

struct Converted {
  RunResult run;
  Bytes before, after;
};

// Adds the lumps in the order given, repeated names included, and converts a.wad in place, so
// after is the same file read again. Nothing is asserted here: each caller checks run.code before
// it reads after.
Converted ConvertLumps(const Conversion& conv, const std::vector<std::pair<std::string, Bytes>>& lumps) {
  TempDir dir;
  wadgen::WadBuilder w;
  for (const auto& [name, data] : lumps) w.Add(name, data);
  Converted c;
  c.before = w.Build();
  wadgen::WriteFile(dir / "a.wad", c.before);
  c.run = conv.Run(dir / "a.wad");
  c.after = wadgen::ReadFile(dir / "a.wad");
  return c;
}

// Returns all 8 bytes, NULs and whatever follows them included, so a comparison also catches junk
// left behind a name. The caller must keep offset + 8 within the lump.
std::string NameAt(const Bytes& lump, size_t offset) {
  std::string s(reinterpret_cast<const char*>(lump.data() + offset), 8);
  return s;
}

// Fills a name up to the 8 bytes that NameAt returns: AB gets six NULs. The name may have at most
// 8 characters, since the unsigned subtraction would wrap for a longer one.
std::string Padded(const std::string& s) { return s + std::string(8 - s.size(), '\0'); }

TEST(SidedefPass, EveryChunkIsWrittenBackInNormalForm) {
  // 2184 records a chunk: the lower-case names of both chunks come back upper
  // case, the last record is in the second chunk.
  Bytes lump = Repeat(enginetest::Sidedef("startan3", "door3", "-"), 2184 + 1);
  // Byte 20 is the third name of the record, after those at 4 and 12. AB=BROWN1 can match it only
  // if the comparison ends at the NUL and ignores case.
  std::memcpy(lump.data() + 2184 * 30 + 20, "ab\0cdefg", 8);  // bytes after a NUL are junk
  Conversion conv;
  conv.Texture("AB=BROWN1");
  Converted c = ConvertLumps(conv, {{"SIDEDEFS", lump}});
  ASSERT_EQ(c.run.code, 0);
  Bytes out = LumpOf(c.after, "SIDEDEFS");
  ASSERT_EQ(out.size(), lump.size());
  for (size_t i : {size_t{0}, size_t{2183}, size_t{2184}}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NameAt(out, i * 30 + 4), Padded("STARTAN3"));
    EXPECT_EQ(NameAt(out, i * 30 + 12), Padded("DOOR3"));
    EXPECT_EQ(wad::GetS16(out.data() + i * 30 + 2), -4);
  }
  EXPECT_EQ(NameAt(out, 2184 * 30 + 20), Padded("BROWN1"));
  // The lump holds 2185 * 3 = 6555 names, but only this one matches the rule: putting a name in
  // upper case is not counted.
  EXPECT_EQ(c.run.counters.textures, 1);
}

TEST(LinedefPass, ChunkSizesAndPartialRecords) {
  struct Case {
    size_t records, extra;
  };
  // 4680 records of 14 bytes are 65520 bytes, as many as 2184 sidedefs of 30; 4681 goes one record
  // beyond. The 13 extra bytes stop one short of a record yet include a special at bytes 6 and 7,
  // so converting them would show.
  for (Case k : {Case{4680, 0}, Case{4681, 0}, Case{3, 13}, Case{0, 13}}) {
    SCOPED_TRACE(k.records);
    Bytes lump = Repeat(enginetest::Linedef(1, 9), k.records);
    // A tail shorter than a record, shaped like the start of one: not touched.
    Bytes tail = enginetest::Linedef(1, 9);
    lump.insert(lump.end(), tail.begin(), tail.begin() + static_cast<long>(k.extra));
    Conversion conv;
    conv.Linedef("1=31");
    Converted c = ConvertLumps(conv, {{"LINEDEFS", lump}});
    ASSERT_EQ(c.run.code, 0);
    Bytes out = LumpOf(c.after, "LINEDEFS");
    EXPECT_EQ(c.run.counters.lactions, k.records);
    std::vector<size_t> diff = enginetest::Differences(lump, out);
    // 1 becomes 31, 0x0001 to 0x001F, so one byte a record differs. The count is what catches a
    // converted tail: the tail starts on a multiple of 14 too, so its special would pass the
    // offset check below.
    EXPECT_EQ(diff.size(), k.records);  // the low byte of each special only
    for (size_t d : diff) EXPECT_EQ(d % 14, 6u);
    // With no records the unsigned k.records - 1 would wrap and the read would land outside the
    // lump.
    if (k.records > 0) {
      EXPECT_EQ(wad::GetU16(out.data() + (k.records - 1) * 14 + 6), 31);
    }
  }
}

TEST(SectorPass, SpecialsAndFlatsEachOnlyWithTheirTable) {
  // 2520 records of 26 bytes are 65520 bytes again; two more follow, so record 2521 checked below
  // is the last.
  Bytes lump = Repeat(enginetest::Sector("nukage1", "flat1", 9), 2520 + 2);
  struct Case {
    const char* what;
    bool floors, specials;
    std::string floor, ceiling;
    uint16_t special;
    int floorCount, sactions;
  };
  // Special 9 lies inside the range 8-10. Only the ceiling of each record matches the flat rule,
  // so the floor count is 2522 and not 5044; NUKAGE1 is merely put in upper case, which takes a
  // flat table to happen at all.
  for (const Case& k : {Case{"specials only: flats keep their case", false, true, "nukage1", "flat1", 11, 0, 2522},
                        Case{"flats only", true, false, "NUKAGE1", "FLAT2", 9, 2522, 0},
                        Case{"both", true, true, "NUKAGE1", "FLAT2", 11, 2522, 2522}}) {
    SCOPED_TRACE(k.what);
    Conversion conv;
    if (k.floors) conv.Floor("FLAT1=FLAT2");
    if (k.specials) conv.Sector("8-10=11");
    Converted c = ConvertLumps(conv, {{"SECTORS", lump}});
    ASSERT_EQ(c.run.code, 0);
    Bytes out = LumpOf(c.after, "SECTORS");
    for (size_t i : {size_t{0}, size_t{2521}}) {
      EXPECT_EQ(NameAt(out, i * 26 + 4), Padded(k.floor));
      EXPECT_EQ(NameAt(out, i * 26 + 12), Padded(k.ceiling));
      EXPECT_EQ(wad::GetU16(out.data() + i * 26 + 22), k.special);
      EXPECT_EQ(wad::GetU16(out.data() + i * 26 + 24), 7);
    }
    EXPECT_EQ(c.run.counters.floors, k.floorCount);
    EXPECT_EQ(c.run.counters.sactions, k.sactions);
  }
}

TEST(LumpPasses, PassesWithoutRulesReadNothing) {
  // Lower-case names survive where no table asks for the lump; a lump past
  // the end of the file is no error when no pass reads it.
  Conversion conv;
  conv.Linedef("1=2");
  Bytes sides = enginetest::Sidedef("lower", "case", "-");
  Bytes sectors = enginetest::Sector("lower", "case", 1);
  Converted c = ConvertLumps(conv, {{"SIDEDEFS", sides}, {"SECTORS", sectors}, {"THINGS", Bytes(10)}});
  ASSERT_EQ(c.run.code, 0);
  EXPECT_EQ(c.after, c.before);
  // No thing rule is set, so the THINGS lump is not handed over; the ThingsPass test below gets 3
  // here for its three lumps.
  EXPECT_EQ(c.run.listingLevel, 0);
}

TEST(LumpPasses, HandledWhereverTheyStand) {
  // No marker: the lumps are processed all the same, and the names compare
  // on all 8 bytes.
  Conversion conv;
  conv.Linedef("1=2");
  Bytes line = enginetest::Linedef(1);
  Converted c = ConvertLumps(conv, {{"LINEDEFS", line}, {"LINEDEF", line}, {"linedefs", line}, {"LINEDEFS", line}});
  ASSERT_EQ(c.run.code, 0);
  // Each of the four lumps holds one linedef of type 1, so 2 means that LINEDEF and linedefs were
  // both passed over. Without a name rule the directory is not put in upper case first.
  EXPECT_EQ(c.run.counters.lactions, 2);
  EXPECT_EQ(wad::GetU16(LumpOf(c.after, "LINEDEFS", 1).data() + 6), 2);
  EXPECT_EQ(wad::GetU16(LumpOf(c.after, "LINEDEF").data() + 6), 1);
}

TEST(NamesPass, RenamesDirectoryEntriesBeforeTheLumpPasses) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> lumps, after;
    int namesCount, things;
  };
  // Name rules see the directory after markers and music have their new names: E1M1 is MAP01 by
  // the time MAP01=MAP07 applies. In the last case ZZ matches nothing, but having a name rule is
  // enough to put colormap in upper case, and that does not count as a rename.
  for (const Case& k : std::vector<Case>{
           {"a target equal to its source counts", {"PLAYPAL=PLAYPAL"}, {"PLAYPAL"}, {"PLAYPAL"}, 1, 0},
           {"renamed to THINGS: converted", {"ITEMS=THINGS"}, {"ITEMS"}, {"THINGS"}, 1, 2},
           {"THINGS renamed away: not converted", {"THINGS=STUFF"}, {"THINGS"}, {"STUFF"}, 1, 0},
           {"new marker and music names are seen", {"MAP01=MAP07", "D_RUNNIN=D_SHAWN"}, {"E1M1", "D_E1M1"},
            {"MAP07", "D_SHAWN"}, 2, 0},
           {"lower case is normalised", {"ZZ=YY"}, {"E1M1", "colormap"}, {"MAP01", "COLORMAP"}, 0, 0},
       }) {
    SCOPED_TRACE(k.what);
    Conversion conv;
    for (const std::string& n : k.names) conv.Name(n);
    conv.ThingRule(3004, 3001);
    std::vector<std::pair<std::string, Bytes>> lumps;
    // Every lump gets two things of type 3004 whatever its name, so the things counter tells
    // whether it was called THINGS when the pass ran.
    for (const std::string& n : k.lumps) lumps.push_back({n, Repeat(enginetest::ThingRecord(3004), 2)});
    Converted c = ConvertLumps(conv, lumps);
    ASSERT_EQ(c.run.code, 0);
    EXPECT_EQ(testsupport::Names(c.after), k.after);
    EXPECT_EQ(c.run.counters.names, k.namesCount);
    EXPECT_EQ(c.run.counters.things, k.things);
  }
}

TEST(ThingsPass, EveryLumpFromItsOwnStartAndTheTailKept) {
  Conversion conv;
  conv.ThingRule(3004, 3001);
  Bytes things = Repeat(enginetest::ThingRecord(3004, 5, 6), 3);
  things.push_back(0xAB);  // a partial record
  Converted c = ConvertLumps(conv, {{"E1M1", {}}, {"THINGS", things}, {"E1M2", {}}, {"THINGS", things},
                                    {"E1M3", {}}, {"THINGS", Bytes(9, 0x55)}});
  ASSERT_EQ(c.run.code, 0);
  EXPECT_EQ(c.run.counters.things, 6);
  EXPECT_EQ(c.run.listingLevel, 3) << "the lump without a whole record is still handed over";
  // Lump 0 is compared with itself; the comparison matters for lump 1, which must come out the
  // same from another place in the file. Byte 26 is the type of the third thing, 2 * 10 + 6.
  for (int nth : {0, 1}) {
    Bytes out = LumpOf(c.after, "THINGS", nth);
    EXPECT_EQ(out, LumpOf(c.after, "THINGS", 0));
    EXPECT_EQ(wad::GetU16(out.data() + 6), 3001);
    EXPECT_EQ(wad::GetU16(out.data() + 26), 3001);
    EXPECT_EQ(out.back(), 0xAB);
  }
  EXPECT_EQ(LumpOf(c.after, "THINGS", 2), Bytes(9, 0x55));
}

TEST(LargeLumps, AreConvertedWhole) {
  // More things than the buffer holds, and more records than a signed
  // 16-bit count reaches.
  Conversion conv;
  conv.ThingRule(3004, 3001);
  conv.Texture("A=B");
  conv.Linedef("1=2");
  conv.Floor("F=G");
  // The things take 70000 bytes. 32768 is the first count that a signed 16-bit number cannot hold,
  // while 40000 still fits an unsigned one, so lactions does not wrap.
  const size_t things = 7000, sides = 33000, lines = 40000, sectors = 32768;
  Converted c = ConvertLumps(conv, {{"THINGS", Repeat(enginetest::ThingRecord(3004), things)},
                                    {"SIDEDEFS", Repeat(enginetest::Sidedef("A", "X", "A"), sides)},
                                    {"LINEDEFS", Repeat(enginetest::Linedef(1), lines)},
                                    {"SECTORS", Repeat(enginetest::Sector("F", "F", 0), sectors)}});
  ASSERT_EQ(c.run.code, 0);
  EXPECT_EQ(c.run.counters.things, things);
  EXPECT_EQ(c.run.counters.textures, static_cast<uint16_t>(2 * sides));
  EXPECT_EQ(c.run.counters.lactions, lines);
  // 2 * 32768 is 65536, so 0 is expected here, the same as if nothing had been converted; the
  // check of the last sector's floor name below tells the two apart.
  EXPECT_EQ(c.run.counters.floors, static_cast<uint16_t>(2 * sectors));  // 16-bit counter wraps
  EXPECT_EQ(wad::GetU16(LumpOf(c.after, "THINGS").data() + (things - 1) * 10 + 6), 3001);
  EXPECT_EQ(NameAt(LumpOf(c.after, "SIDEDEFS"), (sides - 1) * 30 + 4), Padded("B"));
  EXPECT_EQ(wad::GetU16(LumpOf(c.after, "LINEDEFS").data() + (lines - 1) * 14 + 6), 2);
  EXPECT_EQ(NameAt(LumpOf(c.after, "SECTORS"), (sectors - 1) * 26 + 4), Padded("G"));
}

TEST(LumpPasses, OnlyTouchedFieldsChange) {
  // A level with every handled lump, converted with every table: each byte
  // that differs lies in a field that a table touches.
  Conversion conv;
  conv.Texture("STARTAN3=STARTAN2");
  conv.Floor("FLAT1=FLAT2");
  conv.Linedef("1=2");
  conv.Sector("9=10");
  conv.ThingRule(3004, 3001);
  Converted c = ConvertLumps(
      conv, {{"E1M1", {}},
             {"THINGS", Repeat(enginetest::ThingRecord(3004, -5, 7, 0x17), 4)},
             {"LINEDEFS", Repeat(enginetest::Linedef(1, 3), 5)},
             {"SIDEDEFS", Repeat(enginetest::Sidedef("STARTAN3", "-", "STARTAN3"), 5)},
             {"VERTEXES", Bytes(40, 0x01)},
             {"SECTORS", Repeat(enginetest::Sector("FLAT1", "FLAT1", 9), 2)},
             {"BLOCKMAP", Bytes(30, 0x02)}});
  ASSERT_EQ(c.run.code, 0);
  ASSERT_EQ(c.after.size(), c.before.size());
  std::vector<testsupport::WadEntry> dir = testsupport::Directory(c.before);
  // Names the field that a file offset falls in. Lumps are tried first; an offset in none of them
  // is looked up in the directory, whose 16-byte entries hold the name in bytes 8 to 15. Offsets
  // below the directory are ruled out before the subtraction, which is unsigned.
  auto fieldOf = [&](size_t pos) -> std::string {
    for (const testsupport::WadEntry& e : dir) {
      if (pos < static_cast<size_t>(e.offset) || pos >= static_cast<size_t>(e.offset + e.size)) continue;
      size_t in = pos - static_cast<size_t>(e.offset);
      if (e.name == "THINGS") return in % 10 >= 6 ? "thing type/flags" : "other";
      if (e.name == "LINEDEFS") return in % 14 == 6 || in % 14 == 7 ? "special" : "other";
      if (e.name == "SIDEDEFS") return in % 30 >= 4 && in % 30 < 28 ? "texture" : "other";
      if (e.name == "SECTORS") {
        return (in % 26 >= 4 && in % 26 < 20) || in % 26 == 22 || in % 26 == 23 ? "flat/special" : "other";
      }
      return "other";
    }
    size_t dirOffset = wad::GetU32(c.before.data() + 8);
    return pos >= dirOffset && (pos - dirOffset) % 16 >= 8 ? "name" : "other";
  };
  std::vector<size_t> diff = enginetest::Differences(c.before, c.after);
  // Without this a run that changed nothing would pass, as the loop below would have no byte to
  // check.
  EXPECT_FALSE(diff.empty());
  for (size_t d : diff) EXPECT_NE(fieldOf(d), "other") << "byte " << d;
}

}  // namespace
