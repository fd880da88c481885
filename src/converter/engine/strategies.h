// How a conversion writes its output. The chooser (convert_wad.cpp) picks one
// strategy per run; each starts from the same plan step and ends at the same
// point of no return (work_files.cpp):
// - WriteThroughCopy: a new file beside the output's final name, the source
//   copied into it with every lump converted on its way, then renamed over
//   the final name;
// - RewriteSource: in place where the directory takes no new file: the
//   lumps converted in memory, then written back into the source;
// - ConvertHeld: the bytes the passes change held in memory, the result
//   checked (and mended under SAFE, cut under LEVELSONLY) before it is
//   written as a new file, the untouched spans copied from the source (for
//   a large new file under SAFE, ahead, while the levels are checked), or,
//   where the directory takes no new file, over the source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_state.h"
#include "lump_passes.h"
#include "target_run.h"

namespace varnolt {

// What every strategy works from (conversion_plan.cpp).
struct ConversionPlan {
  bool writeBack = false;  // the directory is written back
  std::vector<HandledLump> lumps;
  LevelFixOutcome fixes;
};

// The plan step, on the directory just read: the directory renamed, the
// level fixes planned from `from` (the source, before any pass), the
// write-back decided and the lumps of the passes planned.
ConversionPlan PlanConversion(EngineState& s, platform::DosFile& from, int64_t fileSize);
// Directory renaming (conversion_plan.cpp): the settings line, markers,
// music and NAMES.
void RenameInDirectory(EngineState& s);

// The strategies on the opened source and output; each gives the level
// fixes' notes for the check. WriteThroughCopy leaves the new file written
// but not yet committed (CommitOutput), so that the check can read it while
// its bytes go to the disk.
std::vector<LevelNote> WriteThroughCopy(EngineState& s, int64_t fileSize);
std::vector<LevelNote> RewriteSource(EngineState& s, int64_t fileSize);
// Opens its files itself; gives the check's findings on the levels held.
std::vector<LevelFindings> ConvertHeld(EngineState& s, TargetRun& target, bool inPlace);

}  // namespace varnolt
