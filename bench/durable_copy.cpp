// cp followed by the fsyncs that make its copy survive a crash.
#include "durable_copy.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Runs cp as a child, then calls fsync from this process on the copy and on its directory,
// stopping with false at the first step that fails.
extern char** environ;

namespace bench {
namespace {

bool Sync(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even when fsync failed.
  return close(fd) == 0 && ok;
}

// "A.WAD" gives ".", "/A.WAD" gives "/" and "/x/A.WAD" gives "/x".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Copy(const std::string& from, const std::string& to) {
  const char* argv[] = {"cp", "--reflink=never", from.c_str(), to.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool DurableCopy(const std::string& from, const std::string& to, bool inPlace) {
  // A sibling name keeps the rename within one directory.
  const std::string written = inPlace ? to + ".cp-tmp" : to;
  // Synced before the rename, so the final name never refers to unsynced data.
  if (!Copy(from, written) || !Sync(written, O_RDONLY)) return false;
  if (inPlace && std::rename(written.c_str(), to.c_str()) != 0) return false;
  return Sync(DirectoryOf(to), O_RDONLY | O_DIRECTORY);
}

}  // namespace bench
