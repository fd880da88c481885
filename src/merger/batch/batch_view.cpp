// Step lines and closing text for batch mode.
#include "batch_view.h"

namespace merger {

void BatchView::TickStep() { out_ << "[\u221A] " << step_ << "\n" << std::flush; }

void BatchView::Finish(bool stepPending, const std::vector<ClosingLine>& lines) {
  if (stepPending) out_ << "[x] " << step_ << "\n";
  out_ << "\n";
  for (const ClosingLine& line : lines) out_ << line.text << "\n";
  out_ << std::flush;
}

}  // namespace merger
