// Fixed inputs of the fuzz targets: WADs made with our generator and the
// rule file that makes the converter run every pass.
#pragma once

#include <string>
#include <string_view>

#include "wadgen/wad_builder.h"

namespace vvfuzz {

using wadgen::Bytes;

// Level records with the fields the converter touches.
Bytes ThingsLump(int count, uint16_t firstType);
Bytes LinedefsLump(int count);
Bytes SidedefsLump(int count);
Bytes SectorsLump(int count);

// Two levels (E1M1, E1M2) with things, linedefs, sidedefs and sectors, their
// music, a MAP01 level, a lump that the NAMES table turns into THINGS and a
// filler lump.
Bytes LevelWad();

// The rule file of the WAD target: objects, every section, both specials,
// THINGS rules with counts, percentages, conditionals, add and swap targets.
std::string ConvertRules();

// A small main WAD of a game of the merger ("DOOM", "DOOM2" or "HERETIC"):
// PLAYPAL, PNAMES, TEXTURE1 (and TEXTURE2 but for DOOM2), patches between
// P_START and P_END and floors between F_START and F_END.
Bytes GameIwad(std::string_view game);

}  // namespace vvfuzz
