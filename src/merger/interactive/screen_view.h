// The work shown on the console: step lines, the copy progress line, and
// the closing text with the screen handed back.
#pragma once

#include "platform/console.h"
#include "merger/core/run_view.h"

namespace merger {

class ScreenView : public RunView {
 public:
  explicit ScreenView(platform::Console& console) : console_(console) {}
  platform::Console& console() { return console_; }

  void ClearWork() override;
  void BeginStep(std::string_view text) override;
  void TickStep() override;
  void ShowCopyProgress(const wad::LumpName& name, int percent) override;
  void ClearCopyProgress() override;
  bool EscPressed() override;
  void Finish(bool stepPending, const std::vector<ClosingLine>& lines) override;

 private:
  platform::Console& console_;
  int pendingStepRow_ = 0;  // PendingStepRow
};

}  // namespace merger
