// The sample levels, as generated and as converted for DOOM II, played in
// the real engine with the free IWADs.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "support/engine_run.h"
#include "wadgen/level_builder.h"

namespace {

using enginerun::Engine;

// Both levels come from one generated file, and the trace names the map that failed. A run that
// did not take place skips the test instead of failing it; GTEST_SKIP returns from the test body,
// so a skip on map 1 leaves map 2 unplayed.
TEST(SampleInEngine, LoadsWithFreedoom1) {
  TempDir dir;
  wadgen::WriteFile(dir / "sample.wad", wadgen::BuildSampleWad());
  for (int map : {1, 2}) {
    SCOPED_TRACE(map);
    enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(1), {dir / "sample.wad"}, 1, map);
    if (!r.ran) GTEST_SKIP() << r.skipReason;
    EXPECT_TRUE(r.success) << r.output;
  }
}

TEST(SampleInEngine, ConvertedToDoomTwoLoadsWithFreedoom2) {
  TempDir dir;
  wadgen::WriteFile(dir / "sample.wad", wadgen::BuildSampleWad());
  enginetest::Conversion conv;
  conv.settings = {.to = varnolt::kGameDoom2};
  enginetest::RunResult c = conv.Run(dir / "sample.wad", dir / "doom2.wad");
  // Fatal, because the engine runs below need the doom2.wad that this conversion writes; a failed
  // conversion would otherwise show up as an engine fault.
  ASSERT_EQ(c.code, 0) << c.output;
  for (int map : {1, 2}) {
    SCOPED_TRACE(map);
    enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(2), {dir / "doom2.wad"}, 1, map);
    if (!r.ran) GTEST_SKIP() << r.skipReason;
    EXPECT_TRUE(r.success) << r.output;
  }
}

TEST(GeneratedLevel, LoadsInHeretic) {
  // The generator serves HERETIC fixtures too: a plain level with its names.
  TempDir dir;
  wadgen::WadBuilder wad;
  wadgen::LevelStyle style{"GRSTNPB", "FLOOR00", "FLOOR04", 160};
  wadgen::AddLevel(wad, "E1M1", style, {{300, 128, 180, 66, 7}, {200, 60, 0, 2001, 7}}, 3);
  wadgen::WriteFile(dir / "heretic.wad", wad.Build());
  // The level was added as E1M1, which the last two arguments pick as episode 1 and map 1.
  enginerun::Result r = enginerun::RunLevel(Engine::kHeretic, enginerun::SharedData("blasphem-vanilla.wad"),
                                            {dir / "heretic.wad"}, 1, 1);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_TRUE(r.success) << r.output;
}

}  // namespace
