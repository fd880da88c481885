// The graphics merger in batch mode on hostile and unusual main WADs and on
// destinations that cannot take the output. Each row names its input and
// the exact outcome; the games' files are never changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "badinput/scratch_mount.h"
#include "fixtures.h"
#include "merger/merger.h"
#include "temp_dir.h"
#include "support/wad_directory.h"
#include "wad/bytes.h"
#include "wad/wad.h"
#include "wadgen/wad_builder.h"

namespace {

using wadgen::Bytes;

// What one run of the merger gives back: its return code and all the text it wrote to its stream.
// The code starts at -1, so an Outcome that was never filled in does not pass for a success, which
// is 0.
struct Outcome {
  int code = -1;
  std::string output;
};

using testsupport::FindEntry;

// Changes of a valid main WAD.
Bytes SetU32(Bytes wad, size_t at, uint32_t v) {
  // wad is a copy, so the caller's bytes stay valid and can serve for the next change. The write
  // goes through a bare pointer: at + 4 must not exceed the size of wad.
  wad::PutU32(wad.data() + at, v);
  return wad;
}
Bytes SetU16(Bytes wad, size_t at, uint16_t v) {
  wad::PutU16(wad.data() + at, v);
  return wad;
}
Bytes SetLumpOffset(const Bytes& wad, const std::string& lump, uint32_t v) {
  // A directory entry is 16 bytes: the data offset at 0, the size at 4, the name at 8. FindEntry
  // gives the entry's own position as at; its result is used unchecked, so the lump must exist.
  return SetU32(wad, FindEntry(wad, lump)->at, v);
}
Bytes SetLumpSize(const Bytes& wad, const std::string& lump, uint32_t v) {
  return SetU32(wad, FindEntry(wad, lump)->at + 4, v);
}
// A byte of a lump's data.
size_t InLump(const Bytes& wad, const std::string& lump, size_t at) { return static_cast<size_t>(FindEntry(wad, lump)->offset) + at; }
Bytes Renamed(Bytes wad, const std::string& lump, const std::string& name) {
  // Only the eight name bytes in the directory change. The lump keeps its data, so the merger
  // meets a WAD that is sound but lacks the name it looks for.
  wad::WriteLumpName(wad.data() + FindEntry(wad, lump)->at + 8, wad::MakeLumpName(name));
  return wad;
}

// Target DOOM II with DOOM and HERETIC, each in a directory of its own.
class MergerBadInput : public ::testing::Test {
 protected:
  // Runs before each test, so a test starts from three valid WADs and an empty OUT directory,
  // whatever an earlier test did to its own.
  void SetUp() override {
    for (const char* game : {"DOOM", "DOOM2", "HERETIC"}) {
      std::filesystem::create_directory(dir / game);
      good[game] = vvfuzz::GameIwad(game);
      ASSERT_TRUE(wadgen::WriteFile(WadPath(game), good[game]));
    }
    std::filesystem::create_directory(dir / "OUT");
  }
  std::string WadPath(const std::string& game) const { return dir / (game + "/" + game + ".WAD"); }
  // How the merger names a game's WAD in its messages.
  std::string Shown(const std::string& game) const { return dir / game + "/" + game + ".WAD"; }
  Outcome Merge(const std::string& dest) {
    std::ostringstream out;
    Outcome o;
    // Runs the merger inside the test process, so a crash or a hang on bad input takes the test
    // down with it. Only dest varies; the sources are whatever files lie in the game directories
    // at the time of the call.
    o.code = merger::RunBatch({"--target", "DOOM2", "--doom", dir / "DOOM", "--doom2", dir / "DOOM2",
                               "--heretic", dir / "HERETIC", "--dest", dest},
                              out);
    o.output = out.str();
    return o;
  }
  // Compares the three WADs on disk with what the test put there: bad for badGame, the valid bytes
  // for the others. An empty badGame matches no game, so all three must be valid and bad is
  // ignored.
  void ExpectGamesUnchanged(const std::string& badGame, const Bytes& bad) {
    for (const auto& [game, bytes] : good) {
      EXPECT_EQ(wadgen::ReadFile(WadPath(game)), game == badGame ? bad : bytes) << game << " changed";
    }
  }
  TempDir dir;
  // The valid WAD of each game, used to build bad ones, to restore and to compare. Index it only
  // with the three names from SetUp: [] would add an empty entry for another name, and
  // ExpectGamesUnchanged would then check a file for it.
  std::map<std::string, Bytes> good;
};

struct Row {
  std::string name;
  std::string game;  // whose WAD is replaced
  Bytes wad;
  int code;
  std::string failedStep;  // "" for a success; {P} is the WAD as shown
  std::string reason;      // the line after "Operation aborted:"
};

// Puts path in place of each {P}, as in "Opening {P}". The search restarts from the beginning
// after each replacement, so path must not contain {P} itself, or the loop would not end.
std::string Expand(std::string text, const std::string& path) {
  for (size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, path);
  return text;
}

TEST_F(MergerBadInput, MainWadTable) {
  const Bytes h = good["HERETIC"];
  const Bytes d2 = good["DOOM2"];
  // Places near the end of the file are counted from this. A directory at hSize - 8 has 8 bytes
  // left, less than one 16-byte entry; a PLAYPAL at hSize - 100 has 100 left of the 768 it needs.
  const uint32_t hSize = static_cast<uint32_t>(h.size());
  const std::string opening = "Opening {P}";
  const std::string reading = "Reading and merging textures from {P}";
  const std::string palette = "Reading palette information for colour remapping";
  // The expected codes separate the causes: 4 for data that cannot be read, 6 for a header that is
  // refused, 7 for a missing palette, 8 for unusable texture tables. Values such as 0xfffffff0 are
  // negative when read as signed, here -16. The count 0x00010010 is 65,552 entries, or 1,048,832
  // bytes of directory, though its low 16 bits alone say 16.
  std::vector<Row> rows = {
      {"file shorter than a header", "HERETIC", Bytes(h.begin(), h.begin() + 11), 4, opening,
       "Cannot read {P}"},
      {"empty file", "DOOM", {}, 4, opening, "Cannot read {P}"},
      {"patch WAD magic", "HERETIC", SetU32(h, 0, 0x44415750), 6, opening, "Not a valid wad {P}"},
      {"directory running past the end", "HERETIC", SetU32(h, 8, hSize - 8), 4, opening,
       "Cannot read {P}"},
      {"negative directory offset", "HERETIC", SetU32(h, 8, 0xfffffff0u), 4, opening,
       "Cannot read {P}"},
      {"entry count -1", "HERETIC", SetU32(h, 4, 0xffffffffu), 6, opening, "Not a valid wad {P}"},
      {"entry count 2^31-1", "HERETIC", SetU32(h, 4, 0x7fffffffu), 6, opening,
       "Not a valid wad {P}"},
      {"entry count with high bits over the file", "HERETIC", SetU32(h, 4, 0x00010010u), 4, opening,
       "Cannot read {P}"},
      {"PLAYPAL offset past the end", "HERETIC", SetLumpOffset(h, "PLAYPAL", hSize + 1), 4, palette,
       "Cannot read {P}"},
      {"PLAYPAL offset negative", "DOOM2", SetLumpOffset(d2, "PLAYPAL", 0xffffff00u), 4, palette,
       "Cannot read {P}"},
      {"PLAYPAL shorter than 768 bytes at the end of the file", "HERETIC",
       SetLumpOffset(h, "PLAYPAL", hSize - 100), 4, palette, "Cannot read {P}"},
      {"no PLAYPAL", "HERETIC", Renamed(h, "PLAYPAL", "PLAYPAM"), 7, palette,
       "Missing palette in {P}"},
      {"PNAMES count past its lump", "HERETIC", SetU32(h, InLump(h, "PNAMES", 0), 4), 8, reading,
       "Missing texture info in {P}"},
      {"PNAMES count negative", "HERETIC", SetU32(h, InLump(h, "PNAMES", 0), 0xffffffffu), 8,
       reading, "Missing texture info in {P}"},
      {"PNAMES lump past the end of the file", "HERETIC", SetLumpSize(h, "PNAMES", hSize), 4,
       reading, "Cannot read {P}"},
      {"PNAMES size negative", "HERETIC", SetLumpSize(h, "PNAMES", 0xfffffff8u), 4, reading,
       "Cannot read {P}"},
      {"TEXTURE1 count past its lump", "HERETIC", SetU32(h, InLump(h, "TEXTURE1", 0), 1000), 8,
       reading, "Missing texture info in {P}"},
      {"TEXTURE1 offset past its lump", "HERETIC", SetU32(h, InLump(h, "TEXTURE1", 4), 5000), 8,
       reading, "Missing texture info in {P}"},
      {"TEXTURE1 offset negative", "HERETIC", SetU32(h, InLump(h, "TEXTURE1", 8), 0xfffffffcu), 8,
       reading, "Missing texture info in {P}"},
      // The first record's patch count (at 4 + 12 + 20) asks for more
      // patches than the lump holds.
      {"texture patch count past its lump", "HERETIC", SetU16(h, InLump(h, "TEXTURE1", 36), 3000), 8,
       reading, "Missing texture info in {P}"},
      {"TEXTURE2 missing", "HERETIC", Renamed(h, "TEXTURE2", "TEXTURE3"), 8, reading,
       "Missing texture info in {P}"},
      {"TEXTURE1 of the target cut to 2 bytes", "DOOM2", SetLumpSize(d2, "TEXTURE1", 2), 8,
       "Reading textures from {P}", "Missing texture info in {P}"},
      {"P_START missing", "HERETIC", Renamed(h, "P_START", "Q_START"), 8,
       "Converting and adding patches", "Missing texture info in {P}"},
      {"patch offset past the end", "HERETIC", SetLumpOffset(h, "HPATCH", hSize), 4,
       "Converting and adding patches", "Cannot read {P}"},
      {"floor size past the end", "HERETIC", SetLumpSize(h, "FLTHER", hSize), 4,
       "Converting and adding floors", "Cannot read {P}"},
  };
  // Each row puts one bad WAD in place, merges, checks, and puts the valid one back.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(wadgen::WriteFile(WadPath(row.game), row.wad));
    Outcome o = Merge(dir / "OUT");
    EXPECT_EQ(o.code, row.code);
    std::string shown = Shown(row.game);
    // Only the end of the output is fixed: the failed step marked [x], then the reason. What comes
    // before depends on how far the merger got.
    std::string tail = "[x] " + Expand(row.failedStep, shown) + "\n\nOperation aborted:\n" +
                       Expand(row.reason, shown) + "\n";
    // The size is tested first because the subtraction is unsigned: with output shorter than tail
    // it would wrap, and compare would throw.
    EXPECT_TRUE(o.output.size() >= tail.size() &&
                o.output.compare(o.output.size() - tail.size(), tail.size(), tail) == 0)
        << o.output;
    ExpectGamesUnchanged(row.game, row.wad);
    // Must follow the check above, which expects the bad bytes on disk. Without it the next row
    // could run with two bad WADs: the empty DOOM would still be there when HERETIC gets its patch
    // WAD magic.
    ASSERT_TRUE(wadgen::WriteFile(WadPath(row.game), good[row.game]));
  }
}

