// The merge's colour translation: the palettes read from the source WADs.
#pragma once

#include "graphics/graphics.h"
#include "merge_run.h"

namespace merger {

void ReadPalette(MergeRun& run, GameId game, graphics::Palette& destination);
// The table from the other family's palette to the target's, in run.colourRemap.
void BuildColourRemap(MergeRun& run);

}  // namespace merger
