// Headless engine runs: a still demo in a temporary directory, the engine
// under xvfb-run inside a pseudo-terminal, its output captured.
#include "engine_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "command.h"

namespace enginerun {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGamesDir = "/usr/games";
constexpr int kTimeoutSeconds = 60;
// xvfb-run -a can lose a race for a display number when runs start together.
constexpr int kAttempts = 4;

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string FindOnPath(const std::string& name) {
  std::string path = std::string(kGamesDir) + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && IsExecutable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// Single quotes for the shell, twice over: once for the outer shell that
// runs `script`, once for the shell that `script -c` starts.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::vector<unsigned char> StillDemo(Engine engine, int episode, int map, int tics, int skill) {
  std::vector<unsigned char> d;
  auto b = [&](int v) { d.push_back(static_cast<unsigned char>(v)); };
  if (engine == Engine::kDoom) {
    // version, skill, episode, map, deathmatch, respawn, fast, nomonsters,
    // console player, four players in game
    for (int v : {109, skill - 1, episode, map, 0, 0, 0, 0, 0, 1, 0, 0, 0}) b(v);
    for (int i = 0; i < tics * 4; ++i) b(0);
  } else {
    for (int v : {skill - 1, episode, map, 1, 0, 0, 0}) b(v);
    for (int i = 0; i < tics * 6; ++i) b(0);
  }
  b(0x80);
  return d;
}

class RunDir {
 public:
  RunDir() {
    std::string pattern = (fs::temp_directory_path() / "vvengine-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~RunDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string FreedoomIwad(int n) {
  return n == 1 ? "/usr/share/games/doom/freedoom1.wad" : "/usr/share/games/doom/freedoom2.wad";
}

std::string SharedData(const std::string& file) {
  return std::string(VV_SOURCE_DIR) + "/../shared/data/" + file;
}

Result RunLevel(Engine engine, const std::string& iwad, const std::vector<std::string>& pwads,
                int episode, int map, int tics, int skill) {
  Result r;
  std::string name = engine == Engine::kDoom ? "chocolate-doom" : "chocolate-heretic";
  std::string binary = FindOnPath(name);
  if (binary.empty()) {
    r.skipReason = name + " is not installed";
    return r;
  }
  for (const char* tool : {"xvfb-run", "script", "timeout"}) {
    if (FindOnPath(tool).empty()) {
      r.skipReason = std::string(tool) + " is not installed";
      return r;
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(iwad, ec)) {
    r.skipReason = "IWAD " + iwad + " is missing";
    return r;
  }
  RunDir dir;
  if (dir.path().empty()) {
    r.skipReason = "cannot make a temporary directory";
    return r;
  }
  // Not named like a level lump: the engine adds the demo as a lump too.
  std::string demo = dir.path() + "/stilldemo.lmp";
  {
    std::vector<unsigned char> bytes = StillDemo(engine, episode, map, tics, skill);
    std::ofstream f(demo, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string game = binary + " -iwad " + Quote(fs::absolute(iwad).string());
  if (!pwads.empty()) {
    game += " -file";
    for (const std::string& p : pwads) game += " " + Quote(fs::absolute(p).string());
  }
  game += " -timedemo " + Quote(demo) + " -nosound -nomusic";
  if (engine == Engine::kHeretic) game += " -nogui";
  std::string inner = "timeout " + std::to_string(kTimeoutSeconds) + " xvfb-run -a " + game + " 2>&1";
  std::string command = "cd " + Quote(dir.path()) + " && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" +
                        Quote(dir.path()) + " SDL_AUDIODRIVER=dummy PATH=" + kGamesDir +
                        ":\"$PATH\" script -qec " + Quote(inner) + " /dev/null 2>&1 </dev/null";

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int status = 0;
    r.output = testsupport::Capture(command, &status);
    if (r.output.find("Xvfb failed to start") == std::string::npos &&
        r.output.find("Cannot establish any listening sockets") == std::string::npos &&
        r.output.find("Server is already active") == std::string::npos)
      break;
    usleep(200000 * (attempt + 1));
  }
  r.ran = true;
  size_t timed = r.output.find("timed ");
  r.success = timed != std::string::npos && r.output.find(" gametics in ", timed) != std::string::npos &&
              r.output.find(" realtics", timed) != std::string::npos;
  return r;
}

}  // namespace enginerun
