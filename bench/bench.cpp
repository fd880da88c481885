// vv_bench: times both programs on their workloads against an anchor run in
// the same loop and prints, per workload, the median ratio with its minimum
// and maximum. The anchor of a conversion is `cp --reflink=never` of the same
// file, that of a merge is `cat` of its input WADs to /dev/null. Runs are
// interleaved (anchor and ours in turn, the order swapped every run) because
// the machine is shared: only ratios measured side by side mean anything.
//
//   vv_bench [--runs N] [--only NAME] [--bin DIR] [--work DIR]
//
// DIR of --bin holds varnolt, vellumar and DEFAULT.RSP (default: the
// directory of this program); --work is kept after the run when given.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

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

// 4,095 entries: 682 small levels of six entries and three more lumps.
wadgen::Bytes SmallLevelsWad() {
  const wadgen::BulkLevel level = SizedLevel(60, 90, 16, 30);
  wadgen::WadBuilder wad("PWAD");
  for (int n = 1; n <= 682; ++n) wadgen::AddBulkLevel(wad, Marker(n), level);
  for (int i = 0; i < 3; ++i) wad.Add(Numbered("D_X", i), wadgen::Bytes(2048, 0x22));
  return wad.Build();
}

// One level of 300 K linedefs and sidedefs and 90 K things.
wadgen::Bytes HugeLevelWad() {
  wadgen::WadBuilder wad("PWAD");
  wadgen::AddBulkLevel(wad, "E1M1", SizedLevel(300000, 300000, 60000, 90000));
  return wad.Build();
}

struct Timed {
  double seconds = -1;  // -1: the run failed
  long peakKiB = 0;
};

// Runs args in cwd with stdout and stderr to log (stdin from /dev/null).
Timed Run(const Args& args, const std::string& cwd, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Timed t;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  struct rusage usage{};
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (rc == 0) wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    t.seconds = std::chrono::duration<double>(end - start).count();
    t.peakKiB = usage.ru_maxrss;
  }
  return t;
}

struct Workload {
  std::string name;
  std::string anchorName;
  Args anchor;
  Args ours;
  std::function<void()> prepare = [] {};  // untimed, before each timed run
  std::string note;                      // shown when the workload is skipped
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

std::vector<Workload> Workloads(const std::string& bin, const std::string& dir) {
  const std::string varnolt = bin + "/varnolt";
  const std::string vellumar = bin + "/vellumar";
  std::vector<Workload> w;
  auto converter = [&](const std::string& name, const std::string& file, Args extra) {
    Workload to;
    to.name = name;
    to.anchorName = "cp";
    to.anchor = {"cp", "--reflink=never", file, "CP.WAD"};
    to.ours = {varnolt, file, "OUT.WAD"};
    to.ours.insert(to.ours.end(), extra.begin(), extra.end());
    to.prepare = [dir] {
      fs::remove(dir + "/CP.WAD");
      fs::remove(dir + "/OUT.WAD");
    };
    return to;
  };

  // The converter reads "/" as the start of a symbol: the files are named
  // relative to the work directory, where the programs run.
  w.push_back(converter("64 MiB, rules, new file", "BIG.WAD", {"@RULES.RSP"}));
  Workload inPlace = converter("64 MiB, rules, in place", "BIG.WAD", {});
  inPlace.ours = {varnolt, "WORK.WAD", "@RULES.RSP"};
  inPlace.prepare = [dir] {
    fs::remove(dir + "/CP.WAD");
    Restore(dir + "/BIG.WAD", dir + "/WORK.WAD");
  };
  w.push_back(inPlace);
  w.push_back(converter("64 MiB, no rules, new file", "BIG.WAD", {}));

  const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";
  Workload fd = converter("freedoom2.wad @:D2TOH", "FD2.WAD", {"@:D2TOH"});
  if (!fs::exists(freedoom2)) fd.note = "no " + freedoom2 + " (package freedoom)";
  else if (!fs::exists(dir + "/FD2.WAD")) fs::create_symlink(freedoom2, dir + "/FD2.WAD");
  w.push_back(fd);
  w.push_back(converter("4,095 entries, small levels", "SMALL.WAD", {"@RULES.RSP"}));
  w.push_back(converter("one level of 300 K lines", "HUGE.WAD", {"@RULES.RSP"}));
  // The converter's output is on the disk when it ends (fsync of the file
  // and of its directory): the same asked of the copy compares like with
  // like. In place, the copy too replaces a file of that size, whose blocks
  // are freed during the run.
  for (size_t i : {size_t{0}, size_t{1}, w.size() - 2}) {
    Workload d = w[i];
    d.name += i == 1 ? ", vs cp+sync over a file" : ", vs cp+sync";
    d.anchorName = "cp+sync";
    d.anchor = {"sh", "-c", "cp --reflink=never \"$0\" CP.WAD && exec sync CP.WAD .", d.anchor[2]};
    if (i == 1) {
      d.prepare = [dir] {
        Restore(dir + "/BIG.WAD", dir + "/CP.WAD");
        Restore(dir + "/BIG.WAD", dir + "/WORK.WAD");
      };
    }
    w.push_back(d);
  }

  // The free IWADs stand for the games, each in a directory of its own.
  struct Game {
    const char* option;
    const char* folder;
    std::string wad;
    const char* name;
  };
  const std::vector<Game> games = {
      {"--doom", "doom", "/usr/share/games/doom/freedoom1.wad", "FREEDOOM1.WAD"},
      {"--doom2", "doom2", "/usr/share/games/doom/freedoom2.wad", "FREEDOOM2.WAD"},
      {"--heretic", "heretic", "", "BLASPHEM.WAD"},
  };
  std::string heretic = VV_SOURCE_DIR "/../shared/data/blasphem.wad";
  if (fs::exists(heretic)) heretic = fs::canonical(heretic).string();
  auto merge = [&](const char* target, std::vector<int> included) {
    Workload m;
    m.name = std::string("merge, ") + target + " target";
    m.anchorName = "cat";
    m.anchor = {"cat"};
    m.ours = {vellumar, "--target", target, "--dest", dir + "/merged"};
    for (int g : included) {
      std::string wad = g == 2 ? heretic : games[g].wad;
      if (wad.empty() || !fs::exists(wad)) {
        m.note = std::string("no IWAD for ") + games[g].option;
        continue;
      }
      std::string folder = dir + "/" + games[g].folder;
      fs::create_directories(folder);
      if (!fs::exists(folder + "/" + games[g].name)) fs::create_symlink(wad, folder + "/" + games[g].name);
      m.anchor.push_back(wad);
      m.ours.push_back(games[g].option);
      m.ours.push_back(folder);
    }
    m.prepare = [dir] { fs::create_directories(dir + "/merged"); };
    return m;
  };
  // Each target with HERETIC, the game that differs from it most.
  w.push_back(merge("DOOM", {0, 2}));
  w.push_back(merge("DOOM2", {1, 2}));
  w.push_back(merge("HERETIC", {0, 2}));
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  std::string only, bin, work;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--only") only = argv[i + 1];
    else if (option == "--bin") bin = argv[i + 1];
    else if (option == "--work") work = argv[i + 1];
    else {
      std::cerr << "usage: vv_bench [--runs N] [--only NAME] [--bin DIR] [--work DIR]\n";
      return 1;
    }
  }
  if (bin.empty()) bin = fs::canonical("/proc/self/exe").parent_path().string();
  bin = fs::absolute(bin).string();
  const bool ownDir = work.empty();
  if (ownDir) {
    // Beside the build, not in /tmp: the copies should meet the file system
    // the user's WADs live on, not a memory one.
    std::string pattern = (fs::canonical("/proc/self/exe").parent_path() / "vvbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::cerr << "vv_bench: cannot make a work directory\n";
      return 1;
    }
    work = pattern;
  }
  work = fs::absolute(work).string();
  fs::create_directories(work);
  for (const char* program : {"varnolt", "vellumar"}) {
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
              wadgen::WriteFile(work + "/HUGE.WAD", HugeLevelWad());
    std::ofstream(work + "/RULES.RSP") << RuleFile();
    _exit(ok ? 0 : 1);
  }
  int built = 1;
  if (builder < 0 || waitpid(builder, &built, 0) != builder || !WIFEXITED(built) || WEXITSTATUS(built) != 0) {
    std::cerr << "vv_bench: cannot write the workloads to " << work << "\n";
    return 1;
  }

