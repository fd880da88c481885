// DEFAULT.RSP on a made-up level that holds every thing type, special,
// texture and flat of the source game: nothing may be left that the target
// lacks, and the /DEBUG listing names every type it reports.
#include <sstream>

#include <gtest/gtest.h>

#include "converter/interpreter/varnolt.h"
#include "platform/environment.h"
#include "realdata/game_reference.h"
#include "realdata/level_check.h"
#include "realdata/wad_image.h"
#include "temp_dir.h"

namespace realdata {
namespace {

// Builds a small level from the reference tables, converts it in-process and checks what comes
// out. Things, Linedefs, Sidedefs and Sectors each turn a set of the source game into the raw
// records of one lump, so every entry of the set appears at least once. The test packs these lumps
// into a PWAD, runs the converter with a label of DEFAULT.RSP, then loads both WADs and hands
// their lumps to CheckLevel. The level is not meant to be played; its records only have to parse.
// Without the reference tables the test is skipped, not failed.
struct Pair {
  const char* label;
  bool gfx;
  Game from, to;
};

void PrintTo(const Pair& p, std::ostream* os) { *os << p.label << (p.gfx ? " /GFX" : ""); }

wadgen::Bytes Things(const std::set<int>& types) {
  wadgen::Bytes b;
  int16_t x = 0;
  for (int t : types) {
    // Things stand 64 units apart, the first at x 64. The 16-bit coordinate has room for 511 of
    // them, as 511 * 64 is 32704.
    wadgen::AppendS16(b, x += 64);
    wadgen::AppendS16(b, 0);
    wadgen::AppendU16(b, 0);
    wadgen::AppendU16(b, static_cast<uint16_t>(t));
    wadgen::AppendU16(b, 7);
  }
  return b;
}

wadgen::Bytes Linedefs(const std::set<int>& specials) {
  wadgen::Bytes b;
  for (int s : specials) {
    // Fields in lump order: two vertexes, flags, special, tag, right and left sidedef. The line
    // uses vertexes 0 and 1 and sidedef 0, and 0xFFFF means it has no left side, so one set of
    // shared records serves every line.
    for (uint16_t v : {uint16_t{0}, uint16_t{1}, uint16_t{0}, static_cast<uint16_t>(s), uint16_t{0}, uint16_t{0},
                       uint16_t{0xFFFF}}) {
      wadgen::AppendU16(b, v);
    }
  }
  return b;
}

wadgen::Bytes Sidedefs(const std::set<std::string>& textures) {
  // A sidedef has three texture names, so the list is filled up with "-", the name for no texture,
  // to a multiple of three. Seven textures become nine names and three sidedefs.
  std::vector<std::string> names(textures.begin(), textures.end());
  while (names.size() % 3 != 0) names.push_back("-");
  wadgen::Bytes b;
  for (size_t i = 0; i < names.size(); i += 3) {
    wadgen::AppendS16(b, 0);
    wadgen::AppendS16(b, 0);
    for (size_t k = 0; k < 3; ++k) wadgen::AppendName(b, names[i + k]);
    wadgen::AppendU16(b, 0);
  }
  return b;
}

wadgen::Bytes Sectors(const std::set<std::string>& flats, const std::set<int>& specials) {
  std::vector<std::string> names(flats.begin(), flats.end());
  std::vector<int> kinds(specials.begin(), specials.end());
  // There must be enough sectors for two flats each and for one special each. Five flats and four
  // specials give max(3, 4) = 4 sectors.
  const size_t n = std::max((names.size() + 1) / 2, kinds.size());
  wadgen::Bytes b;
  for (size_t i = 0; i < n; ++i) {
    wadgen::AppendS16(b, 0);
    wadgen::AppendS16(b, 128);
    // Once the flats run out the first one is repeated: with five flats, sector 2 has the fifth as
    // its floor and the first as its ceiling, and sector 3 has the first twice. The set must not
    // be empty, which LoadReference ensures.
    wadgen::AppendName(b, 2 * i < names.size() ? names[2 * i] : names.front());
    wadgen::AppendName(b, 2 * i + 1 < names.size() ? names[2 * i + 1] : names.front());
    wadgen::AppendU16(b, 160);
    wadgen::AppendU16(b, static_cast<uint16_t>(i < kinds.size() ? kinds[i] : 0));
    wadgen::AppendU16(b, 0);
  }
  return b;
}

class EveryType : public testing::TestWithParam<Pair> {};

TEST_P(EveryType, LeavesNothingTheTargetLacksAndNamesEveryThing) {
  const Pair& p = GetParam();
  std::string error;
  std::optional<Reference> ref = LoadReference(ReferenceDir(), error);
  if (!ref) GTEST_SKIP() << error;
  const GameSet& src = ref->Of(p.from);
  std::set<std::string> textures = src.textures, flats = src.flats;
  if (p.from != Game::kHeretic) {  // the DOOM games' levels mix both sets
    const GameSet& other = ref->Of(p.from == Game::kDoom ? Game::kDoom2 : Game::kDoom);
    textures.insert(other.textures.begin(), other.textures.end());
    flats.insert(other.flats.begin(), other.flats.end());
  }
  // The marker has to come before the lumps of its level. The 8 zero bytes of VERTEXES are two
  // vertexes of 4 bytes each, the ones Linedefs refers to as 0 and 1.
  wadgen::WadBuilder b("PWAD");
  b.Add(p.from == Game::kDoom2 ? "MAP01" : "E1M1")
      .Add("THINGS", Things(src.things))
      .Add("LINEDEFS", Linedefs(src.linedefs))
      .Add("SIDEDEFS", Sidedefs(textures))
      .Add("VERTEXES", wadgen::Bytes(8, 0))
      .Add("SECTORS", Sectors(flats, src.sectors));
  TempDir dir;
  ASSERT_TRUE(wadgen::WriteFile(dir / "ALL.WAD", b.Build()));

  platform::Environment env({}, std::string(VV_SOURCE_DIR) + "/data/VARNOLT");
  std::ostringstream out;
  // /DEBUG makes the converter print the listing that is searched below for types without a name.
  std::vector<std::string> args = {"C:" + (dir / "ALL.WAD"), "C:" + (dir / "OUT.WAD"), "/DEBUG"};
  if (p.gfx) args.push_back("/GFX");
  // The shipped rules, named in full so that no DEFAULT.RSP of the current
  // directory comes first.
  args.push_back("@C:" + std::string(VV_SOURCE_DIR) + "/data/DEFAULT.RSP:" + p.label);
  ASSERT_EQ(varnolt::RunVarnolt({args, env, out}), 0) << out.str();
  EXPECT_EQ(out.str().find("Unknown object #"), std::string::npos) << out.str();

  std::optional<WadImage> before = WadImage::Load(dir / "ALL.WAD", error);
  std::optional<WadImage> after = WadImage::Load(dir / "OUT.WAD", error);
  ASSERT_TRUE(before && after) << error;
  auto lumps = [](const WadImage& w) {
    // at() throws when the WAD holds no level, so an empty output fails the test instead of being
    // read out of bounds.
    const WadLevel l = w.Levels().at(0);
    return LevelLumps{w.LevelLump(l, "THINGS"), w.LevelLump(l, "LINEDEFS"), w.LevelLump(l, "SIDEDEFS"),
                      w.LevelLump(l, "SECTORS")};
  };
  // The extra sets stay empty without /GFX, so names of the merged game are then not granted to
  // the target.
  PairRules pair{p.from, p.to, {}, {}};
  if (p.gfx) {
    // The patch WAD carries the merged game's names; a HERETIC one takes DOOM's only.
    const GameSet& merged = ref->Of(p.to == Game::kHeretic ? Game::kDoom : p.from);
    pair.extraTextures = merged.textures;
    pair.extraFlats = merged.flats;
  }
  const CheckResult check = CheckLevel(*ref, pair, lumps(*before), lumps(*after));
  std::string examples;
  for (const std::string& e : check.examples) examples += "\n  " + e;
  EXPECT_EQ(check.left, 0) << examples;
}

const Pair kPairs[] = {
    {"DTOD2", false, Game::kDoom, Game::kDoom2},     {"DTOD2", true, Game::kDoom, Game::kDoom2},
    {"UDTOD2", false, Game::kDoom, Game::kDoom2},    {"D2TOD", false, Game::kDoom2, Game::kDoom},
    {"D2TOD", true, Game::kDoom2, Game::kDoom},      {"D2TOUD", false, Game::kDoom2, Game::kDoom},
    {"DTOH", false, Game::kDoom, Game::kHeretic},    {"DTOH", true, Game::kDoom, Game::kHeretic},
    {"UDTOH", false, Game::kDoom, Game::kHeretic},   {"D2TOH", false, Game::kDoom2, Game::kHeretic},
    {"D2TOH", true, Game::kDoom2, Game::kHeretic},   {"HTOD", false, Game::kHeretic, Game::kDoom},
    {"HTOD", true, Game::kHeretic, Game::kDoom},     {"HTOUD", false, Game::kHeretic, Game::kDoom},
    {"HTOD2", false, Game::kHeretic, Game::kDoom2},  {"HTOD2", true, Game::kHeretic, Game::kDoom2},
};

// The label alone would name two tests alike, as "DTOD2" occurs with and without /GFX, and
// googletest wants unique names; the second becomes "DTOD2_GFX".
INSTANTIATE_TEST_SUITE_P(Labels, EveryType, testing::ValuesIn(kPairs), [](const testing::TestParamInfo<Pair>& i) {
  return std::string(i.param.label) + (i.param.gfx ? "_GFX" : "");
});

}  // namespace
}  // namespace realdata
