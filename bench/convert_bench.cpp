// convert_bench: times the level converter on a large generated WAD against
// a plain copy of the same file and prints the median ratio.
//
//   convert_bench [VARNOLT] [RUNS] [WORKDIR]
//
// VARNOLT defaults to the varnolt beside this program, RUNS to 7, WORKDIR to
// a fresh temporary directory (removed at the end).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "wadgen/bulk_level.h"
#include "wadgen/wad_builder.h"

// Writes a generated WAD and a rule file to a work directory, then runs cp, the converter with the
// rules and the converter without them in turn, once per round, on that same input. TimedRun gives
// each child's wall time or -1, and one failed run ends the program. Each conversion is divided by
// the cp time of its own round, and Median reduces the collected figures. The names and numbers in
// the rules overlap those given to the levels, so BuildBigWad and RuleFile have to change
// together.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 32;
// Counts lump data only; the WAD's header and directory come on top.
constexpr size_t kTargetSize = 64u << 20;
constexpr size_t kFillerLumpSize = 1u << 20;

std::string Numbered(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
  return buf;
}

wadgen::Bytes BuildBigWad() {
  wadgen::BulkLevel level;
  level.textures.clear();
  level.flats.clear();
  for (int i = 0; i < 300; ++i) level.textures.push_back(Numbered("TEX", i));
  for (int i = 0; i < 80; ++i) level.flats.push_back(Numbered("FLT", i));
  for (uint16_t s = 0; s < 140; ++s) level.linedefSpecials.push_back(s);
  for (uint16_t s = 0; s < 20; ++s) level.sectorSpecials.push_back(s);
  for (uint16_t t = 0; t < 60; ++t) level.thingTypes.push_back(static_cast<uint16_t>(3000 + t));
  wadgen::WadBuilder wad("PWAD");
  for (int n = 1; n <= kLevels; ++n) {
    // Nine maps to an episode: 27 gives E3M9, 28 gives E4M1 and 32 gives E4M5.
    std::string marker = "E" + std::to_string((n - 1) / 9 + 1) + "M" + std::to_string((n - 1) % 9 + 1);
    wadgen::AddBulkLevel(wad, marker, level);
    wad.Add(n <= 27 ? "D_" + marker : "MUS_" + marker, wadgen::Bytes(4096, 0x11));
  }
  size_t size = 0;
  for (const wadgen::Lump& l : wad.Lumps()) size += l.data.size();
  // The last filler is cut to land exactly on the target: with 2.5 MiB left, the lumps are 1, 1
  // and 0.5 MiB. Levels that already reach the target get no filler, and the loop condition keeps
  // the unsigned subtraction from wrapping.
  for (int i = 0; size < kTargetSize; ++i) {
    size_t n = std::min(kFillerLumpSize, kTargetSize - size);
    wad.Add(Numbered("FILL", i), wadgen::Bytes(n, static_cast<uint8_t>(i)));
    size += n;
  }
  return wad.Build();
}

std::string RuleFile() {
  std::string r = "; benchmark rules\n[TEXTURES]\n";
  // Only even numbers get a rule, TEX000 to TEX298, so half of the 300 texture names have no
  // match.
  for (int i = 0; i < 150; ++i) r += Numbered("TEX", i * 2) + "=" + Numbered("NEW", i) + "\n";
  r += "[FLOORS]\n";
  for (int i = 0; i < 50; ++i) r += Numbered("FLT", i) + "=" + Numbered("NFL", i) + "\n";
  r += "[LINEDEFS]\n";
  // The new numbers, 201 to 270, lie outside the 0 to 139 that BuildBigWad adds.
  for (int i = 1; i <= 70; ++i) r += std::to_string(i) + "=" + std::to_string(i + 200) + "\n";
  r += "[SECTORS]\n";
  for (int i = 1; i <= 30; ++i) r += std::to_string(i) + "=" + std::to_string(i + 40) + "\n";
  r += "[THINGS]\n";
  for (int i = 0; i < 40; ++i) r += std::to_string(3000 + i) + "=" + std::to_string(5000 + i) + "\n";
  return r;
}

