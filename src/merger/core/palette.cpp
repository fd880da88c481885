// Reading PLAYPAL and building the colour translation of the merge.
#include "palette.h"

#include "finish.h"
#include "source_wad.h"

namespace merger {

void ReadPalette(MergeRun& run, GameId game, graphics::Palette& destination) {
  std::optional<size_t> i = run.sources[game].Find("PLAYPAL");
  if (!i) SourceFailed(run, game, kNoPalette);
  // Only the first palette is used; a short lump still has 768 bytes read
  // from its offset, and a read past the end of the file fails.
  ReadSourceAt(run, game, run.sources[game].directory[*i].offset, destination);
}

void BuildColourRemap(MergeRun& run) {
  StepBegin(run, "Reading palette information for colour remapping");
  graphics::Palette foreign{};
  graphics::Palette target{};
  ReadPalette(run, run.settings.target == kHeretic ? kDoom : kHeretic, foreign);
  ReadPalette(run, run.settings.target, target);
  run.colourRemap = graphics::NearestColours(foreign, target, [&run] { CheckEsc(run); });
  StepEnd(run);
}

}  // namespace merger
