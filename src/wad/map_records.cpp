// The names of the map lumps.
#include "map_records.h"

#include <algorithm>

namespace wad {

bool IsMapLumpName(const LumpName& name) {
  // As 8-byte keys: every lump of a directory is asked.
  static const std::array<uint64_t, kMapLumpNames.size()> kKeys = [] {
    std::array<uint64_t, kMapLumpNames.size()> keys{};
    std::transform(kMapLumpNames.begin(), kMapLumpNames.end(), keys.begin(),
                   [](std::string_view n) { return LumpNameKey(MakeLumpName(n)); });
    return keys;
  }();
  return std::find(kKeys.begin(), kKeys.end(), LumpNameKey(name)) != kKeys.end();
}

}  // namespace wad
