// The rules of what a merge includes, shared by the dialog and batch mode.
#include "settings.h"

#include <vector>

namespace merger {

// The first missing game decides: for target kDoom2 without kDoom the figure is "1,744", whether
// or not kHeretic is included.
std::string_view DiskEstimate(const MergeSettings& s) {
  switch (s.target) {
    case kDoom:
      if (!s.Included(kDoom2)) return "1,414";
      if (!s.Included(kHeretic)) return "2,676";
      return "3,630";
    case kDoom2:
      if (!s.Included(kDoom)) return "1,744";
      if (!s.Included(kHeretic)) return "545";
      return "2,103";
    case kHeretic:
      return "3,304";
  }
  return "";
}

std::string OutputName(const MergeSettings& s) {
  // Collected in the order of kGames, whatever the target.
  std::vector<GameId> included;
  for (GameId g : kGames) {
    if (s.Included(g)) included.push_back(g);
  }
  return games::PatchWadName(s.target, included);
}

bool DoomOptional(GameId target) { return target == kDoom2; }
bool Doom2Optional(GameId target) { return target == kDoom; }
// Heretic can be left out only while both DOOM games are in, since the merge then still has two
// games.
bool HereticOptional(const MergeSettings& s) {
  return s.target != kHeretic && s.Included(kDoom) && s.Included(kDoom2);
}

}  // namespace merger
