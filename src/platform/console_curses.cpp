// ncursesw console: paints the cell screen, maps keys to PC codes.
#include "console_curses.h"

// Takes over the terminal, shows the cell screen kept by the base class on it and turns terminal
// keys into PC key codes. Open tests the terminal before anything is drawn, then Start sets curses
// up. From there the program changes cells, and the key calls paint them when the version has
// moved, so output appears when the program asks for a key. TakeKey queues codes in pending_, from
// which ReadKey takes one at a time. Close ends curses before it prints the last screen as plain
// text. The macro must stand before curses.h, which declares the wide-character calls only with
// it.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_charset.h"

namespace platform {
namespace {

// PC colour number (blue = 1, red = 4) to the curses / ANSI number (red = 1,
// blue = 4).
constexpr int kPcToCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Keys are painted at most this often while work only polls the keyboard,
// so a long copy does not spend its time on the terminal.
constexpr auto kPollPaintInterval = std::chrono::milliseconds(30);

}  // namespace

// The tests run from cheap to costly and leave the terminal as it was, so a refusal needs no
// clean-up. The object is made only once they have passed.
std::unique_ptr<CursesConsole> CursesConsole::Open(std::string& error) {
  winsize ws{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) {
    error = "VELLUMAR needs a terminal (use --help for the batch mode).";
    return nullptr;
  }
  if (ws.ws_col < kConsoleColumns || ws.ws_row < kConsoleRows) {
    error = "VELLUMAR needs a terminal of at least 80 x 25 characters; this one has " +
            std::to_string(ws.ws_col) + " x " + std::to_string(ws.ws_row) + ".";
    return nullptr;
  }
  // A terminal that cannot place the cursor would show only the last row of
  // each screen; initscr would end the process on one it does not know.
  const std::string term = getenv("TERM") != nullptr ? getenv("TERM") : "";
  const std::string batch = "; use the batch mode instead: vellumar --target GAME (see --help).";
  int setupError = 0;
  // With a place for the error code setupterm returns on an unknown TERM; without one it would
  // print a message and end the process.
  if (setupterm(nullptr, STDOUT_FILENO, &setupError) != OK) {
    error = "VELLUMAR cannot use this terminal (TERM=" + term + ")" + batch;
    return nullptr;
  }
  const char* cursorAddress = tigetstr("cup");
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability, so both must be ruled out.
  const bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
  // This terminal entry served the test only; initscr loads its own.
  del_curterm(cur_term);
  if (!addressable) {
    error = "VELLUMAR needs a terminal that can place the cursor, which TERM=" + term + " cannot" +
            batch;
    return nullptr;
  }
  std::unique_ptr<CursesConsole> console(new CursesConsole());
  if (!console->Start(error)) return nullptr;
  return console;
}

bool CursesConsole::Start(std::string& error) {
  // The locale must be set before initscr, or curses would not encode characters beyond ASCII for
  // this terminal.
  std::setlocale(LC_ALL, "");
  set_escdelay(25);  // ESC alone must act at once
  if (initscr() == nullptr) {
    error = "VELLUMAR cannot use this terminal.";
    return false;
  }
  // From here on Close has something to undo; while open_ is false it does nothing, which makes
  // the destructor harmless after a failed Start.
  open_ = true;
  // Curses may take its size from the LINES and COLUMNS variables, so it can differ from what Open
  // measured.
  if (LINES < kConsoleRows || COLS < kConsoleColumns) {
    error = "VELLUMAR needs a terminal of at least 80 x 25 characters; this one has " +
            std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    endwin();
    open_ = false;
    return false;
  }
  const char* smcup = tigetstr(const_cast<char*>("smcup"));
  alternateScreen_ = smcup != nullptr && smcup != reinterpret_cast<const char*>(-1) && *smcup != 0;
  cbreak();
  noecho();
  // Without this curses would turn the carriage return of ENTER into a line feed on input.
  nonl();
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    colours_ = true;
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS >= 64;
  }
  Paint(true);
  return true;
}

CursesConsole::~CursesConsole() { Close(); }

void CursesConsole::Close() {
  if (!open_) return;
  // Must come before endwin, since erase and refresh still need curses.
  if (!alternateScreen_) {
    // The drawing stays on a terminal without a second screen: blank it, the
    // text printed below takes its place.
    erase();
    refresh();
  }
  endwin();
  open_ = false;
  if (!alternateScreen_) std::fputs("\033[H", stdout);
  PrintLastScreen();
}

