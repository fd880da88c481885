// Runs a level in a real engine (chocolate-doom or chocolate-heretic),
// headless, by playing a still demo of it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace enginerun {

enum class Engine { kDoom, kHeretic };  // chocolate-doom / chocolate-heretic

struct Result {
  bool ran = false;  // false: engine, xvfb-run or IWAD missing; skipReason says which
  std::string skipReason;
  bool success = false;  // "timed N gametics in M realtics" seen
  std::string output;    // everything the engine printed (fatal message on failure)
  pid_t processGroup = -1;  // of the last attempt, ended with everything in it
};

// Plays `tics` tics of a generated still demo (no input) of (episode, map)
// with the IWAD and the PWADs loaded (-file). For DOOM II levels episode is 1
// and map is the MAP number; skill runs from 1 to 5 as on the engine's
// command line. Each run has a temporary directory of its own,
// so runs may go on in parallel.
Result RunLevel(Engine engine, const std::string& iwad, const std::vector<std::string>& pwads,
                int episode, int map, int tics = 70, int skill = 3);

// RunLevel with the PWADs given to -merge instead of -file, as packs made
// for merging tools are played: their FF_START/FF_END flats and sprites join
// the IWAD's ranges.
Result RunMergedLevel(Engine engine, const std::string& iwad,
                      const std::vector<std::string>& merged, int episode, int map, int tics = 70,
                      int skill = 3);

// RunLevel with the engine binary given, ended after timeoutSeconds: the
// engine, xvfb-run and its X server, and whatever else the run started.
Result RunEngine(const std::string& binary, Engine engine, const std::string& iwad,
                 const std::vector<std::string>& pwads, int episode, int map, int tics = 70,
                 int skill = 3, int timeoutSeconds = 60);

// The contents of /proc/PID/FILE, empty once the process is gone.
std::string ProcessFile(int pid, const char* file);

// "/usr/share/games/doom/freedoom1.wad" or "freedoom2.wad".
std::string FreedoomIwad(int n);
// A file of the shared test data folder beside the project.
std::string SharedData(const std::string& file);

}  // namespace enginerun
