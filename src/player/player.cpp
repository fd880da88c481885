// One vvplay run: the source's game, the IWADs, the engine, the patch WAD,
// the conversion, and the engine started on the first level.
#include "player.h"

#include <sstream>

#include "cache.h"
#include "converter/interpreter/varnolt.h"
#include "engines.h"
#include "games/level_game.h"
#include "games/wad_contents.h"
#include "merger/merger.h"
#include "platform/directory_listing.h"
#include "play_args.h"

namespace player {

namespace {

// Carries one run from the command line to a started engine. RunPlayer parses the arguments, fills
// a Run and calls Play, which settles the source's game, the target's IWAD and the engine before
// any file is made. Levels of another game then go through ConvertInCache, which gets a patch WAD
// from PatchWad and runs the converter unless the cache holds the result. The helpers report
// failure by throwing a Stop, which RunPlayer turns into a message and an exit code.
constexpr const char* kVersion = "VVPLAY v" VV_VERSION " - by the VARNOLT developers\n";

// A failed run: its exit code, the message printed after "vvplay: ".
struct Stop {
  int code;
  std::string message;
};

std::string GameName(const PlayGame& g) { return g.ultimate ? "ULTIMATE DOOM" : std::string(games::Facts(g.game).name); }

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  // An empty list reads as "looked for ... in nowhere" in the messages instead of leaving a gap.
  return text.empty() ? "nowhere" : text;
}

std::string Absolute(const std::string& path, const std::string& currentDirectory) {
  return !path.empty() && path[0] == '/' ? path : currentDirectory + "/" + path;
}

// A path as the converter takes it: "/" would begin a symbol, so an
// absolute path goes behind a drive.
std::string ConverterName(const std::string& absolutePath) { return "C:" + absolutePath; }

// A word of a command as a shell reads it back.
std::string Quoted(const std::string& word) {
  // The empty word is quoted too, as '', since a shell would otherwise drop it.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=+,") ==
                           std::string::npos) {
    return word;
  }
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Stem(const std::string& path) {
  std::string name = FileName(path);
  // Only the last extension goes, and a name that begins with its only dot is kept whole:
  // "a.b.wad" gives "a.b", ".wad" stays ".wad".
  if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    if (c == ' ' || c == '\'' || c == '"') c = '_';
  }
  return name;
}

struct Run {
  // A reference, so the invocation must outlive the Run.
  const PlayInvocation& in;
  PlayRequest request;
  std::vector<std::string> gameDirs;
  std::string cache;
};

std::string FindIwad(const Run& run, games::Game game) {
  std::optional<std::string> found = games::FindGameWad(game, run.gameDirs);
  // Callers test for the empty string, which means that no IWAD was found.
  return found.value_or("");
}

std::string NoIwad(const Run& run, const std::string& name, games::Game game) {
  return "no IWAD for " + name + " found; looked for " + games::GameWadNamesTried(game) + " in " +
         Joined(run.gameDirs);
}

// The merger's patch WAD for the target with the graphics of `from`, made
// once per pair of IWADs.
std::string PatchWad(const Run& run, games::Game target, const std::string& targetIwad, games::Game from,
                     const std::string& fromIwad, bool& made) {
  Key key;
  // The version is part of the key, so another version makes its own patch WAD instead of reusing
  // this one. The target comes before the source of the graphics, so a pair the other way round
  // has another key.
  key.Add("patch").Add(VV_VERSION).Add(IwadIdentity(targetIwad).value_or(0)).Add(IwadIdentity(fromIwad).value_or(0));
  const std::string dir = run.cache + "/gfx-" + key.Hex();
  // The merger is given a directory and not a file name, so the patch WAD is found by listing the
  // directory.
  std::vector<std::string> found = platform::FilesEndingIn(dir, ".wad");
  made = found.empty();
  if (!made) return found.front();
  std::string reason;
  if (!platform::MakeDirectories(dir, reason)) throw Stop{kCacheUnwritable, "cannot write the cache " + dir + ": " + reason};
  std::vector<std::string> args = {"--target", std::string(games::Facts(target).name)};
  for (const games::GameFacts& g : games::AllGames()) {
    // Each game gets its option, with an empty place for those that take no part.
    const std::string place = g.game == target ? targetIwad : g.game == from ? fromIwad : "";
    args.push_back(std::string(g.batchOption) + "=" + place);
  }
  args.push_back("--dest");
  args.push_back(dir);
  std::ostringstream out;
  const int status = merger::RunBatch(args, out, merger::Surroundings{dir, {}});
  found = platform::FilesEndingIn(dir, ".wad");
  // A zero status is not enough: a WAD must also be there to load. The merger's own output goes
  // into the message, as it is not printed otherwise.
  if (status != 0 || found.empty()) throw Stop{kPatchFailed, "the patch WAD could not be made:\n" + out.str()};
  return found.front();
}

