// vvplay's command line, labels, warp options and refusals, on small
// fixtures: no IWAD of a real game, no engine is run.
#include "player/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "player/engines.h"
#include "player/play_args.h"
#include "temp_dir.h"
#include "wadgen/level_builder.h"

namespace {

using games::Game;

struct Ran {
  int code;
  std::string out;
  std::vector<std::string> launched;
};

// A fake game folder, a fake engine and a source level, in one directory.
class PlayerRun : public ::testing::Test {
 protected:
  // Builds what a successful run needs: an IWAD, an engine and a level. The IWAD holds just two
  // lumps and has an unusual file name, so it can be found only by its contents, and the space in
  // that name makes the printed command need quotes.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "games");
    std::filesystem::create_directories(dir_ / "bin");
    wadgen::WadBuilder heretic("IWAD");
    heretic.Add("E1M1").Add("MUS_E1M1");
    wadgen::WriteFile(dir_ / "games/my heretic.wad", heretic.Build());
    std::ofstream(dir_ / "bin/chocolate-heretic") << "#!/bin/sh\n";
    // The engine lookup accepts only an executable file, and a newly written file has no execute
    // permission.
    std::filesystem::permissions(dir_ / "bin/chocolate-heretic", std::filesystem::perms::owner_all);
    wadgen::WadBuilder level;
    // The texture and flat names are what mark this level as HERETIC's; the refusal test uses
    // names of no known game to get the opposite result.
    wadgen::AddLevel(level, "E2M3", wadgen::LevelStyle{"GRSTNPB", "FLOOR03", "FLOOR04"}, {});
    wadgen::WriteFile(dir_ / "level.wad", level.Build());
  }

  // Runs the player with dir_ as its working directory, so a test can name files there without a
  // path. The launcher records the command and reports a failure, so a run that gets as far as the
  // launch returns kNoEngine with launched filled in. A refusal returns its code with launched
  // empty.
  Ran Play(std::vector<std::string> args, std::vector<std::string> vars = {}) {
    vars.push_back("PATH=" + (dir_ / "bin"));
    vars.push_back("XDG_CACHE_HOME=" + (dir_ / "cache"));
    platform::Environment env(vars, std::string(VV_SOURCE_DIR) + "/data/vvplay");
    std::ostringstream out;
    Ran ran;
    player::PlayInvocation in{args, env, out, dir_.path(), [&](const std::vector<std::string>& argv) {
                                ran.launched = argv;
                                return std::string("stopped by the test");
                              }};
    in.gameDirectories = std::vector<std::string>{dir_ / "games"};
    // With no engine directories, only the PATH set above is searched, so engines installed on the
    // machine cannot change a result.
    in.engineDirectories = {};
    ran.code = player::RunPlayer(in);
    ran.out = out.str();
    return ran;
  }

  // The test framework makes a new fixture object for each test, so every test starts with its own
  // directory and an empty cache.
  TempDir dir_;
};

TEST(PlayArgs, WrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "give one level WAD and one game"},
      {{"a.wad"}, "give one level WAD and one game"},
      {{"a.wad", "quake"}, "unknown game quake (use doom, ultimate, doom2 or heretic)"},
      {{"a.wad", "doom", "b.wad"}, "give one level WAD and one game"},
      {{"--from", "hexen", "a.wad", "doom"}, "unknown game hexen"},
      {{"a.wad", "doom", "--engine"}, "--engine needs a value"},
      {{"a.wad", "doom", "--cache="}, "--cache needs a value"},
      {{"a.wad", "doom", "--print=yes"}, "--print takes no value"},
      {{"a.wad", "doom", "--fast"}, "unknown option --fast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    player::PlayRequest request;
    // Only the start of the message is compared, so a case may leave out the end, as the one for
    // hexen does with the list of games.
    EXPECT_EQ(player::ParsePlayArgs(c.args, request).rfind(c.message, 0), 0u);
  }
  player::PlayRequest r;
  // Options may stand before, between and after the two names, with their value after an equals
  // sign or as the next argument. A single "-" is taken as the source and not as an option, and
  // the letter case of a game does not matter.
  ASSERT_EQ(player::ParsePlayArgs({"--levels=MAP05,MAP12", "--look-alike", "-", "HeReTiC", "--from", "doom2",
                                   "--engine", "crispy-heretic", "--print", "--cache", "/c"},
                                  r),
            "");
  EXPECT_EQ(r.source, "-");
  EXPECT_EQ(r.target->game, Game::kHeretic);
  EXPECT_EQ(r.from->game, Game::kDoom2);
  EXPECT_EQ(r.levels, "MAP05,MAP12");
  EXPECT_TRUE(r.lookAlike && r.print);
  EXPECT_EQ(r.engine, "crispy-heretic");
  EXPECT_EQ(r.cache, "/c");
  player::PlayRequest u;
  // After "--" an argument that begins with dashes is a plain name.
  ASSERT_EQ(player::ParsePlayArgs({"--", "--odd name.wad", "ultimate"}, u), "");
  EXPECT_EQ(u.source, "--odd name.wad");
  // The ultimate game is DOOM with a flag set, not a game of its own.
  EXPECT_TRUE(u.target->ultimate);
}

