// Reading the run settings from symbol values.
#include "settings.h"

#include <limits>

namespace varnolt {
namespace {

// Turns symbol text into a game, a 16-bit remap start or a 32-bit seed, with a fallback value
// instead of an error for text that does not parse. Both number readers take one optional sign and
// then digits only, but treat large numbers differently: the remap start wraps, the seed becomes
// 0.
bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

GameId GameFromSymbol(std::string_view value, GameId fallback) {
  if (value == "D" || value == "DOOM") return kGameDoom;
  if (value == "D2" || value == "DOOM2") return kGameDoom2;
  if (value == "H" || value == "HERETIC") return kGameHeretic;
  return fallback;
}

int16_t ReadRemapStart(std::string_view value) {
  if (value.empty()) return 0;
  bool negative = false;
  std::string_view digits = value;
  if (digits[0] == '-' || digits[0] == '+') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // A lone sign or stray character gives 1, unlike an empty value, which gives 0.
  if (!IsDigits(digits)) return 1;
  // Only the low 16 bits of a larger number remain.
  uint16_t v = 0;
  // 65537 ends as 1, and 40000 is returned as -25536.
  for (char c : digits) v = static_cast<uint16_t>(v * 10 + (c - '0'));
  if (negative) v = static_cast<uint16_t>(0u - v);
  return static_cast<int16_t>(v);
}

int32_t ReadSeed(std::string_view value, RandomGenerator& random,
                 const std::function<platform::DosTime()>& clock) {
  if (value == "SEED") {
    random.SeedFromClock(clock());
    return static_cast<int32_t>(random.state);
  }
  if (value.empty()) return 0;
  bool negative = false;
  std::string_view digits = value;
  if (digits[0] == '-' || digits[0] == '+') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (!IsDigits(digits)) return 0;
  int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Lets 2147483648 through so that its negative, the smallest int32_t, can still be formed;
    // leaving early also keeps v from overflowing on long input.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace varnolt