std::string FirstLevel(const std::string& wadPath) {
  const std::optional<games::WadContents> wad = games::ReadWadContents(wadPath);
  if (!wad) return "";
  // Goes by the order of the directory and not by level number: a WAD that holds MAP07 before
  // MAP01 starts on MAP07. WarpArguments serves as the test for a level name, so a name found here
  // can be warped to.
  for (const wad::WadDirEntry& e : wad->entries) {
    const std::string name = wad::LumpNameText(e.name);
    if (!WarpArguments(name).empty()) return name;
  }
  return "";
}

// The game the source's levels were made for: --from, else what they use.
PlayGame SourceGame(const Run& run, const games::LevelEvidence& evidence) {
  // --from wins over the evidence and is not compared with it.
  if (run.request.from) return *run.request.from;
  if (std::optional<games::Game> likely = games::LikelyGame(evidence)) return PlayGame{*likely};
  throw Stop{kSourceUnknown, "cannot tell which game the levels of " + run.request.source +
                                 " were made for; name it with --from doom, doom2 or heretic"};
}

std::string Engine(const Run& run, const PlayGame& target) {
  const PlayRequest& req = run.request;
  if (std::optional<std::string> engine = FindEngine(target.game, req.engine, run.in.env, run.in.engineDirectories)) {
    return *engine;
  }
  // Repeats the choice FindEngine made, to tell a named engine that failed from a list with no
  // hit.
  const std::string named = !req.engine.empty() ? req.engine : run.in.env.Get("VVPLAY_ENGINE");
  if (!named.empty()) throw Stop{kNoEngine, "the engine " + named + " is not an executable file, nor on $PATH"};
  // Both calls give a span over the same constant array, so the two iterators belong together.
  const std::vector<std::string> names(EnginesFor(target.game).begin(), EnginesFor(target.game).end());
  throw Stop{kNoEngine, "no engine for " + GameName(target) + " found; looked for " + Joined(names) +
                            " on $PATH and in " + Joined(run.in.engineDirectories) +
                            "; name one with --engine or $VVPLAY_ENGINE"};
}

struct Target {
  PlayGame game;
  std::string iwad;
  bool extended = false;  // the IWAD holds E4M1
};

// What the engine loads after the IWAD, and the line that says so.
struct Loaded {
  // In load order; the last one must be the WAD with the levels, because Play looks for the first
  // level in it.
  std::vector<std::string> files;
  std::string what;
};

