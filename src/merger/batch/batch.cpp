// Batch mode: the settings from the command line, the work as plain lines.
#include <optional>

#include "batch_view.h"
#include "merger/core/finish.h"
#include "merger/core/output.h"
#include "merger/core/source_wad.h"
#include "merger/merger.h"
#include "platform/dos_file.h"

namespace merger {

namespace {

// Turns a command line into one merger run and gives back its exit code. ParseArgs sorts the
// arguments into a BatchArgs, CheckGames fills the run's settings from that and from the installed
// games, and RunBatch then hands the run to CompleteRun. Both checks report through a returned
// string, empty for success, and the first message ends the program before the merge starts. A
// request for help or the version is answered between the two checks, so it needs no game
// directories.
constexpr const char* kUsage =
    "VELLUMAR v3.2 - graphics merger, batch mode\n"
    "\n"
    "usage: vellumar --target GAME [--doom DIR] [--doom2 DIR] [--heretic DIR] [--dest DIR]\n"
    "\n"
    "  GAME           DOOM, DOOM2 or HERETIC: the game the patch WAD is made for\n"
    "  --doom DIR     directory of DOOM (DOOM.WAD, DOOMU.WAD or FREEDOOM1.WAD), or the WAD\n"
    "  --doom2 DIR    directory of DOOM II (DOOM2.WAD or FREEDOOM2.WAD), or the WAD\n"
    "  --heretic DIR  directory of HERETIC (HERETIC.WAD or BLASPHEM.WAD), or the WAD\n"
    "  --dest DIR     where the patch WAD goes (default: the current directory)\n"
    "  --version      prints the version line\n"
    "\n"
    "A game whose directory is not given is looked for, as source ports do, in\n"
    "$DOOMWADDIR, each directory of $DOOMWADPATH, the current directory,\n"
    "~/.local/share/games/doom, /usr/local/share/games/doom, /usr/share/games/doom,\n"
    "/usr/local/share/doom and /usr/share/doom: by its WAD's names, then any *.wad\n"
    "holding its levels. An empty one (--doom2=) leaves the game out. The target's\n"
    "game is required. A HERETIC target takes DOOM only; a DOOM or DOOM II target\n"
    "needs HERETIC unless both DOOM games are included.\n"
    "Without options VELLUMAR asks for all this in its full-screen dialog. See\n"
    "vellumar(1) and VARNOLT.DOC for how to play levels with the patch WAD.\n";

constexpr const char* kVersion = "VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116\n";

// For a source, unset and empty differ: unset means the game is looked for where it is installed,
// empty means it is left out. ParseArgs never leaves help and version both true.
struct BatchArgs {
  std::optional<GameId> target;
  PerGame<std::optional<std::string>> source;
  std::optional<std::string> destination;
  bool help = false;
  bool version = false;
};

// Fills args; an empty return is success, else the message.
std::string ParseArgs(const std::vector<std::string>& argv, BatchArgs& args) {
  for (size_t i = 0; i < argv.size(); ++i) {
    std::string option = argv[i];
    std::optional<std::string> value;
    // Only the first '=' splits, so "--dest=/a=b" gives the option "--dest" and the value "/a=b".
    // An argument without the leading "--" stays whole.
    if (size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    // The first question asked is answered.
    if (option == "--help" || option == "-h" || option == "-?") {
      // After "--version --help" version is already true, so help stays false. Parsing goes on,
      // and a later bad option still gives its message instead of the usage text.
      args.help = !args.version;
      continue;
    }
    if (option == "--version") {
      args.version = !args.help;
      continue;
    }
    // Points at the field that takes the value. targetWord only lends --target a place to store
    // its word, since args.target holds a GameId.
    std::optional<std::string>* slot = nullptr;
    std::optional<std::string> targetWord;
    if (option == "--target") {
      slot = &targetWord;
    } else if (option == "--dest") {
      slot = &args.destination;
    } else {
      for (const games::GameFacts& game : games::AllGames()) {
        if (option == game.batchOption) slot = &args.source[game.game];
      }
      if (slot == nullptr) return "unknown option " + argv[i];
    }
    if (!value) {
      if (i + 1 >= argv.size()) return option + " needs a value";
      // Stepping i here keeps the loop from reading the value as the next option.
      value = argv[++i];
    }
    // An empty directory leaves a game out instead of looking for it.
    bool isSource = slot != &targetWord && slot != &args.destination;
    // "--doom2=" passes, while "--dest=" and "--target=" stop here.
    if (value->empty() && !isSource) return option + " needs a value";
    *slot = *value;
    if (option == "--target") {
      args.target = games::GameNamed(*value);
      if (!args.target) return "unknown game " + *value + " (use DOOM, DOOM2 or HERETIC)";
    }
  }
  return "";
}

std::string Joined(const auto& items, std::string_view separator) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : std::string(separator)) + std::string(item);
  return text;
}

// A directory as typed, without the slashes at its end.
std::string DirectoryArgument(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The size test keeps the root directory: "/games//" becomes "/games", "/" stays "/", and an
  // empty string stays empty.
  return dir;
}

// The dialog's rules for required and optional games; a game left out is
// taken from where it is installed.
std::string CheckGames(const BatchArgs& args, const Surroundings& surroundings, MergeSettings& s) {
  if (!args.target) return "--target is required";
  s.target = *args.target;
  s.separator = '/';
  for (GameId g : kGames) {
    s.sourceDirectory[g] = DirectoryArgument(args.source[g].value_or(""));
    // A HERETIC target takes nothing from DOOM II.
    if (args.source[g] || (s.target == kHeretic && g == kDoom2)) continue;
    // A game that is not found gets an empty directory and no message yet; required() below
    // complains only if the target cannot do without it.
    s.sourceDirectory[g] = InstalledGameDirectory(g, surroundings.gameDirectories).value_or("");
  }
  // The loop above does not look for DOOM II under a HERETIC target, so only a directory given
  // with --doom2 leads here.
  if (s.target == kHeretic && s.Included(kDoom2)) {
    return "a HERETIC target takes graphics from DOOM only; leave out --doom2";
  }
  auto required = [&](GameId g) -> std::string {
    if (s.Included(g)) return "";
    const games::GameFacts& game = games::Facts(g);
    return "the " + std::string(game.name) + " directory is required (" + std::string(game.batchOption) +
           " DIR)\nLooked for " + games::GameWadNamesTried(g) + " in: " +
           (surroundings.gameDirectories.empty() ? std::string("no directory")
                                                 : Joined(surroundings.gameDirectories, ", "));
  };
  if (std::string m = required(s.target); !m.empty()) return m;
  if (!DoomOptional(s.target)) {
    if (std::string m = required(kDoom); !m.empty()) return m;
  }
  // This rule takes the whole settings, not just the target, because HERETIC may be left out when
  // both DOOM games are included. The source directories must be filled in by now.
  if (!HereticOptional(s)) {
    if (std::string m = required(kHeretic); !m.empty()) return m;
  }
  for (GameId g : kGames) {
    // A source may be a directory or the WAD file itself. Games left out are skipped, as their
    // empty directory would fail both tests.
    if (s.Included(g) && !platform::IsDirectory(s.sourceDirectory[g]) && !IsWadFile(s.sourceDirectory[g])) {
      return "the " + std::string(games::Facts(g).name) + " directory does not exist: " + s.sourceDirectory[g];
    }
  }
  s.destinationDirectory = DirectoryArgument(args.destination.value_or(surroundings.currentDirectory));
  if (!platform::IsDirectory(s.destinationDirectory)) return "the destination directory does not exist: " + s.destinationDirectory;
  s.outputName = OutputName(s);
  return "";
}

}  // namespace

int RunBatch(const std::vector<std::string>& argv, std::ostream& out, const Surroundings& surroundings) {
  BatchArgs args;
  std::string problem = ParseArgs(argv, args);
  if (problem.empty() && (args.help || args.version)) {
    out << (args.help ? kUsage : kVersion);
    return 0;
  }
  BatchView view(out);
  NeverAbort never;
  // The run keeps references to view and never, so both are declared before it and outlive it.
  MergeRun run(view, never);
  if (problem.empty()) problem = CheckGames(args, surroundings, run.settings);
  if (!problem.empty()) {
    out << "vellumar: " << problem << "\n(vellumar --help shows the usage)\n";
    return 1;
  }
  // CompleteRun catches the RunFinished that ends the run and returns its FinishCode, so 0 is
  // success here too.
  return CompleteRun(run);
}

}  // namespace merger
