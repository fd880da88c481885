// Helpers of the rule tests: fatal errors, rule sets and THINGS records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/rules/rules.h"
#include "support/thing_records.h"

namespace varnolt::testing {

// The code of the fatal error that action raises, or none.
template <typename Action>
std::optional<ErrorCode> FatalCodeOf(Action&& action) {
  try {
    action();
  } catch (const FatalErrorSignal& signal) {
    return signal.code;
  }
  return std::nullopt;
}

inline std::unique_ptr<RuleTables> NewRules() { return std::make_unique<RuleTables>(); }

inline std::vector<uint16_t> RuleWords(const ThingRuleTable& table) {
  return {table.words.begin(), table.words.begin() + table.length};
}

using testsupport::Thing;
using testsupport::ThingBytes;
using testsupport::ThingsFrom;

// One run of the object conversion: rules compiled from THINGS and OBJECTS
// entries, then any number of THINGS lumps converted with the same state.
struct ConversionRun {
  std::unique_ptr<RuleTables> rules = NewRules();
  bool debug = false;
  GameId from = kGameDoom;
  GameId to = kGameHeretic;
  int32_t seed = 0;
  std::ostringstream out;
  uint16_t thingsCounter = 0;
  uint16_t listingLevel = 0;

  ConversionRun& Objects(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) AddObjectDefinition(rules->objects, e);
    return *this;
  }
  ConversionRun& Things(const std::vector<std::string>& entries, std::string_view once = "") {
    for (const std::string& e : entries) AddThingEntry(*rules, e, once);
    return *this;
  }
  void ConvertBytes(std::vector<uint8_t>& bytes) {
    ThingConversion conversion{*rules, debug, from, to, seed, out, thingsCounter, listingLevel};
    ConvertThings(conversion, bytes);
  }
  std::vector<Thing> Convert(const std::vector<Thing>& things) {
    std::vector<uint8_t> bytes = ThingBytes(things);
    ConvertBytes(bytes);
    return ThingsFrom(bytes);
  }
  std::vector<std::string> ListingLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

}  // namespace varnolt::testing
