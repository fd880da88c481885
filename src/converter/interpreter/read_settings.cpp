// Reading the conversion settings from symbol values.
#include "read_settings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "converter/base/random.h"

namespace varnolt {
namespace {

// A decimal number with an optional sign, taken apart; nothing when the
// value is no such number.
struct SignedDigits {
  bool negative = false;
  std::string_view digits;
};

// Takes at most one sign, so "-12" gives negative with digits "12", while "+-5" and a lone "-"
// give nothing. The digits are a view into value and must not outlive its text.
std::optional<SignedDigits> SplitNumber(std::string_view value) {
  SignedDigits n;
  n.digits = value;
  if (!n.digits.empty() && (n.digits[0] == '-' || n.digits[0] == '+')) {
    n.negative = n.digits[0] == '-';
    n.digits.remove_prefix(1);
  }
  if (n.digits.empty()) return std::nullopt;
  for (char c : n.digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return n;
}

// Symbol values are upper case.
std::optional<GameId> GameNamed(std::string_view value) {
  return games::GameNamed(value, games::NameForms::kNameOrShort);
}

int16_t ReadRemapStart(std::string_view value) {
  if (value.empty()) return 0;
  std::optional<SignedDigits> n = SplitNumber(value);
  if (!n) return 1;
  // Only the low 16 bits of a larger number remain.
  uint16_t v = 0;
  // Each step wraps modulo 65536, so any length of number is accepted: "70000" ends as 4464, and
  // "40000" becomes -25536 once it is read as signed.
  for (char c : n->digits) v = static_cast<uint16_t>(v * 10 + (c - '0'));
  if (n->negative) v = static_cast<uint16_t>(0u - v);
  return static_cast<int16_t>(v);
}

int32_t ReadSeed(std::string_view value, const std::function<platform::DosTime()>& clock) {
  // A symbol defined without "=" is stored with its own name as value, so this text means that no
  // number was given.
  if (value == "SEED") {
    RandomGenerator random;
    random.SeedFromClock(clock ? clock() : platform::LocalDosTime());
    return static_cast<int32_t>(random.state);
  }
  std::optional<SignedDigits> n = SplitNumber(value);
  if (!n) return 0;
  int64_t v = 0;
  for (char c : n->digits) {
    v = v * 10 + (c - '0');
    // Stopping here keeps a long run of digits from overflowing v. The limit is one above the
    // largest int32_t because the sign is not applied yet: "-2147483648" must get through.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (n->negative) v = -v;
  // This turns away the positive 2147483648, which the looser limit in the loop let pass.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

ConversionSettings ReadSettings(const SymbolLookup& lookup, const SymbolLookup& fileName,
                                const std::function<platform::DosTime()>& clock) {
  ConversionSettings settings;
  settings.from = GameNamed(lookup("FROM")).value_or(kGameDoom);
  settings.to = GameNamed(lookup("TO")).value_or(kGameDoom2);
  settings.remapStart = ReadRemapStart(lookup("REMAP"));
  settings.seed = ReadSeed(lookup("SEED"), clock);
  // The text itself does not matter for these switches: MIX=0 turns mixing on just as MIX=1 does.
  settings.mix = !lookup("MIX").empty();
  settings.gfx = !lookup("GFX").empty();
  settings.debug = !lookup("DEBUG").empty();
  settings.bossGates = !lookup("BOSSGATES").empty();
  settings.keyDoors = !lookup("KEYDOORS").empty();
  settings.fitMonsters = !lookup("FITMONSTERS").empty();
  settings.offVertex = !lookup("OFFVERTEX").empty();
  settings.force = !lookup("FORCE").empty();
  TargetSettings& t = settings.target;
  // settings.to cannot tell a missing or unknown TO from an explicit DOOM2, so whether a game was
  // really named is kept apart.
  t.toGiven = GameNamed(lookup("TO")).has_value();
  t.iwad = fileName("IWAD");
  t.patchWad = fileName("PATCHWAD");
  t.sourceIwad = fileName("SOURCEIWAD");
  t.safeTexture = lookup("SAFETEXTURE");
  t.safeFlat = lookup("SAFEFLAT");
  t.safe = !lookup("SAFE").empty();
  t.strict = !lookup("STRICT").empty();
  t.dryRun = !lookup("DRYRUN").empty();
  t.levelsOnly = !lookup("LEVELSONLY").empty();
  const std::string levels = lookup("LEVELS");
  for (size_t start = 0; start < levels.size();) {
    // Without a further comma the piece runs to the end, and start then passes the size and ends
    // the loop. Empty pieces are dropped: "MAP01,,MAP03" gives two levels.
    size_t comma = std::min(levels.find(',', start), levels.size());
    if (comma > start) t.levels.push_back(levels.substr(start, comma - start));
    start = comma + 1;
  }
  return settings;
}

}  // namespace varnolt
