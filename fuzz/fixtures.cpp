// Fixed inputs of the fuzz targets, built with our generator.
#include "fixtures.h"

#include <string>
#include <vector>

namespace vvfuzz {

using wadgen::AppendName;
using wadgen::AppendS16;
using wadgen::AppendS32;
using wadgen::AppendU16;
using wadgen::WadBuilder;

// Builds level lumps, whole WADs and a rule text from loop counters and fixed tables alone, so
// equal arguments give equal bytes in each run and a reported input can be replayed. The lump
// builders cycle through names and numbers, many of which the text of ConvertRules matches.
// AddLevel puts their lumps under one marker, and LevelWad joins such levels with loose lumps.
// GameIwad takes a separate path through Palette, Pnames, TextureLump and Picture, where a texture
// finds its patches by their position in the PNAMES list.
Bytes ThingsLump(int count, uint16_t firstType) {
  // Types cycle through a few values the rules name; flags cycle through
  // skills, ambush, multiplayer and the converted mark.
  static const uint16_t kTypes[] = {0, 3001, 3004, 9, 2001, 2005, 2011, 1};
  static const uint16_t kFlags[] = {7, 1, 2, 4, 0x0f, 0x17, 0x2007, 0};
  Bytes out;
  for (int i = 0; i < count; ++i) {
    // Things stand 64 to a row, 32 units apart: thing 70 lands at x = 192, y = -32.
    AppendS16(out, static_cast<int16_t>(32 * (i % 64)));
    AppendS16(out, static_cast<int16_t>(-32 * (i / 64)));
    AppendU16(out, static_cast<uint16_t>(90 * (i % 4)));
    AppendU16(out, i == 0 ? firstType : kTypes[i % 8]);
    // The flags move on once per eight things, the types with each thing, so 64 things pair each
    // flag value with each type slot, except that thing 0 has the caller's type. Thing 10 gets
    // type 3004 with flags 1.
    AppendU16(out, kFlags[(i / 8) % 8]);
  }
  return out;
}

// A record takes 14 bytes, a size the hand-counted offsets in seeds.cpp depend on. Nine lines use
// each special once. The tag cycles by three, a divisor of nine, so a given special meets the same
// tag on each round.
Bytes LinedefsLump(int count) {
  static const uint16_t kSpecials[] = {0, 1, 2, 3, 11, 31, 97, 16383, 65535};
  Bytes out;
  for (int i = 0; i < count; ++i) {
    AppendU16(out, static_cast<uint16_t>(i));
    AppendU16(out, static_cast<uint16_t>(i + 1));
    AppendU16(out, 1);
    AppendU16(out, kSpecials[i % 9]);
    AppendU16(out, static_cast<uint16_t>(i % 3));
    AppendU16(out, static_cast<uint16_t>(i));
    // 0xffff as the second sidedef means there is none, which makes each line one-sided.
    AppendU16(out, 0xffff);
  }
  return out;
}

// A record takes 30 bytes. The three texture names of a side are neighbours in the table: side 1
// gets "-", "bigdoor1" and "SUPPORT2". The lower-case name stands against BIGDOOR1 in the rules,
// so the two differ in case.
Bytes SidedefsLump(int count) {
  static const char* const kTextures[] = {"STARTAN3", "-", "bigdoor1", "SUPPORT2", "", "WOODWL"};
  Bytes out;
  for (int i = 0; i < count; ++i) {
    AppendS16(out, 0);
    AppendS16(out, 0);
    AppendName(out, kTextures[i % 6]);
    AppendName(out, kTextures[(i + 1) % 6]);
    AppendName(out, kTextures[(i + 2) % 6]);
    AppendU16(out, 0);
  }
  return out;
}

// A record takes 26 bytes. The ceiling flat is two places ahead of the floor flat, so sector 1 has
// nukage1 below and F_SKY1 above. Flats repeat after four sectors and specials after six, so the
// pairs start again after twelve.
Bytes SectorsLump(int count) {
  static const char* const kFlats[] = {"FLOOR4_8", "nukage1", "CEIL3_5", "F_SKY1"};
  static const uint16_t kSpecials[] = {0, 1, 2, 9, 16, 17};
  Bytes out;
  for (int i = 0; i < count; ++i) {
    AppendS16(out, 0);
    AppendS16(out, 128);
    AppendName(out, kFlats[i % 4]);
    AppendName(out, kFlats[(i + 2) % 4]);
    AppendU16(out, 160);
    AppendU16(out, kSpecials[i % 6]);
    AppendU16(out, 0);
  }
  return out;
}

namespace {

// Lumps belong to the marker before them, so the marker must be added first. Size 4 gives 12
// things, 16 linedefs, 20 sidedefs and 4 sectors.
void AddLevel(WadBuilder& wad, std::string_view marker, int size) {
  wad.Add(marker);
  wad.Add("THINGS", ThingsLump(size * 3, 1));
  wad.Add("LINEDEFS", LinedefsLump(size * 4));
  wad.Add("SIDEDEFS", SidedefsLump(size * 5));
  wad.Add("VERTEXES", Bytes(16, 0));
  wad.Add("SECTORS", SectorsLump(size));
}

}  // namespace

// Serves both as the fixed WAD under the response file target and as the seed levels.wad, so a
// change here alters both.
Bytes LevelWad() {
  WadBuilder wad("PWAD");
  AddLevel(wad, "E1M1", 4);
  wad.Add("D_E1M1", Bytes{'M', 'U', 'S', 0x1a});
  AddLevel(wad, "E1M2", 2);
  wad.Add("MUS_E1M2", Bytes{'M', 'U', 'S', 0x1a});
  AddLevel(wad, "MAP01", 1);
  wad.Add("D_RUNNIN", Bytes{'M', 'U', 'S', 0x1a});
  wad.Add("DEMOLUMP", ThingsLump(5, 3004));
  wad.Add("SKY1", Bytes(64, 7));
  return wad.Build();
}

// FuzzConvertWad passes this text as its rule file and ResponseSeeds stores it as rules.rsp. Names
// on the left, such as STARTAN3 or DEMOLUMP, must stay in step with the lumps built above, or
// their rules find nothing to change in them.
std::string ConvertRules() {
  return
      "; every pass of the converter\n"
      "SET FROM=D TO=H SEED=7 BOSSGATES=1 KEYDOORS=1 FITMONSTERS=1 OFFVERTEX=1\n"
      "[OBJECTS]\n"
      "3004=(20,56)D,Former Human\n"
      "3001=D D2 H,Imp\n"
      "2001=[1]D,Shotgun\n"
      "[NAMES]\n"
      "DEMOLUMP=THINGS SKY1=SKY2 D_RUNNIN=\n"
      "[TEXTURES]\n"
      "STARTAN3=GRSTNPB BIGDOOR1=DOORSTON SUPPORT2=WOODWL\n"
      "[FLOORS]\n"
      "FLOOR4_8=FLOOR00 NUKAGE1=FLTWAWA1 F_SKY1=F_SKY1\n"
      "[LINEDEFS]\n"
      "1-3,31=1 11=11 97=0 200-100=5\n"
      "[SECTORS]\n"
      "1-3,9=5 16=4 17=0\n"
      "[THINGS]\n"
      "3004,9:M=3001@50%,0\n"
      "3003=6\n"
      "?3001>2\n"
      "3001:O=+3004@1,9999\n"
      "?ELSE\n"
      "2001-2010:123=0:D,2005@2:0M\n"
      "?END\n"
      "?IMP:C<>0\n"
      "IMP:C=3004:0M\n"
      "?END\n"
      "SET ONCE=2\n"
      "1:A=1\n";
}

namespace {

// Palettes of the two families: DOOM's (also DOOM II's) and HERETIC's.
Bytes Palette(bool heretic) {
  Bytes out;
  for (int i = 0; i < 256; ++i) {
    // HERETIC's entry i equals DOOM's entry 255 - i, so each colour has an exact partner under
    // another index. Entry 1 is (1, 7, 13) for DOOM and (254, 242, 230) for HERETIC.
    int v = heretic ? 255 - i : i;
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>((v * 7) & 0xff));
    out.push_back(static_cast<uint8_t>((v * 13) & 0xff));
  }
  // A second palette that is never read.
  out.insert(out.end(), out.begin(), out.end());
  return out;
}

// A picture of w columns; column c holds one post of c + 1 pixels, and the
// last column shares its data with the first.
Bytes Picture(int w, uint8_t colour) {
  Bytes out;
  AppendS16(out, static_cast<int16_t>(w));
  AppendS16(out, 16);
  AppendS16(out, 0);
  AppendS16(out, 0);
  size_t table = out.size();
  // The column offsets are reserved here and filled in during the loop, once each column's
  // position is known. With w = 4 the table spans bytes 8 to 23 and the first post starts at 24.
  out.resize(out.size() + 4 * static_cast<size_t>(w));
  uint32_t first = 0;
  for (int c = 0; c < w; ++c) {
    uint32_t at = static_cast<uint32_t>(out.size());
    if (c == 0) first = at;
    // The w > 1 test lets a picture of one column still get a post of its own.
    if (c == w - 1 && w > 1) {
      at = first;
    } else {
      out.push_back(static_cast<uint8_t>(c));  // top
      out.push_back(static_cast<uint8_t>(c + 1));
      out.push_back(colour);  // pad
      for (int k = 0; k <= c; ++k) out.push_back(static_cast<uint8_t>(colour + k));
      out.push_back(colour);  // pad
      // 255 in place of a top row ends the column.
      out.push_back(255);
    }
    // Offsets count from the start of the picture and are stored low byte first.
    for (int b = 0; b < 4; ++b) out[table + 4 * c + b] = static_cast<uint8_t>(at >> (8 * b));
  }
  return out;
}

Bytes Pnames(const std::vector<std::string>& names) {
  Bytes out;
  AppendS32(out, static_cast<int32_t>(names.size()));
  for (const std::string& n : names) AppendName(out, n);
  return out;
}

// The patches are indexes into the PNAMES list of the same WAD, not names.
struct TextureDef {
  std::string name;
  int16_t width, height;
  std::vector<uint16_t> patches;
};

Bytes TextureLump(const std::vector<TextureDef>& defs) {
  Bytes records;
  std::vector<uint32_t> offsets;
  // Record offsets count from the start of the lump, so they must skip the count and the offset
  // table. A record takes 22 bytes plus 10 per patch: three textures with 1, 2 and 1 patches start
  // at 16, 48 and 90.
  uint32_t base = static_cast<uint32_t>(4 + 4 * defs.size());
  for (const TextureDef& d : defs) {
    offsets.push_back(base + static_cast<uint32_t>(records.size()));
    AppendName(records, d.name);
    AppendS32(records, 0);
    AppendS16(records, d.width);
    AppendS16(records, d.height);
    AppendS32(records, 0);
    AppendS16(records, static_cast<int16_t>(d.patches.size()));
    for (uint16_t p : d.patches) {
      AppendS16(records, 0);
      AppendS16(records, 0);
      AppendU16(records, p);
      AppendS16(records, 1);
      AppendS16(records, 0);
    }
  }
  Bytes out;
  AppendS32(out, static_cast<int32_t>(defs.size()));
  for (uint32_t o : offsets) wadgen::AppendU32(out, o);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

}  // namespace

// A name other than "HERETIC" or "DOOM2" yields the DOOM variant.
Bytes GameIwad(std::string_view game) {
  bool heretic = game == "HERETIC";
  bool doom2 = game == "DOOM2";
  // Each game has one patch and one floor of its own, one shared with the
  // other games under the same name, and textures that the merge keeps,
  // drops or replaces.
  std::string own = heretic ? "HPATCH" : doom2 ? "D2PATCH" : "DPATCH";
  std::string ownFloor = heretic ? "FLTHER" : doom2 ? "FLTD2" : "FLTD1";
  WadBuilder wad("IWAD");
  wad.Add("PLAYPAL", Palette(heretic));
  wad.Add("PNAMES", Pnames({"SHARED", own, "WALL00_1"}));
  // Patch numbers follow the PNAMES order just above: 0 is SHARED, 1 the game's own patch, 2
  // WALL00_1. SIZED has the same name everywhere but is 128 wide in HERETIC and 64 elsewhere.
  std::vector<TextureDef> first = {{"SHARED", 64, 128, {0}},
                                   {own.substr(0, 6) + "T", 32, 64, {1, 0}},
                                   {"SIZED", static_cast<int16_t>(heretic ? 128 : 64), 64, {2}}};
  wad.Add("TEXTURE1", TextureLump(first));
  if (!doom2) wad.Add("TEXTURE2", TextureLump({{"EXTRA", 16, 16, {1}}}));
  wad.Add("P_START");
  wad.Add("P1_START");
  wad.Add("SHARED", Picture(4, heretic ? 200 : 40));
  wad.Add(own, Picture(3, heretic ? 150 : 90));
  // The bytes are the same in each game, yet index 17 is (17, 119, 221) in DOOM's palette and
  // (238, 130, 22) in HERETIC's.
  wad.Add("WALL00_1", Picture(2, 17));
  wad.Add("P1_END");
  wad.Add("P_END");
  wad.Add("F_START");
  wad.Add("F1_START");
  Bytes floor(4096);
  // FSHARED holds the same bytes in both DOOM games and different ones in HERETIC, under one name.
  // A floor is 64 by 64 pixels, hence 4096 bytes.
  for (size_t i = 0; i < floor.size(); ++i) floor[i] = static_cast<uint8_t>(i * (heretic ? 3 : 5));
  wad.Add("FSHARED", floor);
  wad.Add(ownFloor, Bytes(4096, heretic ? 9 : 11));
  wad.Add("F1_END");
  wad.Add("F_END");
  return wad.Build();
}

}  // namespace vvfuzz
