// Stubs until the replace and action tables land.
#include "rules.h"

namespace varnolt {
std::string ScanWord(std::string&) { return {}; }
uint16_t ParseNumber(std::string_view) { return 0; }
void AddReplaceEntry(std::string_view, size_t, ReplaceTable&) {}
void AddActionEntries(std::string_view, ActionTable&) {}
int ReplaceName(const ReplaceTable&, uint8_t*) { return 0; }
int MapSpecial(const ActionTable&, uint16_t&) { return 0; }
}  // namespace varnolt
