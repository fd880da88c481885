// Every byte of a span through a colour table: the inner loop of the
// picture translation, in the widest form this processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics.h"

namespace graphics {

using TranslateBytes = void (*)(uint8_t* bytes, size_t count, const ColourRemap& remap);

// One byte at a time: runs everywhere, and is what the others must match.
void TranslateBytesPlain(uint8_t* bytes, size_t count, const ColourRemap& remap);
// The fastest form this processor has, chosen once for the program.
TranslateBytes ChosenTranslateBytes();

}  // namespace graphics
