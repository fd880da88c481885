// The name and special lookups of the lump passes in the form the passes
// need: names through remembered results in front of an index built once
// from their replace table, specials through a table of remembered results.
// Both lookups are pure functions of their table and input, and a level
// repeats few names and specials many times.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "converter/rules/rules.h"

namespace varnolt {

static_assert(std::endian::native == std::endian::little, "names are read as little-endian words");

// The form ReplaceName leaves a name in, on its 8 bytes read as one word:
// upper case up to the first NUL byte, NUL bytes from it on. No branches:
// the passes run this on every name of a level.
constexpr uint64_t NormalName(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // The lowest bit of zero is the top bit of the first NUL byte (borrows
  // only mark bytes above it).
  const uint64_t zero = (x - kOnes) & ~x & kHigh;
  const uint64_t firstNul = zero & (~zero + 1);
  x &= firstNul == 0 ? ~uint64_t{0} : (firstNul >> 7) - 1;
  // Per byte of 7 bits: at least 'a' and not above 'z', and not a byte
  // with its top bit set.
  const uint64_t low = x & ~kHigh;
  const uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
  const uint64_t aboveZ = low + (0x80 - 'z' - 1) * kOnes;
  const uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;
  return x - (lower >> 2);
}

// ReplaceName through open addressing on the normalised name: the same
// result as the search from the first entry (of equal sources the first
// wins; a source no name can equal is left out). A lookup reads a fixed
// number of slots, the longest probe any source needed, and picks the
// match without branches: whether a name is found does not steer the loop.
class NameIndex {
 public:
  explicit NameIndex(const ReplaceTable& table);

  struct Slot {
    uint64_t source = 0;
    uint64_t target = 0;
    bool used = false;
  };
  // What the loop over records keeps in registers.
  struct View {
    const Slot* slots;
    uint64_t mask;
    int shift;
    int probes;

    // ReplaceName on the 8 bytes at name: 1 when replaced. The name is
    // written back either way, in normal form or replaced.
    int Replace(uint8_t* name) const {
      uint64_t word;
      std::memcpy(&word, name, 8);
      const uint64_t key = NormalName(word);
      uint64_t result = key;
      int replaced = 0;
      const uint64_t home = Hash(key, shift);
      for (int j = 0; j < probes; ++j) {
        const Slot& slot = slots[(home + static_cast<uint64_t>(j)) & mask];
        const bool match = slot.used & (slot.source == key);
        result = match ? slot.target : result;
        replaced |= match;
      }
      std::memcpy(name, &result, 8);
      return replaced;
    }
  };
  View view() const { return View{slots_.data(), slots_.size() - 1, shift_, probes_}; }

 private:
  static uint64_t Hash(uint64_t key, int shift) { return (key * 0x9E3779B97F4A7C15ull) >> shift; }
  std::vector<Slot> slots_;
  int shift_ = 60;
  int probes_ = 0;
};

inline NameIndex::NameIndex(const ReplaceTable& table) {
  const int count = std::clamp<int>(table.count, 0, kReplaceTableEntries);
  // An eighth full at most: probes stay short.
  size_t size = 16;
  while (size < 8 * static_cast<size_t>(count)) {
    size *= 2;
    --shift_;
  }
  slots_.resize(size);
  const uint64_t mask = size - 1;
  for (int k = 0; k < count; ++k) {
    uint64_t source, target;
    std::memcpy(&source, table.entries[k].source.data(), 8);
    std::memcpy(&target, table.entries[k].target.data(), 8);
    if (NormalName(source) != source) continue;  // never equal to a normalised name
    const uint64_t home = Hash(source, shift_);
    int j = 0;
    while (slots_[(home + j) & mask].used && slots_[(home + j) & mask].source != source) ++j;
    Slot& slot = slots_[(home + j) & mask];
    if (slot.used) continue;
    slot = Slot{source, target, true};
    probes_ = std::max(probes_, j + 1);
  }
}

// ReplaceName through the results remembered by the name as it stands in
// the record; a name met for the first time goes through the index.
class NameLookupCache {
 public:
  explicit NameLookupCache(const ReplaceTable& table) : index_(table), slots_(kSlots) {}

  // What the loop over records keeps in registers.
  struct View {
    NameLookupCache* cache;
    const void* slots;

    // ReplaceName on the 8 bytes at name: 1 when replaced. A name whose
    // home slot another name took is found a few slots on, still here.
    [[gnu::always_inline]] int Replace(uint8_t* name) const {
      uint64_t word;
      std::memcpy(&word, name, 8);
      size_t i = Hash(word);
      for (size_t probe = 0; probe < kMaxProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
        const Slot& slot = static_cast<const Slot*>(slots)[i];
        if (slot.state == kEmpty) break;
        if (slot.word == word) {
          std::memcpy(name, &slot.result, 8);
          return slot.state == kReplaced;
        }
      }
      return cache->Remember(name, word);
    }
  };
  View view() { return View{this, slots_.data()}; }

 private:
  static constexpr size_t kSlots = 2048;
  static constexpr size_t kMaxProbes = 16;
  enum State : uint8_t { kEmpty, kNotReplaced, kReplaced };
  struct Slot {
    uint64_t word = 0;
    uint64_t result = 0;
    State state = kEmpty;
  };
  static size_t Hash(uint64_t word) { return static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> 53); }

  // The slow path, for a name met for the first time: the index.
  [[gnu::noinline]] int Remember(uint8_t* name, uint64_t word) {
    size_t i = Hash(word);
    for (size_t probe = 0; probe < kMaxProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
      Slot& slot = slots_[i];
      if (slot.state != kEmpty && slot.word == word) {
        std::memcpy(name, &slot.result, 8);
        return slot.state == kReplaced;
      }
      if (slot.state == kEmpty) {
        const int replaced = index_.view().Replace(name);
        slot.word = word;
        std::memcpy(&slot.result, name, 8);
        slot.state = replaced ? kReplaced : kNotReplaced;
        return replaced;
      }
    }
    return index_.view().Replace(name);  // a crowded neighbourhood: not remembered
  }

  NameIndex index_;
  std::vector<Slot> slots_;
};

// MapSpecial through its remembered results.
class SpecialLookupCache {
 public:
  explicit SpecialLookupCache(const ActionTable& table)
      : table_(table), known_(static_cast<uint32_t*>(std::calloc(kValues, sizeof(uint32_t)))) {
    if (!known_) throw std::bad_alloc();
  }

  // What the loop over records keeps in registers.
  struct View {
    const ActionTable* table;
    uint32_t* known;

    // MapSpecial on the little-endian special at field: 1 when mapped.
    int Map(uint8_t* field) const {
      // One little-endian word, as the names are read.
      uint16_t value;
      std::memcpy(&value, field, 2);
      uint32_t& k = known[value];
      if (k == 0) {
        uint16_t mapped = value;
        int hit = MapSpecial(*table, mapped);
        k = kKnown | (static_cast<uint32_t>(hit) << 16) | mapped;
      }
      const uint16_t result = static_cast<uint16_t>(k);
      std::memcpy(field, &result, 2);
      return static_cast<int>((k >> 16) & 1);
    }
  };
  View view() { return View{&table_, known_.get()}; }

 private:
  static constexpr uint32_t kKnown = 0x80000000u;
  static constexpr size_t kValues = 65536;
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  const ActionTable& table_;
  // Taken zeroed from calloc: a block this large comes fresh from the
  // system, whose pages are cleared only when first touched, and a run's few
  // specials touch few of them. A small conversion would otherwise clear
  // the whole table for them.
  std::unique_ptr<uint32_t[], Free> known_;
};

}  // namespace varnolt
