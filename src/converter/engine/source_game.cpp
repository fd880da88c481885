// The source's game told from its levels.
#include "source_game.h"

#include "converter/base/fatal_error.h"
#include "engine_state.h"
#include "games/level_game.h"

namespace varnolt {

void CheckSourceGame(const ConversionSettings& settings, const std::string& sourceName) {
  if (settings.force) return;
  const std::optional<games::LevelEvidence> evidence = games::GatherLevelEvidence(sourceName);
  if (!evidence) return;
  const games::Game from = settings.from;
  const std::optional<games::Game> other = games::OtherGameThan(from, *evidence);
  if (!other) return;
  FatalError(ErrorCode::kSourceOfOtherGame, sourceName,
             "Its levels look made for " + std::string(games::Facts(*other).name) + ", not " +
                 std::string(games::Facts(from).name) + " (converted already?); /FORCE converts them all the same");
}

}  // namespace varnolt
