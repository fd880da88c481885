// The console on a real terminal through ncursesw.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "console_memory.h"

namespace platform {

class CursesConsole : public CellScreen {
 public:
  // Takes over the terminal; nullptr with a message in error when there is
  // no terminal or it is smaller than 80 x 25 (nothing is drawn then).
  static std::unique_ptr<CursesConsole> Open(std::string& error);
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  // Gives the terminal back and prints the last screen, down to the cursor,
  // on the normal screen, so that it stays above the shell's prompt.
  void Close();

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void WaitForKey() override;

 private:
  CursesConsole() = default;
  bool Start(std::string& error);
  void Paint(bool force);
  // Turns one terminal key into PC codes in pending_; false when none came.
  bool TakeKey(bool wait);
  int ColourPair(int foreground, int background);
  void PrintLastScreen() const;

  bool open_ = false;
  bool colours_ = false;
  bool sixteenColours_ = false;
  bool alternateScreen_ = true;
  std::deque<uint8_t> pending_;
  std::map<int, int> pairs_;
  int nextPair_ = 1;
  uint64_t paintedVersion_ = ~uint64_t{0};
  std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace platform
