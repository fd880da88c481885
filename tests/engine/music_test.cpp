// Music renaming: the five recognition rules, following the levels, and the
// shuffle under MIX.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"
#include "games/level_slots.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;

// Builds a WAD of lumps named as given, converts it in place and returns the names in directory
// order, so an expected list lines up with before entry by entry. The exit code is checked with
// EXPECT because ASSERT needs a function that returns void.
std::vector<std::string> RenameAll(const std::vector<std::string>& before,
                                   varnolt::ConversionSettings settings,
                                   RunResult* result = nullptr) {
  TempDir dir;
  wadgen::WadBuilder w;
  for (const std::string& n : before) w.Add(n);
  wadgen::WriteFile(dir / "a.wad", w.Build());
  Conversion conv;
  conv.settings = settings;
  RunResult r = conv.Run(dir / "a.wad");
  EXPECT_EQ(r.code, 0) << r.output;
  if (result != nullptr) *result = r;
  return testsupport::Names(wadgen::ReadFile(dir / "a.wad"));
}

// A directory before and after its renaming, and the songs counted; no two
// levels share a lump, so no "Music: " line.
struct RenamingCase {
  const char* what;
  std::vector<std::string> before;
  varnolt::ConversionSettings settings;
  std::vector<std::string> after;
  // Counts the songs matched to a level, even one whose new name equals the old, as in HERETIC to
  // HERETIC; a lump left without a level adds nothing.
  int musics;
};

void ExpectRenamings(const std::vector<RenamingCase>& cases) {
  for (const RenamingCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r;
    EXPECT_EQ(RenameAll(c.before, c.settings, &r), c.after);
    EXPECT_EQ(r.counters.musics, c.musics);
    EXPECT_EQ(r.output.find("Music: "), std::string::npos) << r.output;
  }
}

TEST(MusicRenaming, FollowsTheLevels) {
  // Levels move by slot, nine to an episode: E4M6 is 3 * 9 + 6 = 33, hence MAP33 and D_MUS33, and
  // MAP32 is E4M5. Empty settings convert to DOOM II. A song needs its level in the directory:
  // D_E3M1 without E3M1 stays. D_E3M4 goes with E4M1 when E3M4 is absent, but with E3M4 when that
  // is there.
  ExpectRenamings({
      {"DOOM to DOOM II",
       {"E1M1", "E1M2", "E1M3", "E1M4", "E1M5", "E1M6", "E1M7", "E1M8", "E1M9", "D_E1M1", "D_E1M2",
        "D_E1M3", "D_E1M4", "D_E1M5", "D_E1M6", "D_E1M7", "D_E1M8", "D_E1M9"},
       {},
       {"MAP01", "MAP02", "MAP03", "MAP04", "MAP05", "MAP06", "MAP07", "MAP08", "MAP09", "D_RUNNIN",
        "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM", "D_THE_DA", "D_SHAWN", "D_DDTBLU",
        "D_IN_CIT"},
       9},
      {"DOOM II to HERETIC",
       {"MAP32", "D_ULTIMA"},
       {.to = varnolt::kGameHeretic},
       {"E4M5", "MUS_E1M5"},
       1},
      {"DOOM II to DOOM",
       {"D_RUNNIN", "MAP01", "MAP13", "D_DOOM2"},
       {.to = varnolt::kGameDoom},
       {"D_E1M1", "E1M1", "E2M4", "D_E2M4"},
       2},
      {"through REMAP", {"E2M3", "D_E2M3"}, {.remapStart = 1}, {"MAP01", "D_RUNNIN"}, 1},
      {"HERETIC music", {"E1M2", "MUS_E1M2"}, {}, {"MAP02", "D_STALKS"}, 1},
      {"DOOM II slots above 32",
       {"E4M6", "D_E4M6", "E9M9", "D_E9M9"},
       {},
       {"MAP33", "D_MUS33", "MAP81", "D_MUS81"},
       2},
      {"D_MUS names again, E4 by its table",
       {"MAP33", "D_MUS33"},
       {.to = varnolt::kGameDoom},
       {"E4M6", "D_E2M4"},
       1},
      {"E4 songs of DOOM follow their E4 level",
       {"E4M1", "D_E3M4", "E4M9", "D_E1M9"},
       {},
       {"MAP28", "D_TENSE", "MAP36", "D_MUS36"},
       2},
      {"an E4 song whose own level is there stays with it",
       {"E3M4", "E4M1", "D_E3M4"},
       {},
       {"MAP22", "MAP28", "D_DDTBL3"},
       1},
      {"no level of its number: kept, not counted", {"E1M1", "D_E3M1"}, {}, {"MAP01", "D_E3M1"}, 0},
      {"not music",
       {"D_INTRO", "D_MUSIC", "D_", "MUSIC", "TITLEPIC", "D_EXMY"},
       {},
       {"D_INTRO", "D_MUSIC", "D_", "MUSIC", "TITLEPIC", "D_EXMY"},
       0},
      {"a later lump of the same number wins",
       {"E1M1", "D_E1M1", "MUS_E1M1"},
       {},
       {"MAP01", "D_E1M1", "D_RUNNIN"},
       1},
  });
}

