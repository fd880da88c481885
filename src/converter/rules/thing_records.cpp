// The index of a THINGS lump's records by type.
#include "thing_records.h"

namespace varnolt {

ThingRecords::ThingRecords(std::span<uint8_t> bytes)
    : bytes_(bytes), count_(static_cast<uint32_t>(bytes.size() / kThingRecordSize)), types_(count_) {
  for (uint32_t r = 0; r < count_; ++r) {
    types_[r] = wad::GetU16(At(r) + kTypeOffset);
    Seen(types_[r]);
  }
  if (!Indexed()) return;
  slots_.assign(16, Slot{});
  // Each group's records sized once: the groups first, then their records.
  std::vector<uint32_t> groupOf(count_);
  for (uint32_t r = 0; r < count_; ++r) {
    GroupOf(types_[r]);
    groupOf[r] = lastGroup_;
  }
  std::vector<uint32_t> sizes(groups_.size(), 0);
  for (uint32_t g : groupOf) ++sizes[g];
  for (size_t g = 0; g < groups_.size(); ++g) groups_[g].records.reserve(sizes[g]);
  for (uint32_t r = 0; r < count_; ++r) groups_[groupOf[r]].records.push_back(r);
}

// Inline: the index is built and kept through it once per record.
[[gnu::always_inline]] inline ThingRecords::Group& ThingRecords::GroupOf(uint16_t type) {
  if (lastGroup_ == kNoGroup || lastType_ != type) {
    const size_t mask = slots_.size() - 1;
    size_t i = Home(type, mask);
    while (slots_[i].group != kNoGroup && slots_[i].type != type) i = (i + 1) & mask;
    lastGroup_ = slots_[i].group != kNoGroup ? slots_[i].group : AddGroup(type, i);
    lastType_ = type;
  }
  return groups_[lastGroup_];
}

// A new group in the free slot found for it.
[[gnu::noinline]] uint32_t ThingRecords::AddGroup(uint16_t type, size_t slot) {
  const uint32_t added = static_cast<uint32_t>(groups_.size());
  groups_.push_back(Group{type, true, {}});
  slots_[slot] = Slot{type, added};
  if (2 * groups_.size() > slots_.size()) {
    // Half full: twice the slots, every group placed again.
    slots_.assign(2 * slots_.size(), Slot{});
    const size_t mask = slots_.size() - 1;
    for (uint32_t g = 0; g < groups_.size(); ++g) {
      size_t j = Home(groups_[g].type, mask);
      while (slots_[j].group != kNoGroup) j = (j + 1) & mask;
      slots_[j] = Slot{groups_[g].type, g};
    }
  }
  return added;
}

void ThingRecords::TypeChanged(uint32_t record, uint16_t type) {
  if (types_[record] == type) return;
  types_[record] = type;
  Seen(type);
  if (!Indexed()) return;
  Group& g = GroupOf(type);
  if (!g.records.empty() && g.records.back() >= record) g.sorted = false;
  g.records.push_back(record);
}

void ThingRecords::Tidy(Group& group) {
  std::vector<uint32_t>& r = group.records;
  r.erase(std::remove_if(r.begin(), r.end(), [&](uint32_t record) { return types_[record] != group.type; }),
          r.end());
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  group.sorted = true;
}

}  // namespace varnolt
