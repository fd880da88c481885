// An open table from the 8-byte keys of names and numbers to their places in
// the caller's list: the check and the safety net look up a field of every
// record of a level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnolt {

class KeyIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  KeyIndex() : slots_(kFirstSlots) {}

  // The key's place; a new key takes the next one, and `added` says so.
  uint32_t Add(uint64_t key, bool& added) {
    size_t at = SlotOf(key);
    for (;; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.place == 0) break;
      if (slot.key == key) {
        added = false;
        return slot.place - 1;
      }
    }
    added = true;
    slots_[at] = {key, ++count_};
    // At most half full.
    if (2 * count_ > slots_.size()) Grow();
    return count_ - 1;
  }

  uint32_t Find(uint64_t key) const {
    for (size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.place == 0) return kNone;
      if (slot.key == key) return slot.place - 1;
    }
  }

 private:
  static constexpr size_t kFirstSlots = 64;  // 2 to the power 6
  struct Slot {
    uint64_t key = 0;
    uint32_t place = 0;  // the place + 1; 0: free
  };

  // The top bits of the product: names differ in their middle bytes.
  size_t SlotOf(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  [[gnu::noinline]] void Grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    --shift_;
    for (const Slot& s : old) {
      if (s.place == 0) continue;
      size_t at = SlotOf(s.key);
      while (slots_[at].place != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = s;
    }
  }

  std::vector<Slot> slots_;
  int shift_ = 64 - 6;  // 64 - log2 of the slots
  uint32_t count_ = 0;
};

}  // namespace varnolt
