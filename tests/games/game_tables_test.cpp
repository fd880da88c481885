// The game facts the target check reads: thing types, specials, level slots.
#include <optional>
#include <set>
#include <string>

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
    // An enum class does not print itself, so the trace gives the game as its number.
    SCOPED_TRACE(std::to_string(static_cast<int>(r.game)) + " " + std::to_string(r.type));
    EXPECT_EQ(games::GameHasThingType(r.game, r.type), r.has);
  }
  const games::ThingType* cyberdemon = games::FindThingType(Game::kDoom, 16);
  // Stops the test here if the type is missing, as the next lines read through the pointer.
  ASSERT_NE(cyberdemon, nullptr);
  EXPECT_EQ(cyberdemon->health, 4000);
  EXPECT_EQ(cyberdemon->radius, 40);
  EXPECT_EQ(cyberdemon->height, 110);
  // Compares the whole mask, so one flag too many fails as well as one too few.
  EXPECT_EQ(cyberdemon->flags, games::kSolid | games::kShootable | games::kCountsKill);
  EXPECT_EQ(games::FindThingType(Game::kHeretic, 13)->editions, games::ThingEditions::kRegisteredOnly);
  for (Game g : {Game::kDoom2, Game::kHeretic}) {
    auto table = games::ThingTable(g);
    // Rows must stand in ascending order of type, and a new row has to go in its place. Two rows
    // with equal types would pass this check.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const games::ThingType& a, const games::ThingType& b) { return a.type < b.type; }));
  }
  // Exact row counts: adding or dropping a row means changing the number here too.
  EXPECT_EQ(games::ThingTable(Game::kDoom).size(), 123u);
  EXPECT_EQ(games::ThingTable(Game::kHeretic).size(), 96u);
}

TEST(GameTables, SpecialsPerGame) {
  // The pairs 141 and 142, and below 107 and 108, mark the upper end of each game's linedef
  // specials.
  EXPECT_TRUE(games::GameHasLinedefSpecial(Game::kDoom, 141));
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kDoom, 142));
  // 78 lies inside the range and is still unknown to DOOM II, so a test against the highest number
  // would not be enough.
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kDoom2, 78));
  EXPECT_TRUE(games::GameHasLinedefSpecial(Game::kHeretic, 107));
  EXPECT_FALSE(games::GameHasLinedefSpecial(Game::kHeretic, 108));
  // 6 and 15 are gaps below the highest sector special, 17, and 18 is the first number past it.
  for (uint16_t n : {6, 15, 18}) EXPECT_FALSE(games::GameHasSectorSpecial(Game::kDoom, n)) << n;
  EXPECT_TRUE(games::GameHasSectorSpecial(Game::kDoom, 17));
  // The sector specials have gaps of their own in each game: 17 is good in DOOM and not in
  // HERETIC, whose numbers go on to 51.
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
  // The extended flag adds episodes: E4 for DOOM, and E4 and E5 for HERETIC. Maps run from 1, so
  // E1M0 and MAP00 are refused, and a marker in the other game's form loads nothing.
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
  // The text gives the first and last slot of the range that LoadsSlot() accepts for the same game
  // and flag.
  EXPECT_EQ(games::SlotRangeText(Game::kDoom2, false), "MAP01-MAP32");
  EXPECT_EQ(games::SlotRangeText(Game::kHeretic, true), "E1M1-E5M9");
}

// Level numbers as the converter counts them: ExMy is 9 * (x - 1) + y.
// The lump each slot plays: ULTIMATE DOOM's E4 and HERETIC's later
// episodes replay the songs of other levels, and every lump a slot plays is
// a song its own slot plays.
TEST(LevelNumbers, MusicEachSlotPlays) {
  struct Row {
    Game game;
    int n;
    // Empty where the game has no music for that number.
    std::optional<std::string> played;
  };
  // Number 28 is 9 * 3 + 1, so E4M1, and it plays the song of E3M4. In HERETIC 13 is E2M4 with its
  // own song, while 14, E2M5, plays that of E1M4. The numbers go on past E5M9, which is 45: 48 is
  // E6M3 and still has a song, 49 has none.
  const Row rows[] = {
      {Game::kDoom, 27, "D_E3M9"},      {Game::kDoom, 28, "D_E3M4"},      {Game::kDoom, 35, "D_E2M5"},
      {Game::kDoom, 36, "D_E1M9"},      {Game::kDoom, 37, std::nullopt}, {Game::kDoom2, 1, "D_RUNNIN"},
      {Game::kDoom2, 32, "D_ULTIMA"},   {Game::kDoom2, 33, std::nullopt}, {Game::kHeretic, 13, "MUS_E2M4"},
      {Game::kHeretic, 14, "MUS_E1M4"}, {Game::kHeretic, 19, "MUS_E1M1"}, {Game::kHeretic, 27, "MUS_E2M6"},
      {Game::kHeretic, 28, "MUS_E1M6"}, {Game::kHeretic, 41, "MUS_E1M4"}, {Game::kHeretic, 46, "MUS_E3M2"},
      {Game::kHeretic, 48, "MUS_E1M6"}, {Game::kHeretic, 49, std::nullopt}, {Game::kHeretic, 0, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(games::Facts(r.game).name) + " " + std::to_string(r.n));
    const std::optional<wad::LumpName> played = games::PlayedMusic(r.game, r.n);
    EXPECT_EQ(played ? std::optional<std::string>(wad::LumpNameText(*played)) : std::nullopt, r.played);
    // SlotMusicName() gives the played song and, where there is none, the name formed from the
    // number: 37 in DOOM is E5M1, so D_E5M1.
    EXPECT_EQ(wad::LumpNameText(games::SlotMusicName(r.game, r.n)),
              r.played.value_or(wad::LumpNameText(games::MusicName(r.game, r.n))));
  }

  struct Songs {
    Game game;
    int slots;
    size_t songs;
  };
  // DOOM's 36 slots share 27 songs, since the nine maps of E4 replay earlier ones. In DOOM II each
  // of the 32 slots has a song of its own, and HERETIC's 48 slots share 19.
  for (const Songs& g : {Songs{Game::kDoom, 36, 27}, Songs{Game::kDoom2, 32, 32}, Songs{Game::kHeretic, 48, 19}}) {
    SCOPED_TRACE(games::Facts(g.game).name);
    std::set<std::string> songs;
    for (int n = 1; n <= g.slots; ++n) {
      const std::optional<wad::LumpName> played = games::PlayedMusic(g.game, n);
      ASSERT_TRUE(played) << n;
      songs.insert(wad::LumpNameText(*played));
      // The song's own slot plays it under its own name.
      bool own = false;
      // Looks for a slot k whose formed name is this song and which plays that very song. For
      // D_E3M4, played by 28, this is k = 22. Both conditions are needed: a slot may bear the name
      // and yet play something else.
      for (int k = 1; k <= g.slots; ++k) {
        own = own || (games::MusicName(g.game, k) == *played && games::PlayedMusic(g.game, k) == played);
      }
      EXPECT_TRUE(own) << wad::LumpNameText(*played);
    }
    EXPECT_EQ(songs.size(), g.songs);
    // Together with the loop this fixes the slot count exactly: music up to the last number and
    // none right after it.
    EXPECT_FALSE(games::PlayedMusic(g.game, g.slots + 1));
  }
}

