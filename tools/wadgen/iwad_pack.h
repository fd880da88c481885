// A map pack made of an IWAD's own lumps, in the shape real packs have:
// some of its levels, its whole PNAMES and texture tables copied with the
// pack's own textures added to TEXTURE1, those textures' patches (the
// IWAD's patches under new names) between P_START/P_END, between
// PP_START/PP_END and loose, and the IWAD's flats under new names between
// FF_START/FF_END. Each level draws the pack's textures on the walls around
// the player start (its sector's, and its neighbours' where the start
// stands in the open) and the pack's flats on its sector's floor and
// ceiling, so the player sees them at once.
#pragma once

#include <string>
#include <vector>

#include "wad_builder.h"

namespace wadgen {

// The pack's own names; no game has them.
inline constexpr const char* kRealPackWalls[] = {"RPWALL1", "RPWALL2", "RPWALL3"};
inline constexpr const char* kRealPackPatches[] = {"RPPAT1", "RPPAT2",
                                                   "RPPAT3"};  // P block, PP block, loose
inline constexpr const char* kRealPackFloor = "RPFLAT1";
inline constexpr const char* kRealPackCeiling = "RPFLAT2";

// What one level of the pack was given.
struct RealPackLevel {
  std::string marker;
  size_t sector = 0;  // the player start's sector
  // The pack's textures and flats in the level's SIDEDEFS and SECTORS,
  // one entry per field that names them.
  std::vector<std::string> walls, flats;
};

struct RealPack {
  Bytes wad;
  std::vector<RealPackLevel> levels;
  // The IWAD's textures, patches and flats the pack's own are copies of.
  std::vector<std::string> wallsFrom, patchesFrom, flatsFrom;
  std::string error;  // why no pack was made; empty when it was
};

// iwad: the IWAD's lumps in directory order; markers: the levels to take,
// in the pack's order.
RealPack BuildRealPack(const std::vector<Lump>& iwad, const std::vector<std::string>& markers);

}  // namespace wadgen