  std::printf("%d interleaved runs per workload; ratio = ours / anchor of the same run\n\n", runs);
  std::printf("%-48s %-8s %9s %9s %7s %7s %7s %9s\n", "workload", "anchor", "ours ms", "anchor ms", "ratio",
              "min", "max", "peak MiB");
  int failures = 0;
  for (Workload& w : Workloads(bin, work)) {
    if (!only.empty() && w.name.find(only) == std::string::npos) continue;
    if (!w.note.empty()) {
      std::printf("%-48s skipped: %s\n", w.name.c_str(), w.note.c_str());
      continue;
    }
    const std::string log = work + "/ours.txt";
    const std::string anchorLog = work + "/anchor.txt";
    std::vector<double> ours, anchor, ratio, peak;
    bool failed = false;
    // One untimed round first, so every file is in the page cache.
    for (int i = -1; i < runs && !failed; ++i) {
      Timed a, o;
      if (i % 2 == 0) {
        w.prepare();
        a = Run(w.anchor, work, anchorLog);
        w.prepare();
        o = Run(w.ours, work, log);
      } else {
        w.prepare();
        o = Run(w.ours, work, log);
        w.prepare();
        a = Run(w.anchor, work, anchorLog);
      }
      if (o.seconds < 0 || a.seconds < 0) {
        std::fprintf(stderr, "vv_bench: %s: a run failed:\n%s%s", w.name.c_str(), ReadText(log).c_str(),
                     ReadText(anchorLog).c_str());
        failed = true;
        break;
      }
      if (i < 0) continue;
      ours.push_back(o.seconds);
      anchor.push_back(a.seconds);
      ratio.push_back(o.seconds / a.seconds);
      peak.push_back(static_cast<double>(o.peakKiB) / 1024);
    }
    if (failed) {
      ++failures;
      continue;
    }
    Stats r = Summarise(ratio);
    std::printf("%-48s %-8s %9.1f %9.1f %7.2f %7.2f %7.2f %9.1f\n", w.name.c_str(), w.anchorName.c_str(),
                Summarise(ours).median * 1000, Summarise(anchor).median * 1000, r.median, r.min, r.max,
                Summarise(peak).median);
    std::fflush(stdout);
  }
  if (ownDir) {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return failures == 0 ? 0 : 1;
}
