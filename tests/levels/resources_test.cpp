// A map pack's own resources on their way into another game: the texture
// table rebuilt on the target's, own patches and flats carried and
// translated, the flat range completed, the other lumps' decisions, and
// the check reading the output as the game does.
#include <sstream>

#include <gtest/gtest.h>

#include "converter/interpreter/varnolt.h"
#include "converter/levels/resource_plan.h"
#include "merger/merger_fixtures.h"
#include "support/typed_names.h"
#include "support/wad_directory.h"
#include "temp_dir.h"
#include "wad/graphics.h"
#include "wadgen/map_pack.h"

namespace {

using testsupport::FindEntry;
using testsupport::LumpOf;
using testsupport::Names;
using wadgen::Bytes;

// The switches in the same argument list, such as /FROM=D2, begin with a slash, as an absolute
// path may too; the drive in front gives a path another first character.
std::string Typed(const std::string& path) { return testsupport::Typed("C:" + path); }

// One conversion with its input and the markers expected of it. The lists run in parallel:
// levels[0] must come out as newLevels[0], and the tests read entries 0 and 1, so each direction
// needs at least two levels.
struct Direction {
  std::string from, to;
  mergerfix::GameWad source, target;
  // File names inside the fixture's games directory. They are kept apart from the WADs so that a
  // test can delete one game's file and run again.
  std::string sourceFile, targetFile;
  std::vector<std::string> levels, music;
  std::vector<std::string> newLevels;
  bool crossFamily;  // another palette and thing set
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Direction& d) { return os << d.from << "TO" << d.to; }

// Only the targets get skies, since the check looks for them on the target's side. An episode
// counts nine levels towards the MAPxx number: E1M1 becomes MAP01, and E4M1 becomes MAP28, 3 * 9 +
// 1.
std::vector<Direction> Directions() {
  return {
      {"D2", "H", mergerfix::Doom2Fixture(), mergerfix::WithSkies(mergerfix::HereticFixture()), "DOOM2.WAD", "HERETIC.WAD",
       {"MAP01", "MAP02"}, {"D_RUNNIN", "D_STALKS"}, {"E1M1", "E1M2"}, true},
      {"H", "D2", mergerfix::HereticFixture(), mergerfix::WithSkies(mergerfix::Doom2Fixture()), "HERETIC.WAD", "DOOM2.WAD",
       {"E1M1", "E1M2"}, {"MUS_E1M1", "MUS_E1M2"}, {"MAP01", "MAP02"}, true},
      {"D", "D2", mergerfix::DoomFixture(), mergerfix::WithSkies(mergerfix::Doom2Fixture()), "DOOM.WAD", "DOOM2.WAD", {"E1M1", "E4M1"},
       {"D_E1M1", "D_E3M4"}, {"MAP01", "MAP28"}, false},
      {"D2", "D", mergerfix::Doom2Fixture(), mergerfix::WithSkies(mergerfix::DoomFixture()), "DOOM2.WAD", "DOOM.WAD", {"MAP01", "MAP02"},
       {"D_RUNNIN", "D_STALKS"}, {"E1M1", "E1M2"}, false},
  };
}

// Keeps the order of the lump, because the tests compare whole lists and so also notice a texture
// that moved.
std::vector<std::string> TextureNames(const Bytes& lump) {
  std::vector<std::string> names;
  for (const wad::TextureDefinition& t : wad::ReadTextureDirectory(lump)) names.push_back(wad::LumpNameText(t.name));
  return names;
}

// The order matters here even more than for textures: a texture record names its patches by their
// position in this list.
std::vector<std::string> PatchNames(const Bytes& lump) {
  std::vector<std::string> names;
  for (const wad::LumpName& n : wad::ReadPatchNames(lump)) names.push_back(wad::LumpNameText(n));
  return names;
}

// The names between two markers of a directory.
std::vector<std::string> Between(const std::vector<std::string>& names, const std::string& start, const std::string& end) {
  // The end marker is searched from the start marker on, so an earlier one does not count. If
  // either is missing the result is empty, the same as for two markers with nothing between them;
  // both markers are left out of the result.
  auto a = std::find(names.begin(), names.end(), start);
  auto b = std::find(a, names.end(), end);
  if (a == names.end() || b == names.end()) return {};
  return std::vector<std::string>(a + 1, b);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a fresh directory with the IWADs of both games and a map pack built for the
// source game. A test calls Varnolt() first, since that call fills the exit code and the output
// the expectations read, and it may call it again after changing the files.
class Resources : public testing::TestWithParam<Direction> {
 protected:
  Resources() {
    const Direction& d = GetParam();
    mergerfix::WriteGame(games, d.targetFile, d.target);
    mergerfix::WriteGame(games, d.sourceFile, d.source);
    // Rooms of names both games have, and the pack's own.
    const wadgen::LevelStyle style{d.target.texture1[1].name, "FLOOR1", "F_SKY1", 160};
    // The pack's tables start from the source game's, so a table rebuilt on the target's differs
    // from one that was merely copied.
    wadgen::MapPackPlan plan{d.levels, d.music, style, mergerfix::PnamesLump(d.source.patchNames),
                             mergerfix::TextureLump(d.source.texture1)};
    // The pack also stays in memory, as the tests compare carried lumps with its bytes.
    pack = wadgen::BuildMapPack(plan);
    wadgen::WriteFile(dir / "IN.WAD", pack);
  }

  // Converts IN.WAD to OUT.WAD in the parameter's direction and returns the printed text; the exit
  // code and the written WAD go to the members, replacing those of an earlier call. Switches in
  // extra follow /FROM and /TO. A default argument cannot name a member, so a list of one empty
  // string stands for the games directory.
  std::string Varnolt(std::vector<std::string> extra = {}, std::vector<std::string> dirs = {""}) {
    const Direction& d = GetParam();
    std::vector<std::string> args = {Typed(dir / "IN.WAD"), Typed(dir / "OUT.WAD"), "/FROM=" + d.from, "/TO=" + d.to};
    args.insert(args.end(), extra.begin(), extra.end());
    platform::Environment env({}, "/NOWHERE/VARNOLT");
    std::ostringstream out;
    varnolt::VarnoltInvocation inv{std::move(args), env, out};
    // Only exactly one empty string selects the games directory; another list is passed on as it
    // is, which lets a test run without the IWADs.
    inv.gameDirectories = dirs == std::vector<std::string>{""} ? std::vector<std::string>{games} : dirs;
    code = varnolt::RunVarnolt(inv);
    output = wadgen::ReadFile(dir / "OUT.WAD");
    return out.str();
  }

  TempDir dir;
  // Initialised from dir, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string games = dir / "games";
  Bytes pack, output;
  // A value no test expects, so an expectation read before a run fails.
  int code = -1;
};

// The target's textures and patch names must come first and unchanged, with the pack's three of
// each appended. Texture records refer to patches by their index in PNAMES, so inserting or
// sorting names would make the target's records draw other patches.
TEST_P(Resources, TheTableIsTheTargetsWithTheOwnTexturesTheLevelsDraw) {
  const Direction& d = GetParam();
  const std::string text = Varnolt();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Has(text, "Resources: TEXTURE1 and PNAMES rebuilt on the table of ")) << text;
  EXPECT_TRUE(Has(text, "Target check: 2 levels, nothing missing")) << text;

  std::vector<std::string> textures;
  for (const mergerfix::TextureDef& t : d.target.texture1) textures.push_back(t.name);
  textures.insert(textures.end(), {"PKWALL1", "PKWALL2", "PKWALL3"});
  EXPECT_EQ(TextureNames(LumpOf(output, "TEXTURE1")), textures);
  // A TEXTURE2 in the output would hide the target's own.
  EXPECT_FALSE(FindEntry(output, "TEXTURE2"));
  std::vector<std::string> patches = d.target.patchNames;
  patches.insert(patches.end(), {"PKPAT1", "PKPAT2", "PKPAT3"});
  EXPECT_EQ(PatchNames(LumpOf(output, "PNAMES")), patches);
  // The target's records keep their bytes.
  const Bytes base = mergerfix::TextureLump(d.target.texture1);
  const Bytes out = LumpOf(output, "TEXTURE1");
  // A texture lump holds a 4-byte count, then a 4-byte offset for each texture, then the records.
  // Three more textures push the records 12 bytes back: with n = 2 they start at byte 12 in the
  // target's lump and at byte 24 in the output. The offsets therefore change while the records
  // must not.
  const size_t n = d.target.texture1.size();
  EXPECT_TRUE(std::equal(base.begin() + 4 + 4 * n, base.end(), out.begin() + 4 + 4 * (n + 3)));
  EXPECT_EQ(TextureNames(LumpOf(output, "TEXTURE1")).size(), n + 3);
}

// Carrying is checked by the names between the markers and translating by the bytes. Within one
// family the bytes must stay as they were; across families each colour must be the one the
// fixture's Flip gives.
TEST_P(Resources, OwnPatchesAndFlatsAreCarriedInTheTargetsPalette) {
  const Direction& d = GetParam();
  const std::string text = Varnolt();
  const std::vector<std::string> names = Names(output);
  EXPECT_EQ(Between(names, "PP_START", "PP_END"), (std::vector<std::string>{"PKPAT1", "PKPAT2", "PKPAT3"}));
  EXPECT_FALSE(FindEntry(output, "PKPAT4")) << "drawn by no carried texture";
  // The game takes its flats from one F_START to F_END range, and the output's range hides the
  // IWAD's. It must therefore repeat the target's flats, with the pack's own one after them.
  std::vector<std::string> flats;
  for (const mergerfix::NamedLump& f : d.target.floors) flats.push_back(f.name);
  flats.push_back("PKFLAT1");
  EXPECT_EQ(Between(names, "F_START", "F_END"), flats);
  EXPECT_FALSE(FindEntry(output, "FF_START"));

  const Bytes flat = LumpOf(pack, "PKFLAT1"), carriedFlat = LumpOf(output, "PKFLAT1");
  const Bytes patch = LumpOf(pack, "PKPAT3"), carriedPatch = LumpOf(output, "PKPAT3");
  // Asserted rather than expected, because the comparisons below index both lumps by the size of
  // the original.
  ASSERT_EQ(carriedFlat.size(), flat.size());
  ASSERT_EQ(carriedPatch.size(), patch.size());
  for (size_t i = 0; i < flat.size(); ++i) {
    // The assertion ends the test at the first wrong byte instead of reporting one failure for
    // each byte of the flat.
    ASSERT_EQ(carriedFlat[i], d.crossFamily ? mergerfix::Flip(flat[i]) : flat[i]) << i;
  }
  // A patch's header and post headers stay; its pixels are translated.
  EXPECT_TRUE(std::equal(patch.begin(), patch.begin() + 8, carriedPatch.begin()));
  // Byte 43 is the first pixel: 8 bytes of header, eight column offsets of 4 bytes, then the
  // post's top, length and padding byte. Translating one of those as if it were a colour would
  // damage the shape of the patch.
  EXPECT_EQ(carriedPatch[8 + 4 * 8 + 3], d.crossFamily ? mergerfix::Flip(patch[8 + 4 * 8 + 3]) : patch[8 + 4 * 8 + 3]);
  EXPECT_EQ(Has(text, "translated to the palette of"), d.crossFamily) << text;

  // Without the source's IWAD there is no palette to translate from.
  if (d.crossFamily) {
    // The target's IWAD stays in place, so the table can still be rebuilt and the patches are
    // still carried; only the translation falls away. For this second run just the printed text is
    // checked.
    std::filesystem::remove(games + "/" + d.sourceFile);
    EXPECT_TRUE(Has(Varnolt(), "own patches carried, not translated: no palette of ")) << text;
  }
}

// The decisions turn on whether both games are of one family. Lumps that hold DOOM things, such as
// DEHACKED and the sprites, stay only between DOOM and DOOM II, while demos and MAPINFO go in each
// direction.
TEST_P(Resources, EveryOtherKindOfLumpHasOneDecision) {
  const Direction& d = GetParam();
  const std::string text = Varnolt();
  const std::vector<std::string> names = Names(output);
  auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_EQ(has("DEHACKED"), !d.crossFamily);
  // The message names HERETIC in both cross-family directions, whether it is the source or the
  // target.
  EXPECT_TRUE(Has(text, d.crossFamily ? "Resources: DEHACKED left out: HERETIC has no such patches\n"
                                      : "Resources: DEHACKED kept"))
      << text;
  EXPECT_FALSE(has("MAPINFO"));
  EXPECT_FALSE(has("DEMO1"));
  EXPECT_TRUE(Has(text, "Resources: DEMO1 left out: demos desync on converted levels\n")) << text;
  EXPECT_EQ(has("PKSPA0") && has("S_START"), !d.crossFamily);
  // PP_START may appear only together with a patch of the pack, so no empty patch range is left
  // behind.
  EXPECT_FALSE(has("P_START") || (has("PP_START") && !has("PKPAT1")));

  const Bytes umapinfo = LumpOf(output, "UMAPINFO");
  const std::string info(umapinfo.begin(), umapinfo.end());
  // UMAPINFO is kept but its level names must follow the renumbering, both in the MAP heading and
  // in the reference to the next level. From DOOM to DOOM II, E1M1's entry becomes MAP01 and leads
  // to MAP28.
  EXPECT_TRUE(Has(info, "MAP " + d.newLevels[0] + "\n")) << info;
  EXPECT_TRUE(Has(info, "next = \"" + d.newLevels[1] + "\"")) << info;
  EXPECT_FALSE(Has(info, "MAP " + d.levels[0] + "\n")) << info;

  // GL nodes follow their level's new marker.
  const auto marker = std::find(names.begin(), names.end(), d.newLevels[0]);
  // Guards the steps past the marker below, which would run beyond the end of the list if the
  // level were missing.
  ASSERT_NE(marker, names.end());
  // Ten lumps, THINGS to BLOCKMAP, follow a level's marker, so the eleventh name after it is the
  // first one behind the level.
  EXPECT_EQ(*(marker + 11), "GL_" + d.newLevels[0]);
  EXPECT_EQ(*(marker + 12), "GL_VERT");
  // The MIDI song is named once.
  EXPECT_TRUE(Has(text, " is MIDI: vanilla engines play only MUS\n")) << text;
  size_t lines = 0;
  // Searching on from one character past each hit counts the lines about DEMO1; a lump judged
  // twice would give two.
  for (size_t at = text.find("Resources: DEMO1"); at != std::string::npos; at = text.find("Resources: DEMO1", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u);
}

// The directory given does not exist, so neither IWAD is found. The source's table would then hide
// the target's, and a flat range could not be completed, so tables, flats and own patches are all
// left out and the target's stay in force.
TEST_P(Resources, WithoutTheTargetsIwadTheSourcesTableIsLeftOut) {
  const std::string text = Varnolt({}, {dir / "nowhere"});
  EXPECT_TRUE(Has(text, "Resources: TEXTURE1 and PNAMES left out: no IWAD of ")) << text;
  EXPECT_FALSE(FindEntry(output, "TEXTURE1"));
  EXPECT_FALSE(FindEntry(output, "PNAMES"));
  EXPECT_FALSE(FindEntry(output, "F_START"));
  EXPECT_FALSE(FindEntry(output, "PKPAT1"));
}

// Names the instances after their direction, such as D2TOH; GoogleTest wants these names unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryDirection, Resources, testing::ValuesIn(Directions()),
                         [](const testing::TestParamInfo<Direction>& i) { return i.param.from + "TO" + i.param.to; });

// An own texture whose patch is in neither WAD is not added: the check
// names it missing instead of the game stopping at start-up; a table the
// output keeps (an IWAD's) is checked for patches no WAD holds.
// Whether a WAD is held for its resources, from one name of its directory
// (in any letter case) beside a level's lumps.
TEST(ResourceNames, EachKindIsSeenAndALevelsLumpsAreNot) {
  // The false entries are near misses: a wrong digit or letter in a marker, a character too many,
  // a missing number, or an ordinary level or music lump.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"TEXTURE1", true},  {"texture2", true}, {"PNAMES", true},    {"P_START", true},   {"PP_END", true},
      {"P3_START", true},  {"F_END", true},    {"FF_START", true},  {"S_START", true},   {"SS_END", true},
      {"DEHACKED", true},  {"UMAPINFO", true}, {"MAPINFO", true},   {"ZMAPINFO", true},  {"EMAPINFO", true},
      {"DEMO1", true},     {"PLAYPAL", true},  {"colormap", true},  {"GL_MAP01", true},  {"TEXTURE3", false},
      {"PX_START", false}, {"P_MIDDLE", false}, {"S_STARTX", false}, {"DEMO", false},    {"DEMOX", false},
      {"GLMAP01", false},  {"D_RUNNIN", false}, {"PLAYPALS", false}, {"SSECTORS", false}, {"E1M1", false},
  };
  // A level's names come first in each list, so the answer depends on the one name added after
  // them.
  const std::vector<std::string> level = {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS", "REJECT"};
  for (const auto& [name, holds] : cases) {
    SCOPED_TRACE(name);
    std::vector<wad::LumpName> names;
    for (const std::string& n : level) names.push_back(wad::MakeLumpName(n));
    names.push_back(wad::MakeLumpName(name));
    EXPECT_EQ(varnolt::HoldsOwnResources(names), holds);
  }
  auto both = [](std::vector<std::string> texts) {
    std::vector<wad::LumpName> names;
    for (const std::string& n : texts) names.push_back(wad::MakeLumpName(n));
    return varnolt::HoldsBothLevelForms(names);
  };
  EXPECT_TRUE(both({"MAP01", "THINGS", "E1M1", "THINGS"}));
  // E1M lacks its level digit and so is no marker, which leaves only the MAPxx form.
  EXPECT_FALSE(both({"MAP01", "THINGS", "MAP02", "E1M"}));
  EXPECT_FALSE(both({"E1M1", "E2M9"}));
}

// Two inputs with a texture whose patch is missing. The map pack's table is rebuilt, so its broken
// texture can be dropped and is then reported where the level draws it; the table of a whole IWAD
// is kept, so the broken texture itself is reported. Both must end with exit code 26 under
// /STRICT.
TEST(ResourcesCheck, TheCheckSeesTheTableTheGameLoads) {
  TempDir dir;
  const std::string games = dir / "games";
  mergerfix::WriteGame(games, "HERETIC.WAD", mergerfix::WithSkies(mergerfix::HereticFixture()));
  auto run = [&](const Bytes& wad) {
    wadgen::WriteFile(dir / "IN.WAD", wad);
    platform::Environment env({}, "/NOWHERE/VARNOLT");
    std::ostringstream out;
    varnolt::VarnoltInvocation inv{{Typed(dir / "IN.WAD"), Typed(dir / "OUT.WAD"), "/FROM=D2", "/TO=H", "/STRICT"}, env,
                                   out};
    inv.gameDirectories = {games};
    const int code = varnolt::RunVarnolt(inv);
    return std::make_pair(code, out.str());
  };

  // The texture's patch index 0 refers to the only name in this PNAMES, NOSUCH.
  wadgen::MapPackPlan plan{{"MAP01"}, {}, {"REDWALL", "FLOOR1", "F_SKY1", 160}, mergerfix::PnamesLump({"NOSUCH"}),
                           mergerfix::TextureLump({{"PKWALL1", 64, 64, {0}}})};
  // PKWALL1 is defined first, with a patch nobody holds; the pack's own
  // definition after it is a second one of the same name.
  auto [code, text] = run(wadgen::BuildMapPack(plan));
  // The first definition of a name decides, so the usable second one does not rescue PKWALL1, and
  // the converted level, now E1M1, lacks it.
  EXPECT_TRUE(Has(text, "own texture left out: a patch is in neither WAD: PKWALL1 (patch NOSUCH)")) << text;
  EXPECT_TRUE(Has(text, "E1M1: textures PKWALL1")) << text;
  EXPECT_EQ(code, 26);

  mergerfix::GameWad iwad = mergerfix::Doom2Fixture();
  iwad.patchNames.push_back("GONE");
  // Patch index 3 must mean GONE, the name just appended, so this relies on the fixture having
  // three patch names of its own.
  iwad.texture1.push_back({"BROKEN", 64, 64, {3}});
  wadgen::WadBuilder level;
  wadgen::AddLevel(level, "MAP01", wadgen::LevelStyle{"REDWALL", "FLOOR1", "F_SKY1", 160}, {});
  // Puts a level's lumps into the IWAD, so that the conversion has a level to work on.
  for (const wadgen::Lump& l : level.Lumps()) iwad.extra.push_back({l.name, l.data});
  std::tie(code, text) = run(mergerfix::BuildGameWad(iwad));
  EXPECT_TRUE(Has(text, "Target check: texture BROKEN names patch GONE, which no WAD holds: the game stops at start-up\n"))
      << text;
  EXPECT_EQ(code, 26);
}

// The names the game looks up at start-up, and the skies of the level it
// starts on: a table of the output that hides the target's switches, an
// animation's last frame or a sky stops the game, and the check says so; a
// table rebuilt on the target's, or levels alone, keep them.
TEST(ResourcesCheck, WhatTheGameLooksUpAtStartUpIsInTheTablesItSees) {
  TempDir dir;
  const std::string games = dir / "games";
  mergerfix::GameWad heretic = mergerfix::WithSkies(mergerfix::HereticFixture());
  // These go into the target's TEXTURE2, so an input that brings its own TEXTURE2 hides them.
  for (const char* name : {"SW1OFF", "SW1ON", "SW2OFF", "SW2ON", "LAVAFL1", "LAVAFL2", "LAVAFL3"}) {
    heretic.texture2.push_back({name, 64, 64, {0}});
  }
  mergerfix::WriteGame(games, "HERETIC.WAD", heretic);
  mergerfix::WriteGame(games, "DOOM2.WAD", mergerfix::WithSkies(mergerfix::Doom2Fixture()));
  auto run = [&](const Bytes& wad, const std::vector<std::string>& extra) {
    wadgen::WriteFile(dir / "IN.WAD", wad);
    // Each run starts without the output of the one before.
    std::filesystem::remove(dir / "OUT.WAD");
    platform::Environment env({}, "/NOWHERE/VARNOLT");
    std::ostringstream out;
    std::vector<std::string> args = {Typed(dir / "IN.WAD"), Typed(dir / "OUT.WAD"), "/STRICT"};
    // The direction is DOOM II to HERETIC unless the first extra switch is /FROM=. Only that first
    // entry is looked at, so a caller that sets its own direction must put /FROM= first and give
    // /TO= as well.
    if (extra.empty() || extra[0].rfind("/FROM=", 0) != 0) args.insert(args.end(), {"/FROM=D2", "/TO=H"});
    args.insert(args.end(), extra.begin(), extra.end());
    varnolt::VarnoltInvocation inv{args, env, out};
    inv.gameDirectories = {games};
    const int code = varnolt::RunVarnolt(inv);
    return std::make_pair(code, out.str());
  };
  // A DOOM II IWAD converted whole: its TEXTURE1 and TEXTURE2 hide the
  // target's; one of them starts the lava's animation and lacks its end.
  mergerfix::GameWad doom2 = mergerfix::Doom2Fixture();
  // The game skips an animation whose first texture is absent. LAVAFL1 has to be here without
  // LAVAFL3 for the missing last frame to matter.
  doom2.texture2 = {{"LAVAFL1", 64, 64, {0}}};
  doom2.hasTexture2 = true;
  wadgen::WadBuilder level;
  wadgen::AddLevel(level, "MAP01", wadgen::LevelStyle{"REDWALL", "FLOOR1", "F_SKY1", 160}, {});
  for (const wadgen::Lump& l : level.Lumps()) doom2.extra.push_back({l.name, l.data});
  const Bytes iwad = mergerfix::BuildGameWad(doom2);
  const std::string switches =
      "Target check: HERETIC's switch textures SW1OFF, SW1ON, SW2OFF, SW2ON are in no texture table: the game stops "
      "at start-up\n";
  const std::string lava =
      "Target check: texture LAVAFL3, the last frame of LAVAFL1's animation, is in no texture table: the game stops "
      "at start-up\n";
  const wadgen::MapPackPlan pack{{"MAP01"}, {}, {"REDWALL", "FLOOR1", "F_SKY1", 160}, mergerfix::PnamesLump({"WALL1"}),
                                 mergerfix::TextureLump({{"PKWALL1", 64, 64, {0}}})};
  struct Case {
    const char* what;
    Bytes wad;
    std::vector<std::string> extra;
    bool stops;
  };
  const Case cases[] = {
      {"an IWAD converted whole", iwad, {}, true},
      {"its levels alone", iwad, {"/LEVELSONLY"}, false},
      {"a map pack's table, rebuilt on the target's", wadgen::BuildMapPack(pack), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [code, text] = run(c.wad, c.extra);
    // The comparison with stops checks both ways: the message must appear for the IWAD converted
    // whole and must be absent in the other two cases.
    EXPECT_EQ(Has(text, switches), c.stops) << text;
    EXPECT_EQ(Has(text, lava), c.stops) << text;
    EXPECT_EQ(Has(text, "sky texture SKY1 in no texture table: the game stops when a game starts here\n"),
              c.stops)
        << text;
    // The exit code is asserted only here; the other cases are judged by the three messages alone.
    if (c.stops) {
      EXPECT_EQ(code, 26) << text;
    }
  }
  // DOOM II looks up SKY3 for every level before the sky of MAP01-MAP20: a
  // HERETIC IWAD without skies, converted whole.
  mergerfix::GameWad skyless = mergerfix::HereticFixture();
  // At nine levels an episode these become MAP01, MAP12 (9 + 3) and MAP21 (18 + 3), the first
  // levels of DOOM II's three skies.
  for (const char* name : {"E1M1", "E2M3", "E3M3"}) {
    wadgen::WadBuilder one;
    wadgen::AddLevel(one, name, wadgen::LevelStyle{"REDWALL", "FLOOR1", "F_SKY1", 160}, {});
    for (const wadgen::Lump& l : one.Lumps()) skyless.extra.push_back({l.name, l.data});
  }
  auto [code, text] = run(mergerfix::BuildGameWad(skyless), {"/FROM=H", "/TO=D2"});
  // The fixed SKY3 comes first, then the level's own sky. For MAP21 both are SKY3, which is named
  // once and in the singular.
  for (const char* line : {"MAP01: sky textures SKY3, SKY1 in no texture table", "MAP12: sky textures SKY3, SKY2 in",
                           "MAP21: sky texture SKY3 in"}) {
    // The newline in front makes sure that the message starts its line with the level's name.
    EXPECT_TRUE(Has(text, std::string("\n") + line)) << text;
  }
  EXPECT_EQ(code, 26) << text;
}

}  // namespace

namespace {

// A WAD of both level forms converts those of FROM's form and leaves the
// others out, one line each; two levels of one slot stop the run before
// anything is written.
TEST(MixedLevels, TheOtherFormIsLeftOutAndOneSlotTwiceIsAnError) {
  TempDir dir;
  // Builds a WAD of the given markers, each level followed by its GL marker and a small GL_VERT,
  // and converts it with the given switches and no game directories.
  auto run = [&](const std::vector<std::string>& markers, const std::vector<std::string>& symbols) {
    wadgen::WadBuilder wad;
    for (const std::string& m : markers) {
      wadgen::AddLevel(wad, m, wadgen::LevelStyle{}, {});
      wad.Add("GL_" + m).Add("GL_VERT", Bytes(4, 0));
    }
    wadgen::WriteFile(dir / "IN.WAD", wad.Build());
    // The last check asks whether OUT.WAD exists, so a file left by an earlier run must not answer
    // for it.
    std::filesystem::remove(dir / "OUT.WAD");
    std::vector<std::string> args = {Typed(dir / "IN.WAD"), Typed(dir / "OUT.WAD")};
    args.insert(args.end(), symbols.begin(), symbols.end());
    platform::Environment env({}, "/NOWHERE/VARNOLT");
    std::ostringstream out;
    varnolt::VarnoltInvocation inv{args, env, out};
    inv.gameDirectories = std::vector<std::string>{};
    const int code = varnolt::RunVarnolt(inv);
    return std::make_pair(code, out.str());
  };
  struct Case {
    std::vector<std::string> markers, symbols, levels;
    std::string line;
  };
  // In the second and third cases a converted level takes the very name of the one left out: E1M1
  // becomes MAP01 while the input's MAP01 goes. Expecting the name once shows that the two do not
  // both reach the output.
  const Case cases[] = {
      {{"E1M1", "MAP01", "E1M2"}, {"/FROM=D", "/TO=H"}, {"E1M1", "E1M2"},
       "Resources: level MAP01 left out: the conversion from DOOM takes the WAD's ExMy levels\n"},
      {{"E1M1", "MAP01"}, {"/FROM=D", "/TO=D2"}, {"MAP01"},
       "Resources: level MAP01 left out: the conversion from DOOM takes the WAD's ExMy levels\n"},
      {{"E1M1", "MAP01", "MAP02"}, {"/FROM=D2", "/TO=D"}, {"E1M1", "E1M2"},
       "Resources: level E1M1 left out: the conversion from DOOM2 takes the WAD's MAPxx levels\n"},
      // One form only: converted whatever FROM says, as ever.
      {{"MAP01"}, {"/FROM=D", "/TO=H"}, {"E1M1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markers.back() + " " + c.symbols[1]);
    auto [code, text] = run(c.markers, c.symbols);
    EXPECT_EQ(code, 0) << text;
    // An empty line means that no message is looked for, not that none may be printed.
    if (!c.line.empty()) {
      EXPECT_TRUE(Has(text, c.line)) << text;
    }
    std::vector<std::string> levels, gl;
    for (const std::string& n : Names(wadgen::ReadFile(dir / "OUT.WAD"))) {
      // Picks out level markers by shape: four characters from E, or five from MAP. The GL markers
      // start with GL_ and are gathered apart, cut to the level's name so that both lists can be
      // compared with the same expectation.
      if ((n.size() == 4 && n[0] == 'E') || (n.size() == 5 && n.starts_with("MAP"))) levels.push_back(n);
      if (n.starts_with("GL_") && n != "GL_VERT") gl.push_back(n.substr(3));
    }
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(gl, c.levels) << "the GL nodes go with their level";
  }

  // Both levels would become MAP01. The run must end with exit code 30 and leave no output file,
  // not even a partial one.
  auto [code, text] = run({"E1M1", "E1M1"}, {"/FROM=D", "/TO=D2"});
  EXPECT_EQ(code, 30);
  EXPECT_TRUE(Has(text, "Two levels would be written under one marker: ")) << text;
  EXPECT_TRUE(Has(text, "E1M1 and E1M1 are both level 1")) << text;
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.WAD"));
}

}  // namespace
