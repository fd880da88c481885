// A small tmpfs mounted for one test: a full disk or a read-only directory.
#include "scratch_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

// Mounts the tmpfs on construction and detaches it on destruction. A refused mount throws nothing:
// mounted_ stays false, reason_ holds errno's text, and both later steps then leave the directory
// alone.
ScratchMount::ScratchMount(const std::string& dir, size_t sizeBytes) : dir_(dir) {
  std::string options = "size=" + std::to_string(sizeBytes);
  if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
  }
}

ScratchMount::~ScratchMount() {
  // MNT_DETACH unmounts lazily, so a descriptor still open below dir_ cannot make it fail with
  // EBUSY.
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

bool ScratchMount::MakeReadOnly() {
  if (!mounted_) return false;
  if (mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
  reason_ = std::string("cannot remount the tmpfs read-only: ") + std::strerror(errno);
  return false;
}
