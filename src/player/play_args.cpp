// Reading vvplay's command line.
#include "play_args.h"

#include <cctype>

namespace player {

// Turns the argument list into a PlayRequest and holds the usage text. ParsePlayArgs goes through
// the arguments once, stores options as it meets them and collects the other words; only after the
// loop does it read those words as source and target. PlayGameNamed resolves the game words for
// both the target and --from. The engines and directories in the text repeat lists kept elsewhere
// and must change along with them.
const char* const kPlayUsage =
    "usage: vvplay [options] LEVEL.WAD GAME\n"
    "\n"
    "Plays the levels of LEVEL.WAD in GAME (doom, ultimate, doom2 or heretic, any\n"
    "case): tells the game they were made for, converts them, makes the graphics\n"
    "merger's patch WAD, and starts an engine on the first level. The patch WAD and\n"
    "the conversion are kept in $XDG_CACHE_HOME/varnolt (else ~/.cache/varnolt) and\n"
    "reused; LEVEL.WAD is never written.\n"
    "\n"
    "  --print            print the engine's command instead of running it\n"
    "  --levels L1,L2     only these levels (names as LEVEL.WAD has them)\n"
    "  --look-alike       the target's look-alike textures instead of the patch WAD\n"
    "  --engine NAME|PATH the engine to start (also $VVPLAY_ENGINE)\n"
    "  --from GAME        the game of LEVEL.WAD, where its levels do not tell\n"
    "  --cache DIR        where the patch WAD and the conversion are kept\n"
    "  --help, --version\n"
    "\n"
    "Engines looked for on $PATH, then in /usr/local/games and /usr/games:\n"
    "  DOOM, DOOM II: chocolate-doom, crispy-doom, prboom-plus, dsda-doom, woof\n"
    "  HERETIC:       chocolate-heretic, crispy-heretic, dsda-doom\n"
    "See vvplay(1) for the exit codes.\n";

std::optional<PlayGame> PlayGameNamed(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // ULTIMATE is no Game of its own here but kDoom with the flag set, so it is handled before
  // GameNamed.
  if (upper == "ULTIMATE") return PlayGame{games::Game::kDoom, true};
  if (std::optional<games::Game> game = games::GameNamed(upper)) return PlayGame{*game};
  return std::nullopt;
}

std::string LabelFor(const PlayGame& from, bool fromEpisode4, const PlayGame& to, bool toExtended) {
  auto side = [](const PlayGame& g, bool ultimate) {
    // The U goes on DOOM only, so a flag set for another game changes nothing. The source side
    // looks at fromEpisode4, not at from.ultimate: DOOM levels with episode 4 going to HERETIC
    // give "UDTOH".
    return (ultimate && g.game == games::Game::kDoom ? "U" : "") + std::string(games::Facts(g.game).shortName);
  };
  return side(from, fromEpisode4) + "TO" + side(to, toExtended || to.ultimate);
}

std::string ParsePlayArgs(const std::vector<std::string>& args, PlayRequest& request) {
  std::vector<std::string> words;
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    // A lone "-" is shorter than two characters and so counts as a word, as does everything after
    // "--".
    if (optionsEnd || option.size() < 2 || option[0] != '-') {
      words.push_back(option);
      continue;
    }
    if (option == "--") {
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> value;
    // "--levels=MAP05,MAP12" becomes the option "--levels" and its value. The first '=' ends the
    // name, so a value may hold more of them; an option with a single dash is not split.
    if (size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    auto flag = [&](bool& slot) {
      if (value) return option + " takes no value";
      slot = true;
      return std::string();
    };
    std::string* text = nullptr;
    std::string fromWord;
    if (option == "--help" || option == "-h" || option == "-?") {
      if (std::string m = flag(request.help); !m.empty()) return m;
      continue;
    }
    if (option == "--version") {
      if (std::string m = flag(request.version); !m.empty()) return m;
      continue;
    }
    if (option == "--print") {
      if (std::string m = flag(request.print); !m.empty()) return m;
      continue;
    }
    if (option == "--look-alike") {
      if (std::string m = flag(request.lookAlike); !m.empty()) return m;
      continue;
    }
    if (option == "--levels") text = &request.levels;
    else if (option == "--engine") text = &request.engine;
    else if (option == "--cache") text = &request.cache;
    else if (option == "--from") text = &fromWord;
    else return "unknown option " + args[i];
    if (!value) {
      if (i + 1 >= args.size()) return option + " needs a value";
      // Moves i past the value, so the loop does not take it for a word or an option.
      value = args[++i];
    }
    if (value->empty()) return option + " needs a value";
    *text = *value;
    if (text == &fromWord) {
      request.from = PlayGameNamed(fromWord);
      if (!request.from) return "unknown game " + fromWord + " (use doom, ultimate, doom2 or heretic)";
    }
  }
  // Comes after the loop, so a bad option is still reported, and before the word count, so --help
  // needs no WAD or game.
  if (request.help || request.version) return "";
  if (words.size() != 2) return "give one level WAD and one game";
  request.source = words[0];
  request.target = PlayGameNamed(words[1]);
  if (!request.target) return "unknown game " + words[1] + " (use doom, ultimate, doom2 or heretic)";
  return "";
}

}  // namespace player
