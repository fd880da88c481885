// Whole vvplay runs with the free IWADs: a level of each game into each
// other game, started in the real engine on a still demo; the cache reused
// by a second run; the source never written.
#include "player/player.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "games/wad_contents.h"
#include "support/engine_run.h"
#include "temp_dir.h"
#include "wadgen/wad_builder.h"

namespace {

namespace fs = std::filesystem;

// The marker and the level lumps after it, and the level's music.
bool WriteLevelWad(const std::string& iwad, const std::string& marker, const std::string& music,
                   const std::string& path) {
  platform::DosFile file;
  if (!file.OpenRead(iwad)) return false;
  const std::optional<games::WadContents> wad = games::ReadWadContents(file);
  if (!wad) return false;
  wadgen::WadBuilder out("PWAD");
  for (size_t i = 0; i < wad->entries.size(); ++i) {
    // A marker that the IWAD lacks adds nothing here, and the WAD is still written; the result
    // tells only whether the reading and writing worked.
    if (wad::LumpNameText(wad->entries[i].name) != marker) continue;
    // The marker at i and the ten entries after it make eleven lumps, THINGS to BLOCKMAP in the
    // usual order. The size check ends the copy early when the directory ends first.
    for (size_t j = i; j < wad->entries.size() && j <= i + 10; ++j) {
      out.Add(wad::LumpNameText(wad->entries[j].name), games::ReadLump(file, wad->entries[j]));
    }
  }
  for (const wad::WadDirEntry& e : wad->entries) {
    if (wad::LumpNameText(e.name) == music) out.Add(music, games::ReadLump(file, e));
  }
  return wadgen::WriteFile(path, out.Build());
}

// The command stays empty unless the player gets as far as calling the launcher, which is how a
// test tells that nothing was started.
struct Ran {
  int code;
  std::string out;
  std::vector<std::string> command;
};

// Runs the player in this process with a launcher that records the command and returns an error
// text. A run that gets as far as starting the engine therefore ends in kNoEngine, not 0. Calls
// with the same dir share one home directory and so one cache.
Ran Play(const std::vector<std::string>& args, const std::vector<std::string>& gameDirs, const TempDir& dir) {
  platform::Environment env({"PATH=/usr/games:/usr/bin:/bin", "HOME=" + (dir / "home")},
                            std::string(VV_SOURCE_DIR) + "/data/vvplay");
  std::ostringstream out;
  Ran ran;
  player::PlayInvocation in{args, env, out, dir.path(), [&](const std::vector<std::string>& argv) {
                              ran.command = argv;
                              return std::string("not run here");
                            }};
  in.gameDirectories = gameDirs;
  ran.code = player::RunPlayer(in);
  ran.out = out.str();
  return ran;
}

// The engine's command, run on a still demo of its warp level.
enginerun::Result RunCommand(const std::vector<std::string>& command) {
  std::vector<std::string> pwads;
  // Skips the engine, "-iwad", the IWAD and "-file"; every argument from there up to "-warp" is a
  // PWAD.
  size_t i = 4;  // engine -iwad IWAD -file
  for (; i < command.size() && command[i] != "-warp"; ++i) pwads.push_back(command[i]);
  // After the loop i stands on "-warp", so two numbers after it mean an episode and a map. With
  // one PWAD, i is 5: "-warp 1 2" makes 8 arguments, which is i + 3, while "-warp 2" makes 7 and
  // is read as a map alone. The command has to end with the warp numbers for this to hold.
  const bool episodes = command.size() == i + 3;
  const int episode = episodes ? std::stoi(command[i + 1]) : 1;
  const int map = std::stoi(command[episodes ? i + 2 : i + 1]);
  const bool heretic = command[0].find("heretic") != std::string::npos;
  return enginerun::RunLevel(heretic ? enginerun::Engine::kHeretic : enginerun::Engine::kDoom, command[2], pwads,
                             episode, map);
}

fs::file_time_type Time(const std::string& path) { return fs::last_write_time(path); }

struct Source {
  const char* game;
  std::string iwad;
  const char* marker;
  const char* music;
};

// Three sources into two targets each give six conversions, and each one is first printed, then
// launched, then played by the real engine.
TEST(PlayerEngine, EachGamesLevelInEachOtherGame) {
  const Source sources[] = {
      {"doom", enginerun::FreedoomIwad(1), "E1M2", "D_E1M2"},
      {"doom2", enginerun::FreedoomIwad(2), "MAP02", "D_STALKS"},
      {"heretic", enginerun::SharedData("blasphem-vanilla.wad"), "E1M2", "MUS_E1M2"},
  };
  for (const Source& s : sources) {
    if (!fs::exists(s.iwad)) GTEST_SKIP() << s.iwad << " is missing";
  }
  if (!fs::exists("/usr/games/chocolate-doom") || !fs::exists("/usr/games/chocolate-heretic")) {
    GTEST_SKIP() << "chocolate-doom or chocolate-heretic is missing";
  }
  TempDir dir;
  // The IWADs under their own names, HERETIC's under another than the usual.
  fs::create_directories(dir / "games");
  for (const Source& s : sources) fs::create_symlink(s.iwad, dir / ("games/" + fs::path(s.iwad).filename().string()));
  const std::vector<std::string> gameDirs = {dir / "games"};

  for (const Source& from : sources) {
    const std::string level = dir / (std::string(from.game) + " level.wad");
    ASSERT_TRUE(WriteLevelWad(from.iwad, from.marker, from.music, level));
    // Kept to compare with the file after both player runs and the engine run, since none of them
    // may change the source.
    const wadgen::Bytes before = wadgen::ReadFile(level);
    for (const Source& to : sources) {
      // Both loops walk the same array, so equal addresses mean the same game.
      if (&to == &from) continue;
      SCOPED_TRACE(std::string(from.game) + " into " + to.game);
      // This run fills the cache although it launches nothing. It has to come before the launching
      // run, which is expected to find its files there.
      const Ran printed = Play({"--print", level, to.game}, gameDirs, dir);
      ASSERT_EQ(printed.code, 0) << printed.out;
      EXPECT_NE(printed.out.find(" converted into "), std::string::npos) << printed.out;
      EXPECT_TRUE(printed.command.empty());
      const Ran played = Play({level, to.game}, gameDirs, dir);
      // The recording launcher refuses to start anything, so kNoEngine is the expected end of a
      // run that got as far as the launch.
      ASSERT_EQ(played.code, player::kNoEngine) << played.out;
      // The two searches cannot match the same text: one needs a space on both sides of the
      // phrase, the other needs parentheses.
      EXPECT_NE(played.out.find(" from the cache "), std::string::npos) << played.out;
      EXPECT_NE(played.out.find("(from the cache)"), std::string::npos) << played.out;
      const enginerun::Result r = RunCommand(played.command);
      // A skip here ends the whole test, so the remaining pairs are not tried either.
      if (!r.ran) GTEST_SKIP() << r.skipReason;
      EXPECT_TRUE(r.success) << r.output;
      EXPECT_EQ(wadgen::ReadFile(level), before);
    }
  }
}

TEST(PlayerEngine, TheSecondRunReusesTheCacheAndTheLookAlikesStandInForAMissingIwad) {
  const std::string doom = enginerun::FreedoomIwad(1), heretic = enginerun::SharedData("blasphem-vanilla.wad");
  if (!fs::exists(doom) || !fs::exists(heretic)) GTEST_SKIP() << "a free IWAD is missing";
  TempDir dir;
  fs::create_directories(dir / "games");
  // Only the target's IWAD is present at first; DOOM's is linked in later, between the first and
  // the second run.
  fs::create_symlink(heretic, dir / "games/blasphem-vanilla.wad");
  const std::string level = dir / "e1m3.wad";
  ASSERT_TRUE(WriteLevelWad(doom, "E1M3", "D_E1M3", level));

  // Without DOOM's IWAD no patch WAD can be made: the look-alikes instead.
  const Ran alone = Play({"--print", level, "heretic"}, {dir / "games"}, dir);
  ASSERT_EQ(alone.code, 0) << alone.out;
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // output begins with the message and leaves the rest open.
  EXPECT_EQ(alone.out.rfind("vvplay: no IWAD for DOOM found; looked for DOOM.WAD, DOOMU.WAD, FREEDOOM1.WAD or any "
                            "*.wad holding E1M1 in " + (dir / "games") + "; the levels get HERETIC's look-alikes "
                            "instead (/SAFE)\n", 0),
            0u)
      << alone.out;
  EXPECT_NE(alone.out.find("/SAFE @:DTOH converted into"), std::string::npos) << alone.out;
  EXPECT_EQ(alone.out.find("patch WAD"), std::string::npos) << alone.out;

  // From here on the same command finds DOOM's IWAD, so it makes new files and does not reuse the
  // look-alike conversion.
  fs::create_symlink(doom, dir / "games/freedoom1.wad");
  const Ran cold = Play({"--print", level, "heretic"}, {dir / "games"}, dir);
  ASSERT_EQ(cold.code, 0) << cold.out;
  EXPECT_NE(cold.out.find("(made now)"), std::string::npos) << cold.out;
  const std::string cache = dir / "home/.cache/varnolt";
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(cache)) {
    if (e.is_regular_file()) files.push_back(e.path().string());
  }
  ASSERT_EQ(files.size(), 3u);  // the look-alike conversion, the patch WAD, the conversion with it
  std::vector<fs::file_time_type> times;
  // The times are taken before the warm run, so that a file written again shows as a changed time
  // even if its bytes are equal.
  for (const std::string& f : files) times.push_back(Time(f));
  const Ran warm = Play({"--print", level, "heretic"}, {dir / "games"}, dir);
  EXPECT_NE(warm.out.find(" from the cache "), std::string::npos) << warm.out;
  EXPECT_NE(warm.out.find("(from the cache)"), std::string::npos) << warm.out;
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Time(files[i]), times[i]) << files[i];

  // A cache that cannot be written.
  fs::permissions(cache, fs::perms::owner_read | fs::perms::owner_exec);
  const Ran other = Play({"--print", level, "heretic", "--look-alike", "--levels", "E1M3"}, {dir / "games"}, dir);
  // The write permission comes back before the results are checked, because without it nothing
  // inside the cache directory could be deleted afterwards.
  fs::permissions(cache, fs::perms::owner_all);
  // root writes whatever the permission bits say.
  if (geteuid() != 0) {
    EXPECT_EQ(other.code, player::kCacheUnwritable) << other.out;
    EXPECT_EQ(other.out, "vvplay: cannot write the cache " + cache + ": Permission denied\n");
  }
}

}  // namespace
