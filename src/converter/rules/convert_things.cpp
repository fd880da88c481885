// Stubs until the object conversion lands.
#include "rules.h"

namespace varnolt {
void ConvertThings(ThingConversion&, std::span<uint8_t>) {}
}  // namespace varnolt
