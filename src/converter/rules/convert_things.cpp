// Runs the compiled THINGS rules over the records of one THINGS lump.
#include <algorithm>
#include <cstring>
#include <vector>

#include "thing_listing.h"
#include "thing_records.h"
#include "wad/bytes.h"

namespace varnolt {
namespace {

// Walks the compiled word table once with a single position p and changes the records in place.
// Each rule gathers its source items into pool_ and then ends either as a test, which opens a
// conditional, or as a conversion, which draws records from the pool at random for its targets.
// active_ and the conditions_ stack decide whether a rule takes effect; a skipped rule is still
// read, so that p reaches the next one. WorkOutTargetCounts shares out the pool from its size and
// the weights alone.
constexpr size_t kXOffset = 0;
constexpr size_t kYOffset = 2;
constexpr size_t kTypeOffset = ThingRecords::kTypeOffset;
constexpr size_t kFlagsOffset = 8;

constexpr uint16_t kSkillBits = 0x0007;
constexpr uint16_t kMultiplayerBit = 0x0010;
constexpr uint16_t kDeafAndMultiplayer = 0x0018;
constexpr uint16_t kSkillLetters = 0x0027;  // 1, 2, 3 and 0
constexpr uint16_t kDeleteTarget = 0;
constexpr uint16_t kSwapTarget = 9999;

struct Conditional {
  bool outerActive;
  bool result;
  bool seenElse;
};

struct SourceItem {
  uint16_t lo;
  uint16_t hi;
  uint16_t flags;
};

// Whether a record of a type inside the item's range matches it, as one
// expression without branches.
bool MatchesFlags(const SourceItem& item, uint16_t type, uint16_t flags) {
  uint16_t skills = item.flags & kSkillBits;
  // An item that names no skill accepts all three: the product is 7 when skills is 0, and 0
  // otherwise.
  skills |= static_cast<uint16_t>(skills == 0) * kSkillBits;
  const uint16_t mode = item.flags & kMatchAll;
  const bool skill = (type == 0) | ((flags & skills) != 0);
  // kMatchConverted is 0x2000, the mark's own bit, and kMatchUnconverted is 0x4000, which lacks
  // it. The exclusive-or therefore leaves that bit clear just when the record is in the wanted
  // state.
  const bool converted = (mode == kMatchAll) | (((flags ^ mode) & kConvertedMark) == 0);
  const bool multiplayer = ((item.flags & kMultiplayerBit) == 0) | ((flags & kMultiplayerBit) != 0);
  return skill & converted & multiplayer;
}

bool Compare(uint32_t poolSize, uint16_t relation, uint32_t n) {
  switch (relation) {
    case kEqual:
      return poolSize == n;
    case kNotEqual:
      return poolSize != n;
    case kLess:
      return poolSize < n;
    case kLessOrEqual:
      return poolSize <= n;
    case kGreater:
      return poolSize > n;
    case kGreaterOrEqual:
      return poolSize >= n;
    default:
      return false;
  }
}

class RuleRunner {
 public:
  RuleRunner(ThingConversion& conversion, std::span<uint8_t> records)
      : c_(conversion),
        things_(records),
        listing_(conversion.out, conversion.rules.objects, conversion.from, conversion.to),
        length_(std::clamp<int>(conversion.rules.things.length, 0, kThingRuleWords)) {}

  void Run();

 private:
  // Reads past the compiled words give a word that ends any rule, so a
  // damaged table cannot lead outside it.
  uint16_t Word(int p) const {
    return p >= 0 && p < length_ ? c_.rules.things.words[static_cast<size_t>(p)] : kTargetCountWord;
  }
  void Else();
  void End();
  void Gather(int& p);
  void GatherItem(const SourceItem& item);
  void FinishConditional(uint16_t testWord, int& p);
  void FinishConversion(int& p);
  void ApplyTarget(uint32_t count, uint16_t value, uint16_t flags);
  uint32_t DrawFromPool();

