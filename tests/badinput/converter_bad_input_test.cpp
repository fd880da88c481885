// The level converter on hostile and unusual input: truncated and lying WADs,
// broken response files, missing, read-only and full destinations. Each row
// names its input and the exact outcome; the source is never harmed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "badinput/scratch_mount.h"
#include "converter/interpreter/varnolt.h"
#include "temp_dir.h"
#include "support/typed_names.h"
#include "support/wad_directory.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wad/wad.h"
#include "wadgen/wad_builder.h"

namespace {

using testsupport::Typed;
using wadgen::AppendName;
using wadgen::AppendS16;
using wadgen::AppendU16;
using wadgen::Bytes;
using wadgen::WadBuilder;

struct Outcome {
  int code = -1;
  std::string output;
};

Outcome Varnolt(const TempDir& dir, std::vector<std::string> args) {
  platform::Environment env({"PATH=/usr/bin"}, dir / "VARNOLT");
  std::ostringstream out;
  varnolt::VarnoltInvocation invocation{std::move(args), env, out,
                                        [] { return platform::DosTime{}; }};
  Outcome o;
  o.code = varnolt::RunVarnolt(invocation);
  o.output = out.str();
  return o;
}

// Overwrites the offset or the size of directory entry i (from 0).
Bytes WithEntryField(Bytes b, int entry, int field, uint32_t value) {
  wad::PutU32(b.data() + wad::GetU32(b.data() + 8) + wad::kWadDirEntrySize * entry + 4 * field, value);
  return b;
}
constexpr int kOffset = 0;
constexpr int kSize = 1;

// Every pass runs with these rules.
const char kRules[] =
    "[TEXTURES]\nSTARTAN3=WOODWL\n"
    "[FLOORS]\nFLOOR4_8=FLOOR00\n"
    "[LINEDEFS]\n1=2\n"
    "[SECTORS]\n9=16\n"
    "[THINGS]\n3004=3001\n";

// One level, MAP01, whose records the rules change in a known way; tails
// are bytes after the last whole record of a lump.
struct Level {
  int things = 2;  // types 3004, 9, 3004, 9, ...
  size_t thingTail = 0, lineTail = 0, sideTail = 0, sectorTail = 0;
};

Bytes BuildLevel(const Level& l, bool converted) {
  Bytes things, lines, sides, sectors;
  for (int i = 0; i < l.things; ++i) {
    AppendS16(things, static_cast<int16_t>(i));
    AppendS16(things, -5);
    AppendU16(things, 90);
    AppendU16(things, i % 2 == 0 ? (converted ? 3001 : 3004) : 9);
    AppendU16(things, 7);
  }
  things.insert(things.end(), l.thingTail, 0xA5);
  for (uint16_t special : {1, 5}) {
    for (uint16_t v : {0, 1, 0}) AppendU16(lines, v);
    AppendU16(lines, special == 1 && converted ? 2 : special);
    for (uint16_t v : {0, 0, 0xffff}) AppendU16(lines, v);
  }
  lines.insert(lines.end(), l.lineTail, 0xA5);
  AppendS16(sides, 0);
  AppendS16(sides, 0);
  AppendName(sides, converted ? "WOODWL" : "STARTAN3");
  AppendName(sides, "-");
  AppendName(sides, converted ? "WOODWL" : "STARTAN3");
  AppendU16(sides, 0);
  sides.insert(sides.end(), l.sideTail, 0xA5);
  AppendS16(sectors, 0);
  AppendS16(sectors, 128);
  AppendName(sectors, converted ? "FLOOR00" : "FLOOR4_8");
  AppendName(sectors, "CEIL3_5");
  AppendU16(sectors, 160);
  AppendU16(sectors, converted ? 16 : 9);
  AppendU16(sectors, 0);
  sectors.insert(sectors.end(), l.sectorTail, 0xA5);
  return WadBuilder("PWAD")
      .Add("MAP01")
      .Add("THINGS", things)
      .Add("LINEDEFS", lines)
      .Add("SIDEDEFS", sides)
      .Add("SECTORS", sectors)
      .Add("FILLER", Bytes{1, 2, 3, 4})
      .Build();
}

// Directory entries of BuildLevel.
constexpr int kThings = 1, kLinedefs = 2, kSidedefs = 3, kSectors = 4, kFiller = 5;

std::string Counter(unsigned v) {
  std::string s = std::to_string(v);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}

std::string Summary(unsigned levels, unsigned things) {
  return "Processing with REMAP=OFF,MIX=OFF,SEED=0\n"
         "Remapped  LEVELS:" + Counter(levels) + "     MUSICS:   0     TEXTURES:" +
         Counter(levels * 2) + "     FLOORS  :" + Counter(levels) + "\n" +
         "          THINGS:" + Counter(things) + "     NAMES :   0     LACTIONS:" +
         Counter(levels) + "     SACTIONS:" + Counter(levels) + "\n";
}

// {W} in a message stands for the name of the work file, {R} for that of the
// response file.
std::string Expand(std::string text, const std::string& key, const std::string& name) {
  for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), name);
  return text;
}

