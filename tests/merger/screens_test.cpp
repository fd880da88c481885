// Whole screens of the merger: frame, dialog, work and closing text.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <span>

#include "merger/interactive/dialog.h"
#include "merger/interactive/frame.h"
#include "merger/interactive/screen_view.h"
#include "merger_fixtures.h"
#include "screen_support.h"
#include "temp_dir.h"

namespace {

using mergertest::Screen;
using mergertest::Shows;
using mergertest::TypeField;
using testsupport::TypedDos;
using platform::MemoryConsole;

constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75;

// An attribute dump of the whole screen: the rows given, then blank rows to
// the bottom.
std::string BlankBelow(std::string rows) {
  for (auto n = std::count(rows.begin(), rows.end(), '\n'); n < 25; ++n) rows += "07x80\n";
  return rows;
}

const char* const kFrame = R"(                 VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116























 Press ESC at any time to abort program and return to DOS.
)";

// Rows below the last one given are blank (07x80).
const std::string kFrameAttributes = BlankBelow(R"(1Fx80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
07x80
70x7 74x3 70x70
)");

const char* const kMenuEscScreen = R"(                 VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116

  This program creates a patch wad file containing all the graphic resources
  (textures/floors) of a set of games: [ULTIMATE] DOOM, DOOM II, HERETIC.

  You can choose to merge graphics from DOOM, DOOM II or HERETIC: registered
  version of the selected games are required, original files are not changed.

  This wad will enable a game (DOOM/DOOM II/HERETIC) to use levels designed
  for another game and converted by VARNOLT with the /GFX symbol.
  Each game must have its own wad.

  Choose target game: (ESC quits, ENTER choose, ARROWS change selection)
   DOOM/ULTIMATE DOOM - include graphics from DOOM II and/or HERETIC
   DOOM II - include graphics from [ULTIMATE] DOOM and/or HERETIC
   HERETIC - include graphics from [ULTIMATE] DOOM

Operation aborted by user request!







)";
// Rows below the last one given are blank (07x80).
const std::string kMenuEscAttributes = BlankBelow(R"(1Fx80
07x80
0Cx76 07x4
0Cx73 07x7
07x80
0Cx76 07x4
0Cx77 07x3
07x80
0Cx75 07x5
0Cx65 07x15
0Cx35 07x45
07x80
0Ax21 02x51 07x8
07x2 3Fx19 31x56 07x3
07x2 0Fx8 01x67 07x3
07x2 0Fx8 01x67 07x3
0Fx80
0Fx34 07x46
)");
const char* const kSuccessScreen = R"(                 VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116

[√] Opening <GAMES>\DOOM\DOOM.WAD
[√] Opening <GAMES>\DOOM2\doom2.wad
[√] Opening <GAMES>\HERETIC\Heretic.Wad
[√] Reading palette information for colour remapping
[√] Reading textures from <GAMES>\DOOM2\doom2.wad
[√] Reading and merging textures from <GAMES>\DOOM\DOOM.WAD
[√] Reading and merging textures from <GAMES>\HERETIC\Heretic.Wad
[√] Creating <GAMES>\DOOM2\GFXD2_DH.WAD
[√] Converting and adding patches
[√] Converting and adding floors
[√] Writing directory structure

GFXD2_DH succesfully created (21216 bytes).

Now, to play any DOOM/HERETIC level simply include GFXD2_DH after -FILE.
example: DOOM2 -FILE GFXD2_DH.WAD anywad.WAD

Remember to convert the wads with VARNOLT using the /GFX parameter
example: VARNOLT anywad /GFX @:DTOD2




)";
// Rows below the last one given are blank (07x80).
const std::string kSuccessAttributes = BlankBelow(R"(1Fx80
07x80
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
07x1 0Fx1 07x78
0Fx80
0Fx43 07x37
07x80
07x80
07x80
07x80
0Ex66 07x14
)");

// The three fixture games in dir/doom, dir/doom2 and dir/heretic.
void WriteGames(const TempDir& dir) {
  mergerfix::WriteGame(dir / "doom", "DOOM.WAD", mergerfix::DoomFixture());
  mergerfix::WriteGame(dir / "doom2", "doom2.wad", mergerfix::Doom2Fixture());
  mergerfix::WriteGame(dir / "heretic", "Heretic.Wad", mergerfix::HereticFixture());
}

// Runs the dialog alone; true when it returned, false when the run ended
// or the scripted keys ran out (the screen then shows where it stopped).
bool Dialog(MemoryConsole& c, merger::MergeSettings* settings = nullptr,
            std::span<const std::string> gameDirectories = {}) {
  merger::MergeSettings s;
  try {
    merger::ShowFrame(c);
    if (!merger::SetupDialog(c, s, gameDirectories)) return false;
  } catch (const platform::KeysExhausted&) {
    return false;
  }
  if (settings != nullptr) *settings = s;
  return true;
}

