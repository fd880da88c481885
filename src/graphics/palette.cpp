// The nearest-colour table between two palettes.
#include <climits>

#include "graphics.h"

namespace graphics {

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

}  // namespace graphics