// The record of texture name in a TEXTURE lump: its first patch's index.
std::optional<uint16_t> FirstPatchOf(const Bytes& wad, const std::string& lump, const std::string& name) {
  std::optional<testsupport::WadEntry> l = FindEntry(wad, lump);
  if (!l) return std::nullopt;
  const uint8_t* p = wad.data() + l->offset;
  // A TEXTURE lump starts with a count, followed by that many 4-byte offsets, each measured from
  // the start of the lump. They are used as they stand, so the lump must be well formed.
  uint32_t count = wad::GetU32(p);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* r = p + wad::GetU32(p + 4 + 4 * k);
    // A record has a 22-byte header that begins with the name, then 10 bytes for each patch, with
    // the patch index 4 bytes in. The first index is therefore at byte 26, and the record needs at
    // least one patch.
    if (wad::LumpNameText(wad::ReadLumpName(r)) == name) return wad::GetU16(r + 22 + 4);
  }
  return std::nullopt;
}

// Unusual inputs that still give a correct patch WAD.
TEST_F(MergerBadInput, UnusualButUsable) {
  const Bytes h = good["HERETIC"];
  struct Usable {
    std::string name;
    Bytes wad;
  };
  // HERETIC's texture HPATCHT uses patch 1 first; 99 lies past its PNAMES.
  const size_t hpatchtFirstPatch = InLump(h, "TEXTURE1", 4 + 3 * 4 + 22 + 22 + 10 + 4);
  // A picture has an 8-byte header that starts with the width, then a 4-byte offset for each
  // column, so byte 8 is the offset of column 0. A width of 30,000 claims a table of 120,000
  // bytes.
  Bytes pictureOutside = h;
  wad::PutU32(pictureOutside.data() + InLump(h, "HPATCH", 8), 0x7fffffff);  // a column offset
  Bytes wideLie = SetU16(h, InLump(h, "HPATCH", 0), 30000);               // the width
  // The patch index row must stay first, since rows[0] is merged again after the loop. Its 99 goes
  // to byte 74 of TEXTURE1: 16 for the count and three offsets, 32 for a first record with one
  // patch, 22 for the second record's header, 4 to the index.
  std::vector<Usable> rows = {
      {"patch index past PNAMES", SetU16(h, hpatchtFirstPatch, 99)},
      {"picture column offset outside the lump", pictureOutside},
      {"picture wider than its lump", wideLie},
      {"floor shorter than 4096 bytes", SetLumpSize(h, "FLTHER", 100)},
      {"PLAYPAL shorter than 768 bytes inside the file", SetLumpSize(h, "PLAYPAL", 10)},
  };
  for (const Usable& row : rows) {
    SCOPED_TRACE(row.name);
    // No restore is needed between these rows, as each one overwrites the same HERETIC file.
    ASSERT_TRUE(wadgen::WriteFile(WadPath("HERETIC"), row.wad));
    Outcome o = Merge(dir / "OUT");
    EXPECT_EQ(o.code, 0) << o.output;
    // Matched letter for letter with the merger's message, spelling included.
    EXPECT_NE(o.output.find("GFXD2_DH succesfully created ("), std::string::npos) << o.output;
    Bytes out = wadgen::ReadFile(dir / "OUT/GFXD2_DH.WAD");
    // Stops the test here on a short file, because the next check reads header bytes 4 to 11.
    ASSERT_GE(out.size(), 12u);
    // The directory must end exactly at the end of the file: one at 1,000 with 5 entries means a
    // file of 1,080 bytes.
    EXPECT_EQ(wad::GetU32(out.data() + 8) + 16 * wad::GetU32(out.data() + 4), out.size());
    ExpectGamesUnchanged("HERETIC", row.wad);
  }
  // The index past PNAMES took HERETIC's first name, SHARED, which is the
  // first name of the merged PNAMES too.
  ASSERT_TRUE(wadgen::WriteFile(WadPath("HERETIC"), rows[0].wad));
  // Merged again because the later rows have overwritten the output file.
  ASSERT_EQ(Merge(dir / "OUT").code, 0);
  // A missing lump or texture gives an empty optional, which is not equal to 0 and so fails too.
  EXPECT_EQ(FirstPatchOf(wadgen::ReadFile(dir / "OUT/GFXD2_DH.WAD"), "TEXTURE1", "HPATCHT"), 0);
}

