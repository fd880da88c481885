// The names of the map lumps.
#include "map_records.h"

#include <algorithm>

namespace wad {

bool IsMapLumpName(const LumpName& name) {
  static const std::array<LumpName, kMapLumpNames.size()> kNames = [] {
    std::array<LumpName, kMapLumpNames.size()> names{};
    std::transform(kMapLumpNames.begin(), kMapLumpNames.end(), names.begin(), MakeLumpName);
    return names;
  }();
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace wad
