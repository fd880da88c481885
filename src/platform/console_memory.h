// An 80 x 25 screen of (character, attribute) cells, and an in-memory console
// on it with scripted keys for tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console.h"

namespace platform {

struct ScreenCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

// The screen side of a console, kept as cells; the ncurses console paints
// these cells, so both consoles behave alike.
class CellScreen : public Console {
 public:
  CellScreen();

  void TextMode() override;
  void SetAttribute(uint8_t attribute) override { attribute_ = attribute; }
  uint8_t Attribute() const override { return attribute_; }
  void SetWindow(int left, int top, int right, int bottom) override;
  void GotoXY(int column, int row) override;
  int WhereX() const override { return cursorX_ - left_ + 1; }
  int WhereY() const override { return cursorY_ - top_ + 1; }
  void ClearEol() override;
  void ClearWindow() override;
  void Write(std::string_view text) override;

  // Screen positions, 1-based, whatever the window.
  const ScreenCell& Cell(int column, int row) const;
  int CursorColumn() const { return cursorX_; }
  int CursorRow() const { return cursorY_; }
  // One screen row as UTF-8 text of 80 characters (PC characters shown as
  // their Unicode look-alikes).
  std::string RowText(int row) const;
  // All 25 rows, each followed by a line feed.
  std::string ScreenText() const;
  // One row's attributes as runs, "1Fx80" or "07x2 0Cx10 07x68".
  std::string RowAttributes(int row) const;
  std::string ScreenAttributes() const;

 protected:
  // Bumped on every change of the cells or the cursor.
  uint64_t Version() const { return version_; }

 private:
  void Put(uint8_t c);
  void LineFeed();
  ScreenCell& At(int column, int row) { return cells_[(row - 1) * kConsoleColumns + (column - 1)]; }

  std::array<ScreenCell, kConsoleColumns * kConsoleRows> cells_;
  uint8_t attribute_ = 0x07;
  int left_ = 1, top_ = 1, right_ = kConsoleColumns, bottom_ = kConsoleRows;
  int cursorX_ = 1, cursorY_ = 1;
  uint64_t version_ = 0;
};

// Thrown when a test asks for a key that its script does not hold.
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("the scripted keys ran out") {}
};

class MemoryConsole : public CellScreen {
 public:
  // Plain keys, one code per character ("\r" is ENTER, "\x1b" is ESC).
  void PushKeys(std::string_view codes);
  // The key is seen by KeyPressed only after pollsBefore polls have said no;
  // ReadKey and WaitForKey take it at once.
  void PushKey(uint8_t code, int pollsBefore = 0);
  // An extended key: 0 and its second code.
  void PushExtended(uint8_t code);
  size_t PendingKeys() const { return keys_.size(); }

  bool KeyPressed() override;
  uint8_t ReadKey() override;    // throws KeysExhausted when none is left
  void WaitForKey() override;    // throws KeysExhausted when none is left

 private:
  struct ScriptedKey {
    uint8_t code;
    int pollsBefore;
  };
  std::deque<ScriptedKey> keys_;
};

}  // namespace platform
