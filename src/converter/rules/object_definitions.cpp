// Stubs until the object definitions land.
#include "rules.h"

namespace varnolt {
void AddObjectDefinition(ObjectTable&, std::string_view) {}
uint16_t FindObjectByName(const ObjectTable&, std::string_view) { return 0; }
const ObjectDefinition* ObjectNameFor(const ObjectTable&, uint16_t, GameId) { return nullptr; }
}  // namespace varnolt
