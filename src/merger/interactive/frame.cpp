// The title bar, the help line and the window of rows 3 to 24.
#include "frame.h"

#include "platform/text_colour.h"

namespace merger {

using namespace platform::colour;

namespace {
// Resets the screen, paints the title on row 1 and the ESC help on the last row, and then confines
// further output to the rows between them.
constexpr size_t kTitleWidth = 76;
}

std::string TitleLine() {
  std::string title = "VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116";
  if (title.size() < kTitleWidth) title.insert(0, kTitleWidth - title.size(), ' ');
  return title;
}

void ShowFrame(platform::Console& console) {
  console.TextMode();
  console.SetAttribute(Attribute(kWhite, kBlue));
  console.GotoXY(1, 1);
  console.ClearEol();
  console.Write(TitleLine());

  console.GotoXY(1, platform::kConsoleRows);
  console.SetAttribute(Attribute(kBlack, kLightGrey));
  console.ClearEol();
  console.Write(" Press ");
  console.SetAttribute(Attribute(kRed, kLightGrey));
  console.Write("ESC");
  console.SetAttribute(Attribute(kBlack, kLightGrey));
  console.Write(" at any time to abort program and return to DOS.");

  // Comes last because GotoXY counts from the window: from here on row 1 is screen row 3, and
  // scrolling spares both bars.
  console.SetWindow(1, 3, platform::kConsoleColumns, 24);
}

}  // namespace merger