struct WadRow {
  std::string name;
  Bytes wad;
  int code;
  std::string output;  // after "Copying source to destination"
  Bytes converted;     // the expected result when code is 0
};

std::vector<WadRow> WadRows() {
  const Bytes level = BuildLevel({}, false);
  const Bytes levelDone = BuildLevel({}, true);
  const std::string cannotRead = "ERROR: Cannot read from file: {W}\n";
  const std::string tooMany = "ERROR: Too many entries in file: {W}\n";
  const std::string notWad = "ERROR: File is not a valid WAD: {W}\n";
  // Lumps are checked after the directory is read, before anything is written.
  const std::string lumpOutside = "Processing with REMAP=OFF,MIX=OFF,SEED=0\n" + cannotRead;
  std::vector<WadRow> rows;

  rows.push_back({"empty file", {}, 18, cannotRead, {}});
  rows.push_back({"shorter than a header", Bytes(level.begin(), level.begin() + 11), 18, cannotRead, {}});
  Bytes magic = level;
  magic[0] = 'X';
  rows.push_back({"wrong magic", magic, 21, notWad, {}});
  Bytes lower = level;
  lower[0] = 'p';
  rows.push_back({"magic in lower case", lower, 21, notWad, {}});

  Bytes pastEnd = level;
  wad::PutU32(pastEnd.data() + 8, static_cast<uint32_t>(level.size() - 16));
  rows.push_back({"directory running past the end", pastEnd, 18, cannotRead, {}});
  Bytes negativeDir = level;
  wad::PutU32(negativeDir.data() + 8, 0x80000000u);
  rows.push_back({"negative directory offset", negativeDir, 18, cannotRead, {}});
  Bytes truncatedDir(level.begin(), level.end() - 1);
  rows.push_back({"last directory entry cut short", truncatedDir, 18, cannotRead, {}});

  Bytes minusOne = level;
  wad::PutU32(minusOne.data() + 4, 0xffffffffu);
  rows.push_back({"entry count -1", minusOne, 20, tooMany, {}});
  Bytes huge = level;
  wad::PutU32(huge.data() + 4, 0x7fffffffu);
  rows.push_back({"entry count 2^31-1", huge, 20, tooMany, {}});
  Bytes low16Negative = level;
  wad::PutU32(low16Negative.data() + 4, 0x00008006u);
  rows.push_back({"entry count whose low 16 bits are negative", low16Negative, 20, tooMany, {}});
  Bytes count4096 = level;
  wad::PutU32(count4096.data() + 4, 4096);
  rows.push_back({"entry count 4096", count4096, 20, tooMany, {}});
  // Only the low 16 bits count: 65536 + 6 entries read as the real 6.
  Bytes wrapped = level;
  wad::PutU32(wrapped.data() + 4, 0x00010006u);
  Bytes wrappedDone = levelDone;
  wad::PutU32(wrappedDone.data() + 4, 0x00010006u);
  rows.push_back({"entry count with high bits set", wrapped, 0, Summary(1, 1), wrappedDone});

  const uint32_t size = static_cast<uint32_t>(level.size());
  const uint32_t kSectorsAt = 12 + 20 + 28 + 30;
  rows.push_back({"LINEDEFS offset past the end",
                  WithEntryField(level, kLinedefs, kOffset, size + 100), 18, lumpOutside, {}});
  rows.push_back({"SIDEDEFS size negative",
                  WithEntryField(level, kSidedefs, kSize, 0xffffffe2u), 18, lumpOutside, {}});
  rows.push_back({"SECTORS offset negative",
                  WithEntryField(level, kSectors, kOffset, 0xffffffe6u), 18, lumpOutside, {}});
  rows.push_back({"THINGS offset plus size overflowing",
                  WithEntryField(WithEntryField(level, kThings, kOffset, 0x7ffffff0u), kThings,
                                 kSize, 0x7ffffff0u),
                  18, lumpOutside, {}});
  rows.push_back({"THINGS huge size",
                  WithEntryField(level, kThings, kSize, 0x7fffffffu), 18, lumpOutside, {}});
  // A handled lump that ends one byte past the file, after lumps that would
  // have been written: nothing is written.
  rows.push_back({"SECTORS one byte past the end",
                  WithEntryField(level, kSectors, kSize, size - kSectorsAt + 1),
                  18, lumpOutside, {}});
  // A lump no pass reads may lie anywhere.
  rows.push_back({"unread lump outside the file",
                  WithEntryField(level, kFiller, kOffset, 0xfffffff0u), 0, Summary(1, 1),
                  WithEntryField(levelDone, kFiller, kOffset, 0xfffffff0u)});

  Level tails;
  tails.thingTail = 9;
  tails.lineTail = 13;
  tails.sideTail = 29;
  tails.sectorTail = 25;
  rows.push_back({"level lumps with partial records", BuildLevel(tails, false), 0, Summary(1, 1),
                  BuildLevel(tails, true)});
  Level noThings;
  noThings.things = 0;
  rows.push_back({"THINGS of 0 bytes", BuildLevel(noThings, false), 0, Summary(1, 0),
                  BuildLevel(noThings, true)});
  Level shortThings;
  shortThings.things = 0;
  shortThings.thingTail = 9;
  rows.push_back({"THINGS shorter than a record", BuildLevel(shortThings, false), 0,
                  Summary(1, 0), BuildLevel(shortThings, true)});
  Level manyThings;
  manyThings.things = 100000;
  rows.push_back({"THINGS of 100,000 records", BuildLevel(manyThings, false), 0,
                  Summary(1, 50000), BuildLevel(manyThings, true)});
  rows.push_back({"no entries", WadBuilder("IWAD").Build(), 0,
                  "Processing with REMAP=OFF,MIX=OFF,SEED=0\n"
                  "Remapped  LEVELS:   0     MUSICS:   0     TEXTURES:   0     FLOORS  :   0\n"
                  "          THINGS:   0     NAMES :   0     LACTIONS:   0     SACTIONS:   0\n",
                  WadBuilder("IWAD").Build()});
  return rows;
}

