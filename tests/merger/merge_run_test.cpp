// Whole merge runs on fixture games: the output file byte by byte, the
// refusals of broken input, and the batch command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cctype>
#include <filesystem>
#include <map>
#include <random>

#include "merger/batch/batch_view.h"
#include "merger/core/finish.h"
#include "merger/core/output.h"
#include "merger/core/source_wad.h"
#include "merger/core/textures.h"
#include "games/games.h"
#include "merger_fixtures.h"
#include "merger_test_support.h"
#include "temp_dir.h"

namespace {

using mergerfix::Bytes;
using mergerfix::GameWad;
using mergertest::Batch;
using mergertest::FixtureGames;
using mergertest::OutputWad;
using mergertest::ReadOutput;

// The bytes a fixture game holds under a name, for comparing lumps that are copied untranslated.
// Floors are searched before patches, and an unknown name gives empty bytes instead of a failure,
// so a misspelt name shows up only in the comparison.
Bytes LumpOf(const GameWad& g, const std::string& name) {
  for (const auto& l : g.floors) {
    if (l.name == name) return l.data;
  }
  for (const auto& l : g.patches) {
    if (l.name == name) return l.data;
  }
  return {};
}

// Every lump's data lies in file order after the header, markers take the
// position reached, and the directory follows the last lump.
void ExpectWellFormed(const OutputWad& out) {
  EXPECT_EQ(out.magic, "PWAD");
  EXPECT_EQ(out.count, static_cast<int32_t>(out.entries.size()));
  // The header takes 12 bytes: the magic, the lump count and the directory offset, four each. A
  // lump of 100 bytes at 12 puts the next entry at 112; a marker has size 0 and leaves the
  // position as it is.
  int64_t position = 12;
  for (const testsupport::WadEntry& e : out.entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.offset, position);
    position += e.size;
  }
  EXPECT_EQ(out.directoryOffset, position);
  // Each directory entry takes 16 bytes, and nothing may follow the last one.
  EXPECT_EQ(out.bytes.size(), static_cast<size_t>(position) + 16 * out.entries.size());
}

TEST(MergeRun, Doom2WithDoomCopiesNewPatchesOnly) {
  FixtureGames g;
  // Args writes the fixture games to disk and returns the options for them; the flags choose DOOM,
  // DOOM II and HERETIC in that order. Changes to the fixtures therefore have to come before this
  // call.
  mergertest::BatchResult r = Batch(g.Args("doom2", true, true, false));
  ASSERT_EQ(r.status, 0) << r.output;
  std::string d = g.dir.path();
  // Without --dest the patch WAD goes into the target's directory.
  OutputWad out = ReadOutput(d + "/doom2/GFXD2_D.WAD");
  EXPECT_EQ(r.output,
            "[\u221A] Opening " + d + "/doom/DOOM.WAD\n"
            "[\u221A] Opening " + d + "/doom2/DOOM2.WAD\n"
            "[\u221A] Reading textures from " + d + "/doom2/DOOM2.WAD\n"
            "[\u221A] Reading and merging textures from " + d + "/doom/DOOM.WAD\n"
            "[\u221A] Creating " + d + "/doom2/GFXD2_D.WAD\n"
            "[\u221A] Adding patches\n"
            "[\u221A] Writing directory structure\n"
            "\n"
            "GFXD2_D succesfully created (" + std::to_string(out.bytes.size()) + " bytes).\n"
            "\n"
            "Now, to play any DOOM level simply include GFXD2_D after -FILE.\n"
            "example: DOOM2 -FILE GFXD2_D.WAD anywad.WAD\n"
            "\n"
            "Remember to convert the wads with VARNOLT using the /GFX parameter\n"
            "example: VARNOLT anywad /GFX @:DTOD2\n");
  ExpectWellFormed(out);
  // No TEXTURE2, no floors; WALL1 and SHARED are DOOM II's own, EMPTY has
  // no bytes, and nothing is translated.
  EXPECT_EQ(out.Names(), (std::vector<std::string>{"PNAMES", "TEXTURE1", "P_START", "P1_START", "WALL2",
                                                   "P1_END", "P_END"}));
  EXPECT_EQ(out.Lump("WALL2"), LumpOf(g.doom, "WALL2"));
}

