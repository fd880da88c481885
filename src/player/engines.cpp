// Engine lists and the warp option.
#include "engines.h"

#include <array>

#include "platform/process.h"

namespace player {

namespace {

// Finds the engine to start and the arguments that choose its level. FindEngine tries the one
// engine named if there is one, else walks the game's list and returns the first hit, so the array
// order is the order of preference. WarpArguments is separate and depends on the level name alone.
constexpr std::array<std::string_view, 5> kDoomEngines = {"chocolate-doom", "crispy-doom", "prboom-plus",
                                                          "dsda-doom", "woof"};
constexpr std::array<std::string_view, 3> kHereticEngines = {"chocolate-heretic", "crispy-heretic", "dsda-doom"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::span<const std::string_view> EnginesFor(games::Game game) {
  if (game == games::Game::kHeretic) return kHereticEngines;
  return kDoomEngines;
}

std::optional<std::string> FindEngine(games::Game game, const std::string& named, const platform::Environment& env,
                                      const std::vector<std::string>& engineDirectories) {
  const std::string chosen = !named.empty() ? named : env.Get("VVPLAY_ENGINE");
  // A named engine that is not found ends the search; the list is not tried in its place.
  if (!chosen.empty()) return platform::FindProgram(chosen, env, engineDirectories);
  for (std::string_view name : EnginesFor(game)) {
    if (std::optional<std::string> path = platform::FindProgram(std::string(name), env, engineDirectories)) return path;
  }
  return std::nullopt;
}

std::vector<std::string> WarpArguments(std::string_view m) {
  if (m.size() == 4 && m[0] == 'E' && IsDigit(m[1]) && m[2] == 'M' && IsDigit(m[3])) {
    return {"-warp", std::string(1, m[1]), std::string(1, m[3])};
  }
  if (m.size() == 5 && m.substr(0, 3) == "MAP" && IsDigit(m[3]) && IsDigit(m[4])) {
    // MAP07 gives 10 * 0 + 7, so the argument is "7" without the leading zero.
    return {"-warp", std::to_string(10 * (m[3] - '0') + (m[4] - '0'))};
  }
  return {};
}

}  // namespace player
