// The level conversion engine: copies the source WAD, renames level markers
// and music lumps for the target game, runs the lump passes and prints the
// settings line and the summary.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "converter/rules/rules.h"
#include "platform/clock.h"

namespace varnolt {

struct ConversionCounters {
  uint16_t levels = 0;
  uint16_t musics = 0;
  uint16_t textures = 0;
  uint16_t floors = 0;
  uint16_t things = 0;
  uint16_t names = 0;
  uint16_t lactions = 0;
  uint16_t sactions = 0;
};

struct ConvertWadInput {
  const RuleTables& rules;
  // Value of a symbol, with the environment as fallback (FROM, TO, REMAP,
  // SEED, MIX).
  std::function<std::string(std::string_view)> lookupSymbol;
  std::string sourceName;
  std::string destName;  // empty: convert the source in place
  bool debugMode = false;
  std::ostream& out;
  std::function<platform::DosTime()> clock;  // for SeedFromClock
};

struct ConversionResult {
  ConversionCounters counters;
  uint16_t listingLevel = 0;
};

// Ends normally or through FatalError.
void ConvertWad(const ConvertWadInput& input, ConversionResult& result);

}  // namespace varnolt
