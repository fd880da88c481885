// Step markers, progress line and closing text on the console.
#include "screen_view.h"

#include <cstdio>

namespace merger {

namespace {
constexpr char kTick = static_cast<char>(251);  // the PC check mark
}

void ScreenView::ClearWork() {
  console_.SetAttribute(0x07);
  console_.ClearWindow();
}

void ScreenView::BeginStep(std::string_view text) {
  console_.SetAttribute(0x07);
  console_.Write("[ ] ");
  pendingStepRow_ = console_.WhereY();
  console_.WriteLine(text);
}

void ScreenView::TickStep() {
  console_.GotoXY(2, pendingStepRow_);
  uint8_t kept = console_.Attribute();
  console_.SetAttribute(0x0F);
  console_.WriteLine(std::string(1, kTick));
  console_.SetAttribute(kept);
  pendingStepRow_ = 0;
}

void ScreenView::ShowCopyProgress(const wad::LumpName& name, int percent) {
  console_.GotoXY(5, console_.WhereY());
  std::string shown;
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
    console_.SetAttribute(0x0C);
    console_.GotoXY(2, pendingStepRow_);
    console_.WriteLine("x");
  }
  console_.SetAttribute(0x0F);
  console_.ClearEol();
  console_.WriteLine();
  for (const ClosingLine& line : lines) {
    console_.SetAttribute(line.attribute);
    console_.WriteLine(line.text);
  }
  int y = console_.WhereY();
  console_.SetWindow(1, 1, platform::kConsoleColumns, platform::kConsoleRows);
  console_.SetAttribute(0x07);
  console_.GotoXY(1, platform::kConsoleRows);
  console_.ClearEol();
  console_.GotoXY(1, y + 2);
}

}  // namespace merger