TEST(PlayArgs, LabelsAndWarps) {
  const player::PlayGame doom{Game::kDoom}, ultimate{Game::kDoom, true}, doom2{Game::kDoom2},
      heretic{Game::kHeretic};
  struct Case {
    player::PlayGame from;
    bool episode4;
    player::PlayGame to;
    bool extended;
    std::string label;
  };
  // A fourth episode puts a U before DOOM as the source, and an extended target puts one before
  // DOOM as the target: DOOM2 into extended DOOM is D2TOUD whether or not ultimate was named. The
  // same flags add nothing for HERETIC or DOOM2, so HERETIC with a fourth episode is still HTOD.
  const Case cases[] = {
      {doom, false, heretic, true, "DTOH"},      {doom, true, heretic, true, "UDTOH"},
      {doom, false, doom2, false, "DTOD2"},      {doom, true, doom2, false, "UDTOD2"},
      {doom2, false, doom, false, "D2TOD"},      {doom2, false, doom, true, "D2TOUD"},
      {doom2, false, ultimate, true, "D2TOUD"},  {doom2, false, heretic, true, "D2TOH"},
      {heretic, true, doom, false, "HTOD"},      {heretic, false, doom, true, "HTOUD"},
      {heretic, true, doom2, false, "HTOD2"},
  };
  for (const Case& c : cases) EXPECT_EQ(player::LabelFor(c.from, c.episode4, c.to, c.extended), c.label);
  EXPECT_EQ(player::WarpArguments("E2M3"), (std::vector<std::string>{"-warp", "2", "3"}));
  // The map number loses its leading zero, so MAP07 warps to 7; a name that is no level, such as
  // THINGS below, gives no arguments.
  EXPECT_EQ(player::WarpArguments("MAP07"), (std::vector<std::string>{"-warp", "7"}));
  EXPECT_EQ(player::WarpArguments("MAP32"), (std::vector<std::string>{"-warp", "32"}));
  EXPECT_EQ(player::WarpArguments("THINGS"), std::vector<std::string>{});
}

// A HERETIC level in HERETIC needs no conversion: the source is loaded as
// it is, through the IWAD found by its lumps and the engine found on PATH.
TEST_F(PlayerRun, SameGameStartsTheEngineOnTheSource) {
  const Ran ran = Play({"level.wad", "heretic"});
  EXPECT_EQ(ran.code, player::kNoEngine);
  // The launcher gets each path as one plain argument. The quotes around the IWAD's path belong
  // only to the printed command below.
  const std::vector<std::string> expected = {dir_ / "bin/chocolate-heretic", "-iwad", dir_ / "games/my heretic.wad",
                                             "-file", dir_ / "level.wad", "-warp", "2", "3"};
  EXPECT_EQ(ran.launched, expected);
  EXPECT_EQ(ran.out, "vvplay: level.wad (HERETIC) as it is\n" + (dir_ / "bin/chocolate-heretic") + " -iwad '" +
                         (dir_ / "games/my heretic.wad") + "' -file " + (dir_ / "level.wad") +
                         " -warp 2 3\nvvplay: cannot start " + (dir_ / "bin/chocolate-heretic") +
                         ": stopped by the test\n");
  const Ran printed = Play({"--print", "level.wad", "heretic", "--engine", dir_ / "bin/chocolate-heretic"});
  EXPECT_EQ(printed.code, 0);
  EXPECT_TRUE(printed.launched.empty());
}

TEST_F(PlayerRun, RefusalsHaveTheirOwnCodes) {
  wadgen::WadBuilder blank;
  // These names belong to no game the player knows, so the source game can come only from --from.
  wadgen::AddLevel(blank, "E1M1", wadgen::LevelStyle{"MYWALL", "MYFLOOR", "MYCEIL"}, {});
  wadgen::WriteFile(dir_ / "blank.wad", blank.Build());
  // A regular file where a directory is needed makes creating the cache below it fail for every
  // user, root included, which permission bits would not do.
  std::ofstream(dir_ / "afile") << "x";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> vars;
    int code;
    std::string message;
  };
  // Each case breaks one thing and leaves the rest of the fixture usable, so the code shows which
  // check refused. The last case passes --from to get the blank level past the first refusal and
  // on to the cache.
  const Case cases[] = {
      {{"blank.wad", "heretic"}, {}, player::kSourceUnknown,
       "vvplay: cannot tell which game the levels of blank.wad were made for; name it with --from"},
      {{"missing.wad", "heretic"}, {}, player::kSourceUnreadable, "vvplay: cannot read missing.wad as a WAD"},
      {{"level.wad", "doom2"}, {}, player::kNoIwad,
       "vvplay: no IWAD for DOOM2 found; looked for DOOM2.WAD, FREEDOOM2.WAD or any *.wad holding MAP01 in " +
           (dir_ / "games") + "\n"},
      {{"level.wad", "heretic"}, {"VVPLAY_ENGINE=/no/such/engine"}, player::kNoEngine,
       "vvplay: the engine /no/such/engine is not an executable file, nor on $PATH\n"},
      {{"level.wad", "heretic", "--engine", "crispy-heretic"}, {}, player::kNoEngine,
       "vvplay: the engine crispy-heretic is not"},
      {{"--from", "doom", "blank.wad", "heretic", "--cache", dir_ / "afile/cache"}, {}, player::kCacheUnwritable,
       "vvplay: cannot write the cache " + (dir_ / "afile/cache") + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Ran ran = Play(c.args, c.vars);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(ran.out.rfind(c.message, 0), 0u) << ran.out;
    EXPECT_TRUE(ran.launched.empty());
  }
  // Removed only after the loop; now the default search has no engine left to find on PATH.
  std::filesystem::remove(dir_ / "bin/chocolate-heretic");
  const Ran none = Play({"level.wad", "heretic"});
  EXPECT_EQ(none.code, player::kNoEngine);
  // The words "in nowhere" stand for the empty list of engine directories that Play sets.
  EXPECT_EQ(none.out, "vvplay: no engine for HERETIC found; looked for chocolate-heretic, crispy-heretic, dsda-doom "
                      "on $PATH and in nowhere; name one with --engine or $VVPLAY_ENGINE\n");
}

}  // namespace
