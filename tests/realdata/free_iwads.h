// What the free IWADs need beyond DEFAULT.RSP to show a converted level:
// rules for their own extra names.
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

}  // namespace realdata
