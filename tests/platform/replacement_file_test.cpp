// A file replaced whole: whether its flush runs beside other work or in the
// commit, the final name holds the earlier file or the whole new one, with
// the earlier file's permission bits, and nothing else is left beside it.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A name no file has yet is given only to the whole file: a run killed
// before its commit leaves nothing in the directory, and a file that takes
// the name during the run is replaced as one there from the start.
TEST(ReplacementFile, ANewNameIsGivenOnlyToTheWholeFile) {
  TempDir dir;
  const int probe = open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system of " << dir.path() << " has no files without a name";
  close(probe);
  const std::string final = dir / "NEW.WAD";
  const std::string bytes(1 << 20, 'n');

  const pid_t child = fork();
  if (child == 0) {
    platform::ReplacementFile out;
    if (out.Create(final, "test") != platform::ReplacementFile::Status::kCreated) _exit(1);
    if (!out.File().Write(bytes.data(), bytes.size())) _exit(1);
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(EntriesIn(dir), 0u) << "nothing is left of a killed run";

  platform::ReplacementFile out;
  ASSERT_EQ(out.Create(final, "test"), platform::ReplacementFile::Status::kCreated);
  EXPECT_EQ(EntriesIn(dir), 0u) << "the name is not taken before the commit";
  ASSERT_TRUE(out.File().Write(bytes.data(), bytes.size()));
  std::ofstream(final) << "taken meanwhile";
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadAll(final), bytes);
  EXPECT_EQ(EntriesIn(dir), 1u) << "no temporary file is left";
}

}  // namespace
