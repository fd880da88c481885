// The work file: the copy, the header and directory tests, the file errors
// and which file they name, the same file given twice, damaged lumps.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"
#include "wadgen/level_builder.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using wadgen::Bytes;

// The term i * 7 alone repeats after 256 bytes. Adding i / 251 shifts it slowly: byte 0 is 0, byte
// 256 is 1. Data moved by 256 bytes therefore does not compare equal. The start 0, 7, 14, 21 is no
// WAD magic, so these files also serve as bad WADs.
Bytes Pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return b;
}

// With a magic of four characters this is the whole twelve-byte WAD header: magic, entry count,
// directory offset.
Bytes Header(const std::string& magic, uint32_t count, uint32_t offset) {
  Bytes b(magic.begin(), magic.end());
  wadgen::AppendU32(b, count);
  wadgen::AppendU32(b, offset);
  return b;
}

TEST(CopySource, NotAWadLeavesNoDestination) {
  // Refused as the work file, as after the copy, and nothing is left.
  struct Case {
    size_t size;
    int code;
  };
  // Files of 0 and 11 bytes are too short for the twelve-byte header and give 18. The longer ones
  // have a full header, so they get as far as the magic and give 21.
  for (Case c : {Case{0, 18}, Case{11, 18}, Case{65528, 21}, Case{65529, 21}, Case{3 * 65528 + 17, 21}}) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    Bytes source = Pattern(c.size);
    wadgen::WriteFile(dir / "in.wad", source);
    RunResult r = Conversion{}.Run(dir / "in.wad", dir / "out.wad");
    EXPECT_EQ(r.code, c.code);
    // The header is tested in the copy, so the error names the destination although the bad bytes
    // came from the source.
    EXPECT_EQ(r.fileName, dir / "out.wad");
    EXPECT_EQ(r.output, "Copying source to destination\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wad"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(CopySource, ReplacesAnExistingDestinationAndLeavesTheSource) {
  TempDir dir;
  Bytes sample = wadgen::BuildSampleWad();
  wadgen::WriteFile(dir / "in.wad", sample);
  wadgen::WriteFile(dir / "out.wad", Pattern(300000));
  RunResult r = Conversion{}.Run(dir / "in.wad", dir / "out.wad");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(wadgen::ReadFile(dir / "in.wad"), sample);
  // Without rules the conversion keeps the size, so a destination that had kept its old 300,000
  // bytes would show here.
  EXPECT_EQ(wadgen::ReadFile(dir / "out.wad").size(), sample.size());
}

TEST(OpenWorkWad, TestsTheMagicAsTwoWords) {
  struct Case {
    std::string magic;
    int code;
  };
  // The words are the first and the last two characters. IWAX has a good first word and a bad
  // second; PIAD and WWAD have it the other way round. Case matters in both words, as pwad and
  // PWAd show. The zero magic needs its length given, since a string built from a plain literal
  // would end at the first zero byte.
  for (const Case& c : {Case{"PWAD", 0}, Case{"IWAD", 0}, Case{"pwad", 21}, Case{"PWAd", 21}, Case{"IWAX", 21},
                        Case{"PIAD", 21}, Case{"WWAD", 21}, Case{std::string("\0\0\0\0", 4), 21}}) {
    SCOPED_TRACE(c.magic);
    TempDir dir;
    // No entries and a directory right behind the header make a valid empty WAD, so the magic
    // alone decides the result.
    wadgen::WriteFile(dir / "a.wad", Header(c.magic, 0, 12));
    RunResult r = Conversion{}.Run(dir / "a.wad");
    EXPECT_EQ(r.code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(r.fileName, dir / "a.wad");
    }
  }
}

TEST(OpenWorkWad, EntryCountLimits) {
  struct Case {
    uint32_t count;
    int code;
  };
  // Only the low 16 bits count; as a signed number they must lie in 0..4095.
  for (Case c : {Case{4095, 0}, Case{4096, 20}, Case{32767, 20}, Case{32768, 20}, Case{0xFFFF, 20},
                 Case{0x10000 + 2, 0}}) {
    SCOPED_TRACE(c.count);
    TempDir dir;
    wadgen::WadBuilder w;
    // The file gets as many real entries as the low 16 bits ask for, up to 4,095: for 0x10000 + 2
    // that is two lumps, and the run succeeds. Read as signed, 32768 becomes -32768 and 0xFFFF
    // becomes -1, both below the range.
    for (uint32_t i = 0; i < (c.count & 0xFFFF) && i < 4095; ++i) w.Add("LUMP");
    Bytes wad = w.Build();
    // Puts the full 32-bit count over the one the builder wrote, at byte 4 of the header.
    wad::PutU32(wad.data() + 4, c.count);
    wadgen::WriteFile(dir / "a.wad", wad);
    RunResult r = Conversion{}.Run(dir / "a.wad");
    EXPECT_EQ(r.code, c.code) << r.output;
    if (c.code != 0) {
      EXPECT_EQ(r.fileName, dir / "a.wad");
      // The count is refused before any message is printed and, as the next check shows, before a
      // byte of the file is changed.
      EXPECT_EQ(r.output, "");
      EXPECT_EQ(wadgen::ReadFile(dir / "a.wad"), wad);
    }
  }
}

TEST(OpenWorkWad, DirectoryMustLieInsideTheFile) {
  struct Case {
    const char* what;
    uint32_t count, offset;
    int code;
  };
  // The file is the twelve-byte header and nothing more. One directory entry takes 16 bytes, so at
  // offset 12 it would end at 28. With no entries the offset does not matter, however far out it
  // lies. 0x80000000 is negative as a signed 32-bit number.
  for (Case c : {Case{"no entries, offset far past the end", 0, 1000000, 0},
                 Case{"one entry past the end", 1, 12, 18},
                 Case{"offset past the end", 1, 1000, 18},
                 Case{"negative offset", 1, 0x80000000u, 18}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    wadgen::WriteFile(dir / "a.wad", Header("PWAD", c.count, c.offset));
    RunResult r = Conversion{}.Run(dir / "a.wad");
    EXPECT_EQ(r.code, c.code);
  }
}

TEST(FileErrors, NameTheFileOfEachStage) {
  TempDir dir;
  wadgen::WriteFile(dir / "good.wad", wadgen::BuildSampleWad());
  // A hundred bytes are enough for a header, so this file fails on its magic with 21 and not on
  // its length with 18.
  wadgen::WriteFile(dir / "bad.wad", Pattern(100));
  std::filesystem::create_directory(dir / "adir");
  struct Case {
    const char* what;
    std::string source, dest;
    int code;
    // The file the error must name: the source while that is being opened, and from then on the
    // work file, which is the destination if there is one. So bad.wad is named in place, but
    // out.wad when the same file is copied first.
    std::string named;
  };
  for (const Case& c : {
           Case{"missing source, in place", dir / "none.wad", "", 17, dir / "none.wad"},
           Case{"missing source, copied", dir / "none.wad", dir / "out.wad", 17, dir / "none.wad"},
           Case{"a directory as source", dir / "adir", dir / "out.wad", 17, dir / "adir"},
           Case{"destination in a missing folder", dir / "good.wad", dir / "no/out.wad", 17, dir / "no/out.wad"},
           Case{"a directory as destination", dir / "good.wad", dir / "adir", 17, dir / "adir"},
           Case{"bad WAD in place names the source", dir / "bad.wad", "", 21, dir / "bad.wad"},
           Case{"bad WAD copied names the destination", dir / "bad.wad", dir / "out.wad", 21, dir / "out.wad"},
       }) {
    SCOPED_TRACE(c.what);
    RunResult r = Conversion{}.Run(c.source, c.dest);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.fileName, c.named);
  }
}

TEST(FileErrors, WriteProtectedWorkFileCannotBeOpened) {
  TempDir dir;
  Bytes sample = wadgen::BuildSampleWad();
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied);
    // The work file is the one written to: the source in place, otherwise the destination.
    std::string work = copied ? dir / "out.wad" : dir / "in.wad";
    wadgen::WriteFile(dir / "in.wad", sample);
    wadgen::WriteFile(dir / "out.wad", Pattern(50));
    // Takes the write permission from the work file. The test must run as a user bound by file
    // permissions; root could open the file all the same.
    chmod(work.c_str(), 0444);
    RunResult r = Conversion{}.Run(dir / "in.wad", copied ? dir / "out.wad" : "");
    EXPECT_EQ(r.code, 17);
    EXPECT_EQ(r.fileName, work);
    EXPECT_EQ(wadgen::ReadFile(work), copied ? Pattern(50) : sample);
    // Gives the permission back, as the next round writes in.wad again.
    chmod(work.c_str(), 0644);
  }
}

