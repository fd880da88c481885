// The interactive main sequence: frame, dialog, merge, FinishRun.
#include "dialog.h"
#include "frame.h"
#include "merger/core/finish.h"
#include "merger/core/output.h"
#include "merger/merger.h"
#include "screen_view.h"

namespace merger {

int RunInteractive(platform::Console& console, const Surroundings& surroundings) {
  ScreenView view(console);
  EscKey esc(console);
  MergeRun run(view, esc);
  CompleteRun(run, [&] {
    ShowFrame(console);
    if (!SetupDialog(console, run.settings, surroundings.gameDirectories)) FinishRun(run, kUserAbort);
  });
  // The closing text is on the screen; the program reports only there.
  return 0;
}

}  // namespace merger