TEST_F(MergerBadInput, SourceIsADirectory) {
  // The file has to go first, as a directory cannot be created over it.
  std::filesystem::remove(WadPath("HERETIC"));
  std::filesystem::create_directory(WadPath("HERETIC"));
  Outcome o = Merge(dir / "OUT");
  EXPECT_EQ(o.code, 3);
  std::string tail = "[x] Opening " + Shown("HERETIC") + "\n\nOperation aborted:\nCannot open " +
                     Shown("HERETIC") + "\n";
  // The min keeps substr in range when the output is shorter than tail; the whole output is then
  // compared and shown.
  EXPECT_EQ(o.output.substr(o.output.size() - std::min(o.output.size(), tail.size())), tail);
}

TEST_F(MergerBadInput, SourceIsAFifo) {
  std::filesystem::remove(WadPath("DOOM"));
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait for
  // ever. The merger has to refuse it without waiting.
  ASSERT_EQ(mkfifo(WadPath("DOOM").c_str(), 0600), 0);
  Outcome o = Merge(dir / "OUT");
  EXPECT_EQ(o.code, 3);
  std::string tail = "[x] Opening " + Shown("DOOM") + "\n\nOperation aborted:\nCannot open " + Shown("DOOM") + "\n";
  EXPECT_EQ(o.output.substr(o.output.size() - std::min(o.output.size(), tail.size())), tail);
}

