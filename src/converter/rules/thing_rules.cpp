// Stubs until the thing rules land.
#include "rules.h"

namespace varnolt {
void AddThingEntry(RuleTables&, std::string_view, std::string_view) {}
}  // namespace varnolt
