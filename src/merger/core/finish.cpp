// Step markers, ESC polling and the closing text of every run.
#include "finish.h"

#include <string>

#include "platform/text_colour.h"

namespace merger {

using namespace platform::colour;

// Tracks the step being shown and brings a run to its end, whether it succeeds or fails. A step is
// pending from StepBegin until StepEnd ticks it, and FinishRun passes that flag to the view so
// that an interrupted step can be marked. CheckEsc and failures anywhere in the work lead to
// FinishRun, which stops the pipeline, releases the output files, shows the closing text and
// throws.
void StepBegin(MergeRun& run, std::string_view text) {
  run.view.BeginStep(text);
  run.stepPending = true;
}

void StepEnd(MergeRun& run) {
  // Asked before the tick: an abort noticed here leaves the step pending, and batch mode then
  // shows it as "[x]".
  CheckEsc(run);
  run.view.TickStep();
  run.stepPending = false;
}

void CheckEsc(MergeRun& run) {
  // interrupts is empty until RunMerge sets it, hence the first test. FinishRun throws, so the
  // caller's work stops at this call.
  if ((run.interrupts && run.interrupts->Requested()) || run.abort.AbortRequested()) FinishRun(run, kUserAbort);
}

namespace {

// Each text continues "Operation aborted", so it brings its own punctuation. A newline marks where
// ClosingText starts a second line.
std::string AbortReason(FinishCode code, const std::string& name) {
  switch (code) {
    case kSuccess: break;
    case kUserAbort: return " by user request!";
    case kNoMemory: return ": not enough memory!";
    case kCannotOpen: return ":\nCannot open " + name;
    case kCannotRead: return ":\nCannot read " + name;
    case kCannotWrite: return ":\nCannot write " + name;
    case kNotAWad: return ":\nNot a valid wad " + name;
    case kNoPalette: return ":\nMissing palette in " + name;
    case kNoTextureInfo: return ":\nMissing texture info in " + name;
    case kInUse: return ":\nFile in use by another program " + name;
  }
  return "";
}

}  // namespace

std::vector<ClosingLine> ClosingText(const MergeRun& run, FinishCode code, std::string_view name) {
  const uint8_t bright = Attribute(kWhite);
  const uint8_t plain = Attribute(kLightGrey);
  const MergeSettings& s = run.settings;
  std::vector<ClosingLine> lines;
  if (code != kSuccess) {
    std::string text = "Operation aborted" + AbortReason(code, std::string(name));
    // kCannotOpen gives two lines, "Operation aborted:" and "Cannot open" with the name; kNoMemory
    // has no newline and stays one line.
    size_t cut = text.find('\n');
    if (cut == std::string::npos) {
      lines.push_back({bright, text});
    } else {
      lines.push_back({bright, text.substr(0, cut)});
      lines.push_back({bright, text.substr(cut + 1)});
    }
    return lines;
  }
  std::string others;
  // Stands only if no other game is included; otherwise the first one in kGames order replaces it
  // and serves the VARNOLT example below.
  GameId firstSource = kDoom;
  bool found = false;
  for (GameId g : kGames) {
    if (g == s.target || !s.Included(g)) continue;
    if (!found) {
      firstSource = g;
      found = true;
    } else {
      others += "/";
    }
    others += games::Facts(g).name;
  }
  const std::string target(games::Facts(s.target).name);
  lines.push_back({bright, s.outputName + " succesfully created (" + std::to_string(run.outputSize) + " bytes)."});
  lines.push_back({plain, ""});
  lines.push_back({plain, "Now, to play any " + others + " level simply include " + s.outputName + " after -FILE."});
  lines.push_back({plain, "example: " + target + " -FILE " + s.outputName + ".WAD anywad.WAD"});
  lines.push_back({plain, ""});
  lines.push_back({Attribute(kYellow), "Remember to convert the wads with VARNOLT using the /GFX parameter"});
  lines.push_back({plain, "example: VARNOLT anywad /GFX @:" + std::string(games::Facts(firstSource).shortName) + "TO" +
                              std::string(games::Facts(s.target).shortName)});
  return lines;
}

// The order matters: the pipeline uses the output file, so it must be finished before that file is
// discarded. Its own failure replaces the code passed in, even kSuccess or kUserAbort.
void FinishRun(MergeRun& run, FinishCode code, std::string_view name) {
  // The pieces handed over were done, as far as the run can tell, before
  // whatever ends it now: one that failed is what ends it.
  if (run.pipeline) {
    const OutputPipeline::Outcome outcome = run.pipeline->Finish();
    run.pipeline.reset();
    if (outcome == OutputPipeline::Outcome::kWriteFailed) {
      code = kCannotWrite;
      name = run.outputPath;
    } else if (outcome == OutputPipeline::Outcome::kNoMemory) {
      code = kNoMemory;
      name = {};
    }
  }
  // An unfinished patch WAD goes; its name keeps what it held.
  if (code != kSuccess) run.output.Discard();
  // The thread works on earlierOutput, so it has to end before that file is closed. It is not
  // joinable when there was no earlier patch WAD or no thread could be started.
  if (run.earlierRelease.joinable()) run.earlierRelease.join();
  run.earlierOutput.Close();
  run.interrupts.reset();
  run.view.Finish(run.stepPending, ClosingText(run, code, name));
  run.stepPending = false;
  // The name is copied into a string because the view may point at text that is gone once the
  // stack unwinds.
  throw RunFinished{code, std::string(name)};
}

}  // namespace merger