// An output name that is another name of a game's WAD (a symbolic or a hard
// link) must not empty that WAD: the output is refused before it is created.
TEST_F(MergerBadInput, OutputIsAnotherNameOfASource) {
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    const std::string link = dir / "DOOM2/GFXD2_DH.WAD";
    // Clears the link of the first pass; in that pass there is nothing to remove, which is no
    // error. Removing a link leaves the WAD itself in place.
    std::filesystem::remove(link);
    // Gives the second pass valid bytes even if the first one damaged the WAD.
    ASSERT_TRUE(wadgen::WriteFile(WadPath("DOOM2"), good["DOOM2"]));
    if (symbolic) {
      // The target is relative and resolves from the link's own directory, DOOM2.
      std::filesystem::create_symlink("DOOM2.WAD", link);
    } else {
      // A hard link looks like a regular file, so its type does not give it away, only its being
      // the same file as the source.
      std::filesystem::create_hard_link(WadPath("DOOM2"), link);
    }
    Outcome o = Merge(dir / "DOOM2");
    EXPECT_EQ(o.code, 5);
    std::string output = dir / "DOOM2" + "/GFXD2_DH.WAD";
    std::string tail = "[x] Creating " + output + "\n\nOperation aborted:\nCannot write " + output + "\n";
    EXPECT_EQ(o.output.substr(o.output.size() - std::min(o.output.size(), tail.size())), tail);
    // If the output had been opened for writing through the link, DOOM2 would show up here as
    // changed.
    ExpectGamesUnchanged("", {});
  }
}

