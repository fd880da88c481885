// The merge run after the dialog, and the output patch WAD.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "merge_run.h"

namespace merger {

void RunMerge(MergeRun& run);
// Runs what the front end does first, then the merge, through the closing
// text; gives the finish code. Memory running out ends it with kNoMemory.
FinishCode CompleteRun(MergeRun& run, const std::function<void()>& beforeMerge = {});
void CreateOutput(MergeRun& run);
void AddEntry(MergeRun& run, std::string_view name, int32_t offset, int32_t size);
// The lumps of entries first to last of game's directory, but for empty ones
// and names the block already has or leaves out.
void AddLumps(MergeRun& run, GameId game, size_t first, size_t last);
void CopyBlock(MergeRun& run);
void CopyLump(MergeRun& run, size_t entry);
void FlushWorkBuffer(MergeRun& run);

}  // namespace merger
