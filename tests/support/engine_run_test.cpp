// The engine runner on unmodified freedoom levels and a missing level.
#include "support/engine_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "temp_dir.h"

namespace {

using enginerun::Engine;

TEST(EngineRun, PlaysAnUnmodifiedFreedoomLevel) {
  struct Case {
    int iwad, episode, map;
  };
  for (Case c : {Case{1, 1, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(c.iwad);
    enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(c.iwad), {}, c.episode, c.map);
    if (!r.ran) GTEST_SKIP() << r.skipReason;
    EXPECT_TRUE(r.success) << r.output;
  }
}

TEST(EngineRun, ReportsFailureForALevelThatIsNotThere) {
  enginerun::Result r = enginerun::RunLevel(Engine::kDoom, enginerun::FreedoomIwad(1), {}, 9, 9);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_FALSE(r.success) << r.output;
}

TEST(EngineRun, MissingIwadIsASkipReason) {
  enginerun::Result r = enginerun::RunLevel(Engine::kDoom, "/nonexistent/none.wad", {}, 1, 1);
  EXPECT_FALSE(r.ran);
  EXPECT_NE(r.skipReason.find("none.wad"), std::string::npos) << r.skipReason;
}

// True when a process whose command line holds marker is still there.
bool AnyProcessHolds(const std::string& marker) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (enginerun::ProcessFile(std::stoi(name), "cmdline").find(marker) != std::string::npos)
      return true;
  }
  return false;
}

// An engine that hangs, deaf to the hang-up and the polite signal: at the
// timeout it is ended with xvfb-run and the X server, and nothing of the run
// is left.
TEST(EngineRun, AHangingEngineLeavesNoProcessBehind) {
  TempDir dir;
  const std::string engine = dir / "hanging-engine";
  std::ofstream(engine) << "#!/bin/sh\ntrap '' HUP TERM\necho hanging\nwhile :; do sleep 1; done\n";
  chmod(engine.c_str(), 0755);
  std::ofstream(dir / "none.wad") << "IWAD";
  const auto start = std::chrono::steady_clock::now();
  // Long enough for xvfb-run to start its server and the engine on a busy
  // machine, so that the engine is seen hanging.
  enginerun::Result r =
      enginerun::RunEngine(engine, Engine::kDoom, dir / "none.wad", {}, 1, 1, 70, 3, 10);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
  EXPECT_FALSE(r.success);
  EXPECT_NE(r.output.find("hanging"), std::string::npos) << r.output;
  ASSERT_GT(r.processGroup, 0);
  // Killed processes are reaped by init a moment later.
  bool gone = false;
  for (int i = 0; i < 50 && !gone; ++i) {
    gone = kill(-r.processGroup, 0) != 0 && errno == ESRCH && !AnyProcessHolds(engine);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(gone) << "a process of the run is left";
}

TEST(EngineRun, PlaysAHereticLevel) {
  enginerun::Result r =
      enginerun::RunLevel(Engine::kHeretic, enginerun::SharedData("blasphem-vanilla.wad"), {}, 1, 1);
  if (!r.ran) GTEST_SKIP() << r.skipReason;
  EXPECT_TRUE(r.success) << r.output;
}

}  // namespace
