// The merged PNAMES and TEXTURE1 of the output, on fixture games.
#include <gtest/gtest.h>

#include "merger_fixtures.h"
#include "merger_test_support.h"
#include "temp_dir.h"

namespace {

using mergerfix::Bytes;
using mergerfix::GameWad;
using mergerfix::TextureDef;
using mergertest::Batch;
using mergertest::FixtureGames;
using mergertest::ReadOutput;

struct Texture {
  std::string name;
  uint16_t width, height;
  std::vector<uint16_t> patches;
  bool operator==(const Texture&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Texture& t) {
  os << t.name << " " << t.width << "x" << t.height << " {";
  for (uint16_t p : t.patches) os << " " << p;
  return os << " }";
}

std::vector<std::string> Pnames(const Bytes& lump) {
  std::vector<std::string> names;
  uint32_t n = wad::GetU32(lump.data());
  for (uint32_t k = 0; k < n; ++k) names.push_back(wad::LumpNameText(wad::ReadLumpName(lump.data() + 4 + 8 * k)));
  return names;
}

// The textures in table order, read through the lump's own offsets.
std::vector<Texture> Textures(const Bytes& lump) {
  std::vector<Texture> out;
  uint32_t n = wad::GetU32(lump.data());
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t* r = lump.data() + wad::GetU32(lump.data() + 4 + 4 * k);
    Texture t{wad::LumpNameText(wad::ReadLumpName(r)), wad::GetU16(r + 12), wad::GetU16(r + 14), {}};
    for (int p = 0; p < wad::GetS16(r + 20); ++p) t.patches.push_back(wad::GetU16(r + 22 + 10 * p + 4));
    out.push_back(t);
  }
  return out;
}

// Merges into `target`, the output in the folder "out".
mergertest::BatchResult Merge(FixtureGames& g, const std::string& target, bool withDoom, bool withDoom2,
                              bool withHeretic) {
  return Batch(g.Args(target, withDoom, withDoom2, withHeretic, "out"));
}
mergertest::OutputWad Output(const FixtureGames& g, const std::string& name) {
  return ReadOutput(g.dir / ("out/" + name + ".WAD"));
}

TEST(MergeTextures, Doom2WithDoomDropsKnownTexturesAndAppendsNewOnes) {
  FixtureGames g;
  ASSERT_EQ(Merge(g, "DOOM2", true, true, false).status, 0);
  mergertest::OutputWad out = Output(g, "GFXD2_D");
  EXPECT_EQ(Pnames(out.Lump("PNAMES")), (std::vector<std::string>{"WALL1", "D2WALL", "SHARED", "WALL2"}));
  EXPECT_EQ(Textures(out.Lump("TEXTURE1")), (std::vector<Texture>{
                                                {"AASHITTY", 64, 64, {0}},
                                                {"STARTAN", 64, 128, {0}},  // DOOM II's record stays
                                                {"D2TEX", 64, 64, {1, 2}},
                                                {"AASTINKY", 64, 64, {0}},
                                                {"DOOMTEX", 32, 32, {2}},   // SHARED: DOOM II's index
                                                {"REDWALL", 128, 128, {3}},  // WALL2: appended
                                            }));
  // The records lie back to back after the offsets, in table order.
  Bytes t1 = out.Lump("TEXTURE1");
  EXPECT_EQ(wad::GetU32(t1.data() + 4), 4u + 4 * 6);
  EXPECT_EQ(t1.size(), 4 + 4 * 6 + 6 * 22 + 7 * 10u);
}

TEST(MergeTextures, OtherSizeReplacesTheRecordInPlace) {
  FixtureGames g;
  ASSERT_EQ(Merge(g, "DOOM", true, false, true).status, 0);
  mergertest::OutputWad out = Output(g, "GFXD_H");
  EXPECT_EQ(Pnames(out.Lump("PNAMES")),
            (std::vector<std::string>{"WALL1", "WALL2", "SHARED", "HWALL"}));
  std::vector<Texture> t = Textures(out.Lump("TEXTURE1"));
  EXPECT_EQ(t, (std::vector<Texture>{
                   {"AASTINKY", 64, 64, {0}},
                   {"STARTAN", 64, 128, {0, 1}},
                   {"DOOMTEX", 32, 32, {2}},
                   {"REDWALL", 64, 128, {3}},  // HERETIC's record at DOOM's place
                   {"BADPATCH", 64, 64, {3}},
                   {"HTEX", 64, 64, {2, 0}},
               }));
  // The replaced record stays in the lump as bytes that no offset names.
  EXPECT_EQ(out.Lump("TEXTURE1").size(), 4 + 4 * 6 + 7 * 22 + 9 * 10u);
}

TEST(MergeTextures, DuplicatesWithinOneGame) {
  FixtureGames g;
  // A name twice in the merged game's PNAMES takes two places; the target
  // defining a texture in both TEXTURE1 and TEXTURE2 keeps both.
  g.heretic.patchNames = {"HWALL", "HWALL", "WALL1"};
  g.doom.texture2.push_back({"STARTAN", 64, 128, {1}});
  ASSERT_EQ(Merge(g, "DOOM", true, false, true).status, 0);
  mergertest::OutputWad out = Output(g, "GFXD_H");
  EXPECT_EQ(Pnames(out.Lump("PNAMES")), (std::vector<std::string>{"WALL1", "WALL2", "SHARED", "HWALL", "HWALL"}));
  std::vector<Texture> t = Textures(out.Lump("TEXTURE1"));
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[1], (Texture{"STARTAN", 64, 128, {0, 1}}));
  EXPECT_EQ(t[4], (Texture{"STARTAN", 64, 128, {1}}));
  EXPECT_EQ(t[6], (Texture{"HTEX", 64, 64, {4, 0}}));
}