  ThingConversion& c_;
  ThingRecords things_;
  ThingListing listing_;
  int length_;
  RandomGenerator random_;
  std::vector<Conditional> conditions_;  // grows past 17 open conditionals
  bool active_ = true;
  std::vector<uint32_t> pool_;
  // Kept from rule to rule, so that a rule allocates nothing.
  std::vector<uint16_t> weights_;
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> freeSlots_;
};

void RuleRunner::Run() {
  ++c_.listingLevel;
  if (c_.debugMode) listing_.LevelHeading(c_.listingLevel);
  random_.state = static_cast<uint32_t>(c_.seed);
  pool_.reserve(things_.count());

  int p = 0;
  while (p < length_) {
    const uint16_t w = Word(p);
    pool_.clear();
    if (w == kElseWord) {
      ++p;
      Else();
    } else if (w == kEndWord) {
      ++p;
      End();
    } else {
      // A test word stands in front of its items, and Gather would stop on it at once. A target
      // count word is left in place for FinishConversion.
      if (w >= kTestWord) ++p;
      if (active_ && c_.debugMode) listing_.BeginBlock("SOURCE OBJECTS:          ");
      Gather(p);
      if (active_ && c_.debugMode) listing_.EndLine();
      if (w >= kTestWord) {
        FinishConditional(w, p);
      } else {
        FinishConversion(p);
      }
    }
  }
  for (uint32_t i = 0; i < things_.count(); ++i) {
    things_.SetField(i, kFlagsOffset, things_.Field(i, kFlagsOffset) & ~kConvertedMark);
  }
}

void RuleRunner::Else() {
  if (conditions_.empty() || conditions_.back().seenElse) FatalError(ErrorCode::kBadElse);
  Conditional& open = conditions_.back();
  open.seenElse = true;
  active_ = open.outerActive && !open.result;
}

void RuleRunner::End() {
  if (conditions_.empty()) FatalError(ErrorCode::kBadEnd);
  active_ = conditions_.back().outerActive;
  conditions_.pop_back();
}

// An item is lo, flags or lo, range mark, hi, flags: the words 5, 0x8000, 12, f cover types 5 to
// 12 and move p by four. The loop ends at the first word from kTargetCountWord up and leaves p on
// it for the caller.
void RuleRunner::Gather(int& p) {
  while (Word(p) < kTargetCountWord) {
    SourceItem item{};
    item.lo = Word(p++);
    item.hi = item.lo;
    if ((Word(p) & kRangeMark) != 0) {
      item.hi = Word(p + 1);
      p += 2;
    }
    item.flags = Word(p++);
    if (!active_) continue;
    const size_t before = pool_.size();
    GatherItem(item);
    if (c_.debugMode) {
      listing_.SourceCell(item.lo, item.hi, static_cast<uint32_t>(pool_.size() - before));
    }
  }
}

// Appends the records that item matches, in ascending order.
void RuleRunner::GatherItem(const SourceItem& item) {
  things_.Gather(item.lo, item.hi, pool_, [this, &item](uint16_t type, uint32_t record) {
    return MatchesFlags(item, type, things_.Field(record, kFlagsOffset));
  });
}

void RuleRunner::FinishConditional(uint16_t testWord, int& p) {
  const uint16_t compared = Word(p++) & kNumberBits;
  const uint16_t relation = testWord & kNumberBits;
  bool result = false;
  if (active_) {
    result = Compare(static_cast<uint32_t>(pool_.size()), relation, compared);
    if (c_.debugMode) {
      listing_.IfLine(static_cast<uint32_t>(pool_.size()), relation, compared, result);
    }
  }
  // Pushed even in a skipped branch, so that the END of a nested conditional pops its own entry
  // and not the outer one.
  conditions_.push_back(Conditional{active_, result, false});
  active_ = active_ && result;
}

void RuleRunner::FinishConversion(int& p) {
  // Each target takes three words: value, weight, flags. In a skipped branch the pool is empty, so
  // p just moves past them.
  const int targets = Word(p++) - kTargetCountWord;
  if (pool_.empty() || targets <= 0) {
    p += 3 * std::max(targets, 0);
    return;
  }
  weights_.clear();
  for (int k = 0; k < targets; ++k) weights_.push_back(Word(p + 3 * k + 1));
  WorkOutTargetCounts(static_cast<uint32_t>(pool_.size()), weights_, counts_);
  const std::vector<uint32_t>& counts = counts_;

  if (c_.debugMode) listing_.BeginBlock("CONVERTED OBJECTS:       ");
  for (int k = 0; k < targets; ++k) {
    ApplyTarget(counts[static_cast<size_t>(k)], Word(p), Word(p + 2));
    if (c_.debugMode) listing_.TargetCell(Word(p), counts[static_cast<size_t>(k)]);
    p += 3;
  }
  if (c_.debugMode) listing_.EndLine();
}

// Takes a random entry out of the pool; the last entry fills its place.
uint32_t RuleRunner::DrawFromPool() {
  // Needs a non-empty pool. Filling the gap from the end avoids shifting entries but gives up the
  // ascending order: drawing 4 from {4, 7, 9} leaves {9, 7}.
  const size_t j = random_.BelowWide(static_cast<uint32_t>(pool_.size()));
  const uint32_t record = pool_[j];
  pool_[j] = pool_.back();
  pool_.pop_back();
  return record;
}

void RuleRunner::ApplyTarget(uint32_t count, uint16_t value, uint16_t flags) {
  count = std::min(count, static_cast<uint32_t>(pool_.size()));
  const uint16_t type = value & kNumberBits;
  const bool add = (value & kAddMark) != 0 && type != kSwapTarget;

  std::vector<uint32_t>& freeSlots = freeSlots_;  // taken from the back: highest record first
  freeSlots.clear();
  // Collected anew for each target, so records deleted by an earlier target of the same rule can
  // be reused here.
  if (add && type != kDeleteTarget) things_.Gather(0, 0, freeSlots, [](uint16_t, uint32_t) { return true; });

  for (uint32_t n = 0; n < count; ++n) {
    // The last entry is read before the draw takes an entry out of the pool.
    const uint32_t last = pool_.back();
    const uint32_t r = DrawFromPool();
    if (type == kDeleteTarget) {
      // Deletion leaves the record in the lump as type 0 without skills, where a later add can
      // reuse it. With the add mark the draw uses up a pool entry and changes nothing.
      if (!add) {
        const uint16_t kept = things_.Field(r, kFlagsOffset) & ~kSkillBits;
        things_.SetField(r, kTypeOffset, 0);
        things_.SetField(r, kFlagsOffset, kept | (flags & kDeafAndMultiplayer));
      }
      continue;
    }
    // Only positions move; types and flags stay. Drawing 4 from {4, 7, 9} exchanges it with 9,
    // which stays in the pool and can move again on a later draw, so drawing the whole pool
    // shuffles the positions.
    if (type == kSwapTarget) {
      for (size_t offset : {kXOffset, kYOffset}) {
        const uint16_t a = things_.Field(r, offset);
        things_.SetField(r, offset, things_.Field(last, offset));
        things_.SetField(last, offset, a);
      }
      continue;
    }
    uint32_t d = r;
    if (add) {
      if (freeSlots.empty()) continue;
      d = freeSlots.back();
      freeSlots.pop_back();
      things_.CopyRecord(r, d);
    }
    uint16_t newFlags = things_.Field(d, kFlagsOffset);
    // A skill letter replaces the old flags altogether; without one they are kept. Flags 0x000F
    // with target flags 0x0012 become 0x0002, then 0x2012 with the mark and the multiplayer bit;
    // with target flags 0 they become 0x200F.
    if ((flags & kSkillLetters) != 0) newFlags = flags & kSkillBits;
    newFlags |= kConvertedMark | (flags & kDeafAndMultiplayer);
    things_.SetField(d, kTypeOffset, type);
    things_.SetField(d, kFlagsOffset, newFlags);
  }
  c_.thingsCounter = static_cast<uint16_t>(c_.thingsCounter + count);
}

}  // namespace

std::vector<uint32_t> WorkOutTargetCounts(uint32_t poolSize, std::span<const uint16_t> weights) {
  std::vector<uint32_t> counts;
  WorkOutTargetCounts(poolSize, weights, counts);
  return counts;
}

void WorkOutTargetCounts(uint32_t poolSize, std::span<const uint16_t> weights, std::vector<uint32_t>& counts) {
  counts.assign(weights.size(), 0);
  uint64_t weighted = 0;
  for (size_t k = 0; k < weights.size(); ++k) {
    const uint16_t wt = weights[k];
    if (wt == 0) continue;
    if (wt >= kPercentMark) {
      // Rounds half up: 25 percent of 10 is (250 + 50) / 100 = 3.
      counts[k] =
          static_cast<uint32_t>((static_cast<uint64_t>(poolSize) * (wt - kPercentMark) + 50) / 100);
    } else {
      counts[k] = wt;
    }
    weighted += counts[k];
  }
  if (weighted > poolSize) {
    // Scaled in rule order so that the scaled counts add up to the pool.
    uint64_t total = weighted;
    uint64_t left = poolSize;
    for (size_t k = 0; k < weights.size(); ++k) {
      if (weights[k] == 0) continue;
      const uint64_t old = counts[k];
      // Each count takes its part of what is left, so rounding errors pass on and cancel out. A
      // pool of 10 with counts 5, 5, 5 gives 57 / 15 = 3, 40 / 10 = 4 and 17 / 5 = 3. total can
      // reach 0 before a percentage that rounded to 0, hence the test before dividing.
      const uint64_t scaled = total == 0 ? 0 : std::min(left, (old * left + total / 2) / total);
      counts[k] = static_cast<uint32_t>(scaled);
      total -= old;
      left -= scaled;
    }
    weighted = poolSize;
  }
  uint64_t rest = poolSize - weighted;
  uint64_t unweighted = static_cast<uint64_t>(std::count(weights.begin(), weights.end(), 0));
  for (size_t k = 0; k < weights.size(); ++k) {
    if (weights[k] != 0) continue;
    // The divisor cannot be 0, as it was counted from the same zero weights that reach this line.
    // With 10 left for four targets the shares are 12 / 4 = 3, 8 / 3 = 2, 6 / 2 = 3 and 2.
    const uint64_t share = (rest + unweighted / 2) / unweighted;
    counts[k] = static_cast<uint32_t>(share);
    rest -= share;
    --unweighted;
  }
}

void ConvertThings(ThingConversion& conversion, std::span<uint8_t> records) {
  RuleRunner runner(conversion, records);
  runner.Run();
}

}  // namespace varnolt
