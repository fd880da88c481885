// The target check around a conversion: the target's IWAD and patch WAD
// found and read before anything is written, the check (and the safety net)
// on the converted levels, and its lines after the summary.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_state.h"
#include "graphics_set.h"
#include "target_check.h"
#include "wad_image.h"

namespace varnolt {

struct TargetRun {
  bool checked = false;  // the IWAD was found: the levels are checked
  games::Game game = games::Game::kDoom2;
  std::string iwadName;
  WadImage iwad;
  std::optional<WadImage> patch;
  std::unique_ptr<GraphicsSet> names;
  bool extendedEdition = false;
  // "Target check: " lines printed before the levels' lines: what was not found.
  std::vector<std::string> notes;
  int startupStops = 0;  // textures whose patch no WAD holds
};

// Finds and reads the target's WADs; a broken one is a fatal error.
TargetRun PrepareTargetRun(EngineState& s, const std::string& outputName);

// The source game's IWAD: SOURCEIWAD, or the first found.
std::optional<std::string> FindSourceIwad(const EngineState& s);

// The converted level markers, as 0-based directory indices in order.
std::vector<size_t> ConvertedMarkers(const EngineState& s);

// Checks the levels of the image at the markers, with the safety net under
// SAFE, and adds the other passes' notes (entryOfMarker: each marker's
// 0-based entry in the converted directory); gives the findings, true in
// `changed` when the image was changed.
std::vector<LevelFindings> CheckTarget(EngineState& s, TargetRun& t, WadImage& image,
                                       const std::vector<size_t>& markers, const std::vector<size_t>& entryOfMarker,
                                       bool& changed);

// The notes, the level lines and the closing line; sets STRICT's failure.
void PrintTargetRun(EngineState& s, const TargetRun& t, const std::vector<LevelFindings>& findings);

// Keeps the levels and the music lumps; gives the markers' new indices.
std::vector<size_t> KeepLevelsOnly(const EngineState& s, WadImage& image, const std::vector<size_t>& markers);

}  // namespace varnolt
