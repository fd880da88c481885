// What the free IWADs need beyond DEFAULT.RSP to show a converted level:
// rules for their own extra names, and the patch lumps that the graphics
// merger does not carry because they stand outside P_START..P_END.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game_reference.h"
#include "wad_image.h"

namespace realdata {

// A response file that maps every extra name of the source free IWAD (one
// that it defines and no original game has) missing from
// `targetTextures`/`targetFlats` to the given fallbacks. Its entries never
// touch an original name, so our own check still sees every original name
// that DEFAULT.RSP leaves.
std::string FreeNamesResponseFile(const Reference& ref, const WadImage& sourceIwad,
                                  const std::set<std::string>& targetTextures,
                                  const std::set<std::string>& targetFlats, const std::string& fallbackTexture,
                                  const std::string& fallbackFlat);

// A PWAD with the lumps that the patch WAD's textures name but neither it nor
// the target IWAD holds, copied from `donors` (the free DOOM IWADs build two
// textures from sprite lumps); empty when nothing is missing.
wadgen::Bytes MissingPatchWad(const WadImage& patchWad, const WadImage& targetIwad,
                              const std::vector<const WadImage*>& donors, std::vector<std::string>& names);

}  // namespace realdata
