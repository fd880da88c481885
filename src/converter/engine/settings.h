// The run settings that the converter reads from symbols.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "converter/rules/rules.h"
#include "platform/clock.h"

namespace varnolt {

// "D"/"DOOM", "D2"/"DOOM2", "H"/"HERETIC", compared exactly; else fallback.
GameId GameFromSymbol(std::string_view value, GameId fallback);
// REMAP: empty gives 0 (off), a decimal number its low 16 bits, other text 1.
int16_t ReadRemapStart(std::string_view value);
// SEED: empty gives 0; "SEED" (defined without a value) seeds random from
// the clock and gives its state; else a signed 32-bit decimal, 0 if invalid.
int32_t ReadSeed(std::string_view value, RandomGenerator& random,
                 const std::function<platform::DosTime()>& clock);

}  // namespace varnolt
