// A map pack as authors make them: levels that draw the pack's own
// textures and flats, the source IWAD's whole texture table copied with the
// pack's textures added, patches in P_START and PP_START blocks and loose,
// flats in FF_START/FF_END, and the lumps such packs carry beside
// (DEHACKED, UMAPINFO, MAPINFO, MUS and MIDI music, DEMO1, GL nodes, a
// sprite block).
#pragma once

#include <string>
#include <vector>

#include "level_builder.h"
#include "wad_builder.h"

namespace wadgen {

struct MapPackPlan {
  std::vector<std::string> levels;  // markers in directory order
  // music[k] is the lump of levels[k]; empty: none. The second one is MIDI,
  // the others MUS.
  std::vector<std::string> music;
  LevelStyle style;  // the source game's names that the rooms use besides the pack's
  Bytes pnames;      // the source IWAD's PNAMES and TEXTURE1, copied whole
  Bytes texture1;
};

// The pack's own names. The levels draw the walls and the first flat; the
// unused ones are carried as packs carry leftovers.
inline constexpr const char* kPackWallInPBlock = "PKWALL1";   // patch PKPAT1 between P_START and P_END
inline constexpr const char* kPackWallInPPBlock = "PKWALL2";  // patch PKPAT2 between PP_START and PP_END
inline constexpr const char* kPackWallLoose = "PKWALL3";      // patches PKPAT3 (loose) and PKPAT1
inline constexpr const char* kPackWallUnused = "PKUNUSED";    // patch PKPAT4 (loose)
inline constexpr const char* kPackFlat = "PKFLAT1";
inline constexpr const char* kPackFlatUnused = "PKFLAT2";

Bytes BuildMapPack(const MapPackPlan& plan);

// A small MIDI file: one track that ends at once.
Bytes MinimalMidi();

}  // namespace wadgen
