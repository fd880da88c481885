// The in-memory console: window, wrapping, scrolling, attributes and keys.
#include <gtest/gtest.h>

#include "platform/console_memory.h"

using platform::MemoryConsole;

namespace {

std::string Trimmed(const std::string& row) {
  size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}

TEST(MemoryConsole, WindowPositionsWrapAndScrollStayInside) {
  MemoryConsole c;
  c.GotoXY(1, 1);
  c.Write("top");
  c.SetWindow(11, 3, 20, 5);  // 10 columns, 3 rows
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 1);
  c.SetAttribute(0x1F);
  c.Write("0123456789AB");  // wraps after ten characters
  EXPECT_EQ(c.WhereX(), 3);
  EXPECT_EQ(c.WhereY(), 2);
  c.WriteLine();
  c.WriteLine("third");
  c.Write("fourth");  // the line feed on the last row scrolled the window
  EXPECT_EQ(Trimmed(c.RowText(1)), "top");
  EXPECT_EQ(Trimmed(c.RowText(3)), std::string(10, ' ') + "AB");
  EXPECT_EQ(Trimmed(c.RowText(4)), std::string(10, ' ') + "third");
  EXPECT_EQ(Trimmed(c.RowText(5)), std::string(10, ' ') + "fourth");
  // The line scrolled in takes the current attribute; outside the window
  // nothing changed.
  EXPECT_EQ(c.RowAttributes(5), "07x10 1Fx10 07x60");
  EXPECT_EQ(c.RowAttributes(1), "07x80");

  c.GotoXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(c.WhereX(), 7);
  EXPECT_EQ(c.WhereY(), 3);
  c.GotoXY(3, 1);
  c.SetAttribute(0x4E);
  c.ClearEol();
  EXPECT_EQ(c.RowAttributes(3), "07x10 1Fx2 4Ex8 07x60");
  c.ClearWindow();
  EXPECT_EQ(Trimmed(c.RowText(4)), "");
  EXPECT_EQ(c.CursorColumn(), 11);
  EXPECT_EQ(c.CursorRow(), 3);
}

TEST(MemoryConsole, ControlCharactersAndPcCharacters) {
  MemoryConsole c;
  c.Write("abc\bX\rZ");
  c.Write(std::string(1, static_cast<char>(251)));
  EXPECT_EQ(Trimmed(c.RowText(1)), "Z\u221AX");
  c.TextMode();
  EXPECT_EQ(Trimmed(c.RowText(1)), "");
  EXPECT_EQ(c.Attribute(), 0x07);
}

TEST(MemoryConsole, ScriptedKeysAndPolls) {
  MemoryConsole c;
  EXPECT_FALSE(c.KeyPressed());
  c.PushKey(27, 2);
  c.PushExtended(72);
  EXPECT_FALSE(c.KeyPressed());
  EXPECT_FALSE(c.KeyPressed());
  EXPECT_TRUE(c.KeyPressed());
  EXPECT_EQ(c.ReadKey(), 27);
  c.WaitForKey();  // does not take the key
  EXPECT_EQ(c.ReadKey(), 0);
  EXPECT_EQ(c.ReadKey(), 72);
  EXPECT_THROW(c.ReadKey(), platform::KeysExhausted);
  EXPECT_THROW(c.WaitForKey(), platform::KeysExhausted);
}

}  // namespace
