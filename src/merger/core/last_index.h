// The last index noted for each 8-byte name key: a directory's last entry
// of each name, a table's highest entry of each name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "wad/name_table.h"

namespace merger {

class LastIndex {
 public:
  void Note(uint64_t key, size_t index) {
    bool added = false;
    const uint32_t place = names_.Add(key, added);
    if (added) {
      last_.push_back(index);
    } else {
      last_[place] = index;
    }
  }
  std::optional<size_t> Find(uint64_t key) const {
    const uint32_t place = names_.Find(key);
    if (place == wad::NameTable::kNone) return std::nullopt;
    return last_[place];
  }

 private:
  wad::NameTable names_;
  std::vector<size_t> last_;  // by the key's place in names_
};

}  // namespace merger