// Each game's music table, on both sides: a song belongs to the level whose
// slot plays it in the source game, and takes the lump its level's new slot
// plays in the target.
TEST(MusicRenaming, TakesTheLumpEachSlotPlays) {
  using varnolt::kGameDoom;
  using varnolt::kGameDoom2;
  using varnolt::kGameHeretic;
  // Two lookups in turn: the source table picks the level a lump belongs to, then the target table
  // names the song of that level's new slot. HERETIC's E3M1 plays MUS_E1M1 and moves to slot 19,
  // so the lump becomes D_SHAWN2; with DOOM as the source the same lump has no level there and
  // keeps its name. A level whose own number the lump bears comes before one that merely plays it.
  ExpectRenamings({
      // The source game's table decides whose song a lump is.
      {"HERETIC's E3M1 plays MUS_E1M1",
       {"E3M1", "MUS_E1M1"},
       {.from = kGameHeretic},
       {"MAP19", "D_SHAWN2"},
       1},
      {"HERETIC's E2M5 plays MUS_E1M4",
       {"E2M5", "MUS_E1M4"},
       {.from = kGameHeretic},
       {"MAP14", "D_DDTBL2"},
       1},
      {"the first level whose slot plays it",
       {"E3M1", "E4M6", "MUS_E1M1"},
       {.from = kGameHeretic},
       {"MAP19", "MAP33", "D_SHAWN2"},
       1},
      {"its own level comes first",
       {"E1M1", "E3M1", "MUS_E1M1"},
       {.from = kGameHeretic},
       {"MAP01", "MAP19", "D_RUNNIN"},
       1},
      {"a level with a song of its own keeps it",
       {"E3M1", "MUS_E3M1", "MUS_E1M1"},
       {.from = kGameHeretic},
       {"MAP19", "D_SHAWN2", "MUS_E1M1"},
       1},
      {"a lump the source game does not play for the level",
       {"E3M1", "MUS_E1M1"},
       {.from = kGameDoom},
       {"MAP19", "MUS_E1M1"},
       0},
      {"HERETIC to HERETIC keeps the name",
       {"E3M1", "MUS_E1M1"},
       {.from = kGameHeretic, .to = kGameHeretic},
       {"E3M1", "MUS_E1M1"},
       1},
      {"through REMAP",
       {"E4M6", "MUS_E1M1"},
       {.from = kGameHeretic, .to = kGameDoom, .remapStart = 2},
       {"E1M2", "D_E1M2"},
       1},
      // The target game's table decides the new name.
      {"HERETIC's E2M5 and E3M1",
       {"E2M5", "D_E2M5", "E3M1", "D_E3M1"},
       {.to = kGameHeretic},
       {"E2M5", "MUS_E1M4", "E3M1", "MUS_E1M1"},
       2},
      {"HERETIC's E4 and E5",
       {"MAP28", "D_TENSE", "MAP41", "D_MUS41"},
       {.from = kGameDoom2, .to = kGameHeretic},
       {"E4M1", "MUS_E1M6", "E5M5", "MUS_E1M4"},
       2},
      {"HERETIC's E6 stops after its third map",
       {"MAP48", "D_MUS48", "MAP49", "D_MUS49"},
       {.from = kGameDoom2, .to = kGameHeretic},
       {"E6M3", "MUS_E1M6", "E6M4", "MUS_E6M4"},
       2},
      {"DOOM's E4 and after",
       {"MAP36", "D_MUS36", "MAP37", "D_MUS37"},
       {.from = kGameDoom2, .to = kGameDoom},
       {"E4M9", "D_E1M9", "E5M1", "D_E5M1"},
       2},
      {"DOOM II's slots have songs of their own",
       {"E3M1", "MUS_E1M1", "E2M5", "MUS_E1M4"},
       {.from = kGameHeretic, .to = kGameDoom2},
       {"MAP19", "D_SHAWN2", "MAP14", "D_DDTBL2"},
       2},
  });
}

