// Whole-screen dumps of the in-memory console for the merger's screen tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "merger/merger.h"
#include "platform/console_memory.h"
#include "support/typed_names.h"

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

// Whether a screen dump holds text; a failure prints the whole screen.
inline ::testing::AssertionResult Shows(const std::string& screen, const std::string& text) {
  if (screen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen does not show\n" << text << "\nit shows\n" << screen;
}

// Keys that empty a field holding erase characters, type text and ENTER.
inline void TypeField(platform::MemoryConsole& c, size_t erase, const std::string& text) {
  for (size_t i = 0; i < erase; ++i) c.PushKey(8);
  c.PushKeys(text);
  c.PushKey(13);
}

}  // namespace mergertest
