// The target check and the safety net on a level of a few records, against
// a target that has no graphics but its skies: what a level's line counts
// and what the net changes in the records.
#include <cstring>

#include <gtest/gtest.h>

#include "converter/levels/safety_net.h"
#include "converter/levels/target_check.h"
#include "temp_dir.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wadgen/graphics_lumps.h"
#include "wadgen/wad_builder.h"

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

// The sky textures the game looks up when it starts on a level, and no
// other name.
WadImage SkiesOnly() {
  WadImage target;
  target.lumps.push_back(ImageLump{wad::MakeLumpName("PNAMES"), wadgen::PnamesLump({"SKYPATCH"})});
  target.lumps.push_back(ImageLump{wad::MakeLumpName("TEXTURE1"),
                                   wadgen::TextureLump({{"SKY1", 256, 128, {0}}, {"SKY3", 256, 128, {0}}})});
  return target;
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
  const WadImage target = SkiesOnly();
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

// A default look-alike the target lacks gives way to the target's first
// wall, past the texture that draws nothing and the skies.
TEST(Findings, TheNetsDefaultGivesWayToAWallNotASky) {
  WadImage target = SkiesOnly();
  target.lumps[0].data = wadgen::PnamesLump({"P1", "P2"});
  target.lumps[1].data = wadgen::TextureLump({{"NOTHING", 64, 64, {0}},
                                              {"SKY1", 256, 128, {0}},
                                              {"SKY3", 256, 128, {0}},
                                              {"TWOPATCH", 64, 64, {0, 1}},
                                              {"ONEPATCH", 64, 64, {1}}});
  const varnolt::GraphicsSet names({&target});
  const varnolt::TargetView view{games::Game::kDoom2, false, names};
  WadImage image = Level();
  const varnolt::ImageLevel level = varnolt::LevelAt(image, 0);
  varnolt::LevelFindings f = varnolt::CheckLevel(image, level, view);
  varnolt::SafetyNet net(view, nullptr, varnolt::DefaultSafeTexture(games::Game::kDoom2),
                         varnolt::DefaultSafeFlat(games::Game::kDoom2));
  net.Apply(image, level, f);
  EXPECT_EQ(image.lumps[3].data, Sides({{"TWOPATCH", "TWOPATCH", "-"}, {"TWOPATCH", "-", "TWOPATCH"}}));
}

// One check over the levels of a file, read where they lie: each level's
// counts are its own, whatever the levels before met, and the same as a
// check of that level alone; the check holds no lump.
TEST(Findings, OneCheckOverSeveralLevelsCountsEachOnItsOwn) {
  // Spellings of one name: the case, and bytes after its end.
  std::vector<uint8_t> first = Sides({{"abc", "ABC", "ZED"}, {"ABC", "-", "MID"}, {"ZED", "-", "MID"}});
  std::memcpy(first.data() + 2 * wad::kSidedefSize + wad::kSidedefMiddleAt, "MID\0junk", 8);
  const std::vector<uint8_t> second = Sides({{"ZED", "-", "MID"}, {"mid", "-", "-"}, {"-", "-", "-"}});
  wadgen::WadBuilder b("PWAD");
  b.Add("MAP01").Add("THINGS", Things({{7000, 7}, {7001, 7}})).Add("SIDEDEFS", first);
  b.Add("SECTORS", Sectors({{"F1", "F2", 0}, {"F2", "F1", 0}}));
  b.Add("MAP02").Add("THINGS", Things({{7001, 7}})).Add("SIDEDEFS", second);
  b.Add("SECTORS", Sectors({{"F2", "F2", 0}}));
  TempDir dir;
  const std::string path = dir / "LEVELS.WAD";
  wadgen::WriteFile(path, b.Build());
  WadImage image = varnolt::OpenWadImage(path);

  const WadImage target = SkiesOnly();
  const varnolt::GraphicsSet names({&target});
  const varnolt::TargetView view{games::Game::kDoom2, false, names};
  varnolt::TargetCheck check(view);
  const std::pair<size_t, const char*> levels[] = {
      {0, "MAP01: textures ABC (2 sides), MID (2), ZED (2); flats F1 (2 sectors), F2 (2); things 7000 (1), 7001 (1)"},
      {4, "MAP02: textures MID (2 sides), ZED (1); flats F2 (1 sector); things 7001 (1)"},
  };
  for (const auto& [marker, line] : levels) {
    SCOPED_TRACE(line);
    const varnolt::ImageLevel level = varnolt::LevelAt(image, marker);
    EXPECT_EQ(check.Check(image, level).Line(), line);
    EXPECT_EQ(varnolt::CheckLevel(image, level, view).Line(), line);
    for (size_t i = level.marker + 1; i < level.end; ++i) EXPECT_FALSE(image.lumps[i].Held());
  }
}

}  // namespace
