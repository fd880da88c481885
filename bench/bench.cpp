// vv_bench: times both programs on their workloads against an anchor run in
// the same loop and prints, per workload, the median ratio of wall time (with
// its minimum and maximum) and of CPU time (user + system). The anchor of a
// conversion is a copy as durable as our output (bench/durable_copy.h), that
// of a merge is `cat` to /dev/null of exactly the WADs the merge opens. Runs
// are interleaved (anchor and ours in turn, the order swapped every run)
// because the machine is shared: only ratios measured side by side mean
// anything.
//
//   vv_bench [--runs N] [--only NAME] [--bin DIR] [--work DIR] [--batch N]
//
// DIR of --bin holds varnolt, vellumar, DEFAULT.RSP and vv_durable_copy
// (default: the directory of this program); --work is kept after the run
// when given; --batch sets the number of files of the batch workloads.
//
// Both sides run with a fixed environment: HOME is an empty directory of the
// work directory and DOOMWADDIR one that holds the three games' IWADs, so
// that what is installed on the machine neither adds nor removes the target
// check of a conversion or a source of a merge.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "durable_copy.h"
#include "wadgen/bulk_level.h"
#include "wadgen/wad_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::string Numbered(const char* prefix, int n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
  return buf;
}

std::string Marker(int n) {
  return "E" + std::to_string((n - 1) / 9 % 9 + 1) + "M" + std::to_string((n - 1) % 9 + 1);
}

// Names and numbers that the rule file below partly replaces.
wadgen::BulkLevel RuledLevel() {
  wadgen::BulkLevel level;
  level.textures.clear();
  level.flats.clear();
  for (int i = 0; i < 300; ++i) level.textures.push_back(Numbered("TEX", i));
  for (int i = 0; i < 80; ++i) level.flats.push_back(Numbered("FLT", i));
  for (uint16_t s = 0; s < 140; ++s) level.linedefSpecials.push_back(s);
  for (uint16_t s = 0; s < 20; ++s) level.sectorSpecials.push_back(s);
  for (uint16_t t = 0; t < 60; ++t) level.thingTypes.push_back(static_cast<uint16_t>(3000 + t));
  return level;
}

std::string RuleFile() {
  std::string r = "; benchmark rules\n[TEXTURES]\n";
  for (int i = 0; i < 150; ++i) r += Numbered("TEX", i * 2) + "=" + Numbered("NEW", i) + "\n";
  r += "[FLOORS]\n";
  for (int i = 0; i < 50; ++i) r += Numbered("FLT", i) + "=" + Numbered("NFL", i) + "\n";
  r += "[LINEDEFS]\n";
  for (int i = 1; i <= 70; ++i) r += std::to_string(i) + "=" + std::to_string(i + 200) + "\n";
  r += "[SECTORS]\n";
  for (int i = 1; i <= 30; ++i) r += std::to_string(i) + "=" + std::to_string(i + 40) + "\n";
  r += "[THINGS]\n";
  for (int i = 0; i < 40; ++i) r += std::to_string(3000 + i) + "=" + std::to_string(5000 + i) + "\n";
  return r;
}

// 64 MiB: 32 big levels with their music, then filler lumps.
wadgen::Bytes BigWad() {
  const wadgen::BulkLevel level = RuledLevel();
  wadgen::WadBuilder wad("PWAD");
  size_t size = 0;
  for (int n = 1; n <= 32; ++n) {
    wadgen::AddBulkLevel(wad, Marker(n), level);
    wad.Add(n <= 27 ? "D_" + Marker(n) : "MUS_" + Marker(n), wadgen::Bytes(4096, 0x11));
  }
  for (const wadgen::Lump& l : wad.Lumps()) size += l.data.size();
  for (int i = 0; size < (64u << 20); ++i) {
    size_t n = std::min<size_t>(1u << 20, (64u << 20) - size);
    wad.Add(Numbered("FILL", i), wadgen::Bytes(n, static_cast<uint8_t>(i)));
    size += n;
  }
  return wad.Build();
}

