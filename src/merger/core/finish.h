// Step markers, the ESC check during work, and FinishRun, the one way out.
#pragma once

#include <string_view>
#include <vector>

#include "merge_run.h"

namespace merger {

void StepBegin(MergeRun& run, std::string_view text);
void StepEnd(MergeRun& run);
// Takes a waiting key; ESC ends the run with kUserAbort.
void CheckEsc(MergeRun& run);
// Shows the closing text for code and throws RunFinished.
[[noreturn]] void FinishRun(MergeRun& run, FinishCode code);
// The closing text for code, line by line with its attribute.
std::vector<ClosingLine> ClosingText(const MergeRun& run, FinishCode code);

}  // namespace merger
