// The safety net's documented defaults in the free IWADs: the texture and
// the flat exist, and the texture is of one patch, since it may fill the
// middle of a two-sided line.
#include <filesystem>

#include <gtest/gtest.h>

#include "converter/levels/graphics_set.h"
#include "converter/levels/safety_net.h"
#include "converter/levels/wad_image.h"
#include "support/engine_run.h"

namespace {

TEST(SafeDefaults, ExistInTheFreeIwadsAndTheTextureIsOfOnePatch) {
  struct Case {
    games::Game game;
    std::string iwad;
  };
  for (const Case& c : {Case{games::Game::kDoom, enginerun::FreedoomIwad(1)},
                        Case{games::Game::kDoom2, enginerun::FreedoomIwad(2)},
                        Case{games::Game::kHeretic, enginerun::SharedData("blasphem-vanilla.wad")}}) {
    SCOPED_TRACE(c.iwad);
    if (!std::filesystem::exists(c.iwad)) GTEST_SKIP() << c.iwad << " is missing";
    const varnolt::WadImage image = varnolt::OpenWadImage(c.iwad);
    const varnolt::GraphicsSet names({&image});
    const wad::LumpName texture = varnolt::DefaultSafeTexture(c.game);
    const wad::TextureDefinition* found = names.FindTexture(texture);
    ASSERT_NE(found, nullptr) << wad::LumpNameText(texture);
    EXPECT_EQ(found->patches.size(), 1u) << wad::LumpNameText(texture);
    for (const auto& [missing, patch] : names.MissingPatches()) EXPECT_NE(missing, texture);
    EXPECT_TRUE(names.HasFlat(varnolt::DefaultSafeFlat(c.game))) << wad::LumpNameText(varnolt::DefaultSafeFlat(c.game));
  }
}

}  // namespace
