// Supplements for converting the free IWADs' own levels.
#include "free_iwads.h"

namespace realdata {
namespace {

// Writes the text of a response file that replaces names peculiar to a free IWAD. OriginalNames
// pools the names of the three original games, and Section writes one line for each source name
// found neither in that pool nor in the target. Textures and flats go through the same steps
// separately, each with its own fallback.
std::set<std::string> OriginalNames(const Reference& ref, bool textures) {
  std::set<std::string> out;
  for (Game g : {Game::kDoom, Game::kDoom2, Game::kHeretic}) {
    const auto& names = textures ? ref.Of(g).textures : ref.Of(g).flats;
    out.insert(names.begin(), names.end());
  }
  return out;
}

void Section(std::string& out, const char* header, const std::set<std::string>& free,
             const std::set<std::string>& original, const std::set<std::string>& target,
             const std::string& fallback) {
  out += std::string(header) + "\n";
  for (const std::string& n : free) {
    // With the fallback STONE2 an extra texture X gives the line "X=STONE2". When nothing is
    // missing the section is just its header.
    if (!original.count(n) && !target.count(n)) out += n + "=" + fallback + "\n";
  }
}

}  // namespace

std::string FreeNamesResponseFile(const Reference& ref, const WadImage& sourceIwad,
                                  const std::set<std::string>& targetTextures,
                                  const std::set<std::string>& targetFlats, const std::string& fallbackTexture,
                                  const std::string& fallbackFlat) {
  std::string out = "; extra names of the free IWAD, not of any original game\n";
  Section(out, "[TEXTURES]", sourceIwad.TextureNames(), OriginalNames(ref, true), targetTextures, fallbackTexture);
  Section(out, "[FLOORS]", sourceIwad.FlatNames(), OriginalNames(ref, false), targetFlats, fallbackFlat);
  return out;
}

}  // namespace realdata