TEST(MergeTextures, NewTexturesTakeTheOrderOfTheirRecords) {
  FixtureGames g;
  // HERETIC's TEXTURE2 lists its two records the other way round.
  Bytes raw = mergerfix::TextureLump({{"HTEX", 64, 64, {0}}, {"HTEX2", 16, 16, {2}}});
  uint32_t a = wad::GetU32(raw.data() + 4), b = wad::GetU32(raw.data() + 8);
  wad::PutU32(raw.data() + 4, b);
  wad::PutU32(raw.data() + 8, a);
  g.heretic.rawTexture2 = raw;
  ASSERT_EQ(Merge(g, "DOOM", true, false, true).status, 0);
  std::vector<Texture> t = Textures(Output(g, "GFXD_H").Lump("TEXTURE1"));
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[5].name, "HTEX");
  EXPECT_EQ(t[6].name, "HTEX2");
}

TEST(MergeTextures, PatchIndexOutsidePnamesTakesTheFirstName) {
  FixtureGames g;
  g.heretic.texture2 = {{"HTEX", 64, 64, {1, 7, 65535}}};
  g.doom2.texture1.push_back({"ODD", 8, 8, {9}});
  ASSERT_EQ(Merge(g, "DOOM2", false, true, true).status, 0);
  std::vector<Texture> t = Textures(Output(g, "GFXD2_H").Lump("TEXTURE1"));
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[3], (Texture{"ODD", 8, 8, {0}}));
  // HERETIC's first name, HWALL, is merged index 3.
  EXPECT_EQ(t[6], (Texture{"HTEX", 64, 64, {2, 3, 3}}));
}

TEST(MergeTextures, TablesGrowWithTheGames) {
  // No fixed table size: more than 1,024 names and textures, more than 511
  // names in the merged game and more than 64 KiB of records.
  FixtureGames g;
  g.heretic.patchNames.clear();
  g.heretic.texture2.clear();
  for (int i = 0; i < 1500; ++i) {
    g.heretic.patchNames.push_back("H" + std::to_string(i));
    g.heretic.texture2.push_back({"HT" + std::to_string(i), 64, 64, {static_cast<uint16_t>(i), 0, 1, 2}});
  }
  ASSERT_EQ(Merge(g, "DOOM", true, false, true).status, 0);
  mergertest::OutputWad out = Output(g, "GFXD_H");
  EXPECT_EQ(Pnames(out.Lump("PNAMES")).size(), 3u + 1500);
  std::vector<Texture> t = Textures(out.Lump("TEXTURE1"));
  ASSERT_EQ(t.size(), 4u + 1 + 1500);  // REDWALL replaces DOOM's record
  EXPECT_EQ(t.back(), (Texture{"HT1499", 64, 64, {1502, 3, 4, 5}}));
  EXPECT_GT(out.Lump("TEXTURE1").size(), 65536u);
}

TEST(MergeTextures, ReplacedRecordMovesOnTheNextMerge) {
  // DOOM II's STARTAN has another size: DOOM's entry takes DOOM II's record,
  // and the sort of HERETIC's merge puts it among DOOM II's new textures.
  FixtureGames g;
  g.doom2.texture1[1] = {"STARTAN", 64, 64, {0}};
  ASSERT_EQ(Merge(g, "DOOM", true, true, true).status, 0);
  std::vector<std::string> names;
  for (const Texture& t : Textures(Output(g, "GFXD_D2H").Lump("TEXTURE1"))) names.push_back(t.name + " " + std::to_string(t.height));
  EXPECT_EQ(names, (std::vector<std::string>{"AASTINKY 64", "DOOMTEX 32", "REDWALL 128", "AASHITTY 64", "STARTAN 64",
                                             "D2TEX 64", "BADPATCH 64", "HTEX 64"}));
}

TEST(MergeTextures, BrokenTextureInfoIsRefused) {
  struct Case {
    const char* what;
    std::function<void(GameWad&)> breakIt;
  } cases[] = {
      {"no TEXTURE2 in HERETIC", [](GameWad& h) { h.hasTexture2 = false; }},
      {"texture count beyond the lump", [](GameWad& h) { h.rawTexture1 = {0xFF, 0xFF, 0, 0, 8, 0, 0, 0}; }},
      {"record offset outside the lump",
       [](GameWad& h) {
         h.rawTexture1 = mergerfix::TextureLump(h.texture1);
         wad::PutU32(h.rawTexture1.data() + 4, 5000);
       }},
      {"record offset inside the offset table",
       [](GameWad& h) {
         h.rawTexture1 = mergerfix::TextureLump(h.texture1);
         wad::PutU32(h.rawTexture1.data() + 4, 2);
       }},
      {"patch count beyond the lump",
       [](GameWad& h) {
         h.rawTexture1 = mergerfix::TextureLump(h.texture1);
         wad::PutU16(h.rawTexture1.data() + wad::GetU32(h.rawTexture1.data() + 8) + 20, 3);
       }},
      {"name count beyond PNAMES", [](GameWad& h) { h.rawPnames = {200, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0}; }},
      {"PNAMES shorter than its count", [](GameWad& h) { h.rawPnames = {1, 0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureGames g;
    c.breakIt(g.heretic);
    mergertest::BatchResult r = Merge(g, "DOOM", true, false, true);
    EXPECT_EQ(r.status, 8) << r.output;
    std::string path = g.dir.path() + "/heretic/HERETIC.WAD";
    EXPECT_NE(r.output.find("[x] Reading and merging textures from " + path + "\n\nOperation aborted:\n"
                            "Missing texture info in " + path + "\n"),
              std::string::npos)
        << r.output;
  }
}

}  // namespace