TEST(MergerScreens, Frame) {
  MemoryConsole c;
  merger::ShowFrame(c);
  EXPECT_EQ(Screen(c), kFrame);
  EXPECT_EQ(c.ScreenAttributes(), kFrameAttributes);
  EXPECT_EQ(merger::TitleLine().size(), 76u);
  // The window starts on row 3.
  EXPECT_EQ(c.CursorRow(), 3);
  EXPECT_EQ(c.WhereY(), 1);
}

TEST(MergerScreens, EscInTheMenuEndsTheRunBelowIt) {
  MemoryConsole c;
  c.PushExtended(kUp);  // DOOM II -> DOOM
  c.PushKey(27);
  EXPECT_EQ(merger::RunInteractive(c), 0);
  EXPECT_EQ(Screen(c), kMenuEscScreen);
  EXPECT_EQ(c.ScreenAttributes(), kMenuEscAttributes);
  // The help line is gone and the cursor stands on the line after the text.
  EXPECT_EQ(c.CursorColumn(), 1);
  EXPECT_EQ(c.CursorRow(), 19);
}

TEST(MergerScreens, MenuKeysChooseTheTarget) {
  struct Case {
    std::vector<uint8_t> extended;
    std::string plain;
    std::string chosen;
  } cases[] = {
      {{}, "", "   DOOM II - include graphics from [ULTIMATE] DOOM and/or HERETIC"},
      {{kUp}, "", "   DOOM/ULTIMATE DOOM - include graphics from DOOM II and/or HERETIC"},
      {{kUp, kUp}, "", "   HERETIC - include graphics from [ULTIMATE] DOOM"},
      {{kDown}, "", "   HERETIC - include graphics from [ULTIMATE] DOOM"},
      {{kDown, kDown}, "", "   DOOM/ULTIMATE DOOM - include graphics from DOOM II and/or HERETIC"},
      {{kUp, kUp, kUp}, "", "   DOOM II - include graphics from [ULTIMATE] DOOM and/or HERETIC"},
      {{kLeft}, "x 1", "   DOOM II - include graphics from [ULTIMATE] DOOM and/or HERETIC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chosen + " after " + std::to_string(k.extended.size()) + " arrows");
    MemoryConsole c;
    for (uint8_t code : k.extended) c.PushExtended(code);
    c.PushKeys(k.plain);
    c.PushKey(13);
    EXPECT_FALSE(Dialog(c));  // stops in the first field: no keys left
    std::string row = Screen(c);
    EXPECT_TRUE(Shows(row, "\n" + k.chosen + "\n\n  Please insert the full path for the following sources:\n"));
    // The chosen line keeps its highlight on the base row.
    EXPECT_EQ(c.Cell(3, 14).attribute, 0x3F);
  }
}

// The dialog of a script, stopped where the keys run out.
std::string DialogScreen(const std::function<void(MemoryConsole&)>& keys, const TempDir& dir,
                         MemoryConsole* out = nullptr) {
  MemoryConsole c;
  keys(c);
  EXPECT_FALSE(Dialog(c));
  if (out != nullptr) *out = c;
  return Screen(c, TypedDos(dir.path()), "<TMP>");
}

TEST(MergerScreens, Doom2TargetWithoutDoom) {
  TempDir dir;
  WriteGames(dir);
  auto noDoom = [](MemoryConsole& c) {
    c.PushKey(13);
    c.PushKey(27);  // DOOM left out
  };
  // DOOM II is edited next, with its default and its hint.
  MemoryConsole c;
  std::string screen = DialogScreen(noDoom, dir, &c);
  EXPECT_TRUE(Shows(screen, "  DOOM.WAD      *** NOT INCLUDED ***\n  DOOM2.WAD     C:\\GAMES\\DOOM2\n"
                            "                This parameter is required!\n"));
  EXPECT_EQ(c.RowAttributes(17), "0Bx10 07x5 0Fx65");
  EXPECT_EQ(c.RowAttributes(18), "0Bx11 07x4 4Ex62 0Fx3");
  EXPECT_EQ(c.CursorColumn(), 31);  // after the text

  // HERETIC is required now, its default next to DOOM II's directory.
  auto withDoom2 = [&](MemoryConsole& k) {
    noDoom(k);
    TypeField(k, 14, dir.path() + "/doom2");
  };
  screen = DialogScreen(withDoom2, dir);
  EXPECT_TRUE(Shows(screen, "  DOOM2.WAD     <TMP>\\DOOM2\n  HERETIC.WAD   <TMP>\\HERETIC\n"
                            "                This parameter is required!\n"));

  // The destination: output name GFXD2_H, 1,744 Kbytes, DOOM II's directory.
  auto withHeretic = [&](MemoryConsole& k) {
    withDoom2(k);
    TypeField(k, 0, "");
  };
  screen = DialogScreen(withHeretic, dir);
  EXPECT_EQ(screen.substr(screen.find("  DOOM.WAD"), screen.find("\n\n Press ESC") - screen.find("  DOOM.WAD")),
            "  DOOM.WAD      *** NOT INCLUDED ***\n"
            "  DOOM2.WAD     <TMP>\\DOOM2\n"
            "  HERETIC.WAD   <TMP>\\HERETIC\n"
            "\n"
            "  Please insert the full path for the destination:\n"
            "  GFXD2_H.WAD   <TMP>\\DOOM2\n"
            "                You will need about 1,744 Kbytes free in this directory.");

  MemoryConsole done;
  withHeretic(done);
  done.PushKey(13);
  merger::MergeSettings s;
  ASSERT_TRUE(Dialog(done, &s));
  EXPECT_EQ(s.target, merger::kDoom2);
  EXPECT_EQ(s.sourceDirectory[merger::kDoom], "");
  EXPECT_EQ(s.sourceDirectory[merger::kDoom2], TypedDos(dir.path()) + "\\DOOM2");
  EXPECT_EQ(s.sourceDirectory[merger::kHeretic], TypedDos(dir.path()) + "\\HERETIC");
  EXPECT_EQ(s.destinationDirectory, TypedDos(dir.path()) + "\\DOOM2");
  EXPECT_EQ(s.outputName, "GFXD2_H");
}

TEST(MergerScreens, HereticTargetAsksForDoomOnly) {
  TempDir dir;
  WriteGames(dir);
  std::string screen = DialogScreen(
      [&](MemoryConsole& c) {
        c.PushExtended(kDown);
        c.PushKey(13);
        TypeField(c, 13, dir.path() + "/doom");
        TypeField(c, 0, "");  // HERETIC's default is next to DOOM
      },
      dir);
  EXPECT_EQ(screen.substr(screen.find("   HERETIC -"), screen.find("\n\n Press ESC") - screen.find("   HERETIC -")),
            "   HERETIC - include graphics from [ULTIMATE] DOOM\n"
            "\n"
            "  Please insert the full path for the following sources:\n"
            "  DOOM.WAD      <TMP>\\DOOM\n"
            "  HERETIC.WAD   <TMP>\\HERETIC\n"
            "\n"
            "  Please insert the full path for the destination:\n"
            "  GFXH_D.WAD    <TMP>\\HERETIC\n"
            "                You will need about 3,304 Kbytes free in this directory.\n");
}

TEST(MergerScreens, DoomTargetWithDoom2MayLeaveOutHeretic) {
  TempDir dir;
  WriteGames(dir);
  MemoryConsole c;
  auto keys = [&](MemoryConsole& k) {
    k.PushExtended(kUp);
    k.PushKey(13);
    TypeField(k, 13, dir.path() + "/doom");
    TypeField(k, 0, "");  // DOOM2 next to DOOM
  };
  std::string screen = DialogScreen(keys, dir);
  EXPECT_TRUE(Shows(screen, "  HERETIC.WAD   <TMP>\\HERETIC\n"
                            "                Leave this field blank if you convert only DOOM II's wads\n"));
  screen = DialogScreen(
      [&](MemoryConsole& k) {
        keys(k);
        k.PushKey(27);
      },
      dir);
  EXPECT_TRUE(Shows(screen, "  HERETIC.WAD   *** NOT INCLUDED ***\n\n"
                            "  Please insert the full path for the destination:\n"
                            "  GFXD_D2.WAD   <TMP>\\DOOM\n"
                            "                You will need about 2,676 Kbytes free in this directory.\n"));
}

TEST(MergerScreens, FieldsStartWhereTheGamesAreInstalled) {
  TempDir dir;
  WriteGames(dir);
  std::filesystem::create_directory(dir / "empty");
  const std::vector<std::string> installed = {dir / "empty", dir / "heretic", dir / "doom2", dir / "doom"};
  MemoryConsole c;
  c.PushKeys("\r\r\r\r\r");  // DOOM II, and every field as it starts
  merger::MergeSettings s;
  ASSERT_TRUE(Dialog(c, &s, installed)) << Screen(c);
  EXPECT_EQ(s.sourceDirectory[merger::kDoom], dir / "doom");
  EXPECT_EQ(s.sourceDirectory[merger::kDoom2], dir / "doom2");
  EXPECT_EQ(s.sourceDirectory[merger::kHeretic], dir / "heretic");
  EXPECT_EQ(s.destinationDirectory, dir / "doom2");

  // A game found nowhere starts as before, next to the field above it.
  MemoryConsole d;
  d.PushKeys("\r\r");
  EXPECT_FALSE(Dialog(d, nullptr, std::vector<std::string>{dir / "doom"}));
  EXPECT_TRUE(Shows(Screen(d), "  DOOM2.WAD     " + dir.path() + "/DOOM2\n"));
}

TEST(MergerScreens, WrongDirectoryIsAskedAgain) {
  TempDir dir;
  auto keys = [&](MemoryConsole& c) {
    c.PushKey(13);
    TypeField(c, 13, dir.path() + "/nothere");
  };
  MemoryConsole c;
  std::string screen = DialogScreen(keys, dir, &c);
  EXPECT_TRUE(Shows(screen, "  DOOM.WAD      <TMP>\\NOTHERE\n"
                            "                The path specified does not exist!\n"));
  EXPECT_EQ(c.RowAttributes(18), "07x16 0Fx64");

  // A letter replaces the message by the hint and goes into the field.
  screen = DialogScreen(
      [&](MemoryConsole& k) {
        keys(k);
        k.PushKeys("a");
      },
      dir);
  EXPECT_TRUE(Shows(screen, "  DOOM.WAD      <TMP>\\NOTHEREA\n"
                            "                Leave this field blank if you convert only HERETIC's wads\n"));
}

TEST(MergerScreens, RequiredFieldLeftEmptyAbortsTheRun) {
  MemoryConsole c;
  c.PushExtended(kUp);
  c.PushKey(13);
  TypeField(c, 13, "");  // ENTER on an empty DOOM field
  EXPECT_EQ(merger::RunInteractive(c), 0);
  std::string screen = Screen(c);
  EXPECT_TRUE(Shows(screen, "  DOOM.WAD\n\nOperation aborted by user request!\n"));
  EXPECT_EQ(Screen(c).find("[x]"), std::string::npos);
}

TEST(MergerScreens, SuccessfulRun) {
  TempDir dir;
  WriteGames(dir);
  MemoryConsole c;
  c.PushKey(13);
  TypeField(c, 13, dir.path() + "/doom");
  TypeField(c, 5, "doom2");
  TypeField(c, 5 + 2, "heretic");
  TypeField(c, 0, "");
  EXPECT_EQ(merger::RunInteractive(c), 0);
  EXPECT_EQ(Screen(c, TypedDos(dir.path()), "<GAMES>"), kSuccessScreen);
  EXPECT_EQ(c.ScreenAttributes(), kSuccessAttributes);
  EXPECT_EQ(c.CursorRow(), 22);  // the line after the last one written
  EXPECT_EQ(c.PendingKeys(), 0u);
}

// The script of a full DOOM II run with all three games, ESC after polls.
std::string AbortedRun(const TempDir& dir, int polls, MemoryConsole& c) {
  c.PushKey(13);
  TypeField(c, 13, dir.path() + "/doom");
  TypeField(c, 5, "doom2");
  TypeField(c, 7, "heretic");
  TypeField(c, 0, "");
  c.PushKey(27, polls);
  EXPECT_EQ(merger::RunInteractive(c), 0);
  return Screen(c, TypedDos(dir.path()), "<GAMES>");
}

TEST(MergerScreens, EscDuringWorkMarksTheStep) {
  TempDir dir;
  WriteGames(dir);
  MemoryConsole first;
  std::string screen = AbortedRun(dir, 0, first);
  EXPECT_EQ(screen.substr(screen.find('\n')),
            "\n\n[x] Opening <GAMES>\\DOOM\\DOOM.WAD\n\nOperation aborted by user request!\n" +
                std::string(20, '\n'));
  EXPECT_EQ(first.RowAttributes(3), "07x1 0Cx1 07x78");

  // During the copy of the patches: the progress line under the step is
  // wiped and the message stands on the second line below the marker.
  MemoryConsole copying;
  screen = AbortedRun(dir, 310, copying);
  EXPECT_TRUE(Shows(screen, "[\u221A] Creating <GAMES>\\DOOM2\\GFXD2_DH.WAD\n[x] Converting and adding patches\n"
                            "\nOperation aborted by user request!\n"));
  // The unfinished output is removed: no patch WAD, and no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "doom2"), {}), 1);
}

TEST(MergerScreens, OtherKeysDuringWorkAreSwallowed) {
  TempDir dir;
  WriteGames(dir);
  // A letter and an extended key whose second code is 27: neither aborts.
  MemoryConsole clean;
  clean.PushKey(13);
  TypeField(clean, 13, dir.path() + "/doom");
  TypeField(clean, 5, "doom2");
  TypeField(clean, 7, "heretic");
  TypeField(clean, 0, "");
  clean.PushKey('q', 5);
  clean.PushExtended(27);
  EXPECT_EQ(merger::RunInteractive(clean), 0);
  EXPECT_TRUE(Shows(Screen(clean), "GFXD2_DH succesfully created"));
  EXPECT_EQ(clean.PendingKeys(), 0u);
}

}  // namespace
