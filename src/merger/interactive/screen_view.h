// The work shown on the console: step lines, the copy progress line, and
// the closing text with the screen handed back.
#pragma once

#include "platform/console.h"
#include "merger/core/abort_poll.h"
#include "merger/core/run_view.h"

namespace merger {

class ScreenView : public RunView {
 public:
  explicit ScreenView(platform::Console& console) : console_(console) {}

  void ClearWork() override;
  void BeginStep(std::string_view text) override;
  void TickStep() override;
  void ShowCopyProgress(const wad::LumpName& name, int percent) override;
  void ClearCopyProgress() override;
  void Finish(bool stepPending, const std::vector<ClosingLine>& lines) override;

 private:
  platform::Console& console_;
  int pendingStepRow_ = 0;  // the row of the step under way, 0 for none
};

// ESC pressed during the work stops the run; other keys are dropped.
class EscKey : public AbortPoll {
 public:
  explicit EscKey(platform::Console& console) : console_(console) {}
  bool AbortRequested() override;

 private:
  platform::Console& console_;
};

}  // namespace merger
