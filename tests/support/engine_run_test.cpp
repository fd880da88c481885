// The engine runner on unmodified freedoom levels and a missing level.
#include "support/engine_run.h"

#include <gtest/gtest.h>

namespace {

using enginerun::Engine;

TEST(EngineRun, PlaysAnUnmodifiedFreedoomLevel) {
  struct Case {
    int iwad, episode, map;
  };
  for (Case c : {Case{1, 1, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(c.iwad);
    enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(c.iwad), {}, c.episode, c.map);
    if (!r.ran) GTEST_SKIP() << r.skipReason;
    EXPECT_TRUE(r.success) << r.output;
  }
}

TEST(EngineRun, ReportsFailureForALevelThatIsNotThere) {
  enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(1), {}, 9, 9);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_FALSE(r.success) << r.output;
}

TEST(EngineRun, MissingIwadIsASkipReason) {
  enginerun::Result r = enginerun::RunLevel(Engine::kDoom, "/nonexistent/none.wad", {}, 1, 1);
  EXPECT_FALSE(r.ran);
  EXPECT_NE(r.skipReason.find("none.wad"), std::string::npos) << r.skipReason;
}

TEST(EngineRun, PlaysAHereticLevel) {
  enginerun::Result r =
      enginerun::RunLevel(Engine::kHeretic, enginerun::SharedData("blasphem-vanilla.wad"), {}, 1, 1);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_TRUE(r.success) << r.output;
}

}  // namespace
