// A file replaced whole: whether its flush runs beside the work or not, the
// final name holds the earlier file or the whole new one, with the earlier
// file's permission bits, and nothing else is left beside it.
#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t EntriesIn(const TempDir& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

enum class Flush { kNone, kEarlyThenMore, kLast, kEarlyAndLast };

TEST(ReplacementFile, FlushedBesideTheWorkCommitsOrDiscardsTheWholeFile) {
  for (Flush flush : {Flush::kNone, Flush::kEarlyThenMore, Flush::kLast, Flush::kEarlyAndLast}) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(flush)) + (commit ? " committed" : " discarded"));
      TempDir dir;
      const std::string final = dir / "OUT.WAD";
      std::ofstream(final) << "earlier";
      ASSERT_EQ(chmod(final.c_str(), 0640), 0);
      {
        platform::ReplacementFile out;
        ASSERT_EQ(out.Create(final, "test"), platform::ReplacementFile::Status::kCreated);
        const std::string first(3 << 20, 'a'), second = "the end";
        ASSERT_TRUE(out.File().Write(first.data(), first.size()));
        if (flush == Flush::kEarlyThenMore || flush == Flush::kEarlyAndLast) out.StartFlush(false);
        ASSERT_TRUE(out.File().Write(second.data(), second.size()));
        if (flush == Flush::kLast || flush == Flush::kEarlyAndLast) out.StartFlush(true);
        if (commit) {
          ASSERT_TRUE(out.Commit());
          EXPECT_EQ(ReadAll(final), first + second);
        }
      }
      if (!commit) {
        EXPECT_EQ(ReadAll(final), "earlier");
      }
      struct stat st{};
      ASSERT_EQ(stat(final.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      EXPECT_EQ(EntriesIn(dir), 1u) << "no temporary file is left";
    }
  }
}

}  // namespace
