// Stub until the conversion driver lands.
#include "engine.h"

namespace varnolt {
void ConvertWad(const ConvertWadInput&, ConversionResult&) {}
}  // namespace varnolt
