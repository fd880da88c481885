// Whole-screen dumps of the in-memory console for the merger's screen tests.
#pragma once

#include <string>

#include "merger/merger.h"
#include "platform/console_memory.h"

namespace mergertest {

// The screen's rows without trailing blanks, one per line, with every
// occurrence of from replaced by to.
inline std::string Screen(const platform::CellScreen& c, const std::string& from = "",
                          const std::string& to = "") {
  std::string out;
  for (int y = 1; y <= platform::kConsoleRows; ++y) {
    std::string row = c.RowText(y);
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  if (!from.empty()) {
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
      out.replace(at, from.size(), to);
    }
  }
  return out;
}

// A DOS-style name as the user types it: upper case, backslashes.
inline std::string Typed(std::string path) {
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return path;
}

// Keys that empty a field holding erase characters, type text and ENTER.
inline void TypeField(platform::MemoryConsole& c, size_t erase, const std::string& text) {
  for (size_t i = 0; i < erase; ++i) c.PushKey(8);
  c.PushKeys(text);
  c.PushKey(13);
}

}  // namespace mergertest
