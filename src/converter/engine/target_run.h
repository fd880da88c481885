// The target check around a conversion: the target's IWAD and patch WAD
// found and read before anything is written, the check (and the safety net)
// on the converted levels, and its lines after the summary.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_state.h"
#include "converter/levels/graphics_set.h"
#include "converter/levels/target_check.h"
#include "converter/levels/wad_image.h"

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

// A converted level to check: its marker in the image checked, and the level
// fixes' notes for its line.
struct LevelToCheck {
  size_t marker = 0;
  std::vector<std::string> notes;
};
// The converted levels in directory order, with their notes.
std::vector<LevelToCheck> ConvertedLevels(const EngineState& s, const std::vector<LevelNote>& notes);
// Every level the image holds, in directory order: the converted ones, with
// their notes, and any other found by its map lumps (a marker is the lump
// before them).
std::vector<LevelToCheck> LevelsOfImage(const WadImage& image, const std::vector<LevelToCheck>& converted);

struct TargetCheckOutcome {
  std::vector<LevelFindings> findings;
  bool changed = false;  // the safety net changed the image
};
// What the check knows of the image beyond its lumps.
struct ImageOrigin {
  // The image's lumps are as their sources give them: a level the safety
  // net leaves alone is dropped from memory once checked.
  bool asRead = true;
  // The source's directory as the conversion read it, before any renaming,
  // where the look-alikes are looked for; nullptr: read from the source.
  const wad::WadDirectory* sourceDirectory = nullptr;
  // Takes back the bytes of a lump the safety net mended where the lump's
  // source keeps them in memory, so that only one level is held at a time;
  // false where it cannot. Unset: mended levels stay held.
  std::function<bool(const ImageLump&)> takeBack;
};
// Checks every level of the image, with the safety net under SAFE; the
// notes of the converted levels go on their lines.
TargetCheckOutcome CheckTarget(EngineState& s, TargetRun& t, WadImage& image, const std::vector<LevelToCheck>& levels,
                               const ImageOrigin& origin);

// The notes, the level lines and the closing line; sets STRICT's failure.
void PrintTargetRun(EngineState& s, const TargetRun& t, const std::vector<LevelFindings>& findings);

// Keeps the levels and the music lumps; moves the levels' markers to their
// new places.
void KeepLevelsOnly(const EngineState& s, WadImage& image, std::vector<LevelToCheck>& levels);

}  // namespace varnolt
