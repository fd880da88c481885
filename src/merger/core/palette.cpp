// Reading PLAYPAL and building ColourRemap.
#include "palette.h"

#include <climits>

#include "finish.h"
#include "source_wad.h"

namespace merger {

void ReadPalette(MergeRun& run, GameId game, Palette& destination) {
  std::optional<size_t> i = FindLump(run, game, "PLAYPAL");
  if (!i) SourceFailed(run, game, kNoPalette);
  // Only the first palette is used; a short lump still has 768 bytes read
  // from its offset, and a read past the end of the file fails.
  ReadSourceAt(run, game, run.sources[game].directory[*i].offset, destination);
}

ColourRemap NearestColours(const Palette& foreign, const Palette& target,
                           const std::function<void()>& afterColour) {
  ColourRemap remap{};
  for (int i = 0; i < 256; ++i) {
    int32_t best = INT32_MAX;
    int bestIndex = 0;
    for (int j = 0; j < 256; ++j) {
      int32_t d = 0;
      for (int c = 0; c < 3; ++c) {
        int32_t diff = foreign[3 * i + c] - target[3 * j + c];
        d += diff * diff;
      }
      if (d < best) {
        best = d;
        bestIndex = j;
        if (d == 0) break;
      }
    }
    remap[i] = static_cast<uint8_t>(bestIndex);
    if (afterColour) afterColour();
  }
  return remap;
}

void BuildColourRemap(MergeRun& run) {
  StepBegin(run, "Reading palette information for colour remapping");
  Palette foreign{};
  Palette target{};
  ReadPalette(run, run.settings.target == kHeretic ? kDoom : kHeretic, foreign);
  ReadPalette(run, run.settings.target, target);
  run.colourRemap = NearestColours(foreign, target, [&run] { CheckEsc(run); });
  StepEnd(run);
}

}  // namespace merger