TEST(MergeRun, HereticWithDoomTranslatesDoomsPictures) {
  FixtureGames g;
  g.hereticFile = "blasphem.wad";  // the free replacement takes HERETIC's role
  std::vector<std::string> args = g.Args("HERETIC", true, false, true);
  std::filesystem::create_directories(g.dir / "out");
  // With a destination of its own, the output is looked for in out and not beside the target's
  // WAD.
  args.insert(args.end(), {"--dest", g.dir / "out"});
  mergertest::BatchResult r = Batch(args);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[\u221A] Opening " + g.dir.path() + "/heretic/blasphem.wad\n"), std::string::npos);
  EXPECT_NE(r.output.find("[\u221A] Reading palette information for colour remapping\n"), std::string::npos);
  EXPECT_NE(r.output.find("[\u221A] Converting and adding patches\n[\u221A] Converting and adding floors\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("example: VARNOLT anywad /GFX @:DTOH\n"), std::string::npos);
  OutputWad out = ReadOutput(g.dir / "out/GFXH_D.WAD");
  ExpectWellFormed(out);
  // The target's own floors come first, and from DOOM only DFLAT joins them, as a name the target
  // already has is not added again.
  EXPECT_EQ(out.Names(), (std::vector<std::string>{"PNAMES", "TEXTURE1", "TEXTURE2", "P_START", "P1_START",
                                                   "WALL2", "P1_END", "P_END", "F_START", "F1_START",
                                                   "FLOOR1", "HFLAT", "F_SKY1", "DFLAT", "F1_END", "F_END"}));
  auto stub = merger::StubTexture2();
  EXPECT_EQ(out.Lump("TEXTURE2"), Bytes(stub.begin(), stub.end()));
  // The bytes are also written out here, because comparing with StubTexture2 alone would still
  // pass if that function changed.
  EXPECT_EQ(out.Lump("TEXTURE2"),
            (Bytes{1, 0, 0, 0, 8, 0, 0, 0, '_', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 0, 0, 0, 0, 1, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The target's floors stay as they are; DOOM's are translated.
  EXPECT_EQ(out.Lump("FLOOR1"), LumpOf(g.heretic, "FLOOR1"));
  EXPECT_EQ(out.Lump("HFLAT"), LumpOf(g.heretic, "HFLAT"));
  // The expected lump is built by the fixture with Flip applied to its pixels, so the test does
  // not use the merger's own translation.
  EXPECT_EQ(out.Lump("DFLAT"), mergerfix::Floor(2, mergerfix::Flip));
  EXPECT_EQ(out.Lump("WALL2"), mergerfix::PatchPicture(20, 2, 3, mergerfix::Flip));
}

// The free IWADs build a few textures from sprites outside the patch range;
// the target cannot find those by name, so they join the patch block.
TEST(MergeRun, PatchesOutsideThePatchRangeAreBroughtAlong) {
  FixtureGames g;
  // The name is added to the patch list and used by a texture, while the picture itself goes to
  // the lumps outside the patch range. UNUSED is there too but nothing refers to it, so it has to
  // stay out.
  g.doom.patchNames.push_back("SPRITEA0");
  g.doom.texture1.push_back({"SPRTEX", 64, 64, {3}});
  g.doom.extra.push_back({"SPRITEA0", mergerfix::PatchPicture(90)});
  g.doom.extra.push_back({"UNUSED", mergerfix::PatchPicture(91)});
  std::vector<std::string> args = g.Args("HERETIC", true, false, true);
  mergertest::BatchResult r = Batch(args);
  ASSERT_EQ(r.status, 0) << r.output;
  OutputWad out = ReadOutput(g.dir / "heretic/GFXH_D.WAD");
  ExpectWellFormed(out);
  std::vector<std::string> names = out.Names();
  // Skips PNAMES, TEXTURE1 and TEXTURE2 and takes the five names from P_START to P1_END. Comparing
  // the whole block also shows that UNUSED was not copied.
  std::vector<std::string> patchBlock(names.begin() + 3, names.begin() + 8);
  EXPECT_EQ(patchBlock, (std::vector<std::string>{"P_START", "P1_START", "WALL2", "SPRITEA0", "P1_END"}));
  EXPECT_EQ(out.Lump("SPRITEA0"), mergerfix::PatchPicture(90, 2, 3, mergerfix::Flip));
}

TEST(MergeRun, DoomWithBothTakesSharedPatchesFromDoom2) {
  FixtureGames g;
  // Both sources hold COMMON with different pixels, 90 here and 100 in HERETIC, so the bytes in
  // the output tell which one was taken.
  g.doom2.patches.push_back({"COMMON", mergerfix::PatchPicture(90)});
  g.heretic.patches.push_back({"COMMON", mergerfix::PatchPicture(100)});
  // Three bytes are far less than a full floor; the lump is still copied and translated at its own
  // length.
  g.heretic.floors.push_back({"SHORTFL", Bytes{1, 2, 3}});
  mergertest::BatchResult r = Batch(g.Args("doom", true, true, true));
  ASSERT_EQ(r.status, 0) << r.output;
  OutputWad out = ReadOutput(g.dir / "doom/GFXD_D2H.WAD");
  ExpectWellFormed(out);
  EXPECT_EQ(out.Names(), (std::vector<std::string>{
                             "PNAMES", "TEXTURE1", "TEXTURE2", "P_START", "P1_START", "D2WALL", "COMMON", "HWALL",
                             "P1_END", "P_END", "F_START", "F1_START", "FLOOR1", "DFLAT", "F_SKY1", "D2FLAT",
                             "HFLAT", "SHORTFL", "F1_END", "F_END"}));
  EXPECT_EQ(out.Lump("COMMON"), mergerfix::PatchPicture(90));  // DOOM II's, untranslated
  EXPECT_EQ(out.Lump("D2FLAT"), LumpOf(g.doom2, "D2FLAT"));
  // HERETIC's pictures as the fixture builds them, with every pixel translated.
  EXPECT_EQ(out.Lump("HWALL"), mergerfix::PatchPicture(60, 2, 3, mergerfix::Flip));
  EXPECT_EQ(out.Lump("HFLAT"), mergerfix::Floor(8, mergerfix::Flip));
  // Flip turns each value v into 255 - v, so 1, 2, 3 become 254, 253, 252.
  EXPECT_EQ(out.Lump("SHORTFL"), (Bytes{254, 253, 252}));
  EXPECT_NE(r.output.find("Now, to play any DOOM2/HERETIC level simply include GFXD_D2H after -FILE.\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("@:D2TOD\n"), std::string::npos);
}

TEST(MergeRun, SourceProblemsEndTheRunWithTheirCode) {
  struct Case {
    const char* what;
    std::function<void(FixtureGames&)> breakIt;
    // The finish code is also the exit status of a batch run.
    int code;
    std::string step;     // the step shown as [x]
    std::string message;  // the last line, after "Operation aborted:"
  } cases[] = {
      {"missing DOOM.WAD", [](FixtureGames& g) { g.doomFile = "OTHER.WAD"; }, 3, "Opening <D>/doom/DOOM.WAD",
       "Cannot open <D>/doom/DOOM.WAD"},
      {"a patch WAD", [](FixtureGames& g) { g.doom.magic = "PWAD"; }, 6, "Opening <D>/doom/DOOM.WAD",
       "Not a valid wad <D>/doom/DOOM.WAD"},
      {"no PLAYPAL", [](FixtureGames& g) { g.heretic.palette.clear(); }, 7,
       "Reading palette information for colour remapping", "Missing palette in <D>/heretic/HERETIC.WAD"},
      {"DOOM without TEXTURE2", [](FixtureGames& g) { g.doom.hasTexture2 = false; }, 8,
       "Reading and merging textures from <D>/doom/DOOM.WAD", "Missing texture info in <D>/doom/DOOM.WAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureGames g;
    c.breakIt(g);
    mergertest::BatchResult r = Batch(g.Args("DOOM2", true, true, true));
    // Puts the run's temporary directory in place of <D>. Only the first one is replaced, which is
    // enough because each text holds at most one.
    auto fill = [&g](std::string s) {
      size_t at = s.find("<D>");
      return at == std::string::npos ? s : s.replace(at, 3, g.dir.path());
    };
    EXPECT_EQ(r.status, c.code);
    // The marked step, the heading and the reason are searched for as one piece, so no other step
    // can stand between the failure and its message.
    EXPECT_NE(r.output.find("[x] " + fill(c.step) + "\n\nOperation aborted:\n" + fill(c.message) + "\n"),
              std::string::npos)
        << r.output;
  }
}

// A game file written as raw bytes.
mergertest::BatchResult RunWithDoomBytes(FixtureGames& g, const Bytes& doomBytes) {
  // DOOM is left out of Args, so its directory, file and option are added by hand here. The bytes
  // go to disk as they are, however broken.
  std::vector<std::string> args = g.Args("DOOM2", false, true, true);
  std::filesystem::create_directories(g.dir / "doom");
  wadgen::WriteFile(g.dir / "doom/DOOM.WAD", doomBytes);
  args.insert(args.end(), {"--doom", g.dir / "doom"});
  return Batch(args);
}

TEST(MergeRun, BrokenHeadersAndDirectories) {
  Bytes good = mergerfix::BuildGameWad(mergerfix::DoomFixture());
  struct Case {
    const char* what;
    // Each change breaks one rule. 11 bytes are one short of a header. 0x8000 is -32768 as a
    // signed 16-bit number, while setting 0x10000 leaves the low 16 bits of the count intact, so
    // reading only those would miss it. A directory 8 bytes before the end has no room for a
    // 16-byte entry, and 0xFFFFFFF0 is -16 as a signed offset.
    std::function<void(Bytes&)> breakIt;
    int code;
  } cases[] = {
      {"shorter than a header", [](Bytes& b) { b.resize(11); }, 4},
      {"lump count reads as negative", [](Bytes& b) { wad::PutU32(b.data() + 4, 0x8000); }, 6},
      {"directory past the end", [](Bytes& b) { wad::PutU32(b.data() + 8, static_cast<uint32_t>(b.size() - 8)); }, 4},
      {"count with high bits past the end", [](Bytes& b) { wad::PutU32(b.data() + 4, wad::GetU32(b.data() + 4) | 0x10000); }, 4},
      {"negative directory offset", [](Bytes& b) { wad::PutU32(b.data() + 8, 0xFFFFFFF0u); }, 4},
      {"PNAMES past the end of the file",
       [](Bytes& b) {
         // The entry is rewritten in place: the offset stays good, but a size of 0x100000 reaches
         // far beyond the end of the small fixture file.
         const testsupport::WadEntry e = *testsupport::FindEntry(b, "PNAMES");
         testsupport::SetEntry(b, e, e.offset, 0x100000);
       },
       4},
      {"a patch past the end of the file",
       [](Bytes& b) {
         // Here the size stays good and the offset is far outside the file.
         const testsupport::WadEntry e = *testsupport::FindEntry(b, "WALL2");
         testsupport::SetEntry(b, e, 0x7FFFFF00, e.size);
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureGames g;
    // Each case breaks its own copy, so the changes do not add up.
    Bytes bytes = good;
    c.breakIt(bytes);
    mergertest::BatchResult r = RunWithDoomBytes(g, bytes);
    EXPECT_EQ(r.status, c.code) << r.output;
  }
}

TEST(MergeRun, DirectoryAtOffsetZeroIsReadAfterTheHeader) {
  // A WAD whose directory comes right after the header, with offset 0.
  Bytes moved = testsupport::MoveDirectoryToFront(mergerfix::BuildGameWad(mergerfix::DoomFixture()), 0);
  FixtureGames g;
  mergertest::BatchResult r = RunWithDoomBytes(g, moved);
  // Taken literally, offset 0 would read the header as directory entries. The run can only succeed
  // if the directory is read from byte 12.
  EXPECT_EQ(r.status, 0) << r.output;
}

// A DOOM II merge of the three fixture games, beside DOOM II's WAD.
void SetDoom2Merge(merger::MergeRun& run, FixtureGames& g) {
  run.settings.target = merger::kDoom2;
  run.settings.sourceDirectory = {{g.dir / "doom", g.dir / "doom2", g.dir / "heretic"}};
  run.settings.destinationDirectory = g.dir / "doom2";
  // Set by hand, so it has to agree with the three directories above; the tests look for
  // GFXD2_DH.WAD on disk.
  run.settings.outputName = "GFXD2_DH";
}

TEST(MergeRun, LumpsLargerThanTheWorkBufferAndTooSmallABuffer) {
  // HUGE, with 70000 bytes, fits neither buffer. 65535 is just enough for the run to start and
  // fail at that lump; one byte less is refused before it.
  for (size_t capacity : {size_t{65535}, size_t{65534}}) {
    SCOPED_TRACE(capacity);
    FixtureGames g;
    g.heretic.patches.push_back({"HUGE", Bytes(70000, 1)});
    std::vector<std::string> args = g.Args("DOOM2", true, true, true);
    std::ostringstream text;
    merger::BatchView view(text);
    merger::NeverAbort never;
    merger::MergeRun run(view, never);
    SetDoom2Merge(run, g);
    run.workBufferCapacity = capacity;
    try {
      merger::RunMerge(run);
      // Reached only if RunMerge returns, which neither capacity allows.
      ADD_FAILURE() << "the run went through";
    } catch (const merger::RunFinished& f) {
      EXPECT_EQ(f.code, merger::kNoMemory);
    }
    // Too small a buffer is refused between steps; the huge lump in the
    // step of its block, before any lump of it is copied.
    if (capacity == 65535) {
      EXPECT_NE(text.str().find("[x] Converting and adding patches\n"), std::string::npos) << text.str();
      // The unfinished patch WAD is gone, placeholder header and all.
      EXPECT_FALSE(std::filesystem::exists(g.dir / "doom2/GFXD2_DH.WAD"));
      // Just DOOM2.WAD is left, so no temporary file stays behind either.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(g.dir / "doom2"), {}), 1);
    } else {
      // No step was open when the buffer was refused, so none is marked as failed.
      EXPECT_EQ(text.str().find("[x]"), std::string::npos) << text.str();
    }
    EXPECT_NE(text.str().find("\nOperation aborted: not enough memory!\n"), std::string::npos) << text.str();
  }
}

// A merge run on the fixture games with DOOM II as target, its steps as text.
struct DirectRun {
  // The order of these members matters: view refers to text, and run refers to view and never, so
  // each must exist before the one that uses it.
  std::ostringstream text;
  merger::BatchView view{text};
  merger::NeverAbort never;
  merger::MergeRun run{view, never};

  explicit DirectRun(FixtureGames& g) {
    // Called for the files it writes; the options are not needed. A test that wants a different
    // game file must write it after constructing DirectRun, or it is overwritten here.
    g.Args("DOOM2", true, true, true);
    SetDoom2Merge(run, g);
  }
  // The finish code.
  int Merge() {
    // Every ending, success included, is expected as RunFinished. The -1 below is no finish code
    // and so fails whatever comparison follows.
    try {
      merger::RunMerge(run);
      merger::FinishRun(run, merger::kSuccess);
    } catch (const merger::RunFinished& f) {
      return f.code;
    }
    return -1;
  }
};

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  // A directory lists its files in no fixed order, so the names are sorted before they are
  // compared. Hidden files are listed too, which is how a leftover temporary file would show.
  std::sort(names.begin(), names.end());
  return names;
}

// Killed, interrupted or failing part way, the patch WAD keeps what it held
// before (or stays absent); after SIGKILL only the hidden temporary file can
// be left beside it.
TEST(MergeRun, StoppedRunsLeaveTheEarlierPatchWad) {
  int64_t writes = 0;
  Bytes finished;
  {
    FixtureGames g;
    DirectRun d(g);
    // The hook is called with the number of each write, and returning true lets the write go on.
    // This first run only counts them and keeps the finished bytes for the comparison at the end.
    d.run.writeHook = [&writes](int64_t) { return ++writes, true; };
    ASSERT_EQ(d.Merge(), merger::kSuccess) << d.text.str();
    finished = wadgen::ReadFile(g.dir / "doom2/GFXD2_DH.WAD");
  }
  // With at least four writes the positions 1, writes / 2 and writes are three different ones, for
  // example 1, 2 and 4.
  ASSERT_GT(writes, 3);
  for (bool earlier : {false, true}) {
    for (int64_t n : {int64_t{1}, writes / 2, writes}) {
      // 0 stands for no signal: the write itself is made to fail. Together with the loops above
      // this gives 2 * 3 * 4 = 24 runs.
      for (int sig : {SIGKILL, SIGINT, SIGTERM, 0}) {
        SCOPED_TRACE(std::string(earlier ? "over a patch WAD" : "new") + ", write " + std::to_string(n) +
                     (sig ? ", signal " + std::to_string(sig) : ", the write fails"));
        FixtureGames g;
        DirectRun d(g);
        const std::string out = g.dir / "doom2/GFXD2_DH.WAD";
        if (earlier) {
          // A hundred equal bytes are no WAD, so even a partial overwrite would be noticed.
          wadgen::WriteFile(out, Bytes(100, 0x42));
        }
        // At write n a signal is raised and the write is still allowed, so the run has to stop
        // because of the signal. With sig 0 the same write returns false instead.
        d.run.writeHook = [n, sig](int64_t w) {
          if (w == n && sig != 0) raise(sig);
          return w != n || sig != 0;
        };
        // The child inherits a copy of the stdio buffers, so they are emptied before the fork to
        // keep pending output from appearing twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        // The merge runs in a child because SIGKILL would end the whole test program. _exit skips
        // destructors and exit handlers, so the child does not clean up the directory the parent
        // is about to inspect.
        if (pid == 0) _exit(d.Merge());
        int status = 0;
        waitpid(pid, &status, 0);
        std::vector<std::string> left = FilesIn(g.dir / "doom2");
        if (sig == SIGKILL) {
          ASSERT_TRUE(WIFSIGNALED(status));
          // SIGKILL cannot be handled, so the temporary file may remain. Names with its prefix are
          // taken off the list whether or not there are any, and the rest must match as for the
          // other endings.
          left.erase(std::remove_if(left.begin(), left.end(),
                                    [](const std::string& f) { return f.rfind(".GFXD2_DH.WAD.vellumar-", 0) == 0; }),
                     left.end());
        } else {
          ASSERT_TRUE(WIFEXITED(status));
          // SIGINT and SIGTERM both end as a user abort. A child that returned -1 would show up
          // here as 255.
          EXPECT_EQ(WEXITSTATUS(status), sig ? merger::kUserAbort : merger::kCannotWrite);
        }
        // In sorted order, as FilesIn returns them.
        std::vector<std::string> expected = {"DOOM2.WAD"};
        if (earlier) expected.push_back("GFXD2_DH.WAD");
        EXPECT_EQ(left, expected);
        if (earlier) {
          EXPECT_EQ(wadgen::ReadFile(out), Bytes(100, 0x42));
        }
      }
    }
  }
  // Finished, it replaces the earlier one whole.
  FixtureGames g;
  DirectRun d(g);
  // Written after DirectRun, whose constructor creates the doom2 directory.
  wadgen::WriteFile(g.dir / "doom2/GFXD2_DH.WAD", Bytes(100, 0x42));
  ASSERT_EQ(d.Merge(), merger::kSuccess);
  // The earlier run worked in another temporary directory, so equal bytes also show that no path
  // or other trace of the run gets into the patch WAD.
  EXPECT_EQ(wadgen::ReadFile(g.dir / "doom2/GFXD2_DH.WAD"), finished);
  EXPECT_EQ(FilesIn(g.dir / "doom2").size(), 2u);
}

// The lumps go out in pieces, read while earlier ones are still written; a
// lump larger than a piece takes the buffer's start. With several pieces in
// the buffer or one, every copied lump keeps its bytes.
TEST(MergeRun, PiecesInFlightKeepEveryLump) {
  // HUGE, with 1,200,000 bytes, just fits the smaller buffer of 1,300,000, so little room is left
  // for other lumps beside it.
  for (size_t capacity : {merger::kWorkBufferBytes, size_t{1300000}}) {
    SCOPED_TRACE(capacity);
    FixtureGames g;
    auto add = [&g](const std::string& prefix, int count) {
      for (int k = 0; k < count; ++k) {
        // k stays below 200 and so fits a byte, which gives each picture in a group a value of its
        // own. A lump written from the wrong part of the buffer would then differ from its source.
        g.doom.patches.push_back({prefix + std::to_string(k), mergerfix::PatchPicture(static_cast<uint8_t>(k), 90, 120)});
      }
    };
    add("PRE", 200);
    g.doom.patches.push_back({"HUGE", Bytes(1200000, 7)});
    add("POST", 200);
    DirectRun d(g);
    d.run.workBufferCapacity = capacity;
    ASSERT_EQ(d.Merge(), merger::kSuccess) << d.text.str();
    const OutputWad out = ReadOutput(g.dir / "doom2/GFXD2_DH.WAD");
    ExpectWellFormed(out);
    // DOOM's patches need no translation into DOOM II.
    for (const auto& lump : g.doom.patches) {
      // Compares only the lumps added above. The fixture's other patches are not all copied, as
      // some names belong to the target already.
      if (lump.name.rfind("PRE", 0) == 0 || lump.name.rfind("POST", 0) == 0 || lump.name == "HUGE") {
        ASSERT_EQ(out.Lump(lump.name), lump.data) << lump.name;
      }
    }
  }
}

// A failed write ends the run even where the reads had gone on past it to a
// lump that cannot be read: the write came first.
TEST(MergeRun, AFailedWriteComesBeforeALaterReadFailure) {
  FixtureGames g;
  for (int k = 0; k < 8; ++k) {
    // Eight pictures of 90 by 120 have 86,400 pixels together, more than the 70000-byte buffer set
    // below, so pieces must be written before the reads reach HERETIC.
    g.doom.patches.push_back({"FILL" + std::to_string(k), mergerfix::PatchPicture(static_cast<uint8_t>(k), 90, 120)});
  }
  g.heretic.patches.push_back({"BROKEN", mergerfix::PatchPicture(1, 8, 8)});
  DirectRun d(g);
  Bytes heretic = mergerfix::BuildGameWad(g.heretic);
  for (const testsupport::WadEntry& e : testsupport::Directory(heretic)) {
    // The offset is set to the file's length, so the directory entry looks normal but there is not
    // one byte to read behind it.
    if (e.name == "BROKEN") testsupport::SetEntry(heretic, e, static_cast<int32_t>(heretic.size()), e.size);
  }
  // Replaces the sound file that the DirectRun constructor wrote.
  wadgen::WriteFile(g.dir / "heretic/HERETIC.WAD", heretic);
  // Small pieces: the first goes out long before HERETIC's patches are read.
  d.run.workBufferCapacity = 70000;
  // Writes 1 to 3 succeed and the fourth fails.
  d.run.writeHook = [](int64_t w) { return w < 4; };  // the header and the texture tables pass
  // The broken lump would end the run as a read failure, so this code shows that the write was
  // reported and not the read.
  EXPECT_EQ(d.Merge(), merger::kCannotWrite) << d.text.str();
  EXPECT_NE(d.text.str().find("\nCannot write "), std::string::npos) << d.text.str();
  EXPECT_EQ(FilesIn(g.dir / "doom2"), std::vector<std::string>{"DOOM2.WAD"});
}

// Ctrl-C during the work reads as ESC: the step marked, the reason shown.
TEST(MergeRun, InterruptEndsAsEsc) {
  FixtureGames g;
  DirectRun d(g);
  // raise returns 0 when the signal was delivered, so the hook gives true for the second write as
  // well: the run ends through the interrupt and not through a failed write. The merge runs in the
  // test's own process, so SIGINT must be handled while it works.
  d.run.writeHook = [](int64_t w) { return w != 2 || raise(SIGINT) == 0; };
  EXPECT_EQ(d.Merge(), merger::kUserAbort);
  const std::string text = d.text.str();
  // The second write falls in the step that creates the file, so that is the one marked.
  EXPECT_NE(text.find("[x] Creating "), std::string::npos) << text;
  EXPECT_NE(text.find("\nOperation aborted by user request!\n"), std::string::npos) << text;
  EXPECT_EQ(FilesIn(g.dir / "doom2"), std::vector<std::string>{"DOOM2.WAD"});
}

TEST(MergeRun, PatchWadInUse) {
  FixtureGames g;
  DirectRun d(g);
  const std::string out = g.dir / "doom2/GFXD2_DH.WAD";
  wadgen::WriteFile(out, Bytes(100, 0x42));
  int fd = open(out.c_str(), O_RDONLY);
  // A flock lock belongs to the opened file and not to the process. The merge opens the path anew
  // and so meets this lock as if another program held it.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(d.Merge(), merger::kInUse);
  // Closing the descriptor releases the lock, so it has to stay open until the merge has ended.
  close(fd);
  const std::string text = d.text.str();
  // A run driven directly shows its path with a backslash before the file name; the batch command
  // line prints slashes throughout.
  const std::string path = g.dir / "doom2\\GFXD2_DH.WAD";
  EXPECT_NE(text.find("[x] Creating " + path + "\n\nOperation aborted:\nFile in use by another program " + path + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(wadgen::ReadFile(out), Bytes(100, 0x42));
  EXPECT_EQ(FilesIn(g.dir / "doom2").size(), 2u);
}

TEST(MergeRun, CorruptedWadsEndCleanly) {
  // Seeded byte corruptions of DOOM's file: each run either writes a sound
  // patch WAD or ends with the failure of that file, and never changes it.
  Bytes good = mergerfix::BuildGameWad(mergerfix::DoomFixture());
  // A fixed seed gives the same corruptions on each run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(1995);
  std::map<int, int> codes;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    Bytes bytes = good;
    // One to four bytes are changed. A position can come up twice or get the value it had, so a
    // round may change fewer.
    int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      size_t at = random() % bytes.size();
      bytes[at] = static_cast<uint8_t>(random());
    }
    // About one file in eight is also cut to a random shorter length, which can be 0.
    if (random() % 8 == 0) bytes.resize(random() % bytes.size());
    FixtureGames g;
    mergertest::BatchResult r = RunWithDoomBytes(g, bytes);
    ++codes[r.status];
    // Whatever the ending, the source file must still hold exactly the bytes written for this
    // round.
    EXPECT_EQ(wadgen::ReadFile(g.dir / "doom/DOOM.WAD"), bytes);
    const std::string doom = g.dir.path() + "/doom/DOOM.WAD";
    // The failures a broken DOOM file may lead to, with their closing text. A code that is neither
    // here nor success fails the test below, for instance one that blames the output file.
    const std::map<int, std::string> closing = {
        {merger::kNoMemory, "Operation aborted: not enough memory!\n"},
        {merger::kCannotRead, "Operation aborted:\nCannot read " + doom + "\n"},
        {merger::kNotAWad, "Operation aborted:\nNot a valid wad " + doom + "\n"},
        {merger::kNoTextureInfo, "Operation aborted:\nMissing texture info in " + doom + "\n"},
    };
    if (r.status == merger::kSuccess) {
      OutputWad out = ReadOutput(g.dir / "doom2/GFXD2_DH.WAD");
      ExpectWellFormed(out);
      EXPECT_NE(r.output.find("GFXD2_DH succesfully created (" + std::to_string(out.bytes.size()) + " bytes).\n"),
                std::string::npos)
          << r.output;
    } else if (auto text = closing.find(r.status); text != closing.end()) {
      EXPECT_NE(r.output.find("\n" + text->second), std::string::npos) << r.output;
    } else {
      ADD_FAILURE() << "finish code " << r.status << "\n" << r.output;
    }
  }
  // The corruptions reach both ends: some runs go through, others fail in
  // the header, the directory or the texture info.
  EXPECT_GT(codes[merger::kSuccess], 0);
  // Three different codes mean success and at least two kinds of failure. The lookup above would
  // add a missing success entry to the map, but that check has then already failed.
  EXPECT_GE(codes.size(), 3u);
}

TEST(BatchMode, CommandLineProblems) {
  TempDir dir;
  // One empty directory serves for all the games: these problems must be reported before a game
  // file is looked for in it.
  std::filesystem::create_directories(dir / "d");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--target"}, "--target needs a value"},
      {{"--target", "QUAKE"}, "unknown game QUAKE"},
      {{"--doom", dir / "d"}, "--target is required"},
      {{"--target", "doom2", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--target", "doom2", "--doom", dir / "d"}, "the DOOM2 directory is required (--doom2 DIR)"},
      {{"--target", "doom2", "--doom2", dir / "d"}, "the HERETIC directory is required (--heretic DIR)"},
      {{"--target", "heretic", "--heretic", dir / "d"}, "the DOOM directory is required (--doom DIR)"},
      {{"--target", "heretic", "--heretic", dir / "d", "--doom", dir / "d", "--doom2", dir / "d"},
       "a HERETIC target takes graphics from DOOM only"},
      {{"--target", "doom", "--doom", dir / "nothere", "--heretic", dir / "d"},
       "the DOOM directory does not exist: " + dir / "nothere"},
      {{"--target=doom", "--doom=" + dir / "d", "--heretic", dir / "d", "--dest", dir / "x"},
       "the destination directory does not exist: " + dir / "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    mergertest::BatchResult r = Batch(c.args);
    EXPECT_EQ(r.status, 1);
    // The message must stand at the very start, so no step may have been shown before it. More
    // text may follow, such as the places searched.
    EXPECT_EQ(r.output.find("vellumar: " + c.message), 0u) << r.output;
  }
  mergertest::BatchResult help = Batch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("usage: vellumar --target GAME"), std::string::npos);
  EXPECT_NE(help.output.find("VARNOLT.DOC"), std::string::npos);
}

// Games installed where source ports look: DOOM II under DOOMWADPATH, DOOM
// under the user's HOME, and HERETIC only when a case installs it.
TEST(BatchMode, GamesLeftOutAreFoundWhereTheyAreInstalled) {
  TempDir dir;
  // The free replacement name and the mixed case of Doom.Wad below are part of the test: both
  // files must be recognised, and shown as they are spelt on disk.
  mergerfix::WriteGame(dir / "path2", "freedoom2.wad", mergerfix::Doom2Fixture());
  mergerfix::WriteGame(dir / "home/.local/share/games/doom", "Doom.Wad", mergerfix::DoomFixture());
  // Stays empty, so the search has to go on from the first DOOMWADPATH entry to the second.
  std::filesystem::create_directories(dir / "path1");
  std::filesystem::create_directories(dir / "work");
  platform::Environment env(
      {"HOME=" + (dir / "home"), "DOOMWADPATH=" + (dir / "path1") + ":" + (dir / "path2")}, "/bin/vellumar");
  merger::Surroundings here{dir / "work", {}};
  // The machine's own installed games stay out of the test.
  for (const std::string& d : games::GameSearchDirectories(env, here.currentDirectory)) {
    // rfind with position 0 tests for a prefix: only directories below the temporary one are kept,
    // in the order the search gave them.
    if (d.rfind(dir.path(), 0) == 0) here.gameDirectories.push_back(d);
  }
  // The expected order is the DOOMWADPATH entries, then the current directory, then the one under
  // HOME.
  const std::string searched = "HERETIC.WAD, BLASPHEM.WAD or any *.wad holding E1M1 and MUS_E1M1 in: " + (dir / "path1") + ", " +
                               (dir / "path2") + ", " + (dir / "work") + ", " +
                               (dir / "home/.local/share/games/doom");
  struct Case {
    std::vector<std::string> args;
    bool withHeretic;
    int status;
    std::vector<std::string> lines;  // found in the output, in this order
  };
  const Case cases[] = {
      {{"--target", "doom2"}, false, 0,
       {"[\u221A] Opening " + dir / "home/.local/share/games/doom/Doom.Wad\n",
        "[\u221A] Opening " + dir / "path2/freedoom2.wad\n", "[\u221A] Creating " + dir / "work/GFXD2_D.WAD\n"}},
      // HERETIC is required once DOOM is left out, and found nowhere.
      {{"--target", "doom2", "--doom="}, false, 1,
       {"vellumar: the HERETIC directory is required (--heretic DIR)\nLooked for " + searched + "\n"}},
      {{"--target", "heretic"}, false, 1,
       {"vellumar: the HERETIC directory is required (--heretic DIR)\nLooked for " + searched + "\n"}},
      // A HERETIC target takes DOOM, never DOOM II.
      {{"--target", "heretic", "--dest", dir / "path1/"}, true, 0,
       {"[\u221A] Opening " + dir / "home/.local/share/games/doom/Doom.Wad\n",
        "[\u221A] Opening " + dir / "work/HERETIC.WAD\n", "[\u221A] Creating " + dir / "path1/GFXH_D.WAD\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Removes what an earlier case installed, so that withHeretic alone decides whether HERETIC
    // can be found.
    std::filesystem::remove(dir / "work/HERETIC.WAD");
    if (c.withHeretic) mergerfix::WriteGame(dir / "work", "HERETIC.WAD", mergerfix::HereticFixture());
    mergertest::BatchResult r = Batch(c.args, here);
    EXPECT_EQ(r.status, c.status) << r.output;
    size_t at = 0;
    for (const std::string& line : c.lines) {
      // Each search starts where the previous line was found, which checks the order. After a miss
      // the position is npos, so the lines that follow are reported as missing too.
      at = r.output.find(line, at);
      EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << r.output;
    }
    // Paths in batch output use slashes only, found ones as well as given ones.
    EXPECT_EQ(r.output.find("\\"), std::string::npos) << r.output;
  }
  // The first case names neither a DOOM II directory nor --dest, so its patch WAD goes to the
  // current directory and not beside the game it found.
  EXPECT_TRUE(std::filesystem::exists(dir / "work/GFXD2_D.WAD"));
  mergertest::BatchResult version = Batch({"--version", "--help"});
  // --version is answered alone, even with --help beside it.
  EXPECT_EQ(version.output, "VELLUMAR v3.2 - by the VELLUMAR developers - VERSION 951116\n");
}

// A game's option names its main WAD itself, under any name.
TEST(BatchMode, GamesNamedByTheirWadFiles) {
  TempDir dir;
  // A blank in the file name checks that the path is taken whole.
  mergerfix::WriteGame(dir / "a", "my doom2.wad", mergerfix::Doom2Fixture());
  mergerfix::WriteGame(dir / "b", "hexen-not.wad", mergerfix::HereticFixture());
  std::filesystem::create_directories(dir / "out");
  // The empty --doom= leaves DOOM out; without it, a DOOM installed on the machine could be found
  // and would change the output's name from GFXD2_H.
  mergertest::BatchResult r = Batch({"--target", "doom2", "--doom2", dir / "a/my doom2.wad", "--heretic",
                                     dir / "b/hexen-not.wad", "--doom=", "--dest", dir / "out"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[\u221A] Opening " + dir / "a/my doom2.wad\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[\u221A] Opening " + dir / "b/hexen-not.wad\n"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "out/GFXD2_H.WAD"));
  mergertest::BatchResult missing = Batch({"--target", "doom2", "--doom2", dir / "a/none.wad", "--heretic",
                                           dir / "b/hexen-not.wad", "--doom=", "--dest", dir / "out"});
  // A missing file is reported in the same words as a missing directory, with the path as it was
  // given.
  EXPECT_EQ(missing.output.find("vellumar: the DOOM2 directory does not exist: " + dir / "a/none.wad"), 0u)
      << missing.output;
}

TEST(BatchMode, RepeatedRunsInOneProcessAreIndependent) {
  FixtureGames g;
  std::vector<std::string> args = g.Args("doom2", true, true, false);
  mergertest::BatchResult first = Batch(args);
  // The second run finds the patch WAD of the first in its way. It must replace it and print the
  // same text, down to the byte count.
  mergertest::BatchResult second = Batch(args);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, second.output);
}

}  // namespace

namespace {

// Counts the polls of a run that is never stopped.
class CountingPoll : public merger::AbortPoll {
 public:
  // The comma counts the poll first and then answers false.
  bool AbortRequested() override { return ++polls, false; }
  int polls = 0;
};

// The same WAD with every lump between start and end moved apart to the
// end of the file, one byte between each, so that none follows another.
Bytes SpreadLumps(Bytes image, const std::string& start, const std::string& end) {
  bool inside = false;
  // The entries are listed once, before any change. New data only goes to the end, so the offsets
  // of lumps still to come, and the directory itself, stay where they were.
  for (const testsupport::WadEntry& e : testsupport::Directory(image)) {
    // Only the two named markers switch the state. Inner markers such as P1_START have size 0 and
    // are skipped below, as is the start marker itself.
    if (e.name == start || e.name == end) inside = e.name == start;
    if (!inside || e.size <= 0) continue;
    // Copied out first, because the image grows below and cannot be the source of its own
    // insertion.
    const Bytes data = testsupport::LumpBytes(image, e);
    image.push_back(0x5A);
    // The new offset is taken after the gap byte and before the data. In an image of 1000 bytes
    // the gap is byte 1000 and a lump of 100 starts at 1001; the next gap is 1101 and the next
    // lump starts at 1102.
    testsupport::SetEntry(image, e, static_cast<int32_t>(image.size()), e.size);
    image.insert(image.end(), data.begin(), data.end());
  }
  return image;
}

// Lumps that follow each other in a source are read together; spread
// apart, each is read alone. Both give the same patch WAD after the same
// number of polls, with a work buffer that holds all of a run or cuts it.
TEST(MergeRun, LumpsReadTogetherOrAloneGiveOneResult) {
  for (size_t capacity : {merger::kWorkBufferBytes, size_t{70000}}) {
    std::vector<std::pair<Bytes, int>> results;
    for (bool spread : {false, true}) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << (spread ? ", spread" : ", in a row"));
      FixtureGames g;
      for (int k = 0; k < 6; ++k) {
        g.heretic.patches.push_back({"BIG" + std::to_string(k), mergerfix::PatchPicture(static_cast<uint8_t>(k), 90, 120)});
      }
      // Writes sound games first; the two files are then replaced by the images built here, in a
      // row or spread.
      g.Args("DOOM2", true, true, true);
      Bytes heretic = mergerfix::BuildGameWad(g.heretic);
      Bytes doom = mergerfix::BuildGameWad(g.doom);
      if (spread) {
        // The inner call moves the patches and the outer one the floors, each between its own pair
        // of markers.
        heretic = SpreadLumps(SpreadLumps(heretic, "P_START", "P_END"), "F_START", "F_END");
        doom = SpreadLumps(SpreadLumps(doom, "P_START", "P_END"), "F_START", "F_END");
      }
      wadgen::WriteFile(g.dir / "heretic/HERETIC.WAD", heretic);
      wadgen::WriteFile(g.dir / "doom/DOOM.WAD", doom);
      std::ostringstream text;
      merger::BatchView view(text);
      CountingPoll poll;
      merger::MergeRun run(view, poll);
      SetDoom2Merge(run, g);
      run.workBufferCapacity = capacity;
      // Has to stop the test on failure, since the comparison below needs both results.
      ASSERT_EQ(merger::CompleteRun(run), merger::kSuccess) << text.str();
      results.emplace_back(wadgen::ReadFile(g.dir / "doom2/GFXD2_DH.WAD"), poll.polls);
    }
    EXPECT_EQ(results[0].first, results[1].first);
    // Equal counts mean that the user gets as many chances to abort however the lumps are read.
    EXPECT_EQ(results[0].second, results[1].second);
  }
}

TEST(SourceWad, FindTakesTheLastEntryAndComparesAllEightBytes) {
  std::ostringstream text;
  merger::BatchView view(text);
  merger::NeverAbort never;
  merger::MergeRun run(view, never);
  // Only the name is filled in, as Find is asked for nothing else here.
  auto entry = [](const char* name) {
    wad::WadDirEntry e;
    e.name = wad::MakeLumpName(name);
    return e;
  };
  // PLAYPAL is at 0 and 2, and the later one must win. The lower-case name at 3 is a lump of its
  // own, so case counts.
  run.sources[merger::kDoom].SetDirectory({entry("PLAYPAL"), entry("PNAMES"), entry("PLAYPAL"), entry("playpal")});
  wad::LumpName padded = wad::MakeLumpName("PNAMES");
  // PNAMES has six letters, so byte 7 is the last of the padding. A comparison that stopped at the
  // end of the name would miss the change.
  padded[7] = 'X';
  EXPECT_EQ(run.sources[merger::kDoom].Find("PLAYPAL"), 2u);
  EXPECT_EQ(run.sources[merger::kDoom].Find("playpal"), 3u);
  EXPECT_EQ(run.sources[merger::kDoom].Find("PNAMES"), 1u);
  EXPECT_EQ(run.sources[merger::kDoom].Find(padded), std::nullopt);
  // The start of a name is not enough for a match.
  EXPECT_EQ(run.sources[merger::kDoom].Find("PLAYPA"), std::nullopt);
  EXPECT_EQ(run.sources[merger::kDoom2].Find("PLAYPAL"), std::nullopt);  // no lumps at all
}

}  // namespace
