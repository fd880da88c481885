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
// The patch WAD: the merged texture tables, the patch and floor blocks and
// the directory, written beside its final name and renamed over it.
void CreateOutput(MergeRun& run);

}  // namespace merger
