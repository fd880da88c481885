// The line editor of the path fields.
#include <gtest/gtest.h>

#include "merger/interactive/dialog.h"
#include "platform/console_memory.h"
#include "platform/dos_file.h"

namespace {

using platform::MemoryConsole;

// A code of 0 announces an extended key and the code after it says which one, so each such key
// takes two entries in a key list.
constexpr uint8_t kExt = 0, kHome = 71, kLeft = 75, kRight = 77, kEnd = 79, kDel = 83;

TEST(EditField, KeysEditTheText) {
  struct Case {
    const char* what;
    std::string initial;
    // Editing starts with the cursor after the initial text. For "AC", Left puts it between the
    // two letters and 'B' makes "ABC". In the last case 72 and 59 must be taken together with the
    // 0 before them; read alone they would be 'H' and ';'.
    std::vector<uint8_t> keys;  // ENTER is added
    std::string expected;
  } cases[] = {
      {"lower case and slashes", "", {'c', ':', '/', 'g', 'a', 'm', 'e', 's', '/', 'd', 'o', 'o', 'm'}, "C:\\GAMES\\DOOM"},
      {"a blank changes nothing", "A", {' ', 'B'}, "AB"},
      {"inserted after Home", "BC", {kExt, kHome, 'A'}, "ABC"},
      {"inserted after Left", "AC", {kExt, kLeft, 'B'}, "ABC"},
      {"Left stops at the start", "B", {kExt, kLeft, kExt, kLeft, 'A'}, "AB"},
      {"Right stops after the text", "AB", {kExt, kHome, kExt, kRight, kExt, kRight, kExt, kRight, 'C'}, "ABC"},
      {"End", "ABC", {kExt, kHome, kExt, kEnd, 'D'}, "ABCD"},
      {"Del on a character", "ABC", {kExt, kHome, kExt, kDel}, "BC"},
      {"Del after the text", "ABC", {kExt, kDel}, "ABC"},
      {"Backspace", "ABC", {8}, "AB"},
      {"Backspace at the start", "ABC", {kExt, kHome, 8}, "ABC"},
      {"Backspace in the middle", "ABC", {kExt, kLeft, 8}, "AC"},
      {"codes 33 and 96 are taken", "", {33, 96}, "!`"},
      {"codes above 96 and controls are ignored", "", {'{', '|', '}', '~', 127, 200, 9, 1, 32}, ""},
      {"other extended keys are ignored", "A", {kExt, 72, kExt, 59}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (uint8_t k : c.keys) console.PushKey(k);
    console.PushKey(13);
    std::string text = c.initial;
    merger::EditField(console, 16, 5, text, 60);
    EXPECT_EQ(text, c.expected);
    // Nothing may be left over: ENTER ended the edit and was itself taken.
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

TEST(EditField, SixtyCharactersAtMost) {
  MemoryConsole console;
  // The 61st 'A' finds the field full and is dropped, and ENTER still ends the edit.
  console.PushKeys(std::string(61, 'A') + "\r");
  std::string text;
  merger::EditField(console, 16, 5, text, 60);
  EXPECT_EQ(text, std::string(60, 'A'));
  // The bar covers columns 16 to 77 and the text starts at column 17.
  EXPECT_EQ(console.RowAttributes(5), "07x15 4Ex62 07x3");
  EXPECT_EQ(console.RowText(5).substr(15, 62), " " + std::string(60, 'A') + " ");
}

TEST(EditField, EscEmptiesTheFieldAndTheBar) {
  MemoryConsole console;
  console.PushKeys("\x1b");
  std::string text = "C:\\GAMES\\DOOM";
  merger::EditField(console, 16, 5, text, 60);
  EXPECT_EQ(text, "");
  EXPECT_EQ(console.RowText(5), std::string(80, ' '));
  // After the bar is redrawn the line is ended.
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 6);
}

// Typing ABCD, then Home and Del, leaves BCD; Right steps behind the B and X makes BXCD.
TEST(EditField, ScreenFollowsTheEdits) {
  MemoryConsole console;
  console.PushKeys("ABCD");
  console.PushKey(kExt);
  console.PushKey(kHome);
  console.PushKey(kExt);
  console.PushKey(kDel);
  console.PushKey(kExt);
  console.PushKey(kRight);
  console.PushKeys("X");
  std::string text;
  // No ENTER is pushed, so the editor runs out of keys and throws. That freezes the screen in the
  // middle of the edit.
  EXPECT_THROW(merger::EditField(console, 16, 5, text, 60), platform::KeysExhausted);
  // Mid-edit: the text as shown, the cursor after the inserted character.
  EXPECT_EQ(console.RowText(5).substr(16, 6), "BXCD  ");
  // The text starts at column 17, so behind two characters the cursor is at 19.
  EXPECT_EQ(console.WhereX(), 19);
}

TEST(DialogRules, DefaultPrefixAndDirectories) {
  // The prefix runs up to the last backslash, or to the colon where there is none. An empty path
  // gives the standard directory, while a bare name gives nothing.
  EXPECT_EQ(merger::DefaultPrefix(""), "C:\\GAMES\\");
  EXPECT_EQ(merger::DefaultPrefix("C:\\GAMES\\DOOM"), "C:\\GAMES\\");
  EXPECT_EQ(merger::DefaultPrefix("D:\\DOOM2"), "D:\\");
  EXPECT_EQ(merger::DefaultPrefix("D:DOOM2"), "D:");
  EXPECT_EQ(merger::DefaultPrefix("C:\\GAMES\\"), "C:\\GAMES\\");
  EXPECT_EQ(merger::DefaultPrefix("DOOM"), "");

  EXPECT_TRUE(platform::IsDirectory("/"));
  EXPECT_TRUE(platform::IsDirectory("C:\\"));
  EXPECT_FALSE(platform::IsDirectory("\\NO\\SUCH\\DIRECTORY"));
  EXPECT_FALSE(platform::IsDirectory("\\PROC\\SELF\\STATUS"));  // a file is not a directory
}

}  // namespace