// Levels whose new slots play one lump: every song takes the name, the game
// plays the last in the directory, and one line says so.
TEST(MusicRenaming, SaysWhichSongPlaysWhereSlotsShareALump) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    varnolt::ConversionSettings settings;
    std::vector<std::string> after;
    std::vector<std::string> lines;
  };
  // A line lists the levels in slot order, each with its old name in brackets, but the winner goes
  // by the directory: in the second case D_THE_DA stands last, so E1M6's song plays although E1M6
  // is also listed first. Each shared lump gets its own line, as D_E1M5 and D_E1M9 do in the
  // third.
  for (const Case& c : std::vector<Case>{
           {"two levels",
            {"E1M1", "D_E1M1", "E3M1", "D_E3M1"},
            {.to = varnolt::kGameHeretic},
            {"E1M1", "MUS_E1M1", "E3M1", "MUS_E1M1"},
            {"Music: E1M1 (E1M1) and E3M1 (E3M1) both play MUS_E1M1 in HERETIC: the game plays the "
             "later lump, "
             "E3M1's song"}},
           {"three levels, the first level's song last",
            {"MAP22", "D_DDTBL3", "MAP28", "D_TENSE", "MAP06", "D_THE_DA"},
            {.from = varnolt::kGameDoom2, .to = varnolt::kGameHeretic},
            {"E3M4", "MUS_E1M6", "E4M1", "MUS_E1M6", "E1M6", "MUS_E1M6"},
            {"Music: E1M6 (MAP06), E3M4 (MAP22) and E4M1 (MAP28) all play MUS_E1M6 in HERETIC: the "
             "game plays the "
             "later lump, E1M6's song"}},
           {"DOOM's E4 and the level its song is of, one line a lump",
            {"MAP05", "D_DOOM", "MAP09", "D_IN_CIT", "MAP31", "D_EVIL", "MAP36", "D_MUS36"},
            {.from = varnolt::kGameDoom2, .to = varnolt::kGameDoom},
            {"E1M5", "D_E1M5", "E1M9", "D_E1M9", "E4M4", "D_E1M5", "E4M9", "D_E1M9"},
            {"Music: E1M5 (MAP05) and E4M4 (MAP31) both play D_E1M5 in DOOM: the game plays the "
             "later lump, E4M4's song",
             "Music: E1M9 (MAP09) and E4M9 (MAP36) both play D_E1M9 in DOOM: the game plays the "
             "later lump, E4M9's "
             "song"}},
       }) {
    SCOPED_TRACE(c.what);
    RunResult r;
    EXPECT_EQ(RenameAll(c.before, c.settings, &r), c.after);
    // Each list pairs a marker with its song, so half the entries are songs: the 8 names of the
    // last case give 4.
    EXPECT_EQ(r.counters.musics, static_cast<int>(c.after.size() / 2)) << "every song was renamed";
    std::vector<std::string> lines;
    // Cuts out each message up to its newline, then searches on from one character further so that
    // the same match is not found again. Comparing the list checks the number and order of the
    // lines as well as their text.
    for (size_t at = r.output.find("Music: "); at != std::string::npos;
         at = r.output.find("Music: ", at + 1)) {
      lines.push_back(r.output.substr(at, r.output.find('\n', at) - at));
    }
    EXPECT_EQ(lines, c.lines) << r.output;
  }
}

