// Case-insensitive resolution of DOS-style names, and POSIX binary files.
#include "dos_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

#include "directory_listings.h"

namespace platform {
namespace {

// Maps DOS-style names onto the real file system and reads, writes, locks and copies the files
// found. A name is split into parts, and each part is matched against the directory reached so
// far, exactly first and then without regard to case. Opening and creating go through this
// resolution; afterwards a DosFile works on its descriptor alone, with fd_ at -1 while closed.
// Transfers repeat until all bytes are moved, and written bytes pass through Written and the write
// hook.
struct SplitName {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Both kinds of slash separate parts. C:\DATA\\A.TXT gives an absolute name with the parts DATA
// and A.TXT; the drive letter is dropped, and C:A.TXT counts as absolute too.
SplitName Split(std::string_view name) {
  SplitName s;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    s.absolute = true;  // a drive stands for the root
    name.remove_prefix(2);
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) s.absolute = true;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      // Doubled and trailing separators make no empty parts.
      if (!part.empty()) s.parts.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) s.parts.push_back(std::move(part));
  return s;
}

bool Exists(const std::string& path) {
  struct stat st{};
  // lstat finds a link even when its target is missing, so such a name counts as present.
  return lstat(path.c_str(), &st) == 0 || stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& part) {
  // An empty dir is the current one; a slash put before the part would turn it into the root.
  if (dir.empty()) return part;
  if (dir == "/") return "/" + part;
  return dir + "/" + part;
}

// The entries of dir, from the run's listings where it keeps them, else
// read into scratch; null when the directory cannot be read.
const std::vector<std::string>* Listing(const std::string& dir, DirectoryListings* listings,
                                        std::optional<std::vector<std::string>>& scratch) {
  if (listings != nullptr) return listings->Names(dir);
  scratch = ReadDirectory(dir);
  return scratch ? &*scratch : nullptr;
}

// The entry of dir named part: exact first, then ignoring case (the first
// such entry of the directory).
std::optional<std::string> FindComponent(const std::string& dir, const std::string& part,
                                         DirectoryListings* listings) {
  std::string exact = Join(dir, part);
  // The file system is asked before any listing, so a file made during the run is found under its
  // exact name although a kept listing does not show it.
  if (part == "." || part == ".." || Exists(exact)) return exact;
  if (listings != nullptr) {
    const std::optional<std::string>& found = listings->FindIgnoringCase(dir, part);
    return found ? std::optional(Join(dir, *found)) : std::nullopt;
  }
  std::optional<std::vector<std::string>> scratch;
  const std::vector<std::string>* names = Listing(dir, listings, scratch);
  if (names == nullptr) return std::nullopt;
  for (const std::string& name : *names) {
    if (strcasecmp(name.c_str(), part.c_str()) == 0) return Join(dir, name);
  }
  return std::nullopt;
}

// Walks the first count parts. The spelling found for one part is the directory in which the next
// is sought, so /data/a.txt can lead to /Data/A.TXT. One missing part ends the search.
std::optional<std::string> ResolveParts(const SplitName& s, size_t count, DirectoryListings* listings = nullptr) {
  std::string path = s.absolute ? "/" : "";
  for (size_t i = 0; i < count; ++i) {
    std::optional<std::string> next = FindComponent(path, s.parts[i], listings);
    if (!next) return std::nullopt;
    path = *next;
  }
  if (path.empty()) path = ".";
  return path;
}

}  // namespace

std::optional<std::string> ResolveExisting(std::string_view dosName, DirectoryListings* listings) {
  if (dosName.empty()) return std::nullopt;
  SplitName s = Split(dosName);
  return ResolveParts(s, s.parts.size(), listings);
}

std::string ResolveForCreate(std::string_view dosName, DirectoryListings* listings) {
  if (std::optional<std::string> existing = ResolveExisting(dosName, listings)) return *existing;
  SplitName s = Split(dosName);
  // Reached only by an empty name, since a bare drive or slash resolves to the root above.
  if (s.parts.empty()) return std::string(dosName);
  std::optional<std::string> dir = ResolveParts(s, s.parts.size() - 1, listings);
  std::string base;
  if (dir) {
    base = *dir;
  } else {
    // The directory does not exist: keep the name so that the create fails.
    base = s.absolute ? "/" : "";
    for (size_t i = 0; i + 1 < s.parts.size(); ++i) base = Join(base, s.parts[i]);
  }
  // Gives A.TXT rather than ./A.TXT for a name in the current directory.
  if (base == ".") base.clear();
  return Join(base, s.parts.back());
}

// Looks at the path a create would use and returns the system's error for it, such as ENOENT; 0
// means that something is there.
int MissingReason(std::string_view dosName, DirectoryListings* listings) {
  struct stat st {};
  return stat(ResolveForCreate(dosName, listings).c_str(), &st) == 0 ? 0 : errno;
}

