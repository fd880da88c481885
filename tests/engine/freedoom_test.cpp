// Converting a whole real IWAD: freedoom2.wad to DOOM names in a new file.
#include <filesystem>

#include <gtest/gtest.h>

#include "games/level_slots.h"
#include "engine_fixture.h"
#include "support/engine_run.h"

namespace {

// Converts the real IWAD into a new file and checks every directory name against a mapping
// computed here from the level number and the engine's music table. Lumps are compared by index,
// so order and count must survive as well. The test is skipped where the IWAD is not installed.
TEST(Freedoom2, ConvertedToDoomRenamesItsLevelsAndMusic) {
  const std::string iwad = enginerun::FreedoomIwad(2);
  if (!std::filesystem::exists(iwad)) GTEST_SKIP() << iwad << " is missing";
  const wadgen::Bytes source = wadgen::ReadFile(iwad);
  TempDir dir;
  enginetest::Conversion conv;
  conv.settings = {.to = varnolt::kGameDoom};
  enginetest::RunResult r = conv.Run(iwad, dir / "out.wad");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(wadgen::ReadFile(iwad), source);

  std::vector<std::string> before = testsupport::Names(source);
  std::vector<std::string> after = testsupport::Names(wadgen::ReadFile(dir / "out.wad"));
  ASSERT_EQ(after.size(), before.size());
  int levels = 0, musics = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i]);
    const std::string& b = before[i];
    std::string expected = b;
    if (b.size() == 5 && b.rfind("MAP", 0) == 0) {
      int n = std::stoi(b.substr(3));
      // Nine levels make an episode: MAP20 gives 19 / 9 + 1 = 3 and 19 % 9 + 1 = 2, so E3M2.
      expected = "E" + std::to_string((n - 1) / 9 + 1) + "M" + std::to_string((n - 1) % 9 + 1);
      ++levels;
    }
    for (int k = 1; k <= games::kDoom2MusicCount; ++k) {
      if (b == wad::LumpNameText(games::Doom2MusicNames()[k - 1])) {
        // ULTIMATE DOOM's E4 plays songs of the other episodes.
        static const int kEpisode4[] = {22, 20, 21, 5, 16, 13, 15, 14, 9};
        // Songs 28 to 36 belong to episode 4 and take the slot of the song reused there: 28 maps
        // to 22, which gives D_E3M4.
        const int slot = k >= 28 && k <= 36 ? kEpisode4[k - 28] : k;
        expected = "D_E" + std::to_string((slot - 1) / 9 + 1) + "M" + std::to_string((slot - 1) % 9 + 1);
        ++musics;
      }
    }
    EXPECT_EQ(after[i], expected);
  }
  EXPECT_EQ(levels, 32);
  EXPECT_EQ(r.counters.levels, 32);
  EXPECT_EQ(r.counters.musics, musics);
  EXPECT_EQ(musics, 32);
}

}  // namespace
