// Runs the conversion engine in-process on WAD files built by the test, with
// rule tables and settings filled directly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "converter/engine/engine.h"
#include "temp_dir.h"
#include "support/wad_directory.h"
#include "wadgen/level_builder.h"
#include "wadgen/wad_builder.h"

namespace enginetest {

struct RunResult {
  int code = 0;          // 0, or the fatal error's number
  std::string fileName;  // the name a file error shows
  std::string output;
  varnolt::ConversionCounters counters;
  uint16_t listingLevel = 0;
};

struct Conversion {
  std::unique_ptr<varnolt::RuleTables> rules = std::make_unique<varnolt::RuleTables>();
  varnolt::ConversionSettings settings;
  platform::DosTime time{12, 34, 56, 78};
  std::vector<std::string> gameDirectories;  // where main WADs are looked for
  platform::WriteHook writeHook;  // on the output file
  // The kernel's copy of the untouched blocks, or a stand-in that fails.
  platform::RangeCopier copyRange = platform::CopyFileRange;

  void Texture(const std::string& entry);  // "SOURCE=TARGET"
  void Floor(const std::string& entry);
  void Name(const std::string& entry);
  void Linedef(const std::string& entry);  // "N[-M],...=T"
  void Sector(const std::string& entry);
  // A rule that turns every thing of type `from` into `to`.
  void ThingRule(uint16_t from, uint16_t to);

  RunResult Run(const std::string& source, const std::string& dest = "") const;
};

// Records of the level lumps.
wadgen::Bytes Sidedef(const std::string& upper, const std::string& lower, const std::string& middle,
                      uint16_t sector = 0);
wadgen::Bytes Linedef(uint16_t special, uint16_t tag = 0);
wadgen::Bytes Sector(const std::string& floor, const std::string& ceiling, uint16_t special);
wadgen::Bytes ThingRecord(uint16_t type, int16_t x = 0, int16_t y = 0, uint16_t flags = 7);
wadgen::Bytes Repeat(const wadgen::Bytes& record, size_t times);

// The plan drawn with HERETIC's names where the conversion's source is
// HERETIC, so that its levels are not taken for DOOM's.
wadgen::LevelPlan InNamesOfSource(const Conversion& conv, wadgen::LevelPlan plan);

// Positions where two images of equal size differ.
std::vector<size_t> Differences(const wadgen::Bytes& a, const wadgen::Bytes& b);

}  // namespace enginetest
