// The cell screen and the in-memory console with scripted keys.
#include "console_memory.h"

#include <cstdio>

#include "console_charset.h"

namespace platform {

// Keeps a text screen as an array of cells with a window, a cursor and a current attribute, and
// feeds scripted keys to programs run without a terminal. Text goes from Write through Put, which
// stores cells and calls LineFeed to move down or scroll inside the window. Cursor and window are
// held in screen positions and converted to window positions at the interface. Public calls that
// change cells or cursor raise the version, by which a painter sees that there is something new.
CellScreen::CellScreen() { TextMode(); }

void CellScreen::TextMode() {
  attribute_ = 0x07;
  left_ = 1;
  top_ = 1;
  right_ = kConsoleColumns;
  bottom_ = kConsoleRows;
  cells_.fill(ScreenCell{});
  cursorX_ = 1;
  cursorY_ = 1;
  ++version_;
}

void CellScreen::SetWindow(int left, int top, int right, int bottom) {
  // A window that does not fit the screen is ignored as a whole, so the bounds used by the loops
  // below stay valid.
  if (left < 1 || top < 1 || right > kConsoleColumns || bottom > kConsoleRows || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorX_ = left_;
  cursorY_ = top_;
  ++version_;
}

void CellScreen::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  // With a window starting at column 10, column 3 is screen column 12.
  cursorX_ = left_ + column - 1;
  cursorY_ = top_ + row - 1;
  ++version_;
}

void CellScreen::ClearEol() {
  for (int x = cursorX_; x <= right_; ++x) At(x, cursorY_) = ScreenCell{' ', attribute_};
  ++version_;
}

void CellScreen::ClearWindow() {
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) At(x, y) = ScreenCell{' ', attribute_};
  }
  cursorX_ = left_;
  cursorY_ = top_;
  ++version_;
}

// Keeps the column. On the window's last row the rows move up one, copied from the top down so
// that no row is overwritten before it is read, and the last row is blanked in the current
// attribute.
void CellScreen::LineFeed() {
  if (cursorY_ < bottom_) {
    ++cursorY_;
    return;
  }
  for (int y = top_; y < bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) At(x, y) = At(x, y + 1);
  }
  for (int x = left_; x <= right_; ++x) At(x, bottom_) = ScreenCell{' ', attribute_};
}

void CellScreen::Put(uint8_t c) {
  switch (c) {
    case '\r':
      cursorX_ = left_;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (cursorX_ > left_) --cursorX_;
      return;
    case '\a':
      return;
    default:
      break;
  }
  At(cursorX_, cursorY_) = ScreenCell{c, attribute_};
  // Wraps at once: a character in the window's bottom right corner already scrolls it.
  if (++cursorX_ > right_) {
    cursorX_ = left_;
    LineFeed();
  }
}

void CellScreen::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
  ++version_;
}

const ScreenCell& CellScreen::Cell(int column, int row) const {
  // Checked access: a position beyond the array throws.
  return cells_.at((row - 1) * kConsoleColumns + (column - 1));
}

std::string CellScreen::RowText(int row) const {
  std::string text;
  for (int x = 1; x <= kConsoleColumns; ++x) AppendUtf8(text, PcCharToUnicode(Cell(x, row).character));
  return text;
}

std::string CellScreen::ScreenText() const {
  std::string text;
  for (int y = 1; y <= kConsoleRows; ++y) text += RowText(y) + "\n";
  return text;
}

std::string CellScreen::RowAttributes(int row) const {
  std::string runs;
  int x = 1;
  while (x <= kConsoleColumns) {
    uint8_t a = Cell(x, row).attribute;
    int n = 0;
    while (x <= kConsoleColumns && Cell(x, row).attribute == a) {
      ++x;
      ++n;
    }
    // The longest run, a blank followed by FFx80, needs 7 bytes with its end mark.
    char run[16];
    std::snprintf(run, sizeof run, "%s%02Xx%d", runs.empty() ? "" : " ", a, n);
    runs += run;
  }
  return runs;
}

std::string CellScreen::ScreenAttributes() const {
  std::string text;
  for (int y = 1; y <= kConsoleRows; ++y) text += RowAttributes(y) + "\n";
  return text;
}

void MemoryConsole::PushKeys(std::string_view codes) {
  for (char c : codes) PushKey(static_cast<uint8_t>(c));
}

void MemoryConsole::PushKey(uint8_t code, int pollsBefore) { keys_.push_back({code, pollsBefore}); }

void MemoryConsole::PushExtended(uint8_t code) {
  PushKey(key::kExtended);
  PushKey(code);
}

// Each poll uses up one refusal: with pollsBefore 2 the first two calls say no and the third says
// yes. The key itself stays queued.
bool MemoryConsole::KeyPressed() {
  if (keys_.empty()) return false;
  if (keys_.front().pollsBefore > 0) {
    --keys_.front().pollsBefore;
    return false;
  }
  return true;
}

uint8_t MemoryConsole::ReadKey() {
  if (keys_.empty()) throw KeysExhausted();
  uint8_t code = keys_.front().code;
  keys_.pop_front();
  return code;
}

void MemoryConsole::WaitForKey() {
  if (keys_.empty()) throw KeysExhausted();
  // The key stays in the script, and clearing its count lets the next KeyPressed report it.
  keys_.front().pollsBefore = 0;
}

}  // namespace platform