TEST(MusicRenaming, MixNumbersMusicInDirectoryOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
    int musics;
  };
  // Under MIX a song is numbered by its place in the directory, not by its name, and needs no
  // level: D_E5M5 alone becomes song 1. The two-song results are certain because the last song is
  // not shuffled, which leaves the first nothing to change places with.
  for (const Case& c : std::vector<Case>{
           {"one lump becomes level 1's", {"D_E5M5"}, {"D_RUNNIN"}, 1},
           {"two lumps keep their order", {"D_E1M2", "MUS_E3M3"}, {"D_RUNNIN", "D_STALKS"}, 2},
           {"D_MUSIC is numbered too", {"D_MUSIC", "D_E1M1"}, {"D_RUNNIN", "D_STALKS"}, 2},
           {"an unknown D_ name is not music", {"D_XYZ", "D_E1M1"}, {"D_XYZ", "D_RUNNIN"}, 1},
       }) {
    SCOPED_TRACE(c.what);
    RunResult r;
    EXPECT_EQ(RenameAll(c.before, {.mix = true}, &r), c.after);
    EXPECT_EQ(r.counters.musics, c.musics);
  }
}

TEST(MusicRenaming, MixShufflesAllButTheLastFromTheClock) {
  std::vector<std::string> before = {"D_E1M1", "D_E1M2", "D_E1M3", "D_E1M4", "D_E1M5"};
  std::vector<std::string> after = RenameAll(before, {.seed = 5, .mix = true});
  // The SEED setting plays no part; the clock of the fixture does.
  EXPECT_EQ(RenameAll(before, {.mix = true}), after);
  // The last of the five keeps its number, and song 5 is D_DOOM.
  EXPECT_EQ(after[4], "D_DOOM");
  // The order of the other four hangs on the clock, so only their set is checked: songs 1 to 4,
  // each once.
  std::vector<std::string> sorted(after.begin(), after.end() - 1);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"D_BETWEE", "D_COUNTD", "D_RUNNIN", "D_STALKS"}));

  // The shuffle hands out the names of the numbers, not what their slots play.
  std::vector<std::string> toHeretic =
      RenameAll(std::vector<std::string>(19, "D_E1M1"), {.to = varnolt::kGameHeretic, .mix = true});
  // Song 19 is E3M1 and stays last, so it can be checked by position; MUS_E2M5 is number 14 and
  // may land anywhere in the first 18. Following the levels would give neither name, as HERETIC
  // plays MUS_E1M1 and MUS_E1M4 in those slots.
  EXPECT_EQ(toHeretic.back(), "MUS_E3M1");
  EXPECT_NE(std::find(toHeretic.begin(), toHeretic.end(), "MUS_E2M5"), toHeretic.end());
}

TEST(MusicRenaming, MixWithMoreThanNinetyNineLumps) {
  std::vector<std::string> before(120, "MUS_E1M1");
  RunResult r;
  std::vector<std::string> after = RenameAll(before, {.to = varnolt::kGameDoom, .mix = true}, &r);
  // Numbering stops at 99, so the other 21 of the 120 lumps are not counted.
  EXPECT_EQ(r.counters.musics, 99);
  std::vector<std::string> first(after.begin(), after.begin() + 99);
  // std::unique finds only equal neighbours, hence the sort.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(std::unique(first.begin(), first.end()), first.end()) << "each of the 99 names once";
  // The name follows by arithmetic on characters: (99 - 1) / 9 = 10 puts the episode at '1' + 10,
  // which is ';', and 98 % 9 + 1 gives map 9.
  EXPECT_EQ(after[98], "D_E;M9") << "slot 99 keeps its lump";
  for (size_t i = 99; i < after.size(); ++i) EXPECT_EQ(after[i], "MUS_E1M1");
}

TEST(MusicNames, DoomTwoTable) {
  const auto& names = games::Doom2MusicNames();
  EXPECT_EQ(wad::LumpNameText(names.front()), "D_RUNNIN");
  EXPECT_EQ(wad::LumpNameText(names.back()), "D_ULTIMA");
  std::vector<std::string> texts;
  // Counts the names that do not fill all 8 bytes, such as D_DOOM.
  int shorter = 0;
  for (const auto& n : names) {
    texts.push_back(wad::LumpNameText(n));
    if (texts.back().size() < 8) ++shorter;
  }
  EXPECT_EQ(shorter, 8);
  std::sort(texts.begin(), texts.end());
  // A name used twice would give two slots one lump, and their levels could not have songs of
  // their own.
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace
