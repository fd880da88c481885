// Every level of a free IWAD converted with one label of DEFAULT.RSP (and
// the free IWADs' own names), each into a WAD of its own, for our audit and
// for the engine runs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "realdata/game_reference.h"
#include "realdata/level_check.h"
#include "realdata/wad_image.h"
#include "support/engine_run.h"
#include "temp_dir.h"

namespace realdata {

struct LabelCase {
  const char* name;  // the test's name
  const char* label;
  bool gfx;
  Game from, to;
  int firstEpisode, lastEpisode;  // of ExMy sources; MAPxy sources take all
  bool engine;                    // run the levels in the target's engine
};

// The test's name stands for the case in ctest's listing.
void PrintTo(const LabelCase& c, std::ostream* os);

// Every label, with and without /GFX where the patch WAD matters.
extern const std::vector<LabelCase> kLabelCases;

// One converted level.
struct ConvertedLevel {
  WadLevel sourceLevel;
  std::string source, converted, note;
  std::string levelWad, outWad;
  int episode = 0, map = 0, sourceEpisode = 0, sourceMap = 0;
  std::string output;  // what the converter printed
  LevelLumps before, after;
  wadgen::Bytes vertexes;
};

struct LabelLevels {
  std::optional<Reference> ref;
  std::optional<WadImage> source;
  PairRules pair;
  std::vector<std::string> extraWads;  // the patch WAD, with /GFX
  std::vector<ConvertedLevel> levels;
};

// What every conversion of a case takes besides its level WAD: the patch
// WAD with /GFX, made in `dir` by the merger, and the response file (in
// `dir`) that maps the free IWADs' own names the target lacks.
struct LabelSetup {
  PairRules pair;                      // the names the target shows
  std::vector<std::string> extraWads;  // the patch WAD, with /GFX
  std::string freeRules;               // the response file's path
};
// `skip` and `error` as ConvertLabel's.
LabelSetup PrepareLabel(const LabelCase& c, const Reference& ref, const WadImage& source,
                        const WadImage& target, const TempDir& dir, std::string& skip,
                        std::string& error);

// Converts every level of the case's source IWAD into `dir`; a level in a
// slot the target cannot load goes into its last slot with /REMAP. Empty
// `skip` and `error` on success; `skip` says what is missing to run at all.
LabelLevels ConvertLabel(const LabelCase& c, const TempDir& dir, std::string& skip, std::string& error);

// A test over the levels of one case, converted before the test body runs;
// skipped where the data or the programs are missing.
class LabelLevelsTest : public testing::TestWithParam<LabelCase> {
 protected:
  void SetUp() override {
    std::string skip, error;
    all = ConvertLabel(GetParam(), dir, skip, error);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(error.empty()) << error;
  }

  TempDir dir;
  LabelLevels all;
};

}  // namespace realdata
