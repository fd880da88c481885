// OBJECTS entries (thing types, their games and names) and their lookups.
#include <optional>

#include "rules.h"

namespace varnolt {
namespace {

constexpr uint8_t kDoomBit = GameBit(kGameDoom);
constexpr uint8_t kDoom2Bit = GameBit(kGameDoom2);
constexpr uint8_t kHereticBit = GameBit(kGameHeretic);

char UpperCased(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithAny(const std::string& text, char a, char b) {
  return !text.empty() && (text[0] == a || text[0] == b);
}

// D2 is DOOM II, any other D is DOOM, H is HERETIC; the rest is skipped.
uint8_t ParseGames(std::string_view letters) {
  uint8_t games = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    const char c = UpperCased(letters[i]);
    if (c == 'D' && i + 1 < letters.size() && letters[i + 1] == '2') {
      games |= kDoom2Bit;
      ++i;
    } else if (c == 'D') {
      games |= kDoomBit;
    } else if (c == 'H') {
      games |= kHereticBit;
    }
  }
  return games;
}

// The name as references spell it: blanks and control characters left out,
// letters upper-cased.
std::string ReferenceForm(std::string_view name) {
  std::string form;
  for (char c : name) {
    if (static_cast<unsigned char>(c) > ' ') form += UpperCased(c);
  }
  return form;
}

}  // namespace

void AddObjectDefinition(ObjectTable& objects, std::string_view entry) {
  std::string s(entry);
  ObjectDefinition definition;
  definition.number = ReadNumber(s);
  if (s.empty() || s[0] != '=') FatalError(ErrorCode::kMissingEquals);
  if (s.size() > 1 && (s[1] == '(' || s[1] == '[')) {
    s.erase(0, 2);
    definition.extra1 = ReadNumber(s);
    if (!s.empty() && s[0] == ',') {
      s.erase(0, 1);
      definition.extra2 = ReadNumber(s);
    }
    if (!StartsWithAny(s, ')', ']')) FatalError(ErrorCode::kBadTermination);
  }
  // s now begins with the "=" or the closing bracket; the games follow it.
  const size_t comma = s.find(',', 1);
  if (comma == std::string::npos) FatalError(ErrorCode::kBadTermination);
  definition.games = ParseGames(std::string_view(s).substr(1, comma - 1));
  definition.name = s.substr(comma + 1, kObjectNameLength);

  if (objects.count >= kObjectTableRecords) FatalError(ErrorCode::kReplaceTableFull);
  objects.records[static_cast<size_t>(objects.count)] = std::move(definition);
  ++objects.count;
}

uint16_t FindObjectByName(const ObjectTable& objects, std::string_view word) {
  // The last full match wins; failing that, the first name that word begins.
  std::optional<uint16_t> result;
  for (int i = 0; i < objects.count && i < kObjectTableRecords; ++i) {
    const ObjectDefinition& definition = objects.records[static_cast<size_t>(i)];
    const std::string form = ReferenceForm(definition.name);
    if (form == word) {
      result = definition.number;
    } else if (!result && word.size() < form.size() && form.starts_with(word)) {
      result = definition.number;
    }
  }
  if (!result) FatalError(ErrorCode::kBadNumber);
  return *result;
}

const ObjectDefinition* ObjectNameFor(const ObjectTable& objects, uint16_t number, GameId game) {
  for (int i = 0; i < objects.count && i < kObjectTableRecords; ++i) {
    const ObjectDefinition& definition = objects.records[static_cast<size_t>(i)];
    if (definition.number == number && (definition.games & GameBit(game)) != 0) {
      return &definition;
    }
  }
  return nullptr;
}

}  // namespace varnolt
