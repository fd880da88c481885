// The refusal of a source whose levels look made for another game than
// FROM. The levels are judged on a thread of their own while the
// conversion's first steps run, which put nothing under the user's names:
// the run's text is held meanwhile, and the verdict is awaited before any
// name is replaced, so that a refused source leaves what it did before.
#pragma once

#include <exception>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "converter/base/fatal_error.h"
#include "games/games.h"
#include "settings.h"

namespace varnolt {

class SourceGameCheck {
 public:
  // Starts the judgement unless FORCE is set; out's text is held from here
  // until the verdict.
  SourceGameCheck(const ConversionSettings& settings, const std::string& sourceName, std::ostream& out);
  ~SourceGameCheck();
  SourceGameCheck(const SourceGameCheck&) = delete;
  SourceGameCheck& operator=(const SourceGameCheck&) = delete;

  // Waits for the verdict. Strong evidence of another game fails the run
  // with kSourceOfOtherGame and drops the held text; otherwise the text goes
  // out and what follows goes straight to out. A source that cannot be read
  // is left to the conversion's own errors.
  void Settle();
  // In a handler of the run's failure: the refusal, where the verdict is
  // one, takes the failure's place, as it came first.
  void SettleAfterFailure();

 private:
  void Judge();
  // Out's own buffer back, its state kept; the held text sent or dropped.
  void Restore(bool send);

  const games::Game from_;
  const std::string sourceName_;
  std::ostream& out_;
  std::stringbuf held_;
  bool holding_ = false;
  std::streambuf* passed_ = nullptr;  // out's own buffer while the text is held
  std::optional<FatalErrorSignal> refusal_;
  std::exception_ptr failure_;  // of the judgement itself (memory)
  std::jthread judge_;          // last: joined before the rest goes
};

}  // namespace varnolt
