// The work shown as plain lines on a stream, one per finished step.
#pragma once

#include <ostream>
#include <string>

#include "merger/core/run_view.h"

namespace merger {

class BatchView : public RunView {
 public:
  explicit BatchView(std::ostream& out) : out_(out) {}

  void ClearWork() override {}
  void BeginStep(std::string_view text) override { step_ = text; }
  void TickStep() override;
  void ShowCopyProgress(const wad::LumpName&, int) override {}
  void ClearCopyProgress() override {}
  void Finish(bool stepPending, const std::vector<ClosingLine>& lines) override;

 private:
  std::ostream& out_;
  std::string step_;
};

}  // namespace merger
