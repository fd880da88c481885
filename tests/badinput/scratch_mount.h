// A small tmpfs mounted for one test: a full disk or a read-only directory.
#pragma once

#include <cstddef>
#include <string>

class ScratchMount {
 public:
  // Mounts a tmpfs of sizeBytes at dir (which must exist); ok() tells
  // whether the machine allowed it, reason() why not.
  ScratchMount(const std::string& dir, size_t sizeBytes);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool ok() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  // Remounts it read-only; false (with a reason) when that is refused.
  bool MakeReadOnly();

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string reason_;
};
