// The seed corpora of the fuzz targets, made by our generator.
#include "seeds.h"

#include <algorithm>

namespace vvfuzz {

namespace {

using wadgen::WadBuilder;

// Makes the starting inputs for the three fuzz targets as pairs of file name and bytes, with Seeds
// choosing the list by target name. WAD seeds come from WadBuilder where a regular layout will do
// and from RawWad where lumps must overlap or the directory must sit in an unusual place. Response
// seeds are plain text, and merge seeds are the small main WADs of GameIwad. The lists are built
// anew on each call and share no state.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The offset counts from the start of the file, so the first byte after the header is 12. Nothing
// checks it against the data, which is what lets entries overlap.
struct RawEntry {
  uint32_t offset, size;
  const char* name;
};

// A WAD laid out by hand: the directory at dirOffset inside data, which
// starts right after the header.
Bytes RawWad(const char* magic, Bytes data, uint32_t dirOffset, const std::vector<RawEntry>& entries) {
  Bytes dir;
  for (const RawEntry& e : entries) {
    wadgen::AppendU32(dir, e.offset);
    wadgen::AppendU32(dir, e.size);
    wadgen::AppendName(dir, e.name);
  }
  Bytes out(magic, magic + 4);
  wadgen::AppendU32(out, static_cast<uint32_t>(entries.size()));
  wadgen::AppendU32(out, dirOffset);
  out.insert(out.end(), data.begin(), data.end());
  // The file only grows here, with zeros, when the directory reaches past the data. Otherwise the
  // directory overwrites the bytes at its place, so the caller must leave a gap of 16 bytes per
  // entry.
  if (out.size() < dirOffset + dir.size()) out.resize(dirOffset + dir.size());
  std::copy(dir.begin(), dir.end(), out.begin() + dirOffset);
  return out;
}

std::vector<std::pair<std::string, Bytes>> WadSeeds() {
  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("levels.wad", LevelWad());
  seeds.emplace_back("empty.wad", WadBuilder("IWAD").Build());
  seeds.emplace_back("doom2.wad", WadBuilder("IWAD")
                                      .Add("MAP01")
                                      .Add("THINGS", ThingsLump(20, 3004))
                                      .Add("SECTORS", SectorsLump(3))
                                      .Add("MAP33")
                                      .Add("LINEDEFS", LinedefsLump(9))
                                      .Add("D_MUS33", Bytes{1})
                                      .Add("D_ULTIMA", Bytes{2})
                                      .Build());
  // Records that do not fill their lumps.
  Bytes odd = LinedefsLump(3);
  // Three linedefs take 42 bytes, so 47 leaves a tail of 5.
  odd.resize(odd.size() + 5, 0xee);
  Bytes oddSides = SidedefsLump(2);
  // The 29 extra bytes are one short of a third sidedef. The THINGS lump of 9 bytes and the
  // SECTORS lump of 25 below are likewise one byte short of a single record.
  oddSides.resize(oddSides.size() + 29, 0x61);
  seeds.emplace_back("odd_sizes.wad", WadBuilder()
                                          .Add("E4M9")
                                          .Add("THINGS", Bytes(9, 1))
                                          .Add("LINEDEFS", odd)
                                          .Add("SIDEDEFS", oddSides)
                                          .Add("SECTORS", Bytes(25, 0x41))
                                          .Build());
  // Two entries for one THINGS lump, a LINEDEFS lump over SIDEDEFS, and the
  // directory between the lumps.
  Bytes things = ThingsLump(12, 3004);
  // 15 linedefs of 14 bytes make the 210 used in the entries below, as 12 things of 10 bytes make
  // the 120. Changing either count means changing those numbers too.
  Bytes lines = LinedefsLump(15);
  Bytes shared;
  shared.insert(shared.end(), things.begin(), things.end());  // at 12
  shared.insert(shared.end(), lines.begin(), lines.end());    // at 132
  // The directory starts at 342, right after the data. SECTORS at 200 lies inside the linedefs,
  // and the THINGS of E1M2 are the first six of the twelve things of E1M1.
  seeds.emplace_back("shared_lumps.wad",
                     RawWad("PWAD", shared, 12 + 120 + 210,
                            {{0, 0, "E1M1"},
                             {12, 120, "THINGS"},
                             {12, 120, "THINGS"},
                             {132, 210, "LINEDEFS"},
                             {132, 210, "SIDEDEFS"},
                             {200, 26, "SECTORS"},
                             {0, 0, "E1M2"},
                             {12, 60, "THINGS"}}));
  Bytes middle = things;
  // Leaves 96 bytes for the six directory entries, which RawWad writes over bytes 132 to 227. The
  // linedefs then start at 228, and a seventh entry would overwrite them.
  middle.resize(120 + 6 * 16);
  middle.insert(middle.end(), lines.begin(), lines.end());
  // DEMOLUMP covers the first 100 bytes of the THINGS lump, and SKY1 points into the header
  // itself.
  seeds.emplace_back("directory_between.wad",
                     RawWad("IWAD", middle, 132,
                            {{0, 0, "MAP07"},
                             {12, 120, "THINGS"},
                             {12 + 120 + 96, 210, "LINEDEFS"},
                             {0, 0, "D_SHAWN"},
                             {12, 100, "DEMOLUMP"},
                             {5, 2, "SKY1"}}));
  // More things than one work buffer holds: the THINGS pass goes on over
  // several buffers.
  seeds.emplace_back("many_things.wad",
                     WadBuilder().Add("E1M1").Add("THINGS", ThingsLump(6600, 3001)).Build());
  return seeds;
}

// Holds both well-formed texts and ones that break off or contradict themselves, so that mutation
// starts close to the error paths as well.
std::vector<std::pair<std::string, Bytes>> ResponseSeeds() {
  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("rules.rsp", Text(ConvertRules()));
  seeds.emplace_back("labels.rsp", Text(
      "; labels, nesting, conditionals and every keyword\n"
      "@:SETUP\n"
      "IFDEF DONE\n"
      "  ECHO   done twice\n"
      "ELSE\n"
      "  SET DONE ONCE=1\n"
      "  IFNDEF NOTHING\n"
      "    @:RULES\n"
      "  ENDIF\n"
      "ENDIF\n"
      "RETURN\n"
      ":SETUP\n"
      "SET FROM=D2 TO=D REMAP=1 SEED=-5 /DEBUG\n"
      "/MIX /GFX=1 -X\n"
      "RETURN\n"
      ":RULES\n"
      "[NAM]\n"
      "MAP01=E1M1 D_RUNNIN=D_E1M1\n"
      "[TEXT]\n"
      "STARTAN3=X LONGNAME99=Y =EMPTY STARTAN3=\n"
      "[FLO]\n"
      "NUKAGE1=FLTWAWA1\n"
      "[LIN]\n"
      "1-3,5=7 10-5=7\n"
      "[SEC]\n"
      "9=16\n"
      "[OBJ]\n"
      "9=(5,1]DH,Sergeant\n"
      "[THI]\n"
      "?SERGEANT>=1\n"
      "SERG=+9@1%,9999@0$:0\n"
      "?ELSE\n"
      "?END\n"
      "[ZZZ]\n"
      "UNKNOWN\n"
      "SET\n"));
  seeds.emplace_back("default_labels.rsp", Text("@:DTOH\n@:D2TOD\n@:HTOD\n@:DTOD2\n"));
  seeds.emplace_back("self_call.rsp", Text("ECHO x\n@\n"));
  seeds.emplace_back("errors.rsp", Text("[LINEDEFS]\n5=6,7\n"));
  // The ?ELSE has no condition before it.
  seeds.emplace_back("bad_else.rsp", Text("[THINGS]\n?ELSE\n3001=0\n"));
  // One IFNDEF is followed by two ENDIF lines, with ABORT inside the block.
  seeds.emplace_back("abort.rsp", Text("IFNDEF X\nABORT\nENDIF\nENDIF\n"));
  return seeds;
}

// FuzzMergeSource runs each input as HERETIC, as DOOM2 and as DOOM, so each seed fits one of the
// layouts and is the WAD of another game in the other two.
std::vector<std::pair<std::string, Bytes>> MergeSeeds() {
  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("heretic.wad", GameIwad("HERETIC"));
  seeds.emplace_back("doom.wad", GameIwad("DOOM"));
  seeds.emplace_back("doom2.wad", GameIwad("DOOM2"));
  return seeds;
}

}  // namespace

// An unknown target gives an empty list, not an error.
std::vector<std::pair<std::string, Bytes>> Seeds(const std::string& target) {
  if (target == "convert_wad") return WadSeeds();
  if (target == "response_file") return ResponseSeeds();
  if (target == "merge_source") return MergeSeeds();
  return {};
}

}  // namespace vvfuzz