// The patch WAD and the conversion, each made unless the cache holds it.
Loaded ConvertInCache(const Run& run, const std::string& source, const PlayGame& from, bool episode4,
                      const Target& target) {
  const PlayRequest& req = run.request;
  if (run.cache.empty()) throw Stop{kCacheUnwritable, "no cache: set HOME or XDG_CACHE_HOME, or give --cache DIR"};
  std::string reason;
  if (!platform::MakeDirectories(run.cache, reason)) {
    throw Stop{kCacheUnwritable, "cannot write the cache " + run.cache + ": " + reason};
  }
  // Names the conversion in three places: the cache key, the file name and the converter's "@:"
  // argument.
  const std::string label = LabelFor(from, episode4, target.game, target.extended);
  bool lookAlike = req.lookAlike;
  std::string patch;
  bool patchMade = false;
  if (!lookAlike) {
    // HERETIC's patch WAD takes DOOM's graphics, also for DOOM II's levels.
    const games::Game graphics = target.game.game == games::Game::kHeretic ? games::Game::kDoom : from.game;
    const std::string graphicsIwad = FindIwad(run, graphics);
    if (graphicsIwad.empty()) {
      // A missing graphics IWAD does not end the run. Setting lookAlike here also puts "SAFE" into
      // the key and picks /SAFE below, so this result is kept apart from one made with a patch
      // WAD.
      lookAlike = true;
      run.in.out << "vvplay: " << NoIwad(run, std::string(games::Facts(graphics).name), graphics) << "; the levels get "
                 << GameName(target.game) << "'s look-alikes instead (/SAFE)\n";
    } else {
      patch = PatchWad(run, target.game.game, target.iwad, graphics, graphicsIwad, patchMade);
    }
  }
  const std::optional<uint64_t> content = ContentIdentity(source);
  if (!content) throw Stop{kSourceUnreadable, "cannot read " + req.source};
  Key key;
  // Holds what the conversion depends on, so a change in any of it leads to another file. The
  // patch path stands for the patch WAD, as its directory carries the key of both IWADs. The
  // levels count as typed: "MAP01,MAP02" and "MAP02,MAP01" are kept as two files.
  key.Add("level").Add(VV_VERSION).Add(*content).Add(label).Add(lookAlike ? "SAFE" : patch).Add(req.levels)
      .Add(IwadIdentity(target.iwad).value_or(0));
  // For "my map.wad" from DOOM to HERETIC the name is my_map-DTOH-, the 16 digits of the key and
  // .wad.
  const std::string converted = run.cache + "/" + Stem(source) + "-" + label + "-" + key.Hex() + ".wad";
  // Source and output must stay the first two, since the summary below skips them by index.
  std::vector<std::string> args = {ConverterName(source), ConverterName(converted),
                                   "/IWAD=" + ConverterName(target.iwad)};
  if (lookAlike) {
    args.push_back("/SAFE");
  } else {
    args.push_back("/GFX");
    args.push_back("/PATCHWAD=" + ConverterName(patch));
  }
  if (!req.levels.empty()) args.push_back("/LEVELS=" + req.levels);
  // An IWAD's own graphics and tables would hide the target's.
  if (std::optional<games::WadContents> wad = games::ReadWadContents(source); wad && wad->iwad) {
    args.push_back("/LEVELSONLY");
  }
  args.push_back("@:" + label);
  // The converter and the merger give a WAD its name only once it is
  // complete, so a WAD in the cache is a finished one.
  const bool reused = games::ReadWadContents(converted).has_value();
  if (!reused) {
    std::ostringstream out;
    const int code = varnolt::RunVarnolt({args, run.in.env, out, platform::LocalDosTime, {}, run.gameDirs});
    if (code != 0) {
      throw Stop{kConversionFailed,
                 "the conversion failed (varnolt exit code " + std::to_string(code) + "):\n" + out.str()};
    }
  }
  std::string symbols;
  // Cuts each option at '=' to leave out the paths: "/IWAD=C:/g/doom.wad" shows as "/IWAD", while
  // "@:DTOH" has no '=' and stays whole.
  for (size_t i = 2; i < args.size(); ++i) symbols += " " + args[i].substr(0, args[i].find('='));
  Loaded loaded;
  loaded.what = req.source + " (" + GameName(from) + ") as " + GameName(target.game) + ":" + symbols + " " +
                (reused ? "from the cache " : "converted into ") + converted + "; IWAD " + target.iwad;
  if (!patch.empty()) {
    loaded.what += "; patch WAD " + patch + (patchMade ? " (made now)" : " (from the cache)");
    loaded.files.push_back(patch);
  }
  loaded.files.push_back(converted);
  return loaded;
}

