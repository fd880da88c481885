// Supplements for converting the free IWADs' own levels.
#include "free_iwads.h"

namespace realdata {
namespace {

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

wadgen::Bytes MissingPatchWad(const WadImage& patchWad, const WadImage& targetIwad,
                              const std::vector<const WadImage*>& donors, std::vector<std::string>& names) {
  const std::set<std::string> own = patchWad.LumpNames();
  const std::set<std::string> target = targetIwad.LumpNames();
  wadgen::WadBuilder b("PWAD");
  std::set<std::string> added;
  for (const std::string& p : patchWad.PatchNames()) {
    if (own.count(p) || target.count(p) || added.count(p)) continue;
    for (const WadImage* donor : donors) {
      const auto& lumps = donor->Lumps();
      for (size_t i = lumps.size(); i-- > 0;) {
        if (lumps[i].name != p) continue;
        b.Add(p, donor->LumpBytes(i));
        added.insert(p);
        names.push_back(p);
        break;
      }
      if (added.count(p)) break;
    }
  }
  return added.empty() ? wadgen::Bytes{} : b.Build();
}

}  // namespace realdata
