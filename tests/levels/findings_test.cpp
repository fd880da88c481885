// The target check and the safety net on a level of a few records, against
// a target that has no graphics: what a level's line counts and what the
// net changes in the records.
#include <gtest/gtest.h>

#include "converter/levels/safety_net.h"
#include "converter/levels/target_check.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace {

using varnolt::ImageLump;
using varnolt::WadImage;

std::vector<uint8_t> Sides(const std::vector<std::array<const char*, 3>>& sides) {
  std::vector<uint8_t> bytes(sides.size() * wad::kSidedefSize, 0);
  for (size_t i = 0; i < sides.size(); ++i) {
    for (size_t f = 0; f < 3; ++f) {
      wad::WriteLumpName(bytes.data() + i * wad::kSidedefSize + wad::kSideTextureAt[f], wad::MakeLumpName(sides[i][f]));
    }
  }
  return bytes;
}

struct Sector {
  const char* floor;
  const char* ceiling;
  uint16_t special;
};
std::vector<uint8_t> Sectors(const std::vector<Sector>& sectors) {
  std::vector<uint8_t> bytes(sectors.size() * wad::kSectorSize, 0);
  for (size_t i = 0; i < sectors.size(); ++i) {
    uint8_t* s = bytes.data() + i * wad::kSectorSize;
    wad::WriteLumpName(s + wad::kSectorFloorAt, wad::MakeLumpName(sectors[i].floor));
    wad::WriteLumpName(s + wad::kSectorCeilingAt, wad::MakeLumpName(sectors[i].ceiling));
    wad::PutU16(s + wad::kSectorSpecialAt, sectors[i].special);
  }
  return bytes;
}

// {type, options}
std::vector<uint8_t> Things(const std::vector<std::pair<uint16_t, uint16_t>>& things) {
  std::vector<uint8_t> bytes(things.size() * wad::kThingSize, 0);
  for (size_t i = 0; i < things.size(); ++i) {
    wad::PutU16(bytes.data() + i * wad::kThingSize + wad::kThingTypeAt, things[i].first);
    wad::PutU16(bytes.data() + i * wad::kThingSize + wad::kThingOptionsAt, things[i].second);
  }
  return bytes;
}

std::vector<uint8_t> Lines(const std::vector<uint16_t>& specials) {
  std::vector<uint8_t> bytes(specials.size() * wad::kLinedefSize, 0);
  for (size_t i = 0; i < specials.size(); ++i) {
    wad::PutU16(bytes.data() + i * wad::kLinedefSize + wad::kLinedefSpecialAt, specials[i]);
  }
  return bytes;
}

WadImage Level() {
  WadImage image;
  auto add = [&](const char* name, std::vector<uint8_t> data) {
    image.lumps.push_back(ImageLump{wad::MakeLumpName(name), std::move(data)});
  };
  add("MAP01", {});
  // A name counts once per side whatever its case, "-" never.
  add("THINGS", Things({{7000, 7}, {7000, 0}, {1, 7}}));
  add("LINEDEFS", Lines({9999, 0}));
  add("SIDEDEFS", Sides({{"ABC", "ABC", "-"}, {"abc", "-", "XYZ"}}));
  // A flat counts once per sector, on floor or ceiling.
  add("SECTORS", Sectors({{"F1", "F1", 200}, {"F1", "F2", 0}}));
  add("TEXTURE1", {});  // no map lump: ends the level
  return image;
}

TEST(Findings, CountedPerRecordAndFixedByTheSafetyNet) {
  const WadImage target;
  const varnolt::GraphicsSet names({&target});
  const varnolt::TargetView view{games::Game::kDoom2, false, names};
  WadImage image = Level();
  const varnolt::ImageLevel level = varnolt::LevelAt(image, 0);
  ASSERT_EQ(level.end, 5u);

  varnolt::LevelFindings f = varnolt::CheckLevel(image, level, view);
  EXPECT_EQ(f.Line(),
            "MAP01: textures ABC (2 sides), XYZ (1); flats F1 (2 sectors), F2 (1); things 7000 (1); "
            "specials 9999 (1 line); sector specials 200 (1 sector)");
  EXPECT_EQ(f.Missing(), 7);

  varnolt::SafetyNet net(view, nullptr, varnolt::DefaultSafeTexture(games::Game::kDoom2),
                         varnolt::DefaultSafeFlat(games::Game::kDoom2));
  net.Apply(image, level, f);
  EXPECT_EQ(f.Line(),
            "MAP01: textures ABC (2 sides) -> SHAWN2, XYZ (1) -> SHAWN2; flats F1 (2 sectors) -> FLOOR4_8, "
            "F2 (1) -> FLOOR4_8; things 7000 (1) removed; specials 9999 (1 line) set to 0; "
            "sector specials 200 (1 sector) set to 0");
  EXPECT_EQ(f.Missing(), 0);

  // The thing spawned at no skill stays; the lower-case name is replaced too.
  EXPECT_EQ(image.lumps[1].data, Things({{7000, 0}, {1, 7}}));
  EXPECT_EQ(image.lumps[2].data, Lines({0, 0}));
  EXPECT_EQ(image.lumps[3].data, Sides({{"SHAWN2", "SHAWN2", "-"}, {"SHAWN2", "-", "SHAWN2"}}));
  EXPECT_EQ(image.lumps[4].data, Sectors({{"FLOOR4_8", "FLOOR4_8", 0}, {"FLOOR4_8", "FLOOR4_8", 0}}));
}

}  // namespace
