// The refusal of a source whose levels look made for another game than
// FROM, before anything is written.
#pragma once

#include <string>

#include "settings.h"

namespace varnolt {

// Fails the run with kSourceOfOtherGame where the evidence is strong and
// FORCE is not set; a source that cannot be read is left to the conversion's
// own errors.
void CheckSourceGame(const ConversionSettings& settings, const std::string& sourceName);

}  // namespace varnolt
