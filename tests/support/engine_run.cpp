// Headless engine runs: a still demo in a temporary directory, the engine on
// a pseudo-terminal under xvfb-run, its output captured, and every process of
// the run ended when it is over.
#include "engine_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace enginerun {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGamesDir = "/usr/games";
// xvfb-run -a can lose a race for a display number when runs start together.
constexpr int kAttempts = 4;
// How long a run may take: RunEngine's default.
constexpr int kRunTimeoutSeconds = 60;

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

// A file of /proc, read with plain calls: its process may end while it is
// read, which streams report by throwing.
std::string ReadProcFile(const fs::path& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace

std::string ProcessFile(int pid, const char* file) {
  return ReadProcFile(fs::path("/proc") / std::to_string(pid) / file);
}

namespace {

// The processes whose parent chain leads to pid, from /proc.
std::set<pid_t> DescendantsOf(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (process, parent)
  // Processes come and go while /proc is read: errors end the listing,
  // never the test.
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    const std::string name = path.filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string text = ReadProcFile(path / "stat");
    // "pid (command) state ppid ...": the command may hold blanks and ")".
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
    parents.emplace_back(static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10)),
                         static_cast<pid_t>(ppid));
  }
  std::set<pid_t> found{pid};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [child, parent] : parents) {
      if (found.contains(parent) && found.insert(child).second) grew = true;
    }
  }
  found.erase(pid);
  return found;
}

// Ends the process group and every process below its leader: xvfb-run
// leaves its server behind when it is killed, and `script` starts the game
// in a session of its own, out of the group's reach.
void EndEverything(pid_t leader) {
  // Taken before the first signal: a process whose parent it ends moves to
  // init and is no longer found below the leader.
  std::set<pid_t> below;
  for (int signal : {SIGTERM, SIGKILL}) {
    below.merge(DescendantsOf(leader));
    kill(-leader, signal);
    for (pid_t p : below) kill(p, signal);
    if (signal == SIGTERM) usleep(300000);  // time for xvfb-run to stop its server
  }
}

// Runs the shell command in a process group of its own with its output
// captured; after timeoutSeconds, or once the shell ends, whatever it
// started is ended.
std::string RunInGroup(const std::string& command, int timeoutSeconds, pid_t& group) {
  std::string out;
  int fds[2];
  group = -1;
  if (pipe2(fds, O_CLOEXEC) != 0) return out;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return out;
  }
  if (child == 0) {
    setsid();
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  group = child;
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool exited = false;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) break;  // every writer is gone
    }
    int status = 0;
    if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
    // The shell is gone, or time is up: what is still reading the pipe is
    // left over.
    if (exited || std::chrono::steady_clock::now() >= deadline) break;
  }
  EndEverything(child);
  if (!exited) waitpid(child, nullptr, 0);
  close(fds[0]);
  return out;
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

namespace {

std::string EngineBinary(Engine engine, Result& r) {
  std::string name = engine == Engine::kDoom ? "chocolate-doom" : "chocolate-heretic";
  std::string binary = FindOnPath(name);
  if (binary.empty()) r.skipReason = name + " is not installed";
  return binary;
}

// pwadOption: how the engine is told to load the PWADs (-file, -merge).
Result RunWith(const std::string& binary, Engine engine, const std::string& iwad,
               const char* pwadOption, const std::vector<std::string>& pwads, int episode, int map,
               int tics, int skill, int timeoutSeconds) {
  Result r;
  for (const char* tool : {"xvfb-run", "script"}) {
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

  std::string game = Quote(binary) + " -iwad " + Quote(fs::absolute(iwad).string());
  if (!pwads.empty()) {
    game += std::string(" ") + pwadOption;
    for (const std::string& p : pwads) game += " " + Quote(fs::absolute(p).string());
  }
  game += " -timedemo " + Quote(demo) + " -nosound -nomusic";
  if (engine == Engine::kHeretic) game += " -nogui";
  // The game on a pseudo-terminal of its own, so that its lines arrive as it
  // prints them, even when it crashes.
  std::string command = "cd " + Quote(dir.path()) +
                        " && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + Quote(dir.path()) +
                        " SDL_AUDIODRIVER=dummy PATH=" + kGamesDir +
                        ":\"$PATH\" xvfb-run -a script -qec " + Quote(game + " 2>&1") +
                        " /dev/null 2>&1";

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    r.output = RunInGroup(command, timeoutSeconds, r.processGroup);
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

}  // namespace

Result RunLevel(Engine engine, const std::string& iwad, const std::vector<std::string>& pwads,
                int episode, int map, int tics, int skill) {
  Result r;
  const std::string binary = EngineBinary(engine, r);
  return binary.empty() ? r : RunEngine(binary, engine, iwad, pwads, episode, map, tics, skill);
}

Result RunMergedLevel(Engine engine, const std::string& iwad,
                      const std::vector<std::string>& merged, int episode, int map, int tics,
                      int skill) {
  Result r;
  const std::string binary = EngineBinary(engine, r);
  return binary.empty() ? r
                        : RunWith(binary, engine, iwad, "-merge", merged, episode, map, tics, skill,
                                  kRunTimeoutSeconds);
}

Result RunEngine(const std::string& binary, Engine engine, const std::string& iwad,
                 const std::vector<std::string>& pwads, int episode, int map, int tics, int skill,
                 int timeoutSeconds) {
  return RunWith(binary, engine, iwad, "-file", pwads, episode, map, tics, skill, timeoutSeconds);
}

}  // namespace enginerun
