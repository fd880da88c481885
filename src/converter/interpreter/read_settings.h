// The conversion settings from the symbols, read once the stream is done.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "converter/engine/settings.h"
#include "platform/clock.h"

namespace varnolt {

// The value of a symbol, with the environment as fallback.
using SymbolLookup = std::function<std::string(std::string_view)>;

// FROM and TO: "D"/"DOOM", "D2"/"DOOM2", "H"/"HERETIC" exactly, else the
// default. REMAP: empty is off, a decimal number gives its low 16 bits, other
// text 1. SEED: a signed 32-bit decimal (0 if invalid); "SEED" (defined
// without a value) seeds from the clock. MIX, GFX, DEBUG: defined at all.
// IWAD, PATCHWAD and SOURCEIWAD name files: fileName gives them as written.
ConversionSettings ReadSettings(const SymbolLookup& lookup, const SymbolLookup& fileName,
                                const std::function<platform::DosTime()>& clock);

}  // namespace varnolt