class ConverterBadWad : public ::testing::Test {
 protected:
  void SetUp() override { wadgen::WriteFile(dir / "RULES.RSP", Bytes(kRules, kRules + sizeof kRules - 1)); }
  std::string RulesRef() const { return "@" + Typed(dir / "RULES.RSP"); }
  TempDir dir;
};

TEST_F(ConverterBadWad, CopyToDestination) {
  for (const WadRow& row : WadRows()) {
    SCOPED_TRACE(row.name);
    const std::string src = dir / "IN.WAD", dst = dir / "OUT.WAD";
    ASSERT_TRUE(wadgen::WriteFile(src, row.wad));
    std::filesystem::remove(dst);
    Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(src), "/DEST=" + Typed(dst), RulesRef()});
    EXPECT_EQ(o.code, row.code);
    EXPECT_EQ(o.output, "Copying source to destination\n" + Expand(row.output, "{W}", Typed(dst)));
    EXPECT_EQ(wadgen::ReadFile(src), row.wad) << "the source changed";
    if (row.code == 0) {
      EXPECT_EQ(wadgen::ReadFile(dst), row.converted);
    }
  }
}

TEST_F(ConverterBadWad, InPlace) {
  for (const WadRow& row : WadRows()) {
    SCOPED_TRACE(row.name);
    const std::string work = dir / "WORK.WAD";
    ASSERT_TRUE(wadgen::WriteFile(work, row.wad));
    Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(work), RulesRef()});
    EXPECT_EQ(o.code, row.code);
    EXPECT_EQ(o.output, Expand(row.output, "{W}", Typed(work)));
    EXPECT_EQ(wadgen::ReadFile(work), row.code == 0 ? row.converted : row.wad)
        << "a refused WAD was changed in place";
  }
}

// Response files: {R} stands for the name of the response file.
struct ResponseRow {
  std::string name;
  std::string text;
  int code;
  std::string output;
};

