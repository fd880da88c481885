// Player spots on a vertex (OFFVERTEX) through whole conversions: the
// converted types decide which things are spots, the moved places are
// written into the output's THINGS, and the level's line names each one.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using testsupport::LumpOf;
using wadgen::Bytes;

struct Place {
  int16_t x, y;
  bool operator==(const Place&) const = default;
};

TEST(VertexSpots, SpotsOnAVertexMoveOffItInTheOutput) {
  struct Case {
    const char* what;
    bool offVertex;
    bool held;  // the whole WAD held in memory and written at the end (LEVELSONLY)
    std::vector<Place> places;  // of the things after the conversion
    std::string line;           // empty: no line of player spots
  };
  const Case cases[] = {
      {"moved", true, false, {{511, 255}, {1, 1}, {256, 256}},
       "Player spots in E1M1 (E1M1): 2 moved off a vertex: type 1 at (512, 256) -> (511, 255), type 14 at (0, 0) "
       "-> (1, 1)"},
      {"moved in a held conversion", true, true, {{511, 255}, {1, 1}, {256, 256}}, "Player spots in E1M1 (E1M1): 2"},
      {"left where they are without OFFVERTEX", false, false, {{512, 256}, {0, 0}, {256, 256}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wadgen::LevelPlan plan = wadgen::CornerStartPlan();
    // The rules make the imp a teleport landing and the deathmatch start an imp.
    plan.things.push_back({0, 0, 0, 3001, 7});
    plan.things.push_back({256, 256, 0, 11, 7});
    TempDir dir;
    wadgen::WadBuilder w;
    wadgen::AddLevel(w, "E1M1", plan);
    ASSERT_TRUE(wadgen::WriteFile(dir / "in.wad", w.Build()));
    Conversion conv;
    conv.settings.from = varnolt::kGameDoom;
    conv.settings.to = varnolt::kGameDoom;
    conv.settings.offVertex = c.offVertex;
    conv.settings.target.levelsOnly = c.held;
    conv.ThingRule(3001, 14);
    conv.ThingRule(11, 3001);
    const enginetest::RunResult r = conv.Run(dir / "in.wad", dir / "out.wad");
    ASSERT_EQ(r.code, 0) << r.output;

    const Bytes things = LumpOf(wadgen::ReadFile(dir / "out.wad"), "THINGS");
    std::vector<Place> places;
    for (size_t at = 0; at + wad::kThingSize <= things.size(); at += wad::kThingSize) {
      places.push_back({wad::GetS16(things.data() + at + wad::kThingXAt), wad::GetS16(things.data() + at + wad::kThingYAt)});
    }
    EXPECT_EQ(places, c.places);
    if (c.line.empty()) {
      EXPECT_EQ(r.output.find("Player spots"), std::string::npos) << r.output;
    } else {
      EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
  }
}

}  // namespace
