// Fixture IWADs of the three games for the merger's tests.
#include "merger_fixtures.h"

#include <filesystem>

namespace mergerfix {

// Turns GameWad descriptions into the bytes of small IWADs, in memory or on disk. The fixture
// functions fill in a description, a test may change it, and BuildGameWad lays it out in a fixed
// order: palette, patch names, texture tables, extras, then patches and floors between their
// markers. The two palettes run in opposite directions, which is why Flip gives the colour
// expected after a translation between them.
uint8_t Flip(uint8_t c) { return static_cast<uint8_t>(255 - c); }

Bytes DoomPalette() {
  Bytes p;
  // Three equal bytes per entry make 768 bytes; entry 10 is (10, 10, 10), which HereticPalette
  // holds at entry 245.
  for (int i = 0; i < 256; ++i) p.insert(p.end(), 3, static_cast<uint8_t>(i));
  return p;
}

Bytes HereticPalette() {
  Bytes p;
  for (int i = 0; i < 256; ++i) p.insert(p.end(), 3, static_cast<uint8_t>(255 - i));
  return p;
}

Bytes BuildGameWad(const GameWad& g) {
  wadgen::WadBuilder b(g.magic);
  if (!g.palette.empty()) b.Add("PLAYPAL", g.palette);
  // A raw body wins only when it is not empty, so an empty one cannot ask for an empty lump.
  b.Add("PNAMES", g.rawPnames.empty() ? PnamesLump(g.patchNames) : g.rawPnames);
  b.Add("TEXTURE1", g.rawTexture1.empty() ? TextureLump(g.texture1) : g.rawTexture1);
  if (g.hasTexture2) b.Add("TEXTURE2", g.rawTexture2.empty() ? TextureLump(g.texture2) : g.rawTexture2);
  for (const NamedLump& l : g.extra) b.Add(l.name, l.data);
  b.Add("P_START");
  for (const NamedLump& l : g.patches) b.Add(l.name, l.data);
  b.Add("P_END");
  b.Add("F_START");
  for (const NamedLump& l : g.floors) b.Add(l.name, l.data);
  b.Add("F_END");
  return b.Build();
}

GameWad DoomFixture() {
  GameWad g;
  g.palette = DoomPalette();
  g.patchNames = {"WALL1", "WALL2", "SHARED"};
  // The last list of each texture holds indices into patchNames, so {0, 1} is WALL1 and WALL2.
  g.texture1 = {{"AASTINKY", 64, 64, {0}}, {"STARTAN", 64, 128, {0, 1}}};
  g.texture2 = {{"DOOMTEX", 32, 32, {2}}, {"REDWALL", 128, 128, {1}}};
  g.patches = {{"P1_START", {}}, {"WALL1", PatchPicture(10)}, {"WALL2", PatchPicture(20)},
               {"EMPTY", {}}, {"SHARED", PatchPicture(30)}, {"P1_END", {}}};
  g.floors = {{"F1_START", {}}, {"FLOOR1", Floor(1)}, {"DFLAT", Floor(2)}, {"F_SKY1", Floor(3)},
              {"F1_END", {}}};
  return g;
}

GameWad Doom2Fixture() {
  GameWad g;
  g.palette = DoomPalette();
  g.patchNames = {"WALL1", "D2WALL", "SHARED"};
  g.texture1 = {{"AASHITTY", 64, 64, {0}}, {"STARTAN", 64, 128, {0}}, {"D2TEX", 64, 64, {1, 2}}};
  g.hasTexture2 = false;
  g.patches = {{"WALL1", PatchPicture(11)}, {"D2WALL", PatchPicture(40)}, {"SHARED", PatchPicture(50)}};
  g.floors = {{"FLOOR1", Floor(4)}, {"D2FLAT", Floor(5)}, {"F_SKY1", Floor(6)}};
  return g;
}

GameWad HereticFixture() {
  GameWad g;
  g.palette = HereticPalette();
  // SHARED is index 1 and WALL1 index 2 here, against 2 and 0 in DoomFixture, so an index has
  // meaning only with its own game's list.
  g.patchNames = {"HWALL", "SHARED", "WALL1"};
  g.texture1 = {{"BADPATCH", 64, 64, {0}}, {"REDWALL", 64, 128, {0}}};
  g.texture2 = {{"HTEX", 64, 64, {1, 2}}};
  g.patches = {{"HWALL", PatchPicture(60)}, {"SHARED", PatchPicture(70)}, {"WALL1", PatchPicture(80)}};
  g.floors = {{"FLOOR1", Floor(7)}, {"HFLAT", Floor(8)}, {"F_SKY1", Floor(9)}};
  return g;
}

GameWad WithSkies(GameWad game) {
  for (const char* sky : {"SKY1", "SKY2", "SKY3", "SKY4"}) game.texture1.push_back({sky, 256, 128, {0}});
  return game;
}

void WriteGame(const std::string& dir, const std::string& fileName, const GameWad& game) {
  std::filesystem::create_directories(dir);
  wadgen::WriteFile(dir + "/" + fileName, BuildGameWad(game));
}

}  // namespace mergerfix