std::vector<ResponseRow> ResponseRows() {
  const std::string done = "Copying source to destination\n" + Summary(1, 1);
  std::vector<ResponseRow> rows;
  // Control characters separate tokens; bytes from 128 up belong to them.
  const char binary[] = "\x00\x01\xff\xfe\x80\r\n\x7f\xc3\xa9\x00\x1b\n\x02[TEX]\x00junk\n";
  rows.push_back({"binary bytes", std::string(binary, sizeof binary - 1) + kRules,
                  0,
                  "WARNING: Unknown keyword \xff\xfe\x80\n(Line 1 in file {R})\n"
                  "WARNING: Unknown keyword \x7f\xc3\xa9\n(Line 2 in file {R})\n" + done});
  rows.push_back({"a line of 10,000 characters",
                  "ECHO " + std::string(9995, 'x') + "\nECHO after\n" + kRules, 0,
                  std::string(250, 'x') + "\nafter\n" + done});
  rows.push_back({"an entry line of 10,000 characters",
                  "[TEXTURES]\nSTARTAN3=WOODWL" + std::string(9985, 'Q') + "\n" + kRules, 0, done});
  std::string tenTimes;
  for (int i = 0; i < 10; ++i) tenTimes += "in\n";
  rows.push_back({"a file that calls itself forever", "ECHO in\n@\n", 3,
                  tenTimes + "ERROR: Too many nested response files!\n(Line 2 in file {R})\n"});
  rows.push_back({"a label that calls itself forever", ":LOOP\n@:LOOP\n", 3,
                  "ERROR: Too many nested response files!\n(Line 2 in file {R})\n"});
  rows.push_back({"only NUL bytes", std::string(300, '\0') + "\n" + kRules, 0, done});
  // Found only when the rules run on the first THINGS lump.
  rows.push_back({"a stray ?ELSE", std::string(kRules) + "?ELSE\n", 14,
                  "Copying source to destination\nProcessing with REMAP=OFF,MIX=OFF,SEED=0\n"
                  "ERROR: Bad ?ELSE expression found!\n"});
  return rows;
}

TEST(ConverterBadResponseFile, Table) {
  for (const ResponseRow& row : ResponseRows()) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string src = dir / "IN.WAD", rsp = dir / "BAD.RSP";
    const Bytes wad = BuildLevel({}, false);
    ASSERT_TRUE(wadgen::WriteFile(src, wad));
    ASSERT_TRUE(wadgen::WriteFile(rsp, Bytes(row.text.begin(), row.text.end())));
    Outcome o = Varnolt(dir, {"@" + Typed(rsp), "/SOURCE=" + Typed(src), "/DEST=" + Typed(dir / "OUT.WAD")});
    EXPECT_EQ(o.code, row.code);
    EXPECT_EQ(o.output, Expand(row.output, "{R}", Typed(rsp)));
    EXPECT_EQ(wadgen::ReadFile(src), wad);
  }
}

// The rules fail on the level's THINGS lump, the first lump a pass would
// rewrite: nothing of the WAD converted in place has been written yet.
TEST(ConverterBadResponseFile, StrayEndLeavesTheWadInPlaceUnchanged) {
  TempDir dir;
  const Bytes wad = BuildLevel({}, false);
  ASSERT_TRUE(wadgen::WriteFile(dir / "WORK.WAD", wad));
  const std::string rules = std::string(kRules) + "?END\n";
  ASSERT_TRUE(wadgen::WriteFile(dir / "BAD.RSP", Bytes(rules.begin(), rules.end())));
  Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(dir / "WORK.WAD"), "@" + Typed(dir / "BAD.RSP")});
  EXPECT_EQ(o.code, 15);
  EXPECT_EQ(o.output, "Processing with REMAP=OFF,MIX=OFF,SEED=0\nERROR: Bad ?END expression found!\n");
  EXPECT_EQ(wadgen::ReadFile(dir / "WORK.WAD"), wad);
}

TEST(ConverterBadResponseFile, MissingOrADirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir / "RULES.RSP");
  for (const std::string& ref : {dir / "NONE.RSP", dir / "RULES.RSP", dir / "RULES"}) {
    SCOPED_TRACE(ref);
    Outcome o = Varnolt(dir, {"@" + Typed(ref), "IN.WAD"});
    EXPECT_EQ(o.code, 4);
    EXPECT_EQ(o.output.rfind("ERROR: Cannot find response file!\nLooked for: " + Typed(ref) + ", ", 0), 0u)
        << o.output;
  }
}

