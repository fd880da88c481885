// Temporary file, atomic rename and directory flush.
#include "replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

// Bytes written between two starts of the write-back to the disk.
constexpr int64_t kWriteBehind = 8 << 20;

unsigned UsualMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// The directory's entries reach the disk, the rename among them. A file
// system that cannot flush a directory has nothing more to do.
void SyncDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A file of the directory without a name, or -1; only where the name can
// be given to it later, through /proc.
int OpenNameless(const std::string& directory) {
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  return open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Gives the open file fd the name path; fails with EEXIST where the name is
// taken.
bool LinkName(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

ReplacementFile::~ReplacementFile() { Discard(); }

ReplacementFile::Status ReplacementFile::Create(std::string_view finalDosName, std::string_view tag,
                                                WriteHook hook, DirectoryListings* listings) {
  Discard();
  error_ = 0;
  flushError_ = 0;
  if (finalDosName.empty()) return Status::kFailed;
  finalPath_ = ResolveForCreate(finalDosName, listings);
  struct stat st{};
  mode_ = UsualMode();
  keepOwner_ = false;
  const bool exists = stat(finalPath_.c_str(), &st) == 0;
  // Renaming over a loop of links would replace the link instead of a file
  // it cannot name.
  if (!exists && errno == ELOOP) {
    error_ = ELOOP;
    return Status::kFailed;
  }
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
      return Status::kFailed;
    }
    // Replace the file a link names, not the link.
    char resolved[PATH_MAX];
    if (realpath(finalPath_.c_str(), resolved) != nullptr) finalPath_ = resolved;
    mode_ = static_cast<unsigned>(st.st_mode) & 07777u;
    keepOwner_ = true;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }
  size_t slash = finalPath_.rfind('/');
  directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : finalPath_.substr(0, slash);
  std::string base = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
  std::string pattern = (slash == std::string::npos ? "" : finalPath_.substr(0, slash + 1)) + "." + base + "." +
                        std::string(tag) + "-XXXXXX";
  // A new name gets a file without a name until it is linked complete, so
  // that nothing is left of it whatever stops the run; a file system that
  // has no such files takes the hidden name.
  int fd = exists ? -1 : OpenNameless(directory_);
  if (fd >= 0) {
    nameless_ = true;
    temporaryPattern_ = pattern;
  } else {
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return errno == EACCES || errno == EPERM || errno == EROFS ? Status::kDirectoryRefused : Status::kFailed;
    }
    temporaryPath_ = pattern;
  }
  file_.fd_ = fd;
  file_.writes_ = 0;
  // The commit's fsync then waits for little more than the last bytes.
  file_.writeBehind_ = kWriteBehind;
  file_.unsynced_ = 0;
  file_.SetWriteHook(std::move(hook));
  return Status::kCreated;
}

int ReplacementFile::Flush() {
  const int fd = file_.Descriptor();
  if (keepOwner_ && (owner_ != geteuid() || group_ != getegid())) {
    // Only root may give a file away; a group change may still succeed.
    if (fchown(fd, owner_, group_) != 0) (void)fchown(fd, static_cast<uid_t>(-1), group_);
  }
  if (fchmod(fd, static_cast<mode_t>(mode_)) != 0 || fsync(fd) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

void ReplacementFile::StartFlush() {
  if (!file_.IsOpen() || flush_.joinable()) return;
  try {
    flush_ = std::thread([this] { flushError_ = Flush(); });
  } catch (const std::system_error&) {
    // No thread to spare: Commit flushes.
  }
}

int ReplacementFile::FinishFlush() {
  if (!flush_.joinable()) return Flush();
  flush_.join();
  return flushError_;
}

bool ReplacementFile::Commit() {
  if (!file_.IsOpen()) return false;
  const int flushed = FinishFlush();
  if (flushed == 0 && nameless_) {
    if (LinkName(file_.Descriptor(), finalPath_)) {
      nameless_ = false;
      if (file_.Close()) {
        SyncDirectory(directory_);
        return true;
      }
      error_ = errno;
      unlink(finalPath_.c_str());
      return false;
    }
    // A file took the name during the run: replaced, as a file that was
    // there from the start.
    if (errno != EEXIST || !LinkHidden()) {
      error_ = errno;
      Discard();
      return false;
    }
  }
  if (flushed != 0 || !file_.Close() || rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    error_ = flushed != 0 ? flushed : errno;
    Discard();
    return false;
  }
  temporaryPath_.clear();
  SyncDirectory(directory_);
  return true;
}

bool ReplacementFile::LinkHidden() {
  // A unique name is made, then freed for the link; another file taking it
  // in between fails the link.
  std::string name = temporaryPattern_;
  const int placeholder = mkostemp(name.data(), O_CLOEXEC);
  if (placeholder < 0) return false;
  close(placeholder);
  unlink(name.c_str());
  if (!LinkName(file_.Descriptor(), name)) return false;
  nameless_ = false;
  temporaryPath_ = name;
  return true;
}

void ReplacementFile::Discard() {
  if (flush_.joinable()) flush_.join();
  file_.Close();
  nameless_ = false;
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

}  // namespace platform
