// The interactive main sequence: frame, dialog, merge, FinishRun.
#include <new>

#include "dialog.h"
#include "frame.h"
#include "merger/core/finish.h"
#include "merger/core/output.h"
#include "merger/merger.h"
#include "screen_view.h"

namespace merger {

int RunInteractive(platform::Console& console) {
  ScreenView view(console);
  MergeRun run(view);
  try {
    try {
      ShowFrame(console, run);
      SetupDialog(console, run);
      RunMerge(run);
      FinishRun(run, kSuccess);
    } catch (const std::bad_alloc&) {
      FinishRun(run, kNoMemory);
    }
  } catch (const RunFinished&) {
    // The closing text is on the screen; the program reports only there.
  }
  return 0;
}

}  // namespace merger
