// The records of one THINGS lump, numbered from 0, with an index of them by
// type: a rule item finds the records of its types without looking at the
// others, so an item for a type the lump lacks costs nothing. A small lump
// is scanned instead: building its index would cost more than it saves.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules.h"
#include "wad/bytes.h"

namespace varnolt {

class ThingRecords {
 public:
  static constexpr size_t kTypeOffset = 6;

  explicit ThingRecords(std::span<uint8_t> bytes);

  uint32_t count() const { return count_; }
  uint8_t* At(uint32_t record) { return bytes_.data() + size_t{record} * kThingRecordSize; }
  uint16_t Type(uint32_t record) const { return types_[record]; }
  uint16_t Field(uint32_t record, size_t offset) { return wad::GetU16(At(record) + offset); }
  void SetField(uint32_t record, size_t offset, uint16_t value) {
    wad::PutU16(At(record) + offset, value);
    if (offset == kTypeOffset) TypeChanged(record, value);
  }
  void CopyRecord(uint32_t from, uint32_t to) {
    std::copy_n(At(from), kThingRecordSize, At(to));
    TypeChanged(to, types_[from]);
  }

  // Appends to out, in ascending order, every record whose type lies in
  // lo..hi and for which keep(type, record) holds.
  template <typename Keep>
  void Gather(uint16_t lo, uint16_t hi, std::vector<uint32_t>& out, Keep keep);
  // False only when no record has the type: most rule items name one type,
  // and most types of a rule set are absent from a small level.
  bool MayHold(uint16_t type) const { return (seen_[(type >> 6) & 15] >> (type & 63)) & 1; }

 private:
  // The records that had a type when they were put in the group. A record
  // whose type changed since stays behind and is skipped; one added out of
  // order makes the group unsorted until it is next read.
  struct Group {
    uint16_t type;
    bool sorted = true;
    std::vector<uint32_t> records;
  };
  static constexpr uint32_t kIndexedFrom = 256;  // records
  bool Indexed() const { return count_ >= kIndexedFrom; }
  static size_t Home(uint16_t type, size_t mask) { return (type * 0x9E3779B1u >> 16) & mask; }
  Group& GroupOf(uint16_t type);
  // The group of a type, or null; none is made.
  Group* FindGroup(uint16_t type) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(type, mask);; i = (i + 1) & mask) {
      if (slots_[i].group == kNoGroup) return nullptr;
      if (slots_[i].type == type) return &groups_[slots_[i].group];
    }
  }
  uint32_t AddGroup(uint16_t type, size_t slot);
  void TypeChanged(uint32_t record, uint16_t type);
  void Seen(uint16_t type) { seen_[(type >> 6) & 15] |= uint64_t{1} << (type & 63); }
  // In record order, each record once, only those still of the group's type.
  void Tidy(Group& group);

  std::span<uint8_t> bytes_;
  uint32_t count_;
  std::vector<uint16_t> types_;  // the current type of each record
  // Bit type % 1024 set for every type a record has or had.
  std::array<uint64_t, 16> seen_{};
  std::vector<Group> groups_;
  static constexpr uint32_t kNoGroup = UINT32_MAX;
  // Open addressing from a type to its group's index, kNoGroup in a free
  // slot; the type kept beside it, so that a probe reads no group.
  struct Slot {
    uint16_t type = 0;
    uint32_t group = kNoGroup;
  };
  std::vector<Slot> slots_;
  uint32_t lastGroup_ = kNoGroup;  // the group last asked for
  uint16_t lastType_ = 0;
};

template <typename Keep>
void ThingRecords::Gather(uint16_t lo, uint16_t hi, std::vector<uint32_t>& out, Keep keep) {
  if (lo > hi || (lo == hi && !MayHold(lo))) return;
  const size_t before = out.size();
  const uint16_t* types = types_.data();
  if (!Indexed()) {
    const uint16_t width = static_cast<uint16_t>(hi - lo);
    for (uint32_t record = 0; record < count_; ++record) {
      const uint16_t type = types[record];
      if (static_cast<uint16_t>(type - lo) <= width && keep(type, record)) out.push_back(record);
    }
    return;
  }
  // The group's records still of its type that keep holds, in order.
  auto take = [&](Group& g) {
    if (!g.sorted) Tidy(g);
    // Every candidate is written and kept or overwritten: no branch on the
    // record's own data.
    const size_t at = out.size();
    out.resize(at + g.records.size());
    uint32_t* to = out.data() + at;
    size_t n = 0;
    const uint16_t type = g.type;
    for (uint32_t record : g.records) {
      to[n] = record;
      n += (types[record] == type) & keep(type, record);
    }
    out.resize(at + n);
    return n > 0;
  };
  // One type: its group found through the slots, not among all groups.
  if (lo == hi) {
    if (Group* g = FindGroup(lo)) take(*g);
    return;
  }
  int contributing = 0;
  for (Group& g : groups_) {
    if (g.type >= lo && g.type <= hi) contributing += take(g);
  }
  if (contributing > 1) std::sort(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
}

}  // namespace varnolt