// Files and directories that are not what they should be.
class ConverterBadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    wad = BuildLevel({}, false);
    ASSERT_TRUE(wadgen::WriteFile(dir / "IN.WAD", wad));
    wadgen::WriteFile(dir / "RULES.RSP", Bytes(kRules, kRules + sizeof kRules - 1));
  }
  Outcome Run(const std::string& src, const std::string& dst) {
    std::vector<std::string> args = {"/SOURCE=" + Typed(src)};
    if (!dst.empty()) args.push_back("/DEST=" + Typed(dst));
    args.push_back("@" + Typed(dir / "RULES.RSP"));
    return Varnolt(dir, args);
  }
  // The same refusal whether the source is copied first or converted in place.
  void ExpectRefusedBothWays(const std::string& src, int code, const std::string& error) {
    Outcome copy = Run(src, dir / "OUT.WAD");
    EXPECT_EQ(copy.code, code);
    EXPECT_EQ(copy.output, "Copying source to destination\n" + error);
    Outcome inPlace = Run(src, "");
    EXPECT_EQ(inPlace.code, code);
    EXPECT_EQ(inPlace.output, error);
  }
  TempDir dir;
  Bytes wad;
};

TEST_F(ConverterBadFiles, SourceIsADirectoryOrMissing) {
  std::filesystem::create_directory(dir / "LEVELS.WAD");
  std::filesystem::create_symlink("LOOP.WAD", dir / "LOOP.WAD");
  const std::pair<std::string, std::string> cases[] = {
      {dir / "LEVELS.WAD", "Is a directory"},
      {dir / "MISSING.WAD", "No such file or directory"},
      {dir / "LOOP.WAD", "Too many levels of symbolic links"},
  };
  for (const auto& [src, reason] : cases) {
    SCOPED_TRACE(src);
    ExpectRefusedBothWays(src, 17,
                          "ERROR: Cannot open file: " + Typed(src) + "\nReason: " + reason + "\n");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "LEVELS.WAD"));
}

// A FIFO is no file to convert or to read rules from: refused at once
// instead of waiting for a writer.
TEST_F(ConverterBadFiles, SourceOrResponseFileIsAFifo) {
  ASSERT_EQ(mkfifo((dir / "PIPE.WAD").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "PIPE.RSP").c_str(), 0600), 0);
  ExpectRefusedBothWays(dir / "PIPE.WAD", 17, "ERROR: Cannot open file: " + Typed(dir / "PIPE.WAD") + "\n");
  Outcome rsp = Varnolt(dir, {"@" + Typed(dir / "PIPE.RSP"), "/SOURCE=" + Typed(dir / "IN.WAD")});
  EXPECT_EQ(rsp.code, 4);
  EXPECT_EQ(rsp.output.rfind("ERROR: Cannot find response file!\nLooked for: " + Typed(dir / "PIPE.RSP"), 0), 0u)
      << rsp.output;
}

TEST_F(ConverterBadFiles, DestinationInAMissingDirectory) {
  const std::string dst = dir / "NOWHERE/OUT.WAD";
  Outcome o = Run(dir / "IN.WAD", dst);
  EXPECT_EQ(o.code, 17);
  EXPECT_EQ(o.output, "Copying source to destination\nERROR: Cannot open file: " + Typed(dst) +
                          "\nReason: No such file or directory\n");
  EXPECT_EQ(wadgen::ReadFile(dir / "IN.WAD"), wad);
}

// A directory, or a loop of symbolic links, is no file to replace: refused
// as cp refuses it, the name left as it was.
TEST_F(ConverterBadFiles, DestinationIsADirectoryOrALinkLoop) {
  std::filesystem::create_directory(dir / "OUT.WAD");
  std::filesystem::create_symlink("LOOP.WAD", dir / "LOOP.WAD");
  const std::pair<std::string, std::string> cases[] = {
      {dir / "OUT.WAD", "Is a directory"},
      {dir / "LOOP.WAD", "Too many levels of symbolic links"},
  };
  for (const auto& [dst, reason] : cases) {
    SCOPED_TRACE(dst);
    for (bool held : {false, true}) {  // written as converted, or after the conversion in memory
      Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(dir / "IN.WAD"), "/DEST=" + Typed(dst),
                                held ? "/LEVELSONLY" : "/DEBUG=", "@" + Typed(dir / "RULES.RSP")});
      EXPECT_EQ(o.code, 17);
      EXPECT_NE(
          o.output.find("ERROR: Cannot open file: " + Typed(dst) + "\nReason: " + reason + "\n"),
          std::string::npos)
          << o.output;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "OUT.WAD"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LOOP.WAD"));
  EXPECT_EQ(wadgen::ReadFile(dir / "IN.WAD"), wad);
}