TEST(LevelNumbers, MarkersMusicAndSlotsInEachForm) {
  struct Row {
    Game game;
    int n;
    const char* marker;
    const char* music;
    const char* slot;
  };
  // From 33 on DOOM II has no song title left, and the name is made from the number. HERETIC's 82
  // is 9 * 9 + 1, episode 10: the marker has one character for it, '0' + 10, which is a colon,
  // while the slot name writes 10 in full.
  const Row rows[] = {
      {Game::kDoom, 1, "E1M1", "D_E1M1", "E1M1"},        {Game::kDoom, 9, "E1M9", "D_E1M9", "E1M9"},
      {Game::kDoom, 10, "E2M1", "D_E2M1", "E2M1"},       {Game::kHeretic, 45, "E5M9", "MUS_E5M9", "E5M9"},
      {Game::kDoom2, 1, "MAP01", "D_RUNNIN", "MAP01"},   {Game::kDoom2, 32, "MAP32", "D_ULTIMA", "MAP32"},
      {Game::kDoom2, 33, "MAP33", "D_MUS33", "MAP33"},   {Game::kDoom2, 99, "MAP99", "D_MUS99", "MAP99"},
      {Game::kHeretic, 82, "E:M1", "MUS_E:M1", "E10M1"},  // past the form: on in ASCII
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.marker);
    EXPECT_EQ(wad::LumpNameText(games::MarkerName(r.game, r.n)), r.marker);
    // The way back holds for the colon too, since it is read as the digit 10: 9 * 9 + 1 = 82.
    EXPECT_EQ(games::MarkerNumber(games::MarkerName(r.game, r.n)), r.n);
    EXPECT_EQ(wad::LumpNameText(games::MusicName(r.game, r.n)), r.music);
    const games::LevelSlot slot = games::SlotOfNumber(r.game, r.n);
    EXPECT_EQ(games::SlotName(slot), r.slot);
    EXPECT_EQ(games::NumberOfSlot(slot), r.n);
  }
  // The tens of 100 are 10, which gives the colon, and the units give 0.
  EXPECT_EQ(wad::LumpNameText(games::MarkerName(Game::kDoom2, 100)), "MAP:0");

  struct Marker {
    const char* name;
    std::optional<int> number;
  };
  // In MAPAB the letters count as 17 and 18, so 17 * 10 + 18 = 188. E0M1 gives 9 * (0 - 1) + 1 =
  // -8. A caller must therefore check the range itself. E1M10 is one character too long for the
  // form.
  const Marker markers[] = {
      {"MAP07", 7}, {"E3M9", 27}, {"E1M10", std::nullopt}, {"THINGS", std::nullopt},
      {"MAPAB", 188},  // characters taken as digits by their codes
      {"E0M1", -8},
  };
  for (const Marker& m : markers) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(games::MarkerNumber(wad::MakeLumpName(m.name)), m.number);
  }
  // SlotOfMarker() is stricter than MarkerNumber() on characters, as MAP1A shows, and wants the
  // form of the given game. It does not check the range: MAP00 yields map 0, which LoadsSlot()
  // refuses.
  EXPECT_EQ(games::SlotOfMarker(Game::kDoom, "E2M3")->episode, 2);
  EXPECT_EQ(games::SlotOfMarker(Game::kDoom2, "MAP00")->map, 0);
  EXPECT_FALSE(games::SlotOfMarker(Game::kDoom, "MAP01"));
  EXPECT_FALSE(games::SlotOfMarker(Game::kDoom2, "MAP1A"));
}

}  // namespace
