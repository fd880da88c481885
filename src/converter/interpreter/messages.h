// What the converter prints of itself: banner, usage, fatal errors, position line.
#pragma once

#include <ostream>
#include <string_view>

#include "converter/base/fatal_error.h"
#include "varnolt_state.h"

namespace varnolt {

// The message of an error code ("" for 0 and for the unused 13).
std::string_view ErrorMessage(ErrorCode code);

// "(Line N in file NAME)" for the innermost open response file, if any.
void ReportPosition(const VarnoltState& state);

void ShowBanner(std::ostream& out);
void ShowUsage(std::ostream& out);

// Prints a fatal error as the user sees it; state may be null when the run
// failed before its state existed.
void ReportFatalError(const FatalErrorSignal& signal, const VarnoltState* state, std::ostream& out);

}  // namespace varnolt
