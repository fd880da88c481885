// The interactive merger on a terminal it cannot draw on: one line naming
// the batch mode and a failing exit, instead of a screen that never shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/command.h"

namespace {

TEST(VellumarTerminal, RefusesATerminalWithoutCursorAddressing) {
  const std::string binary = VV_BINARY_DIR "/vellumar";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "vellumar is not built: " << binary;
  if (testsupport::Capture("command -v script").empty()) GTEST_SKIP() << "script is not installed";
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    // An 80 x 25 pseudo-terminal, so that only the terminal's kind is wrong.
    int status = 0;
    const std::string out =
        testsupport::Capture("script -qec \"stty cols 80 rows 25; TERM=" + std::string(term) +
                                 " '" + binary + "'; echo exit=\\$?\" /dev/null </dev/null 2>&1",
                             &status);
    EXPECT_NE(out.find("TERM=" + std::string(term)), std::string::npos) << out;
    EXPECT_NE(
        out.find("use the batch mode instead: vellumar --target GAME (see --help).\r\nexit=1"),
        std::string::npos)
        << out;
    // Nothing was drawn: the message is the first thing on the terminal.
    EXPECT_EQ(out.rfind("VELLUMAR ", 0), 0u) << out;
  }
}

}  // namespace
