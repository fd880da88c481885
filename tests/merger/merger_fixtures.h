// Small game IWADs for the merger's tests: DOOM-, DOOM II- and HERETIC-style,
// with palettes chosen so that every colour translates to 255 - colour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wadgen/graphics_lumps.h"
#include "wadgen/wad_builder.h"

namespace mergerfix {

using wadgen::Bytes;

using wadgen::TextureDef;

struct NamedLump {
  std::string name;
  Bytes data;
};

struct GameWad {
  std::string magic = "IWAD";
  Bytes palette;  // empty: no PLAYPAL
  std::vector<std::string> patchNames;
  std::vector<TextureDef> texture1;
  std::vector<TextureDef> texture2;
  bool hasTexture2 = true;
  std::vector<NamedLump> patches;  // between P_START and P_END (sub-markers are lumps of size 0)
  std::vector<NamedLump> floors;   // between F_START and F_END
  std::vector<NamedLump> extra;    // before P_START
  // Lump bodies that replace the built ones when not empty.
  Bytes rawTexture1, rawTexture2, rawPnames;
};

// DOOM family: colour i is (i, i, i); HERETIC family: (255 - i, ...), so the
// nearest colour across families is always 255 - i.
Bytes DoomPalette();
Bytes HereticPalette();

using wadgen::Floor;
using wadgen::PatchPicture;
using wadgen::PnamesLump;
using wadgen::TextureLump;
uint8_t Flip(uint8_t c);  // the cross-family translation of the fixtures

Bytes BuildGameWad(const GameWad& game);

GameWad DoomFixture();
GameWad Doom2Fixture();
GameWad HereticFixture();
// The game with the sky textures its engine looks up when a game starts
// (SKY1 to SKY4) added to its TEXTURE1, drawn with its first patch.
GameWad WithSkies(GameWad game);

// Writes the WAD as dir/fileName (dir created when missing).
void WriteGame(const std::string& dir, const std::string& fileName, const GameWad& game);

}  // namespace mergerfix
