// Converting the free IWADs' levels in-process and running them in the
// engines: what the real-data tests share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_reference.h"
#include "support/engine_run.h"
#include "temp_dir.h"

namespace realdata {

const char* GameWord(Game g);   // "DOOM", "DOOM2", "HERETIC"
const char* ShortName(Game g);  // "D", "D2", "H"
// freedoom1.wad, freedoom2.wad, blasphem-vanilla.wad.
std::string IwadOf(Game g);
enginerun::Engine EngineOf(Game g);

// A file name as the converter takes it: "/" would start a symbol, so an
// absolute path is written behind a drive.
std::string DosName(const std::string& path);
// The shipped rules, named in full so that no DEFAULT.RSP of the current
// directory comes first.
std::string RulesReference(const std::string& label);

// A folder "games" in dir with the games' free IWADs under the names the
// converter looks for, as a user has them installed.
std::string InstallGames(const TempDir& dir, const std::vector<Game>& games);

struct Converted {
  int code = -1;
  std::string output;
};
// gameDirectories unset: the usual places.
Converted Convert(const std::vector<std::string>& args,
                  const std::optional<std::vector<std::string>>& gameDirectories = std::nullopt);

// The patch WAD of the merger's batch mode for `target` with the graphics of
// `merged`, built in dir from game folders that hold the free IWADs under the
// games' names; error set when it could not be made ("vellumar is not built"
// when the merger is missing).
std::string BuildPatchWad(Game target, Game merged, const TempDir& dir, std::string& error);

// Calls work on every index, or every item, from a pool of threads.
void RunIndices(size_t count, const std::function<void(size_t)>& work);
template <typename T>
void RunAll(std::vector<T>& items, const std::function<void(T&)>& work) {
  RunIndices(items.size(), [&](size_t i) { work(items[i]); });
}

}  // namespace realdata
