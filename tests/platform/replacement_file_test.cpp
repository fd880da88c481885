// A file replaced whole: whether its flush runs beside other work or in the
// commit, the final name holds the earlier file or the whole new one, with
// the earlier file's permission bits, and nothing else is left beside it.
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

TEST(ReplacementFile, FlushedBesideTheWorkCommitsOrDiscardsTheWholeFile) {
  for (bool flushAhead : {false, true}) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(flushAhead ? "flushed beside the work" : "flushed by the commit") +
                   (commit ? ", committed" : ", discarded"));
      TempDir dir;
      const std::string final = dir / "OUT.WAD";
      std::ofstream(final) << "earlier";
      ASSERT_EQ(chmod(final.c_str(), 0640), 0);
      {
        platform::ReplacementFile out;
        ASSERT_EQ(out.Create(final, "test"), platform::ReplacementFile::Status::kCreated);
        const std::string bytes(3 << 20, 'a');
        ASSERT_TRUE(out.File().Write(bytes.data(), bytes.size()));
        if (flushAhead) out.StartFlush();
        if (commit) {
          ASSERT_TRUE(out.Commit());
          EXPECT_EQ(ReadAll(final), bytes);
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
