// A scratch directory for one fuzzing process, emptied before every input.
#include "workspace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vvfuzz {

namespace fs = std::filesystem;

// Keeps one directory per tag and process, so parallel fuzzing processes do not share files.
// Leftovers under the same name are removed before it is created; a failed creation throws, while
// failed removals are ignored. Write ends the process through Require when a file cannot be
// written.
Workspace::Workspace(std::string_view tag) {
  fs::path base = fs::temp_directory_path();
  dir_ = (base / ("VVFUZZ-" + std::string(tag) + "-" + std::to_string(getpid()))).string();
  std::error_code ec;
  fs::remove_all(dir_, ec);
  fs::create_directories(dir_);
}

Workspace::~Workspace() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void Workspace::Clean() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec)) {
    // Owner rights come first, because a directory without them could not be emptied.
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(e.path(), ec);
  }
}

void Workspace::Write(std::string_view name, const wadgen::Bytes& bytes) const {
  Require(wadgen::WriteFile(Path(name), bytes), "cannot write a workspace file");
}

void Workspace::Write(std::string_view name, std::string_view text) const {
  std::ofstream f(Path(name), std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  Require(static_cast<bool>(f), "cannot write a workspace file");
}

wadgen::Bytes Workspace::Read(std::string_view name) const {
  std::ifstream f(Path(name), std::ios::binary | std::ios::ate);
  if (!f) return {};
  // The file was opened at its end, so the position is its size.
  wadgen::Bytes bytes(static_cast<size_t>(f.tellg()));
  f.seekg(0);
  f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool Workspace::Exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(Path(name), ec);
}

void Require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  // abort runs no destructors, so the workspace and its files stay on disk.
  std::abort();
}

}  // namespace vvfuzz