int Play(const Run& run) {
  const PlayRequest& req = run.request;
  const std::string source = Absolute(req.source, run.in.currentDirectory);
  // Gathered even with --from, because the level count and the fourth episode are needed as well.
  const std::optional<games::LevelEvidence> evidence = games::GatherLevelEvidence(source);
  if (!evidence) throw Stop{kSourceUnreadable, "cannot read " + req.source + " as a WAD"};
  if (evidence->levels == 0) throw Stop{kSourceUnreadable, req.source + " holds no level"};
  const PlayGame from = SourceGame(run, *evidence);

  Target target{*req.target, FindIwad(run, req.target->game)};
  if (target.iwad.empty()) throw Stop{kNoIwad, NoIwad(run, GameName(target.game), target.game.game)};
  target.extended = games::IdentifyIwad(target.iwad).value_or(games::IwadGame{target.game.game}).extendedEdition;
  // Asking for ultimate demands E4M1, while plain doom accepts an IWAD with or without it.
  if (target.game.ultimate && !target.extended) {
    throw Stop{kNoIwad, "no IWAD for ULTIMATE DOOM found: " + target.iwad + " holds no E4M1"};
  }
  // Looked up before the conversion, so that a missing engine is reported without first making
  // files.
  const std::string engine = Engine(run, target.game);

  // Only the game is compared, not the ultimate flag: DOOM levels played in ultimate are loaded as
  // they are. This way needs no cache directory.
  const Loaded loaded = from.game == target.game.game
                            ? Loaded{{source}, req.source + " (" + GameName(from) + ") as it is"}
                            : ConvertInCache(run, source, from, evidence->fourthEpisode, target);
  std::vector<std::string> command = {engine, "-iwad", target.iwad, "-file"};
  command.insert(command.end(), loaded.files.begin(), loaded.files.end());
  // Without a level name that can be warped to, WarpArguments gives nothing and the engine starts
  // without -warp.
  for (const std::string& w : WarpArguments(FirstLevel(loaded.files.back()))) command.push_back(w);
  std::string line;
  // The quoting is for the printed line only; the launcher gets the words as they are.
  for (const std::string& w : command) line += (line.empty() ? "" : " ") + Quoted(w);
  run.in.out << "vvplay: " << loaded.what << "\n" << line << "\n";
  if (req.print) return kPrinted;
  // The real launcher replaces the process, and text still in the buffer would be lost with it.
  run.in.out.flush();
  const std::string failure = run.in.launch(command);
  // Reached only when the launcher returns, which means that the engine did not start.
  throw Stop{kNoEngine, "cannot start " + engine + ": " + failure};
}

}  // namespace

int RunPlayer(const PlayInvocation& invocation) {
  Run run{invocation, {}, {}, {}};
  if (std::string problem = ParsePlayArgs(invocation.args, run.request); !problem.empty()) {
    invocation.out << "vvplay: " << problem << "\n(vvplay --help shows the usage)\n";
    return kUsage;
  }
  if (run.request.help) {
    invocation.out << kPlayUsage;
    return kPrinted;
  }
  if (run.request.version) {
    invocation.out << kVersion;
    return kPrinted;
  }
  run.gameDirs = invocation.gameDirectories.value_or(
      games::GameSearchDirectories(invocation.env, invocation.currentDirectory));
  run.cache = CacheDirectory(run.request.cache, invocation.env);
  try {
    return Play(run);
  } catch (const Stop& stop) {
    // Messages that end with captured output may already end in a newline, so one is added only
    // where it is missing.
    invocation.out << "vvplay: " << stop.message << (stop.message.ends_with('\n') ? "" : "\n");
    return stop.code;
  }
}

}  // namespace player
