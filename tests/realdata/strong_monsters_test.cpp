// DEFAULT.RSP from DOOM to HERETIC: HERETIC makes the small monsters
// stronger, so a level without strong monsters gets fewer of them; the
// strong ones become HERETIC's strong ones.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/interpreter/varnolt.h"
#include "platform/environment.h"
#include "temp_dir.h"
#include "wad/bytes.h"
#include "wadgen/wad_builder.h"

namespace {

// type -> count of things present at some skill; type 0 counts the things
// present at none.
using Tally = std::map<int, int>;

wadgen::Bytes Things(const Tally& tally) {
  wadgen::Bytes b;
  int16_t x = 0;
  for (const auto& [type, count] : tally) {
    for (int i = 0; i < count; ++i) {
      wadgen::AppendS16(b, x += 64);
      wadgen::AppendS16(b, 0);
      wadgen::AppendU16(b, 0);
      wadgen::AppendU16(b, static_cast<uint16_t>(type));
      wadgen::AppendU16(b, 7);
    }
  }
  return b;
}

struct Case {
  const char* what;
  const char* label;
  const char* marker;
  Tally before, after;
};

TEST(StrongMonsters, DecideTheSmallOnesAndTheShells) {
  // Former humans 3004, sergeants 9, imps 3001, boxes of shells 2049; the
  // strong: cacodemon 3005, revenant 66. HERETIC: gargoyle 66, fire gargoyle
  // 5, iron lich 6, ophidian 92, quiver 19. The rooms are not measured
  // here: the level has no lines.
  const Case cases[] = {
      {"no strong monster: half the former humans, three quarters of the sergeants", "DTOH", "E1M1",
       {{3004, 10}, {9, 8}, {3001, 10}, {2049, 4}},
       {{0, 7}, {66, 16}, {5, 5}, {19, 4}}},
      {"one strong monster or more: every small monster stays", "DTOH", "E1M1",
       {{3005, 6}, {3004, 10}, {9, 8}, {3001, 10}, {2049, 4}},
       {{6, 2}, {92, 4}, {66, 23}, {5, 5}, {19, 4}}},
      {"DOOM II's strong ones count too", "D2TOH", "MAP01",
       {{66, 1}, {3004, 10}, {9, 8}, {3001, 10}, {2049, 4}},
       {{92, 1}, {66, 23}, {5, 5}, {19, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wadgen::WadBuilder b("PWAD");
    b.Add(c.marker).Add("THINGS", Things(c.before)).Add("LINEDEFS").Add("SIDEDEFS").Add("VERTEXES").Add("SECTORS");
    TempDir dir;
    ASSERT_TRUE(wadgen::WriteFile(dir / "IN.WAD", b.Build()));
    platform::Environment env({}, std::string(VV_SOURCE_DIR) + "/data/VARNOLT");
    std::ostringstream out;
    std::vector<std::string> args = {"C:" + (dir / "IN.WAD"), "C:" + (dir / "OUT.WAD"),
                                     "@C:" + std::string(VV_SOURCE_DIR) + "/data/DEFAULT.RSP:" + c.label};
    ASSERT_EQ(varnolt::RunVarnolt({args, env, out}), 0) << out.str();

    // The marker, then THINGS: the second directory entry.
    const wadgen::Bytes wad = wadgen::ReadFile(dir / "OUT.WAD");
    ASSERT_GE(wad.size(), 12u);
    const uint32_t directory = wad::GetU32(&wad[8]);
    ASSERT_GE(wad.size(), directory + 32u);
    const uint32_t things = wad::GetU32(&wad[directory + 16]), size = wad::GetU32(&wad[directory + 20]);
    ASSERT_LE(things + size, wad.size());
    Tally after;
    for (uint32_t p = things; p + 10 <= things + size; p += 10) {
      const int type = wad::GetU16(&wad[p + 6]);
      ++after[(wad::GetU16(&wad[p + 8]) & 7) != 0 ? type : 0];
    }
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
