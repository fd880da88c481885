// DOS-style names on a case-sensitive file system, and binary files.
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "platform/directory_listings.h"
#include "temp_dir.h"

namespace {

void Touch(const std::string& path, const std::string& text = "x") {
  std::ofstream(path) << text;
}

TEST(ResolveExisting, FindsNamesWhateverTheirCase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Levels/sub");
  Touch(dir / "Levels/sub/e1.wad");
  Touch(dir / "EXACT.WAD");
  Touch(dir / "exact.wad");
  struct Case {
    std::string name;
    std::string expected;  // relative to dir, empty for not found
  };
  const Case cases[] = {
      {dir / "LEVELS\\SUB\\E1.WAD", "Levels/sub/e1.wad"},
      {dir / "levels/SUB/E1.wad", "Levels/sub/e1.wad"},
      {dir / "EXACT.WAD", "EXACT.WAD"},  // an exact match wins
      {dir / "exact.wad", "exact.wad"},
      {dir / "LEVELS\\MISSING.WAD", ""},
      {dir / "NOPE\\E1.WAD", ""},
  };
  platform::DirectoryListings listings;  // the same answers from listings kept
  for (platform::DirectoryListings* kept : {static_cast<platform::DirectoryListings*>(nullptr), &listings}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (kept ? ", kept listings" : ""));
      auto found = platform::ResolveExisting(c.name, kept);
      if (c.expected.empty()) {
        EXPECT_FALSE(found);
      } else {
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, dir / c.expected);
      }
    }
  }
}

// A listing is read once: a file made later is found under its exact
// spelling only, and an IWAD search reads each directory once.
TEST(DirectoryListings, ScannedOncePerRun) {
  TempDir dir;
  Touch(dir / "Default.Rsp");
  platform::DirectoryListings listings;
  ASSERT_TRUE(platform::ResolveExisting(dir / "DEFAULT.RSP", &listings));
  Touch(dir / "Later.Wad");
  EXPECT_FALSE(platform::ResolveExisting(dir / "LATER.WAD", &listings));
  EXPECT_FALSE(platform::ResolveExisting(dir / "LATER.WAD", &listings));  // asked again, the same answer
  EXPECT_EQ(platform::ResolveExisting(dir / "default.rsp", &listings), dir / "Default.Rsp");
  EXPECT_TRUE(platform::ResolveExisting(dir / "Later.Wad", &listings));
  EXPECT_TRUE(platform::ResolveExisting(dir / "LATER.WAD"));
  std::filesystem::create_directories(dir / "iwads");
  Touch(dir / "iwads/freedoom2.wad");
  Touch(dir / "iwads/FreeDoom2.wad");
  auto found = platform::FindFileIn(dir / "iwads", "FREEDOOM2.WAD", &listings);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir / "iwads/FreeDoom2.wad");  // the smallest spelling
  EXPECT_FALSE(platform::FindFileIn(dir / "missing", "FREEDOOM2.WAD", &listings));
}

TEST(ResolveExisting, DriveLetterIsTheRoot) {
  auto found = platform::ResolveExisting("C:\\TMP");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, "/tmp");
}

// With the run's listings as without; a file the run makes under the new
// name is then found by that name, though the listing predates it.
TEST(ResolveForCreate, KeepsNewNameAndReusesExistingFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "out");
  Touch(dir / "out/old.wad");
  platform::DirectoryListings listings;
  for (platform::DirectoryListings* kept : {static_cast<platform::DirectoryListings*>(nullptr), &listings}) {
    SCOPED_TRACE(kept ? "kept listings" : "no listings");
    EXPECT_EQ(platform::ResolveForCreate(dir / "OUT\\NEW.WAD", kept), dir / "out/NEW.WAD");
    EXPECT_EQ(platform::ResolveForCreate(dir / "OUT\\OLD.WAD", kept), dir / "out/old.wad");
    EXPECT_EQ(platform::MissingReason(dir / "OUT\\NEW.WAD", kept), ENOENT);
    platform::DosFile f;
    EXPECT_FALSE(f.OpenRead(dir / "OUT\\NEW.WAD", kept));
    EXPECT_FALSE(platform::IdentityOf(dir / "OUT\\NEW.WAD", kept));
  }
  Touch(dir / "out/NEW.WAD");
  platform::DosFile made;
  EXPECT_TRUE(made.OpenRead(dir / "OUT\\NEW.WAD", &listings));
  EXPECT_EQ(platform::IdentityOf(dir / "OUT\\NEW.WAD", &listings), made.Identity());
}

