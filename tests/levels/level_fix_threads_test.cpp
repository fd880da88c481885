// The level fixes judged on several threads: the output, the printed lines
// and the listing are those of the judgement on one thread, level by level
// in order, however many levels each batch holds.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using wadgen::Bytes;

// DOOM's first episode in HERETIC's, each level different: level k has k
// barons in a 64-high closet (which their iron liches do not fit), one in a
// room they fit and a player start on a corner.
Bytes Episode() {
  wadgen::WadBuilder w;
  for (int k = 1; k <= 8; ++k) {
    wadgen::LevelPlan plan;
    plan.rooms = {wadgen::Room{}, wadgen::Room{}};
    plan.rooms[1].ceilingHeight = 64;
    plan.rooms[1].tag = 666;
    plan.things.push_back({0, 0, 0, 1, 7});
    plan.things.push_back({96, 128, 0, 3003, 7});
    for (int b = 0; b < k; ++b) {
      plan.things.push_back({static_cast<int16_t>(wadgen::RoomLeft(plan, 1) + 128),
                             static_cast<int16_t>(40 + 24 * b), 0, 3003, 7});
    }
    wadgen::AddLevel(w, "E1M" + std::to_string(k), plan);
  }
  return w.Build();
}

struct Outcome {
  RunResult run;
  Bytes wad;
};

Outcome ConvertWith(int threads, bool held) {
  Conversion conv;
  conv.settings.from = varnolt::kGameDoom;
  conv.settings.to = varnolt::kGameHeretic;
  conv.settings.fitMonsters = conv.settings.bossGates = conv.settings.offVertex = true;
  conv.settings.debug = true;
  conv.settings.target.levelsOnly = held;
  conv.settings.levelFixThreads = threads;
  conv.ThingRule(3003, 6);
  TempDir dir;
  wadgen::WriteFile(dir / "in.wad", Episode());
  Outcome r;
  r.run = conv.Run(dir / "in.wad", dir / "out.wad");
  r.wad = wadgen::ReadFile(dir / "out.wad");
  return r;
}

TEST(LevelFixThreads, SeveralThreadsGiveWhatOneGives) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held in memory" : "written through");
    const Outcome one = ConvertWith(1, held);
    ASSERT_EQ(one.run.code, 0) << one.run.output;
    // Every level judged, each with its own count, in order.
    size_t at = 0;
    for (int k = 1; k <= 8; ++k) {
      const std::string line = "Monsters in E1M" + std::to_string(k) + " (E1M" + std::to_string(k) + "): " +
                               std::to_string(k) + (k == 1 ? " made to fit its room" : " made to fit their rooms");
      at = one.run.output.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << one.run.output;
    }
    EXPECT_NE(one.run.output.find("Player spots in E1M5"), std::string::npos) << one.run.output;
    EXPECT_NE(one.run.output.find("Bosses in E1M8"), std::string::npos) << one.run.output;
    EXPECT_NE(one.run.output.find("FITTED TO ITS ROOM"), std::string::npos) << one.run.output;
    // 3: batches of three levels and a last one of two; 16: more threads
    // than levels.
    for (int threads : {2, 3, 16}) {
      SCOPED_TRACE(threads);
      const Outcome many = ConvertWith(threads, held);
      EXPECT_EQ(many.run.code, one.run.code);
      EXPECT_EQ(many.run.output, one.run.output);
      EXPECT_TRUE(many.wad == one.wad);
    }
  }
}

}  // namespace
