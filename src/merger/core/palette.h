// The palettes and the colour translation between the two palette families.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "merge_run.h"
#include "remap_picture.h"

namespace merger {

using Palette = std::array<uint8_t, 768>;

void ReadPalette(MergeRun& run, GameId game, Palette& destination);
// Entry i is the nearest colour of target to colour i of foreign: squared
// RGB distance, ties to the lowest index, an exact match ends the search.
// afterColour runs after each of the 256 colours.
ColourRemap NearestColours(const Palette& foreign, const Palette& target,
                           const std::function<void()>& afterColour = {});
void BuildColourRemap(MergeRun& run);

}  // namespace merger
