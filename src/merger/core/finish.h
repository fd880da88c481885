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
// Shows the closing text for code and throws RunFinished; name is the file
// that the text of a failure names.
[[noreturn]] void FinishRun(MergeRun& run, FinishCode code, std::string_view name = {});
// The closing text for code, line by line with its attribute.
std::vector<ClosingLine> ClosingText(const MergeRun& run, FinishCode code, std::string_view name = {});

}  // namespace merger