// Levels of the given sizes; the rest of the file is left to the caller.
wadgen::BulkLevel SizedLevel(int linedefs, int sidedefs, int sectors, int things) {
  wadgen::BulkLevel level = RuledLevel();
  level.linedefs = linedefs;
  level.sidedefs = sidedefs;
  level.sectors = sectors;
  level.things = things;
  return level;
}

// 4,095 entries: the 81 markers of nine episodes, each a small level of six
// entries, then small lumps of other kinds (two levels may not share a
// marker).
wadgen::Bytes SmallLevelsWad() {
  const wadgen::BulkLevel level = SizedLevel(60, 90, 16, 30);
  wadgen::WadBuilder wad("PWAD");
  for (int n = 1; n <= 81; ++n) wadgen::AddBulkLevel(wad, Marker(n), level);
  for (int i = 0; wad.Lumps().size() < 4095; ++i) wad.Add(Numbered("DAT", i), wadgen::Bytes(512, static_cast<uint8_t>(i)));
  return wad.Build();
}

// One level of 300 K linedefs and sidedefs and 90 K things.
wadgen::Bytes HugeLevelWad() {
  wadgen::WadBuilder wad("PWAD");
  wadgen::AddBulkLevel(wad, "E1M1", SizedLevel(300000, 300000, 60000, 90000));
  return wad.Build();
}

// One level of the batch: a small map, as most levels sent alone are.
wadgen::Bytes SingleLevelWad() {
  wadgen::WadBuilder wad("PWAD");
  wadgen::AddBulkLevel(wad, "E1M1", SizedLevel(400, 600, 80, 120));
  return wad.Build();
}

struct Timed {
  double seconds = -1;  // -1: the run failed
  double cpuSeconds = 0;
  long peakKiB = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double CpuSeconds(const rusage& u) { return Seconds(u.ru_utime) + Seconds(u.ru_stime); }

// What a run sees: its directory, its input and output, its environment.
struct Place {
  std::string cwd;
  std::vector<std::string> env;  // NAME=value
  std::string stdinPath = "/dev/null";
};

// Runs args in place.cwd with stdout and stderr to log.
Timed Run(const Args& args, const Place& place, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : place.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, place.stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, place.cwd.c_str());
  Timed t;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  struct rusage usage{};
  // posix_spawnp looks the program up in the caller's PATH.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  if (rc == 0) wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    t.seconds = std::chrono::duration<double>(end - start).count();
    t.cpuSeconds = CpuSeconds(usage);  // the child and the children it waited for
    t.peakKiB = usage.ru_maxrss;
  }
  return t;
}

// The durable copy run from here: cp's time and that of the fsyncs made by
// this process, which are the anchor's own.
Timed TimedDurableCopy(const std::string& from, const std::string& to, bool inPlace) {
  struct rusage self0{}, children0{}, self1{}, children1{};
  getrusage(RUSAGE_SELF, &self0);
  getrusage(RUSAGE_CHILDREN, &children0);
  auto start = std::chrono::steady_clock::now();
  bool ok = bench::DurableCopy(from, to, inPlace);
  auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &self1);
  getrusage(RUSAGE_CHILDREN, &children1);
  Timed t;
  if (ok) {
    t.seconds = std::chrono::duration<double>(end - start).count();
    t.cpuSeconds = CpuSeconds(self1) - CpuSeconds(self0) + CpuSeconds(children1) - CpuSeconds(children0);
  }
  return t;
}

struct Workload {
  std::string name;
  std::string anchorName;
  std::function<Timed()> anchor;
  Args ours;
  Place place;
  std::function<void()> prepare = [] {};  // untimed, before each timed run
  // Called with the log of the untimed first run, for an anchor that
  // depends on what our run did.
  std::function<void(const std::string& log)> learn = [](const std::string&) {};
  std::string note;  // shown when the workload is skipped
};

