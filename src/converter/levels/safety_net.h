// The safety net (SAFE): every finding of the target check replaced by
// something the target has, and the replacements noted in the findings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "target_check.h"

namespace varnolt {

class SafetyNet {
 public:
  // source: the graphics of the source game (the source WAD, with the
  // source IWAD under it where found), asked for only when a name needs a
  // look-alike; nullptr when there are none.
  SafetyNet(const TargetView& target, std::function<const GraphicsSet*()> source, wad::LumpName defaultTexture,
            wad::LumpName defaultFlat);

  // Replaces in the level what the findings name and marks them fixed.
  void Apply(WadImage& image, const ImageLevel& level, LevelFindings& findings);

 private:
  // singlePatch: for a two-sided line's middle, where a texture of
  // several patches draws garbage.
  wad::LumpName TextureFor(const wad::LumpName& missing, bool singlePatch);
  wad::LumpName FlatFor(const wad::LumpName& missing);
  const GraphicsSet* Source();

  const TargetView& target_;
  std::function<const GraphicsSet*()> loadSource_;
  std::optional<const GraphicsSet*> source_;
  wad::LumpName defaultTexture_;
  wad::LumpName defaultMiddle_;  // of one patch, for two-sided middles
  wad::LumpName defaultFlat_;
  // Mean colours of the target's candidates, worked out on first use.
  std::optional<std::vector<std::optional<MeanColour>>> textureColours_;
  std::optional<std::vector<std::optional<MeanColour>>> flatColours_;
  std::unordered_map<uint64_t, wad::LumpName> chosen_;
};

// The documented defaults: names every IWAD of the game has; the texture is
// of one patch.
wad::LumpName DefaultSafeTexture(games::Game game);
wad::LumpName DefaultSafeFlat(games::Game game);

}  // namespace varnolt
