// The one-line editor of the path fields: insert only, upper case, DOS names.
#include <cctype>

#include "dialog.h"
#include "platform/text_colour.h"

namespace merger {

using namespace platform::colour;

namespace {

// Lets the user edit one path in place on the console until ENTER or ESC. EditField draws the
// text, then changes it key by key with the help of an Editor, which refers to the caller's
// string, so edits take effect there at once. A change has to keep pos within 1 to length + 1 and
// leave the cursor at pos.
struct Editor {
  platform::Console& console;
  int column;
  int row;
  std::string& text;
  size_t maxLength;
  size_t pos;  // 1 .. length + 1, shown at column + pos

  void PlaceCursor() { console.GotoXY(column + static_cast<int>(pos), row); }

  // Needs pos > 1. With ABC and pos 3, B is erased, C is rewritten one cell to the left, and the
  // extra blank covers its old cell.
  void DeleteLeft() {
    --pos;
    text.erase(pos - 1, 1);
    PlaceCursor();
    std::string rest = text.substr(pos - 1, maxLength);
    console.Write(rest + " ");
    PlaceCursor();
  }
};

uint8_t UpperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

}  // namespace

void EditField(platform::Console& console, int column, int row, std::string& text, size_t maxLength) {
  namespace key = platform::key;
  if (text.size() > maxLength) text.resize(maxLength);
  console.SetAttribute(Attribute(kYellow, kRed));
  console.GotoXY(column, row);
  console.Write(std::string(maxLength + 2, ' '));
  console.GotoXY(column + 1, row);
  console.Write(text);
  Editor ed{console, column, row, text, maxLength, text.size() + 1};

  for (bool done = false; !done;) {
    uint8_t code = UpperCase(console.ReadKey());
    if (code == key::kExtended) {
      switch (console.ReadKey()) {
        case key::kLeft:
          if (ed.pos > 1) --ed.pos;
          break;
        case key::kRight:
          if (ed.pos <= text.size()) ++ed.pos;
          break;
        case key::kHome:
          ed.pos = 1;
          break;
        case key::kEnd:
          ed.pos = text.size() + 1;
          break;
        case key::kDelete:
          if (ed.pos <= text.size()) {
            // Deletes to the right by stepping over the character and then deleting it leftwards,
            // which leaves pos unchanged.
            ++ed.pos;
            ed.DeleteLeft();
          }
          break;
        default:
          break;
      }
      ed.PlaceCursor();
    } else if (code >= 33 && code <= 96) {
      if (text.size() < maxLength) {
        char c = code == '/' ? '\\' : static_cast<char>(code);
        text.insert(ed.pos - 1, 1, c);
        ed.PlaceCursor();
        console.Write(text.substr(ed.pos - 1));
        ++ed.pos;
        ed.PlaceCursor();
      }
    } else if (code == key::kBackspace) {
      if (ed.pos > 1) ed.DeleteLeft();
    } else if (code == key::kEscape) {
      console.GotoXY(column + 1, row);
      console.Write(std::string(text.size(), ' '));
      text.clear();
      console.GotoXY(column + 1, row);
      done = true;
    } else if (code == key::kEnter) {
      done = true;
    }
  }
  console.GotoXY(column, row);
  // The leading blank, the text and the padding again fill maxLength + 2 cells, so nothing of an
  // earlier, longer text remains.
  console.WriteLine(" " + text + std::string(maxLength - text.size() + 1, ' '));
}

}  // namespace merger
