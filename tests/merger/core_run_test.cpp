// The merger's core on its own: a whole merge with a view and an abort poll
// of the test's own, the file each failure names, and the settings rules.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "merger/core/finish.h"
#include "merger/core/output.h"
#include "merger/core/settings.h"
#include "merger_fixtures.h"
#include "temp_dir.h"

namespace {

using merger::kDoom;
using merger::kDoom2;
using merger::kHeretic;

// Every call, as a line: "step X", "tick", "finish [x]" and the closing text.
class RecordingView : public merger::RunView {
 public:
  // This call and the two for copy progress leave no line, so an expected list holds only steps,
  // ticks, the finish line and the closing text.
  void ClearWork() override {}
  void BeginStep(std::string_view text) override { lines.push_back("step " + std::string(text)); }
  void TickStep() override { lines.push_back("tick"); }
  void ShowCopyProgress(const wad::LumpName&, int) override {}
  void ClearCopyProgress() override {}
  void Finish(bool stepPending, const std::vector<merger::ClosingLine>& closing) override {
    lines.push_back(stepPending ? "finish [x]" : "finish");
    for (const merger::ClosingLine& line : closing) lines.push_back(line.text);
  }
  std::vector<std::string> lines;
};

// Asks to stop at the nth poll (from 1), never when n is 0.
class AbortAt : public merger::AbortPoll {
 public:
  explicit AbortAt(int n) : n_(n) {}
  // Counts before it compares, so the first poll is number 1 and an n of 0 never matches. With n =
  // 2 the answers are no, yes, then no again; polls is public so that a test can see whether the
  // run went on asking.
  bool AbortRequested() override { return ++polls == n_; }
  int polls = 0;

 private:
  int n_;
};

// Three sound fixture games in a temporary directory, with the settings to merge them into DOOM
// II. The constructor writes the files, so a test that wants a broken game overwrites one between
// construction and Run.
struct CoreRun {
  TempDir dir;
  RecordingView view;
  merger::MergeSettings settings;

  CoreRun() {
    mergerfix::WriteGame(dir / "doom", "DOOM.WAD", mergerfix::DoomFixture());
    mergerfix::WriteGame(dir / "doom2", "doom2.wad", mergerfix::Doom2Fixture());
    mergerfix::WriteGame(dir / "heretic", "HERETIC.WAD", mergerfix::HereticFixture());
    settings.target = kDoom2;
    settings.sourceDirectory = {{dir / "doom", dir / "doom2", dir / "heretic"}};
    settings.destinationDirectory = dir / "doom2";
    // The name depends on the target and on which directories are set, so this comes after both.
    // Here it gives GFXD2_DH.
    settings.outputName = merger::OutputName(settings);
  }

  // The finish code and the name the failure carried.
  std::pair<merger::FinishCode, std::string> Run(merger::AbortPoll& poll) {
    // Each call gets a new MergeRun with a copy of the settings, but the view is shared: a second
    // Run on the same CoreRun would add its lines to those of the first.
    merger::MergeRun run(view, poll);
    run.settings = settings;
    try {
      merger::RunMerge(run);
      // Success is thrown as RunFinished too, so good and bad endings both arrive in the catch
      // below. The text after it is returned only if FinishRun comes back.
      merger::FinishRun(run, merger::kSuccess);
    } catch (const merger::RunFinished& finished) {
      return {finished.code, finished.name};
    }
    return {merger::kSuccess, "FinishRun returned"};
  }
};

TEST(MergerCore, WholeMergeThroughItsOwnView) {
  CoreRun c;
  merger::NeverAbort never;
  merger::MergeRun run(c.view, never);
  run.settings = c.settings;
  // CompleteRun hands back the finish code instead of throwing it, so this test needs no try
  // block.
  EXPECT_EQ(merger::CompleteRun(run), merger::kSuccess);
  const std::string d = c.dir.path();
  // The games are opened in the order DOOM, DOOM II, HERETIC, but the target's textures are read
  // first and the others are merged into them. A backslash joins each directory to its file name.
  const std::vector<std::string> expected = {
      "step Opening " + d + "/doom\\DOOM.WAD", "tick",
      "step Opening " + d + "/doom2\\doom2.wad", "tick",
      "step Opening " + d + "/heretic\\HERETIC.WAD", "tick",
      "step Reading palette information for colour remapping", "tick",
      "step Reading textures from " + d + "/doom2\\doom2.wad", "tick",
      "step Reading and merging textures from " + d + "/doom\\DOOM.WAD", "tick",
      "step Reading and merging textures from " + d + "/heretic\\HERETIC.WAD", "tick",
      "step Creating " + d + "/doom2\\GFXD2_DH.WAD", "tick",
      "step Converting and adding patches", "tick",
      "step Converting and adding floors", "tick",
      "step Writing directory structure", "tick",
      "finish"};
  // Strictly more, because the closing text follows "finish". It must stop the test here: with
  // fewer lines the range below would run past the end of the vector.
  ASSERT_GT(c.view.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(c.view.lines.begin(), c.view.lines.begin() + expected.size()), expected);
  EXPECT_EQ(c.view.lines.back(), "example: VARNOLT anywad /GFX @:DTOD2");
  EXPECT_EQ(run.outputPath, d + "/doom2\\GFXD2_DH.WAD");
  EXPECT_EQ(run.settings.destinationDirectory, d + "/doom2") << "the directory stays a directory";
  wadgen::Bytes out = wadgen::ReadFile(c.dir / "doom2/GFXD2_DH.WAD");
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "PWAD");
}