TEST_F(MergerBadInput, DestinationMissing) {
  Outcome o = Merge(dir / "NOWHERE");
  EXPECT_EQ(o.code, 1);
  // The whole output is compared, not its end: the merger must stop before it reports a step.
  EXPECT_EQ(o.output, "vellumar: the destination directory does not exist: " + dir / "NOWHERE" +
                          "\n(vellumar --help shows the usage)\n");
}

TEST_F(MergerBadInput, DestinationReadOnly) {
  const std::string ro = dir / "RO";
  std::filesystem::create_directory(ro);
  // A read-only mount refuses writes even to root, which permission bits would not. Where the
  // mount cannot be made, the test is skipped, not failed.
  ScratchMount mount(ro, 1 << 20);
  if (!mount.ok()) GTEST_SKIP() << mount.reason();
  if (!mount.MakeReadOnly()) GTEST_SKIP() << mount.reason();
  Outcome o = Merge(ro);
  EXPECT_EQ(o.code, 5);
  std::string output = ro + "/GFXD2_DH.WAD";
  std::string tail = "[x] Creating " + output + "\n\nOperation aborted:\nCannot write " + output + "\n";
  EXPECT_EQ(o.output.substr(o.output.size() - std::min(o.output.size(), tail.size())), tail);
  ExpectGamesUnchanged("", {});
}

TEST_F(MergerBadInput, DestinationFull) {
  const std::string small = dir / "SMALL";
  std::filesystem::create_directory(small);
  // 16 * 1024 is 16,384 bytes, as much as the four floors, so the 12-byte WAD header alone already
  // takes the output over it.
  ScratchMount mount(small, 16 * 1024);
  if (!mount.ok()) GTEST_SKIP() << mount.reason();
  // The floors alone (four of 4,096 bytes) are more than the disk holds.
  Outcome o = Merge(small);
  EXPECT_EQ(o.code, 5) << o.output;
  std::string output = small + "/GFXD2_DH.WAD";
  // Searched for without the [x] line, since the step at which the disk fills up is not fixed.
  EXPECT_NE(o.output.find("\n\nOperation aborted:\nCannot write " + output + "\n"), std::string::npos)
      << o.output;
  ExpectGamesUnchanged("", {});
}

}  // namespace