void CursesConsole::PrintLastScreen() const {
  std::string out;
  // Builds the escape sequence for one attribute. 0x1F, bright white on blue, has foreground 15
  // and background 1 and gives 0;97;44: bright colours count from 90, plain ones from 30,
  // backgrounds from 40.
  auto sgr = [](uint8_t attribute) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    std::string s = "\033[0;";
    s += std::to_string(fg >= 8 ? 90 + kPcToCurses[fg & 7] : 30 + kPcToCurses[fg]);
    s += ";" + std::to_string(40 + kPcToCurses[bg]) + "m";
    return s;
  };
  int lastRow = CursorRow();
  for (int y = 1; y <= lastRow; ++y) {
    // The cursor's row is printed only up to the cell before the cursor. Blanks on a black
    // background are then cut from the end; blanks on a coloured one are visible and stay.
    int end = y < lastRow ? kConsoleColumns : CursorColumn() - 1;
    while (end > 0 && Cell(end, y).character == ' ' && (Cell(end, y).attribute & 0x70) == 0) --end;
    int shown = -1;
    for (int x = 1; x <= end; ++x) {
      const ScreenCell& c = Cell(x, y);
      if (c.attribute != shown) {
        out += sgr(c.attribute);
        shown = c.attribute;
      }
      AppendUtf8(out, PcCharToUnicode(c.character));
    }
    // Resets the colours before the line feed, so that no background runs into the next line.
    if (shown >= 0) out += "\033[0m";
    if (y < lastRow) out += "\n";
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

// Curses wants each colour combination registered as a numbered pair, so pairs are made on first
// use and remembered. The background is below 8, so foreground * 16 + background is unique: 15 on
// 4 is key 244. When the pairs run out the result is 0, the terminal's default colours, and
// numbering starts at 1 for the same reason.
int CursesConsole::ColourPair(int foreground, int background) {
  int key = foreground * 16 + background;
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  if (nextPair_ >= COLOR_PAIRS) return 0;
  int pair = nextPair_++;
  init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
  pairs_[key] = pair;
  return pair;
}

void CursesConsole::Paint(bool force) {
  // force is for a first or damaged picture, where the version alone would say that nothing
  // changed.
  if (!open_ || (!force && paintedVersion_ == Version())) return;
  for (int y = 1; y <= kConsoleRows; ++y) {
    for (int x = 1; x <= kConsoleColumns; ++x) {
      const ScreenCell& c = Cell(x, y);
      int fg = c.attribute & 0x0F;
      int bg = (c.attribute >> 4) & 0x07;
      attr_t attrs = A_NORMAL;
      int pair = 0;
      if (colours_) {
        int cursesFg = kPcToCurses[fg & 7];
        if (fg >= 8) {
          if (sixteenColours_) {
            cursesFg += 8;
          } else {
            attrs |= A_BOLD;
          }
        }
        pair = ColourPair(cursesFg, kPcToCurses[bg]);
      } else {
        if (fg >= 8) attrs |= A_BOLD;
        // Without colours any background other than black is shown as reverse video.
        if (bg != 0) attrs |= A_REVERSE;
      }
      wchar_t text[2] = {static_cast<wchar_t>(PcCharToUnicode(c.character)), 0};
      cchar_t cell;
      setcchar(&cell, text, attrs, static_cast<short>(pair), nullptr);
      mvadd_wch(y - 1, x - 1, &cell);
    }
  }
  // Cells and cursor count from 1, curses from 0.
  move(CursorRow() - 1, CursorColumn() - 1);
  refresh();
  paintedVersion_ = Version();
  lastPaint_ = std::chrono::steady_clock::now();
}

// A key outside the plain codes becomes two entries, the extended mark and its second code, which
// ReadKey hands out in two calls. False also covers a resize, which gives no key.
bool CursesConsole::TakeKey(bool wait) {
  nodelay(stdscr, wait ? FALSE : TRUE);
  int ch = getch();
  if (ch == ERR) return false;
  auto extended = [this](uint8_t code) {
    pending_.push_back(key::kExtended);
    pending_.push_back(code);
  };
  switch (ch) {
    case KEY_UP: extended(key::kUp); break;
    case KEY_DOWN: extended(key::kDown); break;
    case KEY_LEFT: extended(key::kLeft); break;
    case KEY_RIGHT: extended(key::kRight); break;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1: extended(key::kHome); break;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1: extended(key::kEnd); break;
    case KEY_DC: extended(key::kDelete); break;
    case KEY_BACKSPACE:
    case 127: pending_.push_back(key::kBackspace); break;
    case KEY_ENTER:
    case '\n': pending_.push_back(key::kEnter); break;
    case KEY_RESIZE:
      // Forces the next refresh to redraw the whole terminal, whose contents a resize may have
      // upset.
      clearok(stdscr, TRUE);
      Paint(true);
      return false;
    default:
      if (ch >= 0 && ch <= 255) {
        pending_.push_back(static_cast<uint8_t>(ch));
      } else {
        extended(0);  // a key the program has no use for
      }
  }
  return true;
}

bool CursesConsole::KeyPressed() {
  if (!pending_.empty()) return true;
  if (std::chrono::steady_clock::now() - lastPaint_ >= kPollPaintInterval) Paint(false);
  // Between the two codes of an extended key the first test above answers, so the second code is
  // never missed.
  return TakeKey(false) && !pending_.empty();
}

uint8_t CursesConsole::ReadKey() {
  Paint(false);
  while (pending_.empty()) TakeKey(true);
  uint8_t code = pending_.front();
  pending_.pop_front();
  return code;
}

// Leaves the key in pending_, where the next ReadKey finds it.
void CursesConsole::WaitForKey() {
  Paint(false);
  while (pending_.empty()) TakeKey(true);
}

}  // namespace platform
