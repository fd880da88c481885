// What happens to a level WAD's own resources when its levels go to
// another game: its texture table rebuilt on the target's, its patches and
// flats carried (in the target's palette), every other kind of lump kept,
// renamed or left out, each decision one "Resources: " line. Works on the
// converted WAD held in memory; reads no file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/games.h"
#include "texture_table.h"
#include "wad_image.h"

namespace varnolt {

struct ResourceTarget {
  games::Game from = games::Game::kDoom;
  games::Game to = games::Game::kDoom2;
  std::optional<BaseTable> table;  // none: no IWAD of the target to build on
  // The target's flat range as it loads it, sub-markers included.
  std::vector<const ImageLump*> flats;
  // Translates a patch (false) or flat (true) of the source's palette into
  // the target's; empty where the two share a palette.
  std::function<void(std::vector<uint8_t>&, bool)> translate;
};

struct ResourceOutcome {
  std::vector<std::string> lines;
  std::vector<size_t> markers;  // the levels' markers in the changed image
  bool changed = false;
};

// Whether a WAD's lump names hold resources whose handling the levels'
// new game decides (a texture table, patches, flats, sprites, palettes,
// map-info, DEHACKED, demos or GL nodes).
bool HoldsOwnResources(const std::vector<wad::LumpName>& names);
// Whether the names hold level markers of both forms (MAPxx and ExMy).
bool HoldsBothLevelForms(const std::vector<wad::LumpName>& names);

// markers: the converted levels' markers; foreign: the markers of levels
// left out; music: the entries recognised as level music; renamed: each
// level's marker name before and after.
ResourceOutcome ApplyResourcePlan(WadImage& image, const std::vector<size_t>& markers, const std::vector<int>& foreign,
                                  const std::vector<int>& music,
                                  const std::vector<std::pair<std::string, std::string>>& renamed,
                                  const ResourceTarget& target);

}  // namespace varnolt