std::optional<std::string> FindFileIn(const std::string& directory, std::string_view name,
                                      DirectoryListings* listings) {
  auto regular = [](const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  std::string wanted(name);
  // The name must be a single component; a slash would lead out of the directory.
  if (wanted.empty() || wanted.find('/') != std::string::npos) return std::nullopt;
  if (std::string exact = Join(directory, wanted); regular(exact)) return exact;
  std::optional<std::vector<std::string>> scratch;
  const std::vector<std::string>* names = Listing(directory, listings, scratch);
  if (names == nullptr) return std::nullopt;
  // Of several spellings the smallest wins, so that the choice does not hang
  // on the order of the directory.
  std::optional<std::string> found;
  for (const std::string& entry : *names) {
    if (strcasecmp(entry.c_str(), wanted.c_str()) != 0) continue;
    // Paths compare by byte value, so A.DAT is taken before a.dat.
    if (std::string path = Join(directory, entry); regular(path) && (!found || path < *found)) found = path;
  }
  return found;
}

bool IsDirectory(std::string_view dosName) {
  std::optional<std::string> path = ResolveExisting(dosName);
  struct stat st{};
  return path && stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWriteProtected(std::string_view dosName, DirectoryListings* listings) {
  std::optional<std::string> path = ResolveExisting(dosName, listings);
  struct stat st{};
  if (!path || stat(path->c_str(), &st) != 0) return false;
  // True only when owner, group and others all lack the write bit: mode 0444 is protected, 0644 is
  // not. Whether this user may write is not asked, and a missing file counts as unprotected.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::optional<FileIdentity> IdentityOf(std::string_view dosName, DirectoryListings* listings) {
  std::optional<std::string> path = ResolveExisting(dosName, listings);
  struct stat st{};
  if (!path || stat(path->c_str(), &st) != 0) return std::nullopt;
  // Device and inode together name a file, so two spellings or hard links of one file give the
  // same identity.
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

DosFile::~DosFile() { Close(); }

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_), writeHook_(std::move(other.writeHook_)), writes_(other.writes_) {
  // Only one object may own the descriptor, or both destructors would close it.
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // Assigning an object to itself would otherwise close the file it is to keep.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    writeHook_ = std::move(other.writeHook_);
    writes_ = other.writes_;
    other.fd_ = -1;
  }
  return *this;
}

// The file held before is closed first, so it is gone even when the new open fails.
bool DosFile::OpenFlags(std::string_view dosName, int flags, DirectoryListings* listings) {
  Close();
  std::optional<std::string> path = ResolveExisting(dosName, listings);
  if (!path) return Fail(MissingReason(dosName, listings));
  // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer;
  // like every file that is not regular it is refused below.
  int fd = open(path->c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(errno);
  struct stat st{};
  // The check is made on the open descriptor, so it concerns the very file that will be read.
  // O_NONBLOCK is taken off again once the file proves regular.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : 0;
    close(fd);
    return Fail(error);
  }
  fd_ = fd;
  error_ = 0;
  return true;
}

bool DosFile::OpenRead(std::string_view dosName, DirectoryListings* listings) {
  return OpenFlags(dosName, O_RDONLY, listings);
}

bool DosFile::OpenReadWrite(std::string_view dosName, DirectoryListings* listings) {
  return OpenFlags(dosName, O_RDWR, listings);
}

bool DosFile::Create(std::string_view dosName) {
  Close();
  if (dosName.empty()) return false;
  std::string path = ResolveForCreate(dosName);
  struct stat st{};
  // Checked before the open, which could wait on a FIFO that nobody reads.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Fail(S_ISDIR(st.st_mode) ? EISDIR : 0);
  // An existing file is emptied here. The process's umask still takes bits off 0666.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno);
  fd_ = fd;
  return true;
}

// Reads on until n bytes are there or the file ends, so a count below n means the end was reached:
// asking for 100 bytes with 60 left returns 60. The result is -1 on an error or a closed file.
long DosFile::ReadSome(void* buffer, size_t n) {
  if (fd_ < 0) return -1;
  size_t done = 0;
  auto* p = static_cast<unsigned char*>(buffer);
  while (done < n) {
    ssize_t r = read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<long>(done);
}

bool DosFile::Read(void* buffer, size_t n) {
  const long got = ReadSome(buffer, n);
  // A short read is a failure without a system error. After -1 Fail is not called again, so the
  // error passed on by ReadSome is not replaced by 0.
  return got == static_cast<long>(n) || (got >= 0 && Fail(0));
}

// Fills several buffers in order from the current position with as few system calls as it can. It
// succeeds only when all of them are full.
bool DosFile::ReadPieces(std::span<const std::span<uint8_t>> pieces) {
  if (fd_ < 0) return false;
  std::vector<iovec> rest;
  rest.reserve(pieces.size());
  for (std::span<uint8_t> p : pieces) {
    // Empty pieces are left out; a call with nothing but those would return 0 and look like the
    // end of the file.
    if (!p.empty()) rest.push_back({p.data(), p.size()});
  }
  size_t first = 0;
  while (first < rest.size()) {
    // The system takes at most IOV_MAX buffers in one call.
    const int count = static_cast<int>(std::min<size_t>(rest.size() - first, IOV_MAX));
    const ssize_t r = readv(fd_, rest.data() + first, count);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (r == 0) return Fail(0);
    // The pieces filled are done; one filled in part goes on where it stopped.
    size_t got = static_cast<size_t>(r);
    while (first < rest.size() && got >= rest[first].iov_len) got -= rest[first++].iov_len;
    // With pieces of 10 and 20 bytes and 15 read, the first is finished and 5 are left over: the
    // second goes on 5 bytes in with 15 to fill.
    if (got > 0) {
      rest[first].iov_base = static_cast<uint8_t*>(rest[first].iov_base) + got;
      rest[first].iov_len -= got;
    }
  }
  return true;
}

bool DosFile::ReadAt(void* buffer, size_t n, int64_t offset) {
  if (fd_ < 0 || offset < 0) return Fail(EINVAL);
  size_t done = 0;
  auto* p = static_cast<unsigned char*>(buffer);
  while (done < n) {
    // pread takes its own offset, so the position used by Read and Write does not move.
    ssize_t r = pread(fd_, p + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (r == 0) return Fail(0);
    done += static_cast<size_t>(r);
  }
  return true;
}

bool DosFile::Write(const void* buffer, size_t n) {
  if (fd_ < 0) return false;
  size_t done = 0;
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (done < n) {
    ssize_t w = write(fd_, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // Nothing written without an error would otherwise repeat for ever.
    if (w == 0) return Fail(0);
    done += static_cast<size_t>(w);
  }
  Written(static_cast<int64_t>(n));
  // The hook gets the running number of writes and can turn this one into a failure, though its
  // bytes have already gone to the file.
  return !writeHook_ || writeHook_(++writes_) || Fail(0);
}

// Starts write-out whenever writeBehind_ bytes have gathered, so that unwritten data does not pile
// up in memory. With a limit of 100, two writes of 60 trigger it once, at 120, and the count
// restarts at 0. A limit of 0 or less turns this off.
void DosFile::Written(int64_t n) {
  if (writeBehind_ <= 0) return;
  unsynced_ += n;
  if (unsynced_ < writeBehind_) return;
  // The call below covers the whole file and only starts the writing; it does not wait as Sync
  // does.
  unsynced_ = 0;
  (void)sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool DosFile::Seek(int64_t position) {
  if (fd_ < 0 || position < 0) return Fail(0);
  return lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position) ||
         Fail(errno);
}

std::optional<int64_t> DosFile::Position() const {
  if (fd_ < 0) return std::nullopt;
  // Moving by 0 from the current place reports the position without changing it.
  off_t p = lseek(fd_, 0, SEEK_CUR);
  if (p < 0) return std::nullopt;
  return static_cast<int64_t>(p);
}

std::optional<int64_t> DosFile::Size() const {
  struct stat st{};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_size);
}

std::optional<FileIdentity> DosFile::Identity() const {
  struct stat st{};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileStamp> DosFile::Stamp() const {
  struct stat st{};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  // The time is in nanoseconds: 2 seconds and 5 nanoseconds become 2000000005.
  return FileStamp{{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                   static_cast<int64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool DosFile::TryLock(LockMode mode) {
  if (fd_ < 0) return false;
  int operation = (mode == LockMode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  int r;
  do {
    r = flock(fd_, operation);
  } while (r != 0 && errno == EINTR);
  // LOCK_NB makes flock return at once, and only a lock held elsewhere gives false on an open
  // file. Other errors, such as from a file system without locks, count as success.
  return r == 0 || errno != EWOULDBLOCK;
}

bool DosFile::Sync() { return (fd_ >= 0 && fsync(fd_) == 0) || Fail(fd_ >= 0 ? errno : 0); }

void DosFile::DropCachedPages() const {
  // Only pages already on disk can be dropped; data not yet written out stays cached.
  if (fd_ >= 0) (void)posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

bool DosFile::Truncate(int64_t size) { return fd_ >= 0 && size >= 0 && ftruncate(fd_, size) == 0; }

bool DosFile::Close() {
  if (fd_ < 0) return true;
  int r = close(fd_);
  // Cleared even when close reports an error, because the number may already belong to another
  // file and must not be closed twice.
  fd_ = -1;
  return r == 0;
}

// Copies inside the kernel at explicit offsets and leaves both file positions alone. The result is
// the number of bytes copied, which may be less than n, even 0, where the system refuses or the
// source ends. It is -1 only when the target's write hook says no.
int64_t CopyFileRange(DosFile& from, int64_t fromOffset, DosFile& to, int64_t toOffset, int64_t n) {
  if (from.fd_ < 0 || to.fd_ < 0 || fromOffset < 0 || toOffset < 0 || n <= 0) return 0;
  int64_t done = 0;
  while (done < n) {
    loff_t in = fromOffset + done;
    loff_t out = toOffset + done;
    ssize_t k = copy_file_range(from.fd_, &in, to.fd_, &out, static_cast<size_t>(n - done), 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;  // refused, failed, or the source ended
    done += k;
  }
  // The copy counts towards write-behind like written bytes, and as one write for the hook however
  // many rounds it took.
  to.Written(done);
  if (done > 0 && to.writeHook_ && !to.writeHook_(++to.writes_)) return -1;
  return done;
}

}  // namespace platform
