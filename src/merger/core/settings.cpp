// The rules of what a merge includes, shared by the dialog and batch mode.
#include "settings.h"

namespace merger {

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
  std::string name = "GFX" + std::string(games::Facts(s.target).shortName) + "_";
  for (GameId g : kGames) {
    if (g != s.target && s.Included(g)) name += games::Facts(g).shortName;
  }
  return name;
}

bool DoomOptional(GameId target) { return target == kDoom2; }
bool Doom2Optional(GameId target) { return target == kDoom; }
bool HereticOptional(const MergeSettings& s) {
  return s.target != kHeretic && s.Included(kDoom) && s.Included(kDoom2);
}

}  // namespace merger
