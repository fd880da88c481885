// vvplay's cache: where it is, and the keys of what it keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace player {

// --cache, else $XDG_CACHE_HOME/varnolt, else ~/.cache/varnolt; empty where
// neither variable is set.
std::string CacheDirectory(const std::string& named, const platform::Environment& env);

// 64-bit FNV-1a, fed piece by piece.
class Key {
 public:
  Key& Add(std::string_view text);
  Key& Add(uint64_t number);
  uint64_t Value() const { return hash_; }
  std::string Hex() const;  // 16 hex digits
 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// What tells an IWAD from another: its size and directory (names, offsets
// and sizes of every lump); reading it costs a few kilobytes, not the file.
std::optional<uint64_t> IwadIdentity(const std::string& path);
// Every byte of a (level) WAD.
std::optional<uint64_t> ContentIdentity(const std::string& path);

}  // namespace player
