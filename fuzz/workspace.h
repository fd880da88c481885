// A scratch directory for one fuzzing process, emptied before every input.
#pragma once

#include <string>
#include <string_view>

#include "wadgen/wad_builder.h"

namespace vvfuzz {

class Workspace {
 public:
  // Made under the system's temporary directory; the name is upper case so
  // that it survives the programs' upper-casing of file names.
  explicit Workspace(std::string_view tag);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Removes everything inside the directory (also read-only leftovers).
  void Clean();
  const std::string& Dir() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  void Write(std::string_view name, const wadgen::Bytes& bytes) const;
  void Write(std::string_view name, std::string_view text) const;
  // The file's bytes; empty when it does not exist.
  wadgen::Bytes Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string dir_;
};

// Ends the process with a message when an invariant of a run does not hold,
// so that the fuzzer (or a replaying test) reports the input.
void Require(bool holds, std::string_view what);

}  // namespace vvfuzz
