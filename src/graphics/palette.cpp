// The nearest-colour table between two palettes.
#include <algorithm>

#include "graphics.h"

namespace graphics {

// The distances from one colour to all 256 are computed side by side over
// the target's channels held apart, then the first of the least is taken:
// the same as a search that keeps the first strictly nearer colour and
// stops at an exact match, as nothing comes nearer than an exact match.
ColourRemap NearestColours(const Palette& foreign, const Palette& target,
                           const std::function<void()>& afterColour) {
  std::array<int32_t, 256> red{}, green{}, blue{};
  for (int j = 0; j < 256; ++j) {
    red[j] = target[3 * j];
    green[j] = target[3 * j + 1];
    blue[j] = target[3 * j + 2];
  }
  ColourRemap remap{};
  std::array<int32_t, 256> distance{};
  for (int i = 0; i < 256; ++i) {
    const int32_t r = foreign[3 * i], g = foreign[3 * i + 1], b = foreign[3 * i + 2];
    for (int j = 0; j < 256; ++j) {
      const int32_t dr = r - red[j], dg = g - green[j], db = b - blue[j];
      distance[j] = dr * dr + dg * dg + db * db;
    }
    const int32_t least = *std::min_element(distance.begin(), distance.end());
    remap[i] = static_cast<uint8_t>(std::find(distance.begin(), distance.end(), least) - distance.begin());
    if (afterColour) afterColour();
  }
  return remap;
}

}  // namespace graphics