// Runs argv with stdout and stderr to outFile; the seconds taken, or -1.
double TimedRun(const std::vector<std::string>& args, const std::string& outFile, const std::string& cwd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Has to follow the open of descriptor 1: the other way round, stderr would go to the bench's
  // own stdout.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::error_code ec;
  fs::path old = fs::current_path(ec);
  // The child inherits this directory, which lets the arguments be bare file names. The change
  // affects the whole process until it is undone below.
  fs::current_path(cwd, ec);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  auto end = std::chrono::steady_clock::now();
  fs::current_path(old, ec);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn, a death by signal and a nonzero exit all count as failure.
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 2, 3,
// 4 gives 2.5. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::string varnolt = argc > 1 ? argv[1] : (fs::canonical("/proc/self/exe").parent_path() / "varnolt").string();
  // The lower bound of 1 also catches text that atoi reads as 0, and keeps the lists given to
  // Median non-empty.
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  bool ownDir = argc <= 3;
  std::string dir;
  if (ownDir) {
    std::string pattern = (fs::temp_directory_path() / "vvbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::cerr << "convert_bench: cannot make a temporary directory\n";
      return 1;
    }
    dir = pattern;
  } else {
    dir = argv[3];
    fs::create_directories(dir);
  }
  // Made absolute before TimedRun changes directory, which would otherwise alter what a relative
  // path means.
  varnolt = fs::absolute(varnolt).string();
  if (access(varnolt.c_str(), X_OK) != 0) {
    std::cerr << "convert_bench: no program " << varnolt << "\n";
    return 1;
  }

  wadgen::Bytes big = BuildBigWad();
  wadgen::WriteFile(dir + "/BIG.WAD", big);
  // The temporary stream closes at the end of this statement, so the rules are on file before a
  // run reads them.
  std::ofstream(dir + "/RULES.RSP") << RuleFile();
  std::cout << "WAD: " << big.size() << " bytes, " << kLevels << " levels; rules: 150 textures, 50 flats, "
            << "70 linedef and 30 sector specials, 40 thing rules\n";

  // Each run times the copy, the conversion with the rules and, to show
  // the share of the file work, the conversion without rules (renaming only).
  std::vector<double> convert, bare, copy, ratio, bareRatio;
  for (int i = 0; i < runs; ++i) {
    // Each run then creates its output instead of overwriting an old one.
    fs::remove(dir + "/OUT.WAD");
    fs::remove(dir + "/BARE.WAD");
    fs::remove(dir + "/CP.WAD");
    // Without this option cp may share blocks on some file systems and copy no data.
    double c = TimedRun({"cp", "--reflink=never", "BIG.WAD", "CP.WAD"}, dir + "/cp.txt", dir);
    double v = TimedRun({varnolt, "BIG.WAD", "OUT.WAD", "@RULES.RSP"}, dir + "/varnolt.txt", dir);
    double b = TimedRun({varnolt, "BIG.WAD", "BARE.WAD"}, dir + "/bare.txt", dir);
    if (v < 0 || b < 0 || c < 0) {
      std::cerr << "convert_bench: a run failed:\n" << ReadText(dir + "/varnolt.txt") << ReadText(dir + "/cp.txt");
      return 1;
    }
    convert.push_back(v);
    bare.push_back(b);
    copy.push_back(c);
    ratio.push_back(v / c);
    bareRatio.push_back(b / c);
    std::printf("run %d: varnolt %.3f s, without rules %.3f s, cp %.3f s, ratio %.2f\n", i + 1, v, b, c, v / c);
  }
  // Every run truncates its log, so this is the last round's output.
  std::cout << ReadText(dir + "/varnolt.txt");
  std::printf("median: varnolt %.3f s, without rules %.3f s, cp %.3f s\n", Median(convert), Median(bare),
              Median(copy));
  std::printf("median ratio to cp: %.2f with the rules (goal: at most 1.30), %.2f without rules\n", Median(ratio),
              Median(bareRatio));
  if (ownDir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  return 0;
}
