// Fuzz target: arbitrary bytes as one main WAD of a merge, the other games'
// WADs fixed and valid.
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "fuzz_bodies.h"
#include "merger/batch/batch_view.h"
#include "merger/core/finish.h"
#include "merger/core/merge_run.h"
#include "merger/core/output.h"
#include "wad/bytes.h"
#include "workspace.h"

namespace vvfuzz {

namespace {

// A finished output is a sound WAD: its directory and every lump lie inside
// the file.
bool SoundOutput(const Bytes& wad) {
  wad::ByteView v(wad);
  uint32_t count = 0, dir = 0;
  if (!v.Has(0, 4) || wad[0] != 'P' || wad[1] != 'W' || wad[2] != 'A' || wad[3] != 'D') return false;
  if (!v.U32(4, count) || !v.U32(8, dir)) return false;
  if (!v.Has(dir, static_cast<size_t>(count) * 16)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0, size = 0;
    v.U32(dir + 16 * i, offset);
    v.U32(dir + 16 * i + 4, size);
    if (!v.Has(offset, size)) return false;
  }
  return true;
}

struct Layout {
  merger::GameId target;
  const char* fuzzed;     // the game whose WAD is the input
  const char* others[2];  // the fixed games
  const char* outputName;
};

merger::GameId GameOf(std::string_view game) {
  return game == "DOOM" ? merger::kDoom : game == "DOOM2" ? merger::kDoom2 : merger::kHeretic;
}

// What batch mode does once its command line is checked, with a work
// buffer of 1 MiB instead of 32 (filling that for every input would cost
// most of the time).
int MergeAfterDialog(const merger::MergeSettings& settings, std::ostream& out) {
  merger::BatchView view(out);
  merger::NeverAbort never;
  merger::MergeRun run(view, never);
  run.settings = settings;
  run.workBufferCapacity = size_t{1} << 20;
  return merger::CompleteRun(run);
}

const Bytes& FixedIwad(std::string_view game) {
  static const Bytes doom = GameIwad("DOOM"), doom2 = GameIwad("DOOM2"), heretic = GameIwad("HERETIC");
  return game == "DOOM" ? doom : game == "DOOM2" ? doom2 : heretic;
}

void RunLayout(Workspace& ws, const Layout& layout, const Bytes& input) {
  ws.Clean();
  merger::MergeSettings settings;
  settings.target = layout.target;
  std::vector<std::pair<std::string, Bytes>> sources = {{layout.fuzzed, input}};
  for (const char* g : layout.others) {
    if (g != nullptr) sources.emplace_back(g, FixedIwad(g));
  }
  for (const auto& [game, bytes] : sources) {
    std::filesystem::create_directory(ws.Path(game));
    ws.Write(game + "/" + game + ".WAD", bytes);
    settings.sourceDirectory[GameOf(game)] = ws.Path(game);
  }
  std::filesystem::create_directory(ws.Path("OUT"));
  settings.destinationDirectory = ws.Path("OUT");
  settings.outputName = std::string(layout.outputName).substr(0, std::string(layout.outputName).find('.'));

  std::ostringstream out;
  int code = MergeAfterDialog(settings, out);
  Require(code == 0 || (code >= 2 && code <= 8), "unexpected exit status");
  Require(code == 0 || out.str().find("Operation aborted") != std::string::npos,
          "a failed run printed no reason");
  for (const auto& [game, bytes] : sources) {
    Require(ws.Read(game + "/" + game + ".WAD") == bytes, "a source WAD changed");
  }
  if (code == 0) {
    Require(SoundOutput(ws.Read(std::string("OUT/") + layout.outputName)),
            "the finished patch WAD is not a sound WAD");
  }
}

}  // namespace

int FuzzMergeSource(const uint8_t* data, size_t size) {
  static Workspace ws("MERGE");
  const Bytes input(data, data + size);
  // The bytes as a foreign game whose pictures are translated, as the
  // target itself, and as the DOOM of a HERETIC target.
  RunLayout(ws, {merger::kDoom2, "HERETIC", {"DOOM", "DOOM2"}, "GFXD2_DH.WAD"}, input);
  RunLayout(ws, {merger::kDoom2, "DOOM2", {"DOOM", "HERETIC"}, "GFXD2_DH.WAD"}, input);
  RunLayout(ws, {merger::kHeretic, "DOOM", {"HERETIC", nullptr}, "GFXH_D.WAD"}, input);
  return 0;
}

}  // namespace vvfuzz
