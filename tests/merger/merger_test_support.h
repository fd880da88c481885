// Helpers of the merger's tests: reading output WADs, running batch mode on
// the fixture games.
#pragma once

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "merger/merger.h"
#include "merger_fixtures.h"
#include "temp_dir.h"
#include "support/wad_directory.h"
#include "wadgen/wad_builder.h"

namespace mergertest {

// An output WAD read back whole.
struct OutputWad : testsupport::WadContents {
  wadgen::Bytes bytes;

  wadgen::Bytes Lump(const std::string& name) const { return testsupport::LumpOf(bytes, name); }
  std::vector<std::string> Names() const { return testsupport::Names(bytes); }
};

inline OutputWad ReadOutput(const std::string& path) {
  OutputWad w;
  w.bytes = wadgen::ReadFile(path);
  static_cast<testsupport::WadContents&>(w) = testsupport::ReadWad(w.bytes);
  return w;
}

struct BatchResult {
  int status;
  std::string output;
};

inline BatchResult Batch(const std::vector<std::string>& args, const merger::Surroundings& here = {}) {
  std::ostringstream out;
  int status = merger::RunBatch(args, out, here);
  return {status, out.str()};
}

// The three fixture games, written under a temporary directory on demand,
// and the batch mode's arguments for a merge into one of them.
struct FixtureGames {
  TempDir dir;
  mergerfix::GameWad doom = mergerfix::DoomFixture();
  mergerfix::GameWad doom2 = mergerfix::Doom2Fixture();
  mergerfix::GameWad heretic = mergerfix::HereticFixture();
  std::string doomFile = "DOOM.WAD", doom2File = "DOOM2.WAD", hereticFile = "HERETIC.WAD";

  // Writes the chosen games; the output goes to the folder `destination`
  // below dir, or beside the target's WAD when it is empty.
  std::vector<std::string> Args(const std::string& target, bool withDoom, bool withDoom2, bool withHeretic,
                                std::string destination = "") {
    std::vector<std::string> args = {"--target", target};
    if (withDoom) {
      mergerfix::WriteGame(dir / "doom", doomFile, doom);
      args.insert(args.end(), {"--doom", dir / "doom"});
    }
    if (withDoom2) {
      mergerfix::WriteGame(dir / "doom2", doom2File, doom2);
      args.insert(args.end(), {"--doom2", dir / "doom2"});
    }
    if (withHeretic) {
      mergerfix::WriteGame(dir / "heretic", hereticFile, heretic);
      args.insert(args.end(), {"--heretic", dir / "heretic"});
    }
    if (destination.empty()) {
      destination = target;
      for (char& c : destination) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::filesystem::create_directories(dir / destination);
    args.insert(args.end(), {"--dest", dir / destination});
    return args;
  }
};

}  // namespace mergertest
