// The merge run after the dialog, and the output patch WAD.
#pragma once

#include <cstdint>
#include <span>

#include "merge_run.h"

namespace merger {

void RunMerge(MergeRun& run);
void CreateOutput(MergeRun& run);
void AddEntry(MergeRun& run, std::string_view name, int32_t offset, int32_t size);
void AddLumps(MergeRun& run, GameId game, int first, int last);
void CopyBlock(MergeRun& run);
void CopyLump(MergeRun& run, size_t entry);
void FlushWorkBuffer(MergeRun& run);

}  // namespace merger