TEST(MergerCore, FailuresCarryTheFileTheyName) {
  struct Case {
    const char* what;
    // Runs after CoreRun has written three sound games, and replaces one file or blocks the output
    // name with a directory.
    std::function<void(CoreRun&)> spoil;
    merger::FinishCode code;
    std::string file;  // below the run's directory
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a PWAD as a source",
       [](CoreRun& c) {
         mergerfix::GameWad w = mergerfix::HereticFixture();
         w.magic = "PWAD";
         mergerfix::WriteGame(c.dir / "heretic", "HERETIC.WAD", w);
       },
       merger::kNotAWad, "/heretic\\HERETIC.WAD", "Not a valid wad "},
      {"no palette in the target",
       [](CoreRun& c) {
         mergerfix::GameWad w = mergerfix::Doom2Fixture();
         w.palette.clear();
         mergerfix::WriteGame(c.dir / "doom2", "doom2.wad", w);
       },
       merger::kNoPalette, "/doom2\\doom2.wad", "Missing palette in "},
      {"no TEXTURE2 in DOOM",
       [](CoreRun& c) {
         mergerfix::GameWad w = mergerfix::DoomFixture();
         w.hasTexture2 = false;
         mergerfix::WriteGame(c.dir / "doom", "DOOM.WAD", w);
       },
       merger::kNoTextureInfo, "/doom\\DOOM.WAD", "Missing texture info in "},
      {"the output is a directory",
       [](CoreRun& c) { std::filesystem::create_directories(c.dir / "doom2/GFXD2_DH.WAD"); },
       merger::kCannotWrite, "/doom2\\GFXD2_DH.WAD", "Cannot write "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CoreRun c;
    k.spoil(c);
    merger::NeverAbort never;
    auto [code, name] = c.Run(never);
    const std::string file = c.dir.path() + k.file;
    EXPECT_EQ(code, k.code);
    // The exception carries the full path, and the last closing line is the case's text with that
    // same path appended.
    EXPECT_EQ(name, file);
    EXPECT_EQ(c.view.lines.back(), k.text + file);
  }
}

TEST(MergerCore, AbortPollStopsTheRunBetweenPieces) {
  // Every poll falls inside a step, which the closing text marks unfinished.
  for (int at : {1, 2, 5, 40}) {
    SCOPED_TRACE(at);
    CoreRun c;
    AbortAt poll(at);
    auto [code, name] = c.Run(poll);
    EXPECT_EQ(code, merger::kUserAbort);
    EXPECT_EQ(name, "");
    EXPECT_EQ(poll.polls, at) << "no poll after the one that stopped the run";
    ASSERT_GE(c.view.lines.size(), 2u);
    EXPECT_EQ(c.view.lines.back(), "Operation aborted by user request!");
    // An abort has one closing line, so the entry before the last is the finish line itself.
    EXPECT_EQ(c.view.lines[c.view.lines.size() - 2], "finish [x]");
  }
  CoreRun c;
  AbortAt never(0);
  EXPECT_EQ(c.Run(never).first, merger::kSuccess);
  // The uninterrupted run counts its polls to show that the abort at poll 40 above really falls
  // inside the work.
  EXPECT_GT(never.polls, 40);
}

TEST(MergerSettings, OutputNameAndDiskEstimate) {
  struct Case {
    merger::GameId target;
    bool doom, doom2, heretic;
    const char* name;
    // The figure for two sources is not the sum of the single ones: into DOOM, HERETIC alone gives
    // 1,414 and DOOM II alone 2,676, but both together 3,630 and not 4,090.
    const char* figure;
  } cases[] = {
      {kDoom, true, false, true, "GFXD_H", "1,414"},
      {kDoom, true, true, false, "GFXD_D2", "2,676"},
      {kDoom, true, true, true, "GFXD_D2H", "3,630"},
      {kDoom2, false, true, true, "GFXD2_H", "1,744"},
      {kDoom2, true, true, false, "GFXD2_D", "545"},
      {kDoom2, true, true, true, "GFXD2_DH", "2,103"},
      {kHeretic, true, false, true, "GFXH_D", "3,304"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    merger::MergeSettings s;
    s.target = c.target;
    // An empty directory leaves the game out; any other text counts it in, so these need not
    // exist.
    s.sourceDirectory[kDoom] = c.doom ? "A" : "";
    s.sourceDirectory[kDoom2] = c.doom2 ? "B" : "";
    s.sourceDirectory[kHeretic] = c.heretic ? "C" : "";
    EXPECT_EQ(merger::OutputName(s), c.name);
    EXPECT_EQ(merger::DiskEstimate(s), c.figure);
  }
}

}  // namespace
