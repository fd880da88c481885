// Remembered results of the name and special lookups: both are pure
// functions of their table and input, and a level repeats few names and
// specials many times.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "converter/rules/rules.h"
#include "wad/wad.h"

namespace varnolt {

class NameLookupCache {
 public:
  explicit NameLookupCache(const ReplaceTable& table) : table_(table), slots_(kSlots) {}

  // ReplaceName on the 8 bytes at name, through the cache.
  int Replace(uint8_t* name) {
    const uint64_t key = wad::LumpNameKey(name);
    size_t i = Hash(key);
    for (size_t probe = 0; probe < kMaxProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
      Slot& slot = slots_[i];
      if (slot.key == key && slot.state != kEmpty) {
        std::memcpy(name, &slot.result, 8);  // unconditional: no branch to mispredict
        return slot.state == kReplaced;
      }
      if (slot.state == kEmpty) {
        int replaced = ReplaceName(table_, name);
        uint64_t result;
        std::memcpy(&result, name, 8);
        slot.key = key;
        slot.result = result;
        slot.state = replaced ? kReplaced : kNotReplaced;
        return replaced;
      }
    }
    return ReplaceName(table_, name);  // a crowded neighbourhood: no caching
  }

 private:
  static constexpr size_t kSlots = 2048;
  static constexpr size_t kMaxProbes = 16;
  enum State : uint8_t { kEmpty, kNotReplaced, kReplaced };
  struct Slot {
    uint64_t key = 0;
    uint64_t result = 0;
    State state = kEmpty;
  };
  static size_t Hash(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 53) & (kSlots - 1);
  }
  const ReplaceTable& table_;
  std::vector<Slot> slots_;
};

class SpecialLookupCache {
 public:
  explicit SpecialLookupCache(const ActionTable& table) : table_(table), known_(65536, 0) {}

  // MapSpecial on value, through the cache.
  int Map(uint16_t& value) {
    uint32_t& k = known_[value];
    if (k == 0) {
      uint16_t mapped = value;
      int hit = MapSpecial(table_, mapped);
      k = kKnown | (static_cast<uint32_t>(hit) << 16) | mapped;
    }
    value = static_cast<uint16_t>(k & 0xFFFF);
    return static_cast<int>((k >> 16) & 1);
  }

 private:
  static constexpr uint32_t kKnown = 0x80000000u;
  const ActionTable& table_;
  std::vector<uint32_t> known_;
};

}  // namespace varnolt
