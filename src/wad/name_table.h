// An open table of 8-byte name keys (LumpNameKey) and their places, the
// order they came in: the checks look up a field of every record of a level,
// so a name met before costs a multiply and a compare or two.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "wad.h"

namespace wad {

class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  NameTable() : keys_(kFirstSlots, 0), places_(kFirstSlots, 0) {}

  // The key's place; a new key takes the next one, and `added` says so.
  uint32_t Add(uint64_t key, bool& added) {
    if (key == 0) return AddEmpty(added);
    size_t i = SlotOf(key);
    while (keys_[i] != key && keys_[i] != 0) i = (i + 1) & Mask();
    added = keys_[i] == 0;
    return added ? Put(key, i) : places_[i];
  }
  // True where the key is new.
  bool Insert(uint64_t key) {
    bool added = false;
    Add(key, added);
    return added;
  }

  uint32_t Find(uint64_t key) const {
    if (key == 0) return emptyPlace_;
    for (size_t i = SlotOf(key);; i = (i + 1) & Mask()) {
      if (keys_[i] == key) return places_[i];
      if (keys_[i] == 0) return kNone;
    }
  }

  uint32_t Size() const { return count_; }

  // Room for `count` names without a regrowth on the way: a directory's
  // names would otherwise rebuild the table some eight times.
  void Reserve(size_t count) {
    if (2 * count > keys_.size()) Rehash(std::bit_ceil(2 * count));
  }

  // The names at `fields` of each record, the empty ones left out;
  // onNew(name) for each not met before. The table stays in registers
  // between two new names.
  template <size_t kFields, typename OnNew>
  void InsertNames(std::span<const uint8_t> records, size_t recordSize, const size_t (&fields)[kFields], OnNew&& onNew) {
    const uint64_t* keys = keys_.data();
    size_t mask = Mask();
    int shift = shift_;
    for (size_t at = 0; at + recordSize <= records.size(); at += recordSize) {
      for (size_t field : fields) {
        const uint8_t* name = records.data() + at + field;
        const uint64_t key = LumpNameKey(name);
        if (key == 0) continue;
        size_t i = static_cast<size_t>((key * kSpread) >> shift);
        while (keys[i] != key && keys[i] != 0) i = (i + 1) & mask;
        if (keys[i] == key) continue;
        Put(key, i);
        keys = keys_.data();
        mask = Mask();
        shift = shift_;
        onNew(name);
      }
    }
  }

 private:
  static constexpr size_t kFirstSlots = 64;
  static constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;

  // The top bits of the product: names differ in their middle bytes.
  size_t SlotOf(uint64_t key) const { return static_cast<size_t>((key * kSpread) >> shift_); }
  size_t Mask() const { return keys_.size() - 1; }

  // The empty name would read as a free slot: it keeps its place aside.
  uint32_t AddEmpty(bool& added) {
    added = emptyPlace_ == kNone;
    if (added) emptyPlace_ = count_++;
    return emptyPlace_;
  }
  [[gnu::noinline]] uint32_t Put(uint64_t key, size_t i) {
    const uint32_t place = count_++;
    keys_[i] = key;
    places_[i] = place;
    // At most half full, so that a probe ends soon.
    if (2 * ++filled_ > keys_.size()) Grow();
    return place;
  }
  void Grow() { Rehash(2 * keys_.size()); }
  void Rehash(size_t slots) {
    std::vector<uint64_t> oldKeys(slots, 0);
    std::vector<uint32_t> oldPlaces(slots, 0);
    oldKeys.swap(keys_);
    oldPlaces.swap(places_);
    shift_ = 64 - std::countr_zero(slots);
    for (size_t k = 0; k < oldKeys.size(); ++k) {
      if (oldKeys[k] == 0) continue;
      size_t i = SlotOf(oldKeys[k]);
      while (keys_[i] != 0) i = (i + 1) & Mask();
      keys_[i] = oldKeys[k];
      places_[i] = oldPlaces[k];
    }
  }

  std::vector<uint64_t> keys_;  // 0: free
  std::vector<uint32_t> places_;
  int shift_ = 64 - std::countr_zero(kFirstSlots);
  uint32_t count_ = 0, filled_ = 0;
  uint32_t emptyPlace_ = kNone;
};

}  // namespace wad
