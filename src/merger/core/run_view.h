// How a run shows its work: the full screen, or plain lines for batch mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wad/wad.h"

namespace merger {

struct ClosingLine {
  uint8_t attribute;
  std::string text;
};

class RunView {
 public:
  virtual ~RunView() = default;
  // Wipes the dialog before the work starts.
  virtual void ClearWork() = 0;
  virtual void BeginStep(std::string_view text) = 0;
  virtual void TickStep() = 0;
  virtual void ShowCopyProgress(const wad::LumpName& name, int percent) = 0;
  virtual void ClearCopyProgress() = 0;
  // The closing text, after the unfinished step (if any) is marked.
  virtual void Finish(bool stepPending, const std::vector<ClosingLine>& lines) = 0;
};

}  // namespace merger
