// DOOM II's standard level music names, in map order.
#pragma once

#include <array>

#include "wad/wad.h"

namespace varnolt {

constexpr int kDoom2MusicCount = 32;

// The music of MAP01 first.
const std::array<wad::LumpName, kDoom2MusicCount>& Doom2MusicNames();

}  // namespace varnolt
