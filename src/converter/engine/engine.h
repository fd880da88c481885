// The level conversion engine: copies the source WAD, renames level markers
// and music lumps for the target game, runs the lump passes and prints the
// settings line and the summary.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "converter/rules/rules.h"
#include "platform/clock.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "settings.h"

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
  ConversionSettings settings;
  std::string sourceName;
  std::string destName;  // empty: convert the source in place
  std::ostream& out;
  std::function<platform::DosTime()> clock;  // seeds the music shuffle of MIX
  // Where installed games are looked for (the target's IWAD, the patch WAD,
  // the source's IWAD, texture heights of the boss gates), in order; empty:
  // nowhere.
  std::vector<std::string> gameDirectories = {};
  platform::WriteHook writeHook = {};  // on the output file, for tests
  // The kernel's copy of the bytes no pass changes; tests put in one that
  // refuses or stops early to check the read and write it falls back to.
  platform::RangeCopier copyRange = platform::CopyFileRange;
  // The run's directory listings, so that each of those directories is
  // scanned once; null: scanned at each lookup.
  platform::DirectoryListings* listings = nullptr;
};

struct ConversionResult {
  ConversionCounters counters;
  uint16_t listingLevel = 0;
  // STRICT: the target check found names missing, or found no IWAD.
  bool strictFailed = false;
};

// Ends normally or through FatalError.
void ConvertWad(const ConvertWadInput& input, ConversionResult& result);

}  // namespace varnolt
