// The conversion settings read from symbol values, and their way from the
// command line to the converted WAD.
#include "converter/interpreter/read_settings.h"

#include <map>

#include <gtest/gtest.h>

#include "interpreter_session.h"
#include "temp_dir.h"
#include "wadgen/wad_builder.h"

namespace {

using varnolt::ConversionSettings;

// Turns symbol text into conversion settings and checks the result field by field, first with a
// map in place of the symbol table and then through a complete run. The helper hands ReadSettings
// a lookup in that map and a clock fixed at one moment, so a seed taken from the time can be
// predicted. The last test goes the whole way, from arguments and environment to the map names in
// the converted file.
ConversionSettings Read(const std::map<std::string, std::string>& symbols) {
  // A missing symbol reads as an empty string, so unset and empty look the same to ReadSettings.
  auto lookup = [&symbols](std::string_view name) {
    auto it = symbols.find(std::string(name));
    return it == symbols.end() ? std::string() : it->second;
  };
  // The same lookup serves both parameters, so these cases cannot tell one source of values from
  // the other.
  return varnolt::ReadSettings(lookup, lookup, [] { return platform::DosTime{12, 34, 56, 78}; });
}

TEST(ReadSettings, FromSymbolText) {
  struct Case {
    std::map<std::string, std::string> symbols;
    ConversionSettings settings;
  };
  // The clock reads 12:34:56.78: (56 * 256 + 78) << 16 | (12 * 256 + 34).
  const int32_t clockSeed = (56 * 256 + 78) * 65536 + (12 * 256 + 34);
  // REMAP is cut to 16 signed bits: 65539 - 65536 = 3 and 40000 - 65536 = -25536. Text without a
  // leading number gives 1. SEED uses the full 32 bits, and a value beyond them or with letters
  // behind the digits gives 0. A symbol whose value is its own name is what a bare /SEED defines;
  // for SEED that takes the clock, here 14414 * 65536 + 3106 = 944639010.
  for (const Case& c : std::vector<Case>{
           {{}, {}},
           {{{"FROM", "H"}, {"TO", "D"}}, {.from = varnolt::kGameHeretic, .to = varnolt::kGameDoom}},
           {{{"FROM", "DOOM2"}, {"TO", "HERETIC"}}, {.from = varnolt::kGameDoom2, .to = varnolt::kGameHeretic}},
           {{{"FROM", "D2"}, {"TO", "DOOM"}}, {.from = varnolt::kGameDoom2, .to = varnolt::kGameDoom}},
           {{{"FROM", "X"}, {"TO", "UD"}}, {}},
           {{{"REMAP", "3"}}, {.remapStart = 3}},
           {{{"REMAP", "REMAP"}}, {.remapStart = 1}},
           {{{"REMAP", "X7"}}, {.remapStart = 1}},
           {{{"REMAP", "0"}}, {.remapStart = 0}},
           {{{"REMAP", "-2"}}, {.remapStart = -2}},
           {{{"REMAP", "+4"}}, {.remapStart = 4}},
           {{{"REMAP", "-"}}, {.remapStart = 1}},
           {{{"REMAP", "65539"}}, {.remapStart = 3}},
           {{{"REMAP", "40000"}}, {.remapStart = -25536}},
           {{{"SEED", "12"}}, {.seed = 12}},
           {{{"SEED", "-7"}}, {.seed = -7}},
           {{{"SEED", "-2147483648"}}, {.seed = -2147483647 - 1}},
           {{{"SEED", "2147483647"}}, {.seed = 2147483647}},
           {{{"SEED", "2147483648"}}, {.seed = 0}},
           {{{"SEED", "99999999999999999999"}}, {.seed = 0}},
           {{{"SEED", "12AB"}}, {.seed = 0}},
           {{{"SEED", "SEED"}}, {.seed = clockSeed}},
           {{{"MIX", "MIX"}, {"GFX", "1"}, {"DEBUG", "DEBUG"}}, {.mix = true, .gfx = true, .debug = true}},
           {{{"BOSSGATES", "1"}, {"KEYDOORS", "1"}, {"FITMONSTERS", "1"}},
            {.bossGates = true, .keyDoors = true, .fitMonsters = true}},
           {{{"FITMONSTERS", "1"}}, {.fitMonsters = true}},
           {{{"OFFVERTEX", "1"}}, {.offVertex = true}},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.symbols));
    // Fields a case does not name hold their defaults, so each case also checks that the other
    // settings were left alone. A new setting needs a comparison of its own below.
    ConversionSettings s = Read(c.symbols);
    EXPECT_EQ(s.from, c.settings.from);
    EXPECT_EQ(s.to, c.settings.to);
    EXPECT_EQ(s.remapStart, c.settings.remapStart);
    EXPECT_EQ(s.seed, c.settings.seed);
    EXPECT_EQ(s.mix, c.settings.mix);
    EXPECT_EQ(s.gfx, c.settings.gfx);
    EXPECT_EQ(s.debug, c.settings.debug);
    EXPECT_EQ(s.bossGates, c.settings.bossGates);
    EXPECT_EQ(s.keyDoors, c.settings.keyDoors);
    EXPECT_EQ(s.fitMonsters, c.settings.fitMonsters);
    EXPECT_EQ(s.offVertex, c.settings.offVertex);
  }
}

TEST(ReadSettings, CommandLineAndEnvironmentReachTheConversion) {
  TempDir dir;
  wadgen::WadBuilder w;
  w.Add("MAP01");
  w.Add("MAP05");
  // The two map names are enough for the renaming, so no level data is added.
  wadgen::WriteFile(dir / "A.WAD", w.Build());
  // A symbol wins over the environment; the environment fills what is missing.
  varnolt_test::Session session({"TO=h", "REMAP=9"});
  // REMAP comes from the argument, 3 instead of 9, while TO is found only in the environment, in
  // lower case. No output name is given, so the result replaces A.WAD.
  EXPECT_EQ(session.Program({"/SOURCE=" + varnolt_test::Typed(dir / "A.WAD"), "/REMAP=3", "/SEED=-7", "/MIX"}), 0)
      << session.out.str();
  // The line shows the settings after symbols and environment were merged, so a 9 here would mean
  // that the environment had won.
  EXPECT_NE(session.out.str().find("Processing with REMAP=ON(3),MIX=ON,SEED=-7\n"), std::string::npos)
      << session.out.str();
  const wadgen::Bytes wad = wadgen::ReadFile(dir / "A.WAD");
  const std::string bytes(wad.begin(), wad.end());
  // The explicit length of 5 keeps the zero byte in the search text. Numbering starts at 3 and
  // goes by order of appearance, so MAP05 becomes E1M4 and not E1M7.
  EXPECT_NE(bytes.find(std::string("E1M3\0", 5)), std::string::npos) << "MAP01 is HERETIC's E1M3";
  EXPECT_NE(bytes.find(std::string("E1M4\0", 5)), std::string::npos) << "MAP05 is the next";
}

}  // namespace