TEST(SameFile, IsConvertedInPlaceWhateverItsName) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  Bytes sample = wadgen::BuildSampleWad();
  std::string path = dir / "sub/Sample.wad";
  struct Case {
    const char* what;
    std::string dest;
  };
  // The file on disk is sub/Sample.wad. The second and third names differ from it in case, so they
  // reach it only through a lookup that ignores case, and the third also goes by a detour through
  // the parent folder.
  for (const Case& c : {Case{"same name", path}, Case{"other case", dir / "SUB/SAMPLE.WAD"},
                        Case{"other path", dir / "sub/../sub/./sample.wad"}}) {
    SCOPED_TRACE(c.what);
    wadgen::WriteFile(path, sample);
    RunResult r = Conversion{}.Run(path, c.dest);
    ASSERT_EQ(r.code, 0) << r.output;
    // No copy message means that the copy step was skipped. Opening the one file as a destination
    // would have emptied it before it was read.
    EXPECT_EQ(r.output.find("Copying"), std::string::npos);
    Bytes after = wadgen::ReadFile(path);
    ASSERT_EQ(after.size(), sample.size());
    EXPECT_EQ(testsupport::Names(after)[0], "MAP01");
  }
}

TEST(DamagedLumps, InPlaceRefusalWritesNothing) {
  // A lump that a pass would read must lie inside the file, or nothing is
  // written at all: no chunk, no directory.
  struct Case {
    const char* what;
    std::string lump;
    int32_t offsetDelta, size;
  };
  // An offset is given as a shift of the real one, a size as the new value itself. A size of -26
  // is one sector record taken negatively, and -100000 moves the linedefs to before the start of
  // the file.
  for (const Case& c : {Case{"sidedefs past the end", "SIDEDEFS", 0, 1 << 20},
                        Case{"negative size", "SECTORS", 0, -26}, Case{"negative offset", "LINEDEFS", -100000, 14},
                        Case{"things past the end", "THINGS", 1 << 24, 10}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Bytes sample = wadgen::BuildSampleWad();
    // The damaged lump comes last, after good lumps that would be converted.
    std::vector<testsupport::WadEntry> entries = testsupport::Directory(sample);
    // Counts down and stops after index 0; testing i before the decrement keeps the unsigned index
    // from wrapping round. The first match from the end is the last lump of that name.
    for (size_t i = entries.size(); i-- > 0;) {
      if (entries[i].name == c.lump) {
        testsupport::SetEntry(sample, entries[i], entries[i].offset + c.offsetDelta, c.size);
        break;
      }
    }
    wadgen::WriteFile(dir / "a.wad", sample);
    Conversion conv;
    // One rule for each damaged kind: textures read SIDEDEFS, floors SECTORS, and the other two
    // LINEDEFS and THINGS. A pass without rules might not look at its lump at all.
    conv.Texture("STARTAN3=STARTAN2");
    conv.Floor("FLAT1=FLAT2");
    conv.Linedef("1=2");
    conv.ThingRule(3004, 3001);
    RunResult r = conv.Run(dir / "a.wad");
    EXPECT_EQ(r.code, 18);
    EXPECT_EQ(r.fileName, dir / "a.wad");
    // The good lumps before the damaged one match these rules too, so an unchanged file shows that
    // the checks come before the first write.
    EXPECT_EQ(wadgen::ReadFile(dir / "a.wad"), sample);
  }
}

}  // namespace
