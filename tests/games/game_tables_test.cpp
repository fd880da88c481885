// The game facts the target check reads: thing types, specials, level slots.
#include <gtest/gtest.h>

#include "games/level_slots.h"
#include "games/specials.h"
#include "games/things.h"

namespace {

using games::Game;

TEST(GameTables, ThingTypesPerGame) {
  struct Row {
    Game game;
    uint16_t type;
    bool has;
  };
  const Row rows[] = {
      {Game::kDoom, 3004, true},      {Game::kDoom, 64, false},  // DOOM II monsters stop DOOM's loader
      {Game::kDoom, 82, false},       {Game::kDoom2, 64, true},    {Game::kDoom, 70, true},
      {Game::kDoom, 0, true},         {Game::kHeretic, 0, false},  // DOOM skips type 0; HERETIC would not
      {Game::kHeretic, 3004, false},  {Game::kHeretic, 2035, true}, {Game::kHeretic, 1209, true},
      {Game::kHeretic, 1210, false},  {Game::kHeretic, 56, true},   {Game::kDoom, 11, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(r.game)) + " " + std::to_string(r.type));
    EXPECT_EQ(games::GameHasThingType(r.game, r.type), r.has);
  }
  const games::ThingType* cyberdemon = games::FindThingType(Game::kDoom, 16);
  ASSERT_NE(cyberdemon, nullptr);
  EXPECT_EQ(cyberdemon->health, 4000);
  EXPECT_EQ(cyberdemon->radius, 40);
  EXPECT_EQ(cyberdemon->height, 110);
  EXPECT_EQ(cyberdemon->flags, games::kSolid | games::kShootable | games::kCountsKill);
  EXPECT_EQ(games::FindThingType(Game::kHeretic, 13)->editions, games::ThingEditions::kRegisteredOnly);
  for (Game g : {Game::kDoom2, Game::kHeretic}) {
    auto table = games::ThingTable(g);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const games::ThingType& a, const games::ThingType& b) { return a.type < b.type; }));
  }
  EXPECT_EQ(games::ThingTable(Game::kDoom).size(), 123u);
  EXPECT_EQ(games::ThingTable(Game::kHeretic).size(), 96u);
}

TEST(GameTables, SpecialsPerGame) {
  EXPECT_TRUE(games::GameHasLinedefSpecial(Game::kDoom, 141));
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kDoom, 142));
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kDoom2, 78));
  EXPECT_TRUE(games::GameHasLinedefSpecial(Game::kHeretic, 107));
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kHeretic, 108));
  for (uint16_t n : {6, 15, 18}) EXPECT_FALSE(games::GameHasSectorSpecial(Game::kDoom, n)) << n;
  EXPECT_TRUE(games::GameHasSectorSpecial(Game::kDoom, 17));
  EXPECT_FALSE(games::GameHasSectorSpecial(Game::kHeretic, 17));
  EXPECT_TRUE(games::GameHasSectorSpecial(Game::kHeretic, 51));
  EXPECT_FALSE(games::GameHasSectorSpecial(Game::kHeretic, 52));
}

TEST(GameTables, LevelSlots) {
  struct Row {
    Game game;
    bool extended;
    const char* marker;
    bool loads;
  };
  const Row rows[] = {
      {Game::kDoom, false, "E3M9", true},    {Game::kDoom, false, "E4M1", false}, {Game::kDoom, true, "E4M9", true},
      {Game::kDoom, true, "E1M0", false},    {Game::kDoom, true, "MAP01", false}, {Game::kDoom2, false, "MAP32", true},
      {Game::kDoom2, false, "MAP33", false}, {Game::kDoom2, false, "MAP00", false}, {Game::kDoom2, false, "E1M1", false},
      {Game::kHeretic, true, "E5M9", true},  {Game::kHeretic, true, "E6M1", false}, {Game::kHeretic, false, "E4M1", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.marker);
    EXPECT_EQ(games::LoadsSlot(r.game, r.extended, r.marker), r.loads);
  }
  EXPECT_EQ(games::SlotRangeText(Game::kDoom2, false), "MAP01-MAP32");
  EXPECT_EQ(games::SlotRangeText(Game::kHeretic, true), "E1M1-E5M9");
}

}  // namespace
