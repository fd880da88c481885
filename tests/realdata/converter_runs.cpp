// Conversions, patch WADs and parallel runs for the real-data tests.
#include "converter_runs.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "converter/interpreter/varnolt.h"
#include "platform/environment.h"
#include "support/command.h"

namespace realdata {

namespace fs = std::filesystem;

// Runs the converter inside the test process and the merger as a separate program, with the names
// and folders both expect. The first three mappings treat a Game other than kDoom and kDoom2 as
// HERETIC, while EngineOf gives both DOOM games the same engine. IWAD paths reach InstallGames and
// BuildPatchWad as links, so no IWAD is copied. Convert takes arguments in which file names have
// passed through DosName and rules through RulesReference.
const char* GameWord(Game g) { return g == Game::kDoom ? "DOOM" : g == Game::kDoom2 ? "DOOM2" : "HERETIC"; }
const char* ShortName(Game g) { return g == Game::kDoom ? "D" : g == Game::kDoom2 ? "D2" : "H"; }

std::string IwadOf(Game g) {
  return g == Game::kDoom ? enginerun::FreedoomIwad(1)
         : g == Game::kDoom2 ? enginerun::FreedoomIwad(2)
                             : enginerun::SharedData("blasphem-vanilla.wad");
}

enginerun::Engine EngineOf(Game g) { return g == Game::kHeretic ? enginerun::Engine::kHeretic : enginerun::Engine::kDoom; }

std::string DosName(const std::string& path) { return "C:" + path; }

std::string RulesReference(const std::string& label) {
  return "@" + DosName(std::string(VV_SOURCE_DIR) + "/data/DEFAULT.RSP") + ":" + label;
}

std::string InstallGames(const TempDir& dir, const std::vector<Game>& games) {
  const std::string folder = dir / "games";
  fs::create_directories(folder);
  for (Game g : games) {
    const char* name = g == Game::kDoom    ? "FREEDOOM1.WAD"
                       : g == Game::kDoom2 ? "FREEDOOM2.WAD"
                                           : "BLASPHEM.WAD";
    // The error code keeps create_symlink from throwing, so a game listed twice or a second call
    // on the same dir leaves the existing link in place.
    std::error_code ec;
    fs::create_symlink(fs::absolute(IwadOf(g)), folder + "/" + name, ec);
  }
  return folder;
}

Converted Convert(const std::vector<std::string>& args, const std::optional<std::vector<std::string>>& gameDirectories) {
  platform::Environment env({}, std::string(VV_SOURCE_DIR) + "/data/VARNOLT");
  std::ostringstream out;
  varnolt::VarnoltInvocation inv{args, env, out};
  inv.gameDirectories = gameDirectories;
  Converted c;
  c.code = varnolt::RunVarnolt(inv);
  c.output = out.str();
  return c;
}

std::string BuildPatchWad(Game target, Game merged, const TempDir& dir, std::string& error) {
  const std::string merger = std::string(VV_BINARY_DIR) + "/vellumar";
  if (!fs::exists(merger)) {
    error = "vellumar is not built";
    return {};
  }
  std::string args = std::string(" --target ") + GameWord(target);
  for (Game g : {target, merged}) {
    const std::string folder = dir / ShortName(g);
    fs::create_directories(folder);
    // This overload throws when the link exists, so target and merged must differ and dir must not
    // hold an earlier build of either game.
    fs::create_symlink(fs::absolute(IwadOf(g)), folder + "/" + GameWord(g) + ".WAD");
    args += std::string(" --") + (g == Game::kDoom ? "doom" : g == Game::kDoom2 ? "doom2" : "heretic") + " " + folder;
  }
  // The third game stays out, wherever it is installed.
  for (const char* option : {"doom", "doom2", "heretic"}) {
    // The blank after the option matters: without it "--doom2 " would pass for "--doom". For DOOM2
    // with HERETIC only " --doom=" is added.
    if (args.find(std::string(" --") + option + " ") == std::string::npos) args += std::string(" --") + option + "=";
  }
  const std::string dest = dir / "GFX";
  fs::create_directories(dest);
  const std::string log = testsupport::Capture(merger + args + " --dest " + dest + " 2>&1");
  const std::string path = dest + "/GFX" + ShortName(target) + "_" + ShortName(merged) + ".WAD";
  // The path comes back even on failure, so callers must look at error, not at an empty result.
  if (!fs::exists(path)) error = "vellumar made no " + path + ":\n" + log;
  return path;
}

void RunIndices(size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0, so the count is held between 2 and 8.
  const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      // Each next++ hands an index to one worker only, so work runs at once on different indices
      // and must lock what it shares.
      for (size_t i = next++; i < count; i = next++) work(i);
    });
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace realdata