TEST_F(ConverterBadFiles, ReadOnlyDirectory) {
  const std::string ro = dir / "RO";
  std::filesystem::create_directory(ro);
  ScratchMount mount(ro, 1 << 20);
  if (!mount.ok()) GTEST_SKIP() << mount.reason();
  ASSERT_TRUE(wadgen::WriteFile(ro + "/WORK.WAD", wad));
  if (!mount.MakeReadOnly()) GTEST_SKIP() << mount.reason();

  Outcome copy = Run(dir / "IN.WAD", ro + "/OUT.WAD");
  EXPECT_EQ(copy.code, 17);
  EXPECT_EQ(copy.output, "Copying source to destination\nERROR: Cannot open file: " +
                             Typed(ro + "/OUT.WAD") + "\nReason: Read-only file system\n");
  EXPECT_EQ(wadgen::ReadFile(dir / "IN.WAD"), wad);

  Outcome inPlace = Run(ro + "/WORK.WAD", "");
  EXPECT_EQ(inPlace.code, 17);
  EXPECT_EQ(inPlace.output, "ERROR: Cannot open file: " + Typed(ro + "/WORK.WAD") +
                                "\nReason: Read-only file system\n");
  EXPECT_EQ(wadgen::ReadFile(ro + "/WORK.WAD"), wad);
}

TEST_F(ConverterBadFiles, FullDisk) {
  const std::string small = dir / "SMALL";
  std::filesystem::create_directory(small);
  ScratchMount mount(small, 64 * 1024);
  if (!mount.ok()) GTEST_SKIP() << mount.reason();
  Level big;
  big.things = 20000;  // 200,000 bytes: more than the disk holds
  const Bytes bigWad = BuildLevel(big, false);
  ASSERT_TRUE(wadgen::WriteFile(dir / "BIG.WAD", bigWad));

  // The partial output is removed, so the disk is free again; an earlier
  // output keeps its bytes.
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier output" : "a new output");
    if (earlier) {
      ASSERT_TRUE(wadgen::WriteFile(small + "/OUT.WAD", wad));
    }
    Outcome o = Run(dir / "BIG.WAD", small + "/OUT.WAD");
    EXPECT_EQ(o.code, 19);
    // The copy converts as it goes, so the settings line comes first.
    EXPECT_EQ(o.output,
              "Copying source to destination\nProcessing with REMAP=OFF,MIX=OFF,SEED=0\n"
              "ERROR: Cannot write to file: " +
                  Typed(small + "/OUT.WAD") + "\nReason: No space left on device\n");
    EXPECT_EQ(wadgen::ReadFile(dir / "BIG.WAD"), bigWad);
    if (earlier) {
      EXPECT_EQ(wadgen::ReadFile(small + "/OUT.WAD"), wad);
    } else {
      EXPECT_FALSE(std::filesystem::exists(small + "/OUT.WAD"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), {}), earlier ? 1 : 0);
  }
  // In place the same: the file stays as it was.
  std::filesystem::remove(small + "/OUT.WAD");
  std::filesystem::space_info room = std::filesystem::space(small);
  Bytes filler = BuildLevel(Level{static_cast<int>(room.available * 6 / 10 / 10)}, false);
  ASSERT_TRUE(wadgen::WriteFile(small + "/WORK.WAD", filler));
  Outcome inPlace = Run(small + "/WORK.WAD", "");
  EXPECT_EQ(inPlace.code, 19) << inPlace.output;
  EXPECT_EQ(wadgen::ReadFile(small + "/WORK.WAD"), filler);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), {}), 1);
}