struct Stats {
  double median = 0, min = 0, max = 0;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fresh copy of from at to, for the runs that change their file. It is
// settled on the disk first, like a user's file written some time ago: its
// write-back would otherwise compete with the timed run.
void Restore(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// An installed HERETIC IWAD where source ports look, else the free one of
// ../shared/data/.
std::optional<std::string> HereticWad() {
  for (const char* dir : {"/usr/local/share/games/doom", "/usr/share/games/doom", "/usr/local/share/doom",
                          "/usr/share/doom"}) {
    for (const char* name : {"heretic.wad", "HERETIC.WAD"}) {
      if (fs::exists(std::string(dir) + "/" + name)) return std::string(dir) + "/" + name;
    }
  }
  const std::string shared = VV_SOURCE_DIR "/../shared/data/blasphem-vanilla.wad";
  if (fs::exists(shared)) return fs::canonical(shared).string();
  return std::nullopt;
}

// The files that a merge's log says it opened, in its order.
std::vector<std::string> OpenedFiles(const std::string& log) {
  std::vector<std::string> files;
  const std::string mark = "Opening ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
    at += mark.size();
    size_t end = log.find('\n', at);
    files.push_back(log.substr(at, end - at));
  }
  return files;
}

struct Game {
  const char* option;
  const char* folder;
  std::optional<std::string> wad;
  const char* name;
};

std::vector<Game> Games() {
  auto installed = [](const char* path) -> std::optional<std::string> {
    if (fs::exists(path)) return std::string(path);
    return std::nullopt;
  };
  return {
      {"--doom", "doom", installed("/usr/share/games/doom/freedoom1.wad"), "FREEDOOM1.WAD"},
      {"--doom2", "doom2", installed("/usr/share/games/doom/freedoom2.wad"), "FREEDOOM2.WAD"},
      {"--heretic", "heretic", HereticWad(), "BLASPHEM.WAD"},
  };
}

void Link(const std::string& target, const std::string& link) {
  if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(target, link);
}

std::vector<Workload> Workloads(const std::string& bin, const std::string& dir, int batchFiles) {
  const std::string varnolt = bin + "/varnolt";
  const std::string vellumar = bin + "/vellumar";
  const std::vector<Game> games = Games();
  fs::create_directories(dir + "/home");
  fs::create_directories(dir + "/iwads");
  for (const Game& g : games) {
    if (g.wad) Link(*g.wad, dir + "/iwads/" + g.name);
  }
  Place place{dir,
              {"HOME=" + dir + "/home", "DOOMWADDIR=" + dir + "/iwads", "PATH=/usr/local/bin:/usr/bin:/bin",
               "LC_ALL=C"}};
  std::vector<Workload> w;
  auto converter = [&](const std::string& name, const std::string& file, Args extra) {
    Workload to;
    to.name = name;
    to.anchorName = "cp+sync";
    to.anchor = [dir, file] { return TimedDurableCopy(dir + "/" + file, dir + "/CP.WAD", false); };
    to.ours = {varnolt, file, "OUT.WAD"};
    to.ours.insert(to.ours.end(), extra.begin(), extra.end());
    to.place = place;
    to.prepare = [dir] {
      fs::remove(dir + "/CP.WAD");
      fs::remove(dir + "/OUT.WAD");
    };
    return to;
  };
  // In place, the copy too replaces a file of that size, whose blocks are
  // freed during the run.
  auto inPlace = [&](const std::string& name, const std::string& file, Args extra) {
    Workload to = converter(name, file, extra);
    to.anchorName = "cp+sync, renamed";
    to.anchor = [dir] { return TimedDurableCopy(dir + "/WORK.WAD", dir + "/CP.WAD", true); };
    to.ours = {varnolt, "WORK.WAD"};
    to.ours.insert(to.ours.end(), extra.begin(), extra.end());
    to.prepare = [dir, file] {
      Restore(dir + "/" + file, dir + "/CP.WAD");
      Restore(dir + "/" + file, dir + "/WORK.WAD");
    };
    return to;
  };

  // The converter reads "/" as the start of a symbol: the files are named
  // relative to the work directory, where the programs run.
  w.push_back(converter("64 MiB, rules, new file", "BIG.WAD", {"@RULES.RSP"}));
  w.push_back(inPlace("64 MiB, rules, in place", "BIG.WAD", {"@RULES.RSP"}));
  w.push_back(converter("64 MiB, no rules, new file", "BIG.WAD", {}));
  w.push_back(converter("64 MiB, rules, /TO=H (the check)", "BIG.WAD", {"@RULES.RSP", "/TO=H"}));

  for (int g : {1, 0}) {
    const std::string link = g == 1 ? "FD2.WAD" : "FD1.WAD";
    Workload fd = g == 1 ? converter("freedoom2.wad @:D2TOH", link, {"@:D2TOH"})
                         : inPlace("freedoom1.wad @:DTOH, in place", link, {"@:DTOH"});
    if (!games[static_cast<size_t>(g)].wad) fd.note = std::string("no ") + games[static_cast<size_t>(g)].name;
    else Link(*games[static_cast<size_t>(g)].wad, dir + "/" + link);
    if (!games[2].wad) fd.note = "no HERETIC IWAD: the check would not run";
    w.push_back(fd);
  }
  // The check and the safety net against the same run without them: the
  // check against a run that finds no IWAD, /SAFE against the check alone.
  Place noIwads = place;
  fs::create_directories(dir + "/no-iwads");
  for (std::string& e : noIwads.env) {
    if (e.rfind("DOOMWADDIR=", 0) == 0) e = "DOOMWADDIR=" + dir + "/no-iwads";
  }
  auto against = [&](Workload to, const std::string& anchorName, const Args& anchorArgs, const Place& anchorPlace) {
    to.anchorName = anchorName;
    to.anchor = [anchorArgs, anchorPlace, dir] { return Run(anchorArgs, anchorPlace, dir + "/anchor.txt"); };
    return to;
  };
  const Args bigCheck = {varnolt, "BIG.WAD", "OUT.WAD", "@RULES.RSP", "/TO=H"};
  const Args fd2Check = {varnolt, "FD2.WAD", "OUT.WAD", "@:D2TOH"};
  w.push_back(against(converter("64 MiB, rules, /TO=H: the check", "BIG.WAD", {"@RULES.RSP", "/TO=H"}),
                      "no IWAD found", bigCheck, noIwads));
  w.push_back(against(converter("64 MiB, rules, /TO=H /SAFE", "BIG.WAD", {"@RULES.RSP", "/TO=H", "/SAFE"}),
                      "the check alone", bigCheck, place));
  for (auto [name, extra, anchorName, anchorPlace] :
       {std::tuple{"freedoom2.wad @:D2TOH: the check", Args{}, "no IWAD found", noIwads},
        std::tuple{"freedoom2.wad @:D2TOH /SAFE", Args{"/SAFE"}, "the check alone", place}}) {
    Workload fd = against(converter(name, "FD2.WAD", {"@:D2TOH"}), anchorName, fd2Check, anchorPlace);
    fd.ours.insert(fd.ours.end(), extra.begin(), extra.end());
    if (!games[1].wad) fd.note = std::string("no ") + games[1].name;
    if (!games[2].wad) fd.note = "no HERETIC IWAD: the check would not run";
    w.push_back(fd);
  }

  w.push_back(converter("4,095 entries, small levels", "SMALL.WAD", {"@RULES.RSP"}));
  w.push_back(converter("one level of 300 K lines", "HUGE.WAD", {"@RULES.RSP"}));

  // The batch: one process per file, started by xargs, one after the other
  // and 8 at a time; the anchor is one durable copy per file, also a process
  // of its own.
  const std::string batch = dir + "/batch";
  for (int parallel : {1, 8}) {
    Workload b;
    b.name = std::to_string(batchFiles) + " single-level WADs, xargs -P " + std::to_string(parallel);
    b.anchorName = "cp+sync";
    b.place = place;
    b.place.cwd = batch;
    b.place.stdinPath = batch + "/OURS.LST";
    b.ours = {"xargs", "-d", "\\n", "-n", "3", "-P", std::to_string(parallel), varnolt};
    Place anchorPlace = b.place;
    anchorPlace.stdinPath = batch + "/ANCHOR.LST";
    const Args anchor = {"xargs", "-d", "\\n", "-n", "2", "-P", std::to_string(parallel), bin + "/vv_durable_copy"};
    b.anchor = [anchor, anchorPlace, dir] { return Run(anchor, anchorPlace, dir + "/anchor.txt"); };
    b.prepare = [batch, batchFiles] {
      for (int i = 0; i < batchFiles; ++i) {
        fs::remove(batch + "/" + Numbered("O", i) + ".WAD");
        fs::remove(batch + "/" + Numbered("C", i) + ".WAD");
      }
    };
    w.push_back(b);
  }

  auto merge = [&](const char* target, std::vector<int> included) {
    Workload m;
    m.name = std::string("merge, ") + target + " target";
    m.anchorName = "cat";
    m.ours = {vellumar, "--target", target, "--dest", dir + "/merged"};
    m.place = place;
    for (int g : included) {
      const Game& game = games[static_cast<size_t>(g)];
      if (!game.wad) {
        m.note = std::string("no IWAD for ") + game.option;
        continue;
      }
      std::string folder = dir + "/" + game.folder;
      fs::create_directories(folder);
      Link(*game.wad, folder + "/" + game.name);
      m.ours.push_back(game.option);
      m.ours.push_back(folder);
    }
    m.prepare = [dir] { fs::create_directories(dir + "/merged"); };
    auto cat = std::make_shared<Args>();
    m.learn = [cat](const std::string& log) {
      *cat = {"cat"};
      for (const std::string& f : OpenedFiles(log)) cat->push_back(f);
    };
    Place catPlace = place;
    m.anchor = [cat, catPlace] { return Run(*cat, catPlace, "/dev/null"); };
    return m;
  };
  // Each target with HERETIC, the game that differs from it most.
  w.push_back(merge("DOOM", {0, 2}));
  w.push_back(merge("DOOM2", {1, 2}));
  w.push_back(merge("HERETIC", {0, 2}));
  return w;
}

// The batch's files, their lists for xargs and the rules they use.
bool WriteBatch(const std::string& dir, int files) {
  fs::create_directories(dir);
  const wadgen::Bytes level = SingleLevelWad();
  std::ofstream ours(dir + "/OURS.LST"), anchor(dir + "/ANCHOR.LST");
  for (int i = 0; i < files; ++i) {
    const std::string in = Numbered("L", i) + ".WAD";
    if (!wadgen::WriteFile(dir + "/" + in, level)) return false;
    ours << in << "\n" << Numbered("O", i) << ".WAD\n@RULES.RSP\n";
    anchor << in << "\n" << Numbered("C", i) << ".WAD\n";
  }
  std::ofstream(dir + "/RULES.RSP") << RuleFile();
  return static_cast<bool>(ours) && static_cast<bool>(anchor);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  int batchFiles = 500;
  std::string only, bin, work;
  // Every option takes a value: one alone (--help) or unknown shows the usage.
  for (int i = 1; i < argc; i += 2) {
    std::string option = argv[i];
    if (i + 1 >= argc) option.clear();
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--only") only = argv[i + 1];
    else if (option == "--bin") bin = argv[i + 1];
    else if (option == "--work") work = argv[i + 1];
    else if (option == "--batch") batchFiles = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::cerr << "usage: vv_bench [--runs N] [--only NAME] [--bin DIR] [--work DIR] [--batch N]\n";
      return 1;
    }
  }
  const std::string self = fs::canonical("/proc/self/exe").parent_path().string();
  if (bin.empty()) bin = self;
  bin = fs::absolute(bin).string();
  const bool ownDir = work.empty();
  if (ownDir) {
    // Beside the build, not in /tmp: the copies should meet the file system
    // the user's WADs live on, not a memory one.
    std::string pattern = self + "/vvbench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::cerr << "vv_bench: cannot make a work directory\n";
      return 1;
    }
    work = pattern;
  }
  work = fs::absolute(work).string();
  fs::create_directories(work);
  for (const char* program : {"varnolt", "vellumar", "vv_durable_copy"}) {
    if (access((bin + "/" + program).c_str(), X_OK) != 0) {
      std::cerr << "vv_bench: no program " << bin << "/" << program << "\n";
      return 1;
    }
  }

  // Built in a child process: a program started later inherits the peak
  // memory of the process that starts it, and the bench stays small.
  pid_t builder = fork();
  if (builder == 0) {
    bool ok = wadgen::WriteFile(work + "/BIG.WAD", BigWad()) && wadgen::WriteFile(work + "/SMALL.WAD", SmallLevelsWad()) &&
              wadgen::WriteFile(work + "/HUGE.WAD", HugeLevelWad()) && WriteBatch(work + "/batch", batchFiles);
    std::ofstream(work + "/RULES.RSP") << RuleFile();
    _exit(ok ? 0 : 1);
  }
  int built = 1;
  if (builder < 0 || waitpid(builder, &built, 0) != builder || !WIFEXITED(built) || WEXITSTATUS(built) != 0) {
    std::cerr << "vv_bench: cannot write the workloads to " << work << "\n";
    return 1;
  }

  std::printf("%d interleaved runs per workload; ratio = ours / anchor of the same run, median (min-max)\n\n", runs);
  std::printf("%-44s %-16s %9s %9s %17s %8s %8s %6s %8s\n", "workload", "anchor", "ours ms", "anchor ms",
              "wall ratio", "ours CPU", "anch CPU", "CPU x", "peak MiB");
  int failures = 0;
  for (Workload& w : Workloads(bin, work, batchFiles)) {
    if (!only.empty() && w.name.find(only) == std::string::npos) continue;
    if (!w.note.empty()) {
      std::printf("%-44s skipped: %s\n", w.name.c_str(), w.note.c_str());
      continue;
    }
    const std::string log = work + "/ours.txt";
    std::vector<double> ours, anchor, ratio, oursCpu, anchorCpu, cpuRatio, peak;
    bool failed = false;
    // One untimed round first, so every file is in the page cache.
    for (int i = -1; i < runs && !failed; ++i) {
      Timed a, o;
      if (i < 0) {
        w.prepare();
        o = Run(w.ours, w.place, log);
        if (o.seconds >= 0) w.learn(ReadText(log));
        w.prepare();
        a = w.anchor();
      } else if (i % 2 == 0) {
        w.prepare();
        a = w.anchor();
        w.prepare();
        o = Run(w.ours, w.place, log);
      } else {
        w.prepare();
        o = Run(w.ours, w.place, log);
        w.prepare();
        a = w.anchor();
      }
      if (o.seconds < 0 || a.seconds < 0) {
        std::fprintf(stderr, "vv_bench: %s: a run failed (%s):\n%s%s", w.name.c_str(), o.seconds < 0 ? "ours" : "anchor",
                     ReadText(log).c_str(), ReadText(work + "/anchor.txt").c_str());
        failed = true;
        break;
      }
      if (i < 0) continue;
      ours.push_back(o.seconds);
      anchor.push_back(a.seconds);
      ratio.push_back(o.seconds / a.seconds);
      oursCpu.push_back(o.cpuSeconds);
      anchorCpu.push_back(a.cpuSeconds);
      if (a.cpuSeconds > 0) cpuRatio.push_back(o.cpuSeconds / a.cpuSeconds);
      peak.push_back(static_cast<double>(o.peakKiB) / 1024);
    }
    if (failed) {
      ++failures;
      continue;
    }
    Stats r = Summarise(ratio);
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f (%.2f-%.2f)", r.median, r.min, r.max);
    std::printf("%-44s %-16s %9.1f %9.1f %17s %8.1f %8.1f %6.2f %8.1f\n", w.name.c_str(), w.anchorName.c_str(),
                Summarise(ours).median * 1000, Summarise(anchor).median * 1000, wall,
                Summarise(oursCpu).median * 1000, Summarise(anchorCpu).median * 1000,
                cpuRatio.empty() ? 0.0 : Summarise(cpuRatio).median, Summarise(peak).median);
    std::fflush(stdout);
  }
  if (ownDir) {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return failures == 0 ? 0 : 1;
}
