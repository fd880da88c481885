// The hooks of the resource plan in the conversion: whether the source
// holds resources whose handling the target decides, and the plan applied
// to the converted WAD in memory with its lines printed.
#pragma once

#include <string>
#include <vector>

#include "engine_state.h"
#include "target_run.h"
#include "converter/levels/wad_image.h"

namespace varnolt {

// A PWAD whose directory holds such resources, or levels of both forms;
// false for an IWAD or a file that cannot be read (its conversion reports
// that).
bool SourceHoldsResources(const std::string& dosName);

// Rebuilds the image's resources for the target and prints the lines;
// levels becomes every level the changed image holds (the converted ones
// with their notes), at their new places.
void CarryResources(EngineState& s, const TargetRun& t, WadImage& image, std::vector<LevelToCheck>& levels);

}  // namespace varnolt
