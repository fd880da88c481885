// Line reading: line ends, cut lines and a last line without a line end.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "temp_dir.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, size_t maxChars, platform::TextFiles* files = nullptr) {
  platform::TextReader reader;
  EXPECT_TRUE(reader.Open(path, files));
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
      {"ab\r\r\n", {"ab\r"}},  // cut before its line end: the kept "\r" stays
      {"ab\r", {"ab\r"}},  // no line end, so no "\r\n" either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::ofstream(dir / "T.TXT", std::ios::binary) << c.bytes;
    EXPECT_EQ(ReadAll(dir / "T.TXT", 3), c.lines);
    platform::TextFiles kept;  // the same lines from a text read whole
    EXPECT_EQ(ReadAll(dir / "T.TXT", 3, &kept), c.lines);
  }
}

// A text kept for the run is read once: later opens see it as it was, even
// after the file changed or went, and a name in another letter case finds it
// through the run's listing of its directory.
TEST(TextFiles, ReadOncePerRun) {
  TempDir dir;
  std::ofstream(dir / "Rules.Rsp", std::ios::binary) << "one\ntwo\n";
  platform::DirectoryListings listings;
  platform::TextFiles kept(&listings);
  const std::vector<std::string> lines = {"one", "two"};
  EXPECT_EQ(ReadAll(dir / "RULES.RSP", 80, &kept), lines);
  std::ofstream(dir / "Rules.Rsp", std::ios::binary) << "changed\n";
  EXPECT_EQ(ReadAll(dir / "Rules.Rsp", 80, &kept), lines);
  std::filesystem::remove(dir / "Rules.Rsp");
  EXPECT_EQ(ReadAll(dir / "RULES.RSP", 80, &kept), lines);
}

// Past the limit a file is read from the disk each time, whole.
TEST(TextFiles, LargeFileIsStreamed) {
  TempDir dir;
  std::string big(static_cast<size_t>(platform::TextFiles::kKeptLimit), 'x');
  std::ofstream(dir / "BIG.RSP", std::ios::binary) << "first\n" << big << "\nlast";
  platform::TextFiles kept;
  const std::vector<std::string> lines = {"fir", "xxx", "las"};
  EXPECT_EQ(ReadAll(dir / "BIG.RSP", 3, &kept), lines);
  std::ofstream(dir / "BIG.RSP", std::ios::binary) << "new\n";
  EXPECT_EQ(ReadAll(dir / "BIG.RSP", 3, &kept), std::vector<std::string>{"new"});
}

TEST(TextReader, DirectoryDoesNotOpen) {
  TempDir dir;
  platform::TextReader reader;
  EXPECT_FALSE(reader.Open(dir.path()));
  platform::TextFiles kept;
  EXPECT_FALSE(reader.Open(dir.path(), &kept));
}

}  // namespace
