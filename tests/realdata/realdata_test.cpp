// DEFAULT.RSP on real levels in the real engines: every level of the free
// IWADs converted with each label is loaded and run in the target's engine.
#include <algorithm>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "realdata/converter_runs.h"
#include "realdata/label_levels.h"

namespace realdata {
namespace {

// A still demo this long proves the level loads and its first tics run.
constexpr int kTics = 10;

struct LevelRun {
  const ConvertedLevel* level = nullptr;
  enginerun::Result result, unconverted;
};

// Engine messages that point at the conversion itself: a name, a type or a
// special the target does not know, whatever else the level does.
bool NamesConversionFault(const std::string& output) {
  for (const char* m : {"R_TextureNumForName", "R_FlatNumForName", "P_SpawnMapThing", "P_PlayerInSpecialSector",
                        "R_InitTextures", "W_GetNumForName"}) {
    if (output.find(m) != std::string::npos) return true;
  }
  return false;
}

// The engine's fatal message: the last line that is not a warning.
std::string FatalLine(const std::string& output) {
  std::istringstream lines(output);
  std::string line, fatal;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.rfind("Warning", 0) != 0) fatal = line;
  }
  return fatal;
}

std::vector<LabelCase> EngineCases() {
  std::vector<LabelCase> cases;
  std::copy_if(kLabelCases.begin(), kLabelCases.end(), std::back_inserter(cases),
               [](const LabelCase& c) { return c.engine; });
  return cases;
}

class RealData : public LabelLevelsTest {};

TEST_P(RealData, EveryLevelRunsInTheEngine) {
  const LabelCase& c = GetParam();

  std::vector<LevelRun> runs;
  for (const ConvertedLevel& l : all.levels) runs.push_back({&l, {}, {}});
  RunAll<LevelRun>(runs, [&](LevelRun& r) {
    const ConvertedLevel& l = *r.level;
    std::vector<std::string> wads = all.extraWads;
    wads.push_back(l.outWad);
    r.result = enginerun::RunLevel(EngineOf(c.to), IwadOf(c.to), wads, l.episode, l.map, kTics);
    if (r.result.ran && !r.result.success) {
      r.unconverted = enginerun::RunLevel(EngineOf(c.from), IwadOf(c.from), {l.levelWad}, l.sourceEpisode,
                                          l.sourceMap, kTics);
    }
  });
  int loaded = 0;
  std::vector<std::string> notes, failures;
  for (const LevelRun& r : runs) {
    if (!r.result.ran) GTEST_SKIP() << r.result.skipReason;
    if (r.result.success) {
      ++loaded;
    } else if (r.unconverted.ran && !r.unconverted.success && !NamesConversionFault(r.result.output)) {
      notes.push_back(r.level->source + " fails unconverted too, in its own game: " + FatalLine(r.result.output));
    } else {
      std::string tail = r.result.output.substr(r.result.output.size() > 300 ? r.result.output.size() - 300 : 0);
      failures.push_back(r.level->source + " as " + r.level->converted + ":\n" + tail);
    }
  }
  std::ostringstream report;
  report << c.name << ": levels converted " << runs.size() << ", loaded in the engine " << loaded;
  for (const std::string& n : notes) report << "\n  note: " << n;
  std::cout << "[ REPORT   ] " << report.str() << std::endl;
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Labels, RealData, testing::ValuesIn(EngineCases()),
                         [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace realdata
