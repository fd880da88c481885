// Step markers, progress line and closing text on the console.
#include "screen_view.h"

#include <cstdio>

#include "platform/text_colour.h"

namespace merger {

using namespace platform::colour;

namespace {
// Shows the run's progress as one marked line per step and lets ESC interrupt it. BeginStep
// remembers the row of its empty brackets, TickStep returns there to fill them, and Finish puts an
// x there if a step is still pending. Finish also gives the window back to the whole screen, so it
// belongs last.
constexpr char kTick = static_cast<char>(251);  // the PC check mark
}

void ScreenView::ClearWork() {
  console_.SetAttribute(Attribute(kLightGrey));
  console_.ClearWindow();
}

void ScreenView::BeginStep(std::string_view text) {
  console_.SetAttribute(Attribute(kLightGrey));
  console_.Write("[ ] ");
  pendingStepRow_ = console_.WhereY();
  console_.WriteLine(text);
}

void ScreenView::TickStep() {
  console_.GotoXY(2, pendingStepRow_);
  uint8_t kept = console_.Attribute();
  console_.SetAttribute(Attribute(kWhite));
  console_.WriteLine(std::string(1, kTick));
  console_.SetAttribute(kept);
  pendingStepRow_ = 0;
}

void ScreenView::ShowCopyProgress(const wad::LumpName& name, int percent) {
  // Each update starts at column 5 again and overwrites the one before it.
  console_.GotoXY(5, console_.WhereY());
  std::string shown;
  // Zero bytes become blanks so that the percentage stays in the same column for short names.
  for (uint8_t c : name) shown.push_back(c == 0 ? ' ' : static_cast<char>(c));
  char figure[16];
  std::snprintf(figure, sizeof figure, "%6d%%", percent);
  console_.Write(shown + figure);
}

void ScreenView::ClearCopyProgress() {
  console_.GotoXY(1, console_.WhereY());
  console_.ClearEol();
}

bool EscKey::AbortRequested() {
  if (!console_.KeyPressed()) return false;
  uint8_t code = console_.ReadKey();
  if (code == platform::key::kExtended) {
    console_.ReadKey();  // an extended key is swallowed whole
    return false;
  }
  return code == platform::key::kEscape;
}

void ScreenView::Finish(bool stepPending, const std::vector<ClosingLine>& lines) {
  if (stepPending && pendingStepRow_ > 0) {
    console_.SetAttribute(Attribute(kLightRed));
    console_.GotoXY(2, pendingStepRow_);
    console_.WriteLine("x");
  }
  console_.SetAttribute(Attribute(kWhite));
  console_.ClearEol();
  console_.WriteLine();
  for (const ClosingLine& line : lines) {
    console_.SetAttribute(line.attribute);
    console_.WriteLine(line.text);
  }
  // Read before SetWindow moves the cursor. The work window starts on screen row 3, so window row
  // 10 is screen row 12, hence y + 2 below.
  int y = console_.WhereY();
  console_.SetWindow(1, 1, platform::kConsoleColumns, platform::kConsoleRows);
  console_.SetAttribute(Attribute(kLightGrey));
  console_.GotoXY(1, platform::kConsoleRows);
  console_.ClearEol();
  console_.GotoXY(1, y + 2);
}

}  // namespace merger
