// The text console: an 80 x 25 colour screen with a window, and the keyboard.
//
// Positions are 1-based and relative to the output window; text written past
// the window's right edge wraps, and a line feed on its last row scrolls the
// window. Attributes are PC text-mode bytes: low nibble foreground, high
// nibble background. Keys arrive as PC codes; an extended key is a 0 followed
// by its second code.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleRows = 25;

namespace key {
inline constexpr uint8_t kExtended = 0;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
// Second codes of extended keys.
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kDelete = 83;
}  // namespace key

class Console {
 public:
  virtual ~Console() = default;

  // 80 x 25 colour text mode: clears the screen, the window becomes the whole
  // screen and the attribute light grey on black.
  virtual void TextMode() = 0;
  virtual void SetAttribute(uint8_t attribute) = 0;
  virtual uint8_t Attribute() const = 0;
  // Screen columns left..right and rows top..bottom; the cursor goes to (1, 1).
  virtual void SetWindow(int left, int top, int right, int bottom) = 0;
  // A position outside the window is ignored.
  virtual void GotoXY(int column, int row) = 0;
  virtual int WhereX() const = 0;
  virtual int WhereY() const = 0;
  // Blanks from the cursor to the window's right edge in the current attribute.
  virtual void ClearEol() = 0;
  // Blanks the window in the current attribute; the cursor goes to (1, 1).
  virtual void ClearWindow() = 0;
  // PC characters; "\r" returns to column 1, "\n" goes one row down (and
  // scrolls at the bottom), "\b" moves back one column, "\a" is ignored.
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text = {}) {
    Write(text);
    Write("\r\n");
  }

  // True when a key is waiting; never blocks.
  virtual bool KeyPressed() = 0;
  // Takes the next key code, waiting for one.
  virtual uint8_t ReadKey() = 0;
  // Waits until a key is waiting, without taking it.
  virtual void WaitForKey() = 0;
};

}  // namespace platform