// What the user reads when another run holds the file, and after Ctrl-C.
TEST_F(ConverterBadFiles, FileInUseAndInterrupted) {
  const std::string in = dir / "IN.WAD";
  {
    int fd = open(in.c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ExpectRefusedBothWays(in, 24, "ERROR: File in use by another program: " + Typed(in) + "\n");
    close(fd);
  }
  platform::Environment env({"PATH=/usr/bin"}, dir / "VARNOLT");
  std::ostringstream out;
  varnolt::VarnoltInvocation invocation{{"/SOURCE=" + Typed(in), "@" + Typed(dir / "RULES.RSP")}, env, out,
                                        [] { return platform::DosTime{}; },
                                        [](int64_t) { return raise(SIGINT) == 0; }};
  EXPECT_EQ(varnolt::RunVarnolt(invocation), 23);
  EXPECT_EQ(out.str(), "Processing with REMAP=OFF,MIX=OFF,SEED=0\nERROR: Interrupted, nothing changed in file: " +
                           Typed(in) + "\n");
  EXPECT_EQ(wadgen::ReadFile(in), wad);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(ConverterBadFiles, SameFileAsSourceAndDestination) {
  // Another spelling or a symbolic link of the source as the destination:
  // converted in place, never truncated. A hard link is a name of its own:
  // named as the destination, it gets the conversion and the source's name
  // keeps the source; another hard link keeps the earlier bytes.
  std::filesystem::create_symlink("IN.WAD", dir / "SYMLINK.WAD");
  struct Case {
    std::string dest, converted, kept;
  };
  const Case cases[] = {
      {dir.path() + "/./in.wad", "IN.WAD", "HARDLINK.WAD"},
      {dir / "SYMLINK.WAD", "IN.WAD", "HARDLINK.WAD"},
      {dir / "HARDLINK.WAD", "HARDLINK.WAD", "IN.WAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest);
    for (const char* held : {"/DEBUG=", "/LEVELSONLY"}) {
      SCOPED_TRACE(held);
      ASSERT_TRUE(wadgen::WriteFile(dir / "IN.WAD", wad));
      const std::vector<std::string> plain = {"/SOURCE=" + Typed(dir / "IN.WAD"),
                                              "/DEST=" + Typed(dir / "NEW.WAD"), held,
                                              "@" + Typed(dir / "RULES.RSP")};
      ASSERT_EQ(Varnolt(dir, plain).code, 0);
      std::filesystem::remove(dir / "HARDLINK.WAD");
      std::filesystem::create_hard_link(dir / "IN.WAD", dir / "HARDLINK.WAD");
      Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(dir / "IN.WAD"), "/DEST=" + Typed(c.dest), held,
                                "@" + Typed(dir / "RULES.RSP")});
      EXPECT_EQ(o.code, 0) << o.output;
      EXPECT_EQ(wadgen::ReadFile(dir / c.converted), wadgen::ReadFile(dir / "NEW.WAD"));
      EXPECT_EQ(wadgen::ReadFile(dir / c.kept), wad);
      EXPECT_TRUE(std::filesystem::is_symlink(dir / "SYMLINK.WAD"));
    }
  }
}

// 16 levels of 32,768 things, mostly mancubi that the rules make iron
// liches, and 117,000 lines all on one pair of vertexes, with locked
// switches of some 29,000 tags: some 100 MB, converted in place with the
// shipped rules. Where monsters meet lines one by one, or switches' tags
// meet sectors, this runs for minutes; FITMONSTERS leaves each level to the
// rules with a warning instead.
TEST(ConverterSlowInput, LinesOnOnePairOfVertexes) {
  constexpr int kLevelThings = 32768, kLevelLines = 117000, kLevelSectors = 32768;
  Bytes things, lines, sides, vertexes, sectors;
  uint32_t random = 24;
  for (int i = 0; i < kLevelThings; ++i) {
    random = random * 1103515245u + 12345u;
    AppendS16(things, static_cast<int16_t>(random >> 8 & 4095));
    AppendS16(things, static_cast<int16_t>(random >> 20 & 4095));
    AppendU16(things, 0);
    AppendU16(things, i % 8 == 0 ? 3004 : 67);
    AppendU16(things, 7);
  }
  for (int v : {4096, 4096, 4096, 0}) AppendS16(vertexes, static_cast<int16_t>(v));
  for (int i = 0; i < kLevelLines; ++i) {
    const int special = i % 4 == 0 ? 133 : i % 4 == 1 ? 99 : 0;
    for (int v : {0, 1, 1, special, i % 65535 + 1, i, 0xFFFF}) AppendU16(lines, static_cast<uint16_t>(v));
    AppendS16(sides, 0);
    AppendS16(sides, 0);
    for (const char* name : {"-", "-", "STARTAN3"}) AppendName(sides, name);
    AppendU16(sides, static_cast<uint16_t>(i % kLevelSectors));
  }
  for (int i = 0; i < kLevelSectors; ++i) {
    for (int h : {0, 128}) AppendS16(sectors, static_cast<int16_t>(h));
    AppendName(sectors, "FLOOR4_8");
    AppendName(sectors, "CEIL3_5");
    for (int v : {160, 0, i}) AppendU16(sectors, static_cast<uint16_t>(v));
  }
  WadBuilder b;
  for (int n = 1; n <= 16; ++n) {
    b.Add((n < 10 ? "MAP0" : "MAP") + std::to_string(n));
    b.Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("VERTEXES", vertexes);
    b.Add("SECTORS", sectors);
  }
  TempDir dir;
  const std::string work = dir / "STRESS.WAD";
  ASSERT_TRUE(wadgen::WriteFile(work, b.Build()));
  Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(work), "@" + Typed(VV_SOURCE_DIR "/data/DEFAULT.RSP") + ":D2TOH"});
  ASSERT_EQ(o.code, 0) << o.output;
  for (const char* level : {"E1M1 (MAP01)", "E1M7 (MAP07)", "E2M7 (MAP16)"}) {
    EXPECT_NE(o.output.find(std::string("WARNING: ") + level +
                            ": its lines crowd too closely to find the monsters' rooms; FITMONSTERS leaves it to the "
                            "rules\n"),
              std::string::npos)
        << o.output;
  }
  // The rules still ran: the mancubi are iron liches.
  const Bytes converted = testsupport::LumpOf(wadgen::ReadFile(work), "THINGS", 15);
  EXPECT_EQ(wad::GetU16(converted.data() + wad::kThingSize + wad::kThingTypeAt), 6);
}

