// The target menu and the path fields of the setup dialog.
#include "dialog.h"

#include "merger/core/source_wad.h"
#include "platform/dos_file.h"
#include "platform/text_colour.h"

namespace merger {

using namespace platform::colour;

namespace {

// Asks for the target game and then for the directories, storing the answers in MergeSettings.
// SetupDialog runs the arrow-key menu, then calls PathField for the sources and last for the
// destination; PathField leaves the typing to EditField and repeats it until the answer is
// acceptable. The order matters, because the default offered in a later field is built from an
// earlier answer. A false result from a field ends the dialog at once.
constexpr int kMenuBaseRow = 12;
constexpr int kMenuEndColumn = 78;
// EditField paints two cells more than this, so a field starting at column 16 covers columns 16 to
// 77.
constexpr size_t kPathLength = 60;

constexpr const char* kRequiredHint = "This parameter is required!";

// The menu wraps around at both ends.
GameId PreviousGame(GameId g) { return kGames[(GameIndex(g) + kGames.size() - 1) % kGames.size()]; }
GameId NextGame(GameId g) { return kGames[(GameIndex(g) + 1) % kGames.size()]; }

}  // namespace

// The whole line is redrawn, padding included, so calling this again with another target is enough
// to move the highlight.
void MenuLine(platform::Console& console, GameId game, GameId target, int baseRow) {
  const uint8_t background = game == target ? kCyan : kBlack;
  console.GotoXY(3, baseRow + GameIndex(game));
  console.SetAttribute(Attribute(kWhite, background));
  console.Write(games::Facts(game).menuTitle);
  console.SetAttribute(Attribute(kBlue, background));
  console.Write(games::Facts(game).menuDescription);
  while (console.WhereX() < kMenuEndColumn) console.Write(" ");
  console.GotoXY(1, baseRow);
}

// The cut keeps the separator: C:\GAMES\DOOM gives C:\GAMES\, a name without a separator gives an
// empty prefix, and an empty path gives C:\GAMES\.
std::string DefaultPrefix(std::string_view path) {
  std::string p = path.empty() ? std::string("C:\\GAMES\\") : std::string(path);
  // A "/" comes only from a directory found where games are installed.
  size_t cut = p.find_last_of(":\\/");
  return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

// path is both the text first offered and the result. The field uses two rows, its own and the one
// below for hints; the lower one is blanked on success so that the next field can start there.
bool PathField(platform::Console& console, int row, std::string_view label, std::string_view hint,
               std::string& path, bool optional) {
  console.GotoXY(1, row);
  console.SetAttribute(Attribute(kLightCyan));
  console.Write("  " + std::string(label) + ".WAD");
  bool failed = false;
  for (;;) {
    console.GotoXY(17, row + 1);
    console.SetAttribute(Attribute(kWhite));
    if (failed) {
      console.Write("The path specified does not exist!");
      console.ClearEol();
      // The key is not taken here, so it becomes the first one EditField reads.
      console.WaitForKey();
      console.GotoXY(17, row + 1);
    }
    console.Write(hint);
    console.ClearEol();
    EditField(console, 16, row, path, kPathLength);
    // ESC in EditField empties the text, so it quits from a required field but leaves the game out
    // in an optional one.
    if (path.empty() && !optional) return false;
    if (path.empty() || platform::IsDirectory(path)) break;
    failed = true;
  }
  if (path.empty()) {
    console.GotoXY(16, row);
    console.SetAttribute(Attribute(kWhite));
    console.Write(" *** NOT INCLUDED ***");
    console.ClearEol();
  }
  console.GotoXY(17, row + 1);
  console.SetAttribute(Attribute(kWhite));
  console.ClearEol();
  return true;
}

bool SetupDialog(platform::Console& console, MergeSettings& s, std::span<const std::string> gameDirectories) {
  console.GotoXY(1, 1);
  console.SetAttribute(Attribute(kLightRed));
  console.WriteLine("  This program creates a patch wad file containing all the graphic resources");
  console.WriteLine("  (textures/floors) of a set of games: [ULTIMATE] DOOM, DOOM II, HERETIC.");
  console.WriteLine();
  console.WriteLine("  You can choose to merge graphics from DOOM, DOOM II or HERETIC: registered");
  console.WriteLine("  version of the selected games are required, original files are not changed.");
  console.WriteLine();
  console.WriteLine("  This wad will enable a game (DOOM/DOOM II/HERETIC) to use levels designed");
  console.WriteLine("  for another game and converted by VARNOLT with the /GFX symbol.");
  console.WriteLine("  Each game must have its own wad. ");
  console.WriteLine();
  console.SetAttribute(Attribute(kLightGreen));
  console.Write("  Choose target game:");
  console.SetAttribute(Attribute(kGreen));
  console.WriteLine(" (ESC quits, ENTER choose, ARROWS change selection)");

  const int base = kMenuBaseRow;
  for (GameId g : kGames) MenuLine(console, g, s.target, base);
  for (;;) {
    uint8_t code = console.ReadKey();
    if (code == platform::key::kEnter) break;
    if (code == platform::key::kEscape) {
      console.GotoXY(1, base + 3);
      return false;
    }
    if (code != platform::key::kExtended) continue;
    uint8_t second = console.ReadKey();
    // Only the line losing the highlight and the one gaining it need redrawing.
    GameId old = s.target;
    if (second == platform::key::kUp) {
      s.target = PreviousGame(s.target);
    } else if (second == platform::key::kDown) {
      s.target = NextGame(s.target);
    } else {
      continue;
    }
    MenuLine(console, old, s.target, base);
    MenuLine(console, s.target, s.target, base);
  }

  // The chosen line moves up to the base row.
  MenuLine(console, s.target, s.target, base - GameIndex(s.target));
  console.SetAttribute(Attribute(kLightGreen));
  // The chosen line now stands on row 12; rows 13 and 14 are cleared of leftover menu lines, and
  // the path fields start on row 15.
  console.GotoXY(1, base + 1);
  console.ClearEol();
  console.GotoXY(1, base + 2);
  console.ClearEol();
  console.WriteLine("  Please insert the full path for the following sources:");
  int row = base + 3;

  auto hint = [](bool optional, const char* optionalHint) { return optional ? optionalHint : kRequiredHint; };
  // Where the game is installed, if it fits the field; else the default.
  auto initial = [&](GameId game, std::string fallback) {
    std::optional<std::string> found = InstalledGameDirectory(game, gameDirectories);
    // EditField would cut a longer path to 60 characters and so change what it names.
    return found && found->size() <= kPathLength ? *found : fallback;
  };

  bool optional = DoomOptional(s.target);
  s.sourceDirectory[kDoom] = initial(kDoom, DefaultPrefix("") + "DOOM");
  if (!PathField(console, row, "DOOM", hint(optional, "Leave this field blank if you convert only HERETIC's wads"),
                 s.sourceDirectory[kDoom], optional)) {
    return false;
  }
  ++row;

  if (s.target != kHeretic) {
    optional = Doom2Optional(s.target);
    // Unless an installed game is found, the default is a sibling of the DOOM answer: D:\WADS\DOOM
    // leads to D:\WADS\DOOM2, and a blank answer to C:\GAMES\DOOM2.
    s.sourceDirectory[kDoom2] = initial(kDoom2, DefaultPrefix(s.sourceDirectory[kDoom]) + "DOOM2");
    if (!PathField(console, row, "DOOM2", hint(optional, "Leave this field blank if you convert only HERETIC's wads"),
                   s.sourceDirectory[kDoom2], optional)) {
      return false;
    }
    ++row;
  }

  // Takes the settings with the earlier answers in them, so it comes after those fields.
  optional = HereticOptional(s);
  const char* hereticHint = s.target == kDoom ? "Leave this field blank if you convert only DOOM II's wads"
                                              : "Leave this field blank if you convert only DOOM's wads";
  // With HERETIC as target no DOOM2 field was shown, so the DOOM answer supplies the prefix.
  const std::string& before = s.target == kHeretic ? s.sourceDirectory[kDoom] : s.sourceDirectory[kDoom2];
  s.sourceDirectory[kHeretic] = initial(kHeretic, DefaultPrefix(before) + "HERETIC");
  if (!PathField(console, row, "HERETIC", hint(optional, hereticHint), s.sourceDirectory[kHeretic], optional)) {
    return false;
  }
  ++row;

  console.SetAttribute(Attribute(kLightGreen));
  console.GotoXY(1, row);
  console.ClearEol();
  ++row;
  console.GotoXY(3, row);
  console.WriteLine("Please insert the full path for the destination:");
  ++row;

  s.outputName = OutputName(s);
  // A copy, so editing the destination leaves the source directory as it was.
  s.destinationDirectory = s.sourceDirectory[s.target];
  return PathField(console, row, s.outputName,
                   "You will need about " + std::string(DiskEstimate(s)) + " Kbytes free in this directory.",
                   s.destinationDirectory, false);
}

}  // namespace merger