TEST(DosFile, DirectoriesAreNotFiles) {
  TempDir dir;
  platform::DosFile f;
  EXPECT_FALSE(f.OpenRead(dir.path()));
  EXPECT_FALSE(f.OpenReadWrite(dir.path()));
  EXPECT_FALSE(f.Create(dir.path()));
  EXPECT_TRUE(platform::IsDirectory(dir.path()));
}

TEST(DosFile, ReadWriteSeekAndIdentity) {
  TempDir dir;
  platform::DosFile f;
  ASSERT_TRUE(f.Create(dir / "DATA.BIN"));
  ASSERT_TRUE(f.Write("abcdef", 6));
  ASSERT_TRUE(f.Close());
  ASSERT_TRUE(f.OpenReadWrite(dir / "data.bin"));
  EXPECT_EQ(f.Size().value(), 6);
  ASSERT_TRUE(f.Seek(2));
  char buf[4] = {};
  ASSERT_TRUE(f.Read(buf, 3));
  EXPECT_EQ(std::string(buf, 3), "cde");
  EXPECT_EQ(f.Position().value(), 5);
  EXPECT_FALSE(f.Read(buf, 2));  // only one byte left
  EXPECT_EQ(f.Identity(), platform::IdentityOf(dir / "DATA.BIN"));
  // A read at an offset leaves the position where it was.
  ASSERT_TRUE(f.Seek(1));
  ASSERT_TRUE(f.ReadAt(buf, 2, 4));
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.Position().value(), 1);
  EXPECT_FALSE(f.ReadAt(buf, 2, 5));  // past the end
  EXPECT_FALSE(f.ReadAt(buf, 1, -1));
}

// One read into many pieces: empty ones skipped, more pieces than one
// system call takes, and a short file refused.
TEST(DosFile, ReadPiecesFillsEachInTurn) {
  TempDir dir;
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 % 251);
  {
    platform::DosFile f;
    ASSERT_TRUE(f.Create(dir / "DATA.BIN"));
    ASSERT_TRUE(f.Write(bytes.data(), bytes.size()));
  }
  struct Case {
    const char* name;
    int64_t from;
    std::vector<size_t> sizes;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"a few, one empty", 3, {10, 0, 5, 100}, true},
      {"more than one call takes", 0, std::vector<size_t>(2500, 1), true},
      {"to the last byte", 2990, {4, 6}, true},
      {"past the end", 2990, {4, 7}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DosFile f;
    ASSERT_TRUE(f.OpenRead(dir / "DATA.BIN"));
    ASSERT_TRUE(f.Seek(c.from));
    size_t total = 0;
    for (size_t n : c.sizes) total += n;
    std::vector<uint8_t> into(total);
    std::vector<std::span<uint8_t>> pieces;
    size_t at = 0;
    for (size_t n : c.sizes) {
      pieces.emplace_back(into.data() + at, n);
      at += n;
    }
    ASSERT_EQ(f.ReadPieces(pieces), c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(into, std::vector<uint8_t>(bytes.begin() + c.from, bytes.begin() + c.from + static_cast<int64_t>(total)));
    EXPECT_EQ(f.Position().value(), c.from + static_cast<int64_t>(total));
  }
}

}  // namespace