// 32,768 deathmatch starts, each on a vertex of its own on a line that
// 117,000 lines share, and 32,768 more on one vertex of it. Where each place
// around a start meets every line near it, this runs for hours; the starts
// still move off their vertexes, into whatever place is no vertex once the
// search has spent its share.
TEST(ConverterSlowInput, StartsOnTheVertexesOfCrowdedLines) {
  constexpr int kLines = 117000, kStarts = 32768;
  Bytes things, lines, sides, vertexes, sectors;
  for (int v : {4096, 4096, 4096, 0}) AppendS16(vertexes, static_cast<int16_t>(v));
  for (int i = 0; i < kStarts; ++i) {
    // Eight columns of vertexes astride the line, one unit apart.
    const int16_t x = static_cast<int16_t>(4096 + i % 8 - 4), y = static_cast<int16_t>(i / 8 + 1);
    AppendS16(vertexes, x);
    AppendS16(vertexes, y);
    for (int16_t start : {x, y}) AppendS16(things, start);
    for (int v : {0, 11, 7}) AppendU16(things, static_cast<uint16_t>(v));
  }
  for (int i = 0; i < kStarts; ++i) {
    for (int v : {4096, 0, 0, 11, 7}) AppendU16(things, static_cast<uint16_t>(v));
  }
  for (int i = 0; i < kLines; ++i) {
    for (int v : {0, 1, 1, 0, 0, 0, 0xFFFF}) AppendU16(lines, static_cast<uint16_t>(v));
  }
  AppendS16(sides, 0);
  AppendS16(sides, 0);
  for (const char* name : {"-", "-", "STARTAN3"}) AppendName(sides, name);
  AppendU16(sides, 0);
  for (int h : {0, 128}) AppendS16(sectors, static_cast<int16_t>(h));
  AppendName(sectors, "FLOOR4_8");
  AppendName(sectors, "CEIL3_5");
  for (int v : {160, 0, 0}) AppendU16(sectors, static_cast<uint16_t>(v));
  WadBuilder b;
  b.Add("MAP01").Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("VERTEXES", vertexes);
  b.Add("SECTORS", sectors);
  TempDir dir;
  const std::string work = dir / "STARTS.WAD";
  ASSERT_TRUE(wadgen::WriteFile(work, b.Build()));
  Outcome o = Varnolt(dir, {"/SOURCE=" + Typed(work), "@" + Typed(VV_SOURCE_DIR "/data/DEFAULT.RSP") + ":D2TOH"});
  ASSERT_EQ(o.code, 0) << o.output;
  EXPECT_NE(o.output.find("Player spots in E1M1 (MAP01): 65536 moved off a vertex: "), std::string::npos)
      << o.output.substr(0, 2000);
  EXPECT_NE(o.output.find(" and 65528 more\n"), std::string::npos) << o.output.substr(0, 2000);

  // No start is left on a vertex.
  const Bytes converted = testsupport::LumpOf(wadgen::ReadFile(work), "THINGS");
  const Bytes written = testsupport::LumpOf(wadgen::ReadFile(work), "VERTEXES");
  std::set<std::pair<int16_t, int16_t>> corners;
  for (size_t at = 0; at + wad::kVertexSize <= written.size(); at += wad::kVertexSize) {
    corners.insert({wad::GetS16(written.data() + at), wad::GetS16(written.data() + at + 2)});
  }
  size_t onVertex = 0;
  for (size_t at = 0; at + wad::kThingSize <= converted.size(); at += wad::kThingSize) {
    onVertex += corners.count({wad::GetS16(converted.data() + at), wad::GetS16(converted.data() + at + 2)});
  }
  EXPECT_EQ(onVertex, 0u);
}

}  // namespace
