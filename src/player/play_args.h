// vvplay's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "games/games.h"

namespace player {

// A game as vvplay names it: doom, ultimate, doom2, heretic.
struct PlayGame {
  games::Game game;
  bool ultimate = false;  // ULTIMATE DOOM: the DOOM IWAD with episode 4
};
std::optional<PlayGame> PlayGameNamed(std::string_view word);

// DEFAULT.RSP's label for the pair: "DTOH", "D2TOUD", "UDTOH"; the ULTIMATE
// forms where the source's levels hold episode 4 or the target's IWAD does.
std::string LabelFor(const PlayGame& from, bool fromEpisode4, const PlayGame& to, bool toExtended);

struct PlayRequest {
  std::string source;
  std::optional<PlayGame> target;
  std::optional<PlayGame> from;  // --from
  bool print = false;            // --print
  bool lookAlike = false;        // --look-alike
  std::string levels;            // --levels MAP05,MAP12
  std::string engine;            // --engine NAME|PATH
  std::string cache;             // --cache DIR
  bool help = false;
  bool version = false;
};

// Fills request; an empty return is success, else the message.
std::string ParsePlayArgs(const std::vector<std::string>& args, PlayRequest& request);

extern const char* const kPlayUsage;

}  // namespace player
