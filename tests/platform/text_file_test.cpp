// Line reading: line ends, cut lines and a last line without a line end.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "temp_dir.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, size_t maxChars) {
  platform::TextReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, maxChars) == platform::TextReader::Result::Line) lines.push_back(line);
  return lines;
}

TEST(TextReader, LineEnds) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nend", {"a", "end"}},
      {"\n\n", {"", ""}},
      {"abcdef\nxy\r\n", {"abc", "xy"}},  // cut at 3, the rest skipped
      {"abc\r\n", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::ofstream(dir / "T.TXT", std::ios::binary) << c.bytes;
    EXPECT_EQ(ReadAll(dir / "T.TXT", 3), c.lines);
  }
}

TEST(TextReader, DirectoryDoesNotOpen) {
  TempDir dir;
  platform::TextReader reader;
  EXPECT_FALSE(reader.Open(dir.path()));
}

}  // namespace
