// The source's game told from its levels, beside the conversion.
#include "source_game.h"

#include <system_error>

#include "games/level_game.h"

namespace varnolt {

SourceGameCheck::SourceGameCheck(const ConversionSettings& settings, const std::string& sourceName, std::ostream& out)
    : from_(settings.from), sourceName_(sourceName), out_(out) {
  if (settings.force) return;
  passed_ = out_.rdbuf(&held_);
  holding_ = true;
  try {
    judge_ = std::jthread([this] { Judge(); });
  } catch (const std::system_error&) {
    Judge();  // no thread to spare: judged first, as the run waits anyway
  }
}

SourceGameCheck::~SourceGameCheck() {
  if (judge_.joinable()) judge_.join();
  if (holding_) Restore(false);
}

// Reads only its own copies of FROM and the name, and writes only what
// Settle reads after the join.
void SourceGameCheck::Judge() {
  try {
    const std::optional<games::LevelEvidence> evidence = games::GatherLevelEvidence(sourceName_);
    if (!evidence) return;
    const std::optional<games::Game> other = games::OtherGameThan(from_, *evidence);
    if (!other) return;
    refusal_ = FatalErrorSignal{ErrorCode::kSourceOfOtherGame, sourceName_,
                                "Its levels look made for " + std::string(games::Facts(*other).name) + ", not " +
                                    std::string(games::Facts(from_).name) +
                                    " (converted already?); /FORCE converts them all the same"};
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void SourceGameCheck::Settle() {
  if (judge_.joinable()) judge_.join();
  if (!holding_) return;
  Restore(!failure_ && !refusal_);
  if (failure_) std::rethrow_exception(failure_);
  if (refusal_) throw *refusal_;
}

void SourceGameCheck::SettleAfterFailure() {
  if (holding_) Settle();
}

void SourceGameCheck::Restore(bool send) {
  const std::ios_base::iostate state = out_.rdstate();
  out_.rdbuf(passed_);
  out_.clear(state);
  holding_ = false;
  if (!send) return;
  const std::string text = held_.str();
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace varnolt
