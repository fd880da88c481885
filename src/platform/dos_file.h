// DOS-style file names on a case-sensitive file system, and a binary file.
//
// Names reach the programs upper-cased, as on DOS. "\" and "/" both separate
// directories and a leading drive "X:" stands for the root. An existing file
// or directory is found whatever the case of its name on disk, component by
// component: an exact match first, then a case-insensitive one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class DirectoryListings;

// Native path of an existing file or directory named by a DOS-style name.
// With listings, each directory is scanned at most once for the run.
std::optional<std::string> ResolveExisting(std::string_view dosName, DirectoryListings* listings = nullptr);

// Native path under which a file of this name is created: an existing file
// of that name (in any case) is reused, otherwise the directory part is
// resolved and the last component is kept exactly as given.
std::string ResolveForCreate(std::string_view dosName, DirectoryListings* listings = nullptr);

// Native path of the regular file called name (exact spelling first, then any
// letter case) directly inside the native directory; no DOS conventions apply.
std::optional<std::string> FindFileIn(const std::string& directory, std::string_view name,
                                      DirectoryListings* listings = nullptr);

// True when the name resolves to a directory.
bool IsDirectory(std::string_view dosName);

// Like a DOS read-only attribute: true for an existing file that nobody may
// write to, even where the user could override the permission bits.
bool IsWriteProtected(std::string_view dosName, DirectoryListings* listings = nullptr);

// Device and inode of an existing file: two names with equal identity are the
// same file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(std::string_view dosName, DirectoryListings* listings = nullptr);

// What tells whether a file changed under a run: its identity, size and
// modification time.
struct FileStamp {
  FileIdentity identity;
  int64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// Called after every write of a file it is set on, with the write's number
// from 1; false makes that write fail. Tests stop or break a run there.
using WriteHook = std::function<bool(int64_t writeNumber)>;

enum class LockMode { kShared, kExclusive };

// A binary file. Every operation reports failure instead of throwing; reads
// and writes are all-or-nothing from the caller's point of view.
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;

  // Open an existing regular file; directories and devices are refused.
  // With listings, the name's directories are scanned at most once a run.
  bool OpenRead(std::string_view dosName, DirectoryListings* listings = nullptr);
  bool OpenReadWrite(std::string_view dosName, DirectoryListings* listings = nullptr);
  // Create or truncate a regular file for writing.
  bool Create(std::string_view dosName);

  bool IsOpen() const { return fd_ >= 0; }
  // Reads exactly n bytes; false on a short read or an I/O error.
  bool Read(void* buffer, size_t n);
  // Reads the pieces in turn, exactly, as one run of the file's bytes; false
  // on a short read or an I/O error.
  bool ReadPieces(std::span<const std::span<uint8_t>> pieces);
  // Reads exactly n bytes at offset, leaving the file's position where it
  // was; false on a short read or an I/O error.
  bool ReadAt(void* buffer, size_t n, int64_t offset);
  // Reads up to n bytes; returns the count, or -1 on an I/O error.
  long ReadSome(void* buffer, size_t n);
  // Writes exactly n bytes; false on a short write (a full disk) or an error.
  bool Write(const void* buffer, size_t n);
  bool Seek(int64_t position);
  std::optional<int64_t> Position() const;
  std::optional<int64_t> Size() const;
  std::optional<FileIdentity> Identity() const;
  std::optional<FileStamp> Stamp() const;
  // An advisory lock held until the file is closed; false when another
  // process holds a conflicting one. A file system without locks counts as
  // locked.
  bool TryLock(LockMode mode);
  // Data and size on the disk.
  bool Sync();
  bool Truncate(int64_t size);
  // Lets the system drop the file's cached pages (the file is unchanged).
  void DropCachedPages() const;
  void SetWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }
  int Descriptor() const { return fd_; }
  // Flushes nothing of its own (no user-space buffer); reports close errors.
  bool Close();
  // The errno value of the last operation that failed, 0 when the system
  // gave no reason (a short read, a file that is no regular file).
  int LastError() const { return error_; }

 private:
  friend class ReplacementFile;
  friend int64_t CopyFileRange(DosFile& from, int64_t fromOffset, DosFile& to, int64_t toOffset, int64_t n);
  bool OpenFlags(std::string_view dosName, int flags, DirectoryListings* listings);
  // Keeps the reason of a failure and returns false.
  bool Fail(int error) const {
    error_ = error;
    return false;
  }
  // Counts bytes written and starts their way to the disk every
  // writeBehind_ bytes, so that a later Sync has less to wait for.
  void Written(int64_t n);
  int fd_ = -1;
  WriteHook writeHook_;
  int64_t writes_ = 0;
  int64_t writeBehind_ = 0;  // 0: left to the kernel
  int64_t unsynced_ = 0;
  mutable int error_ = 0;
};

// The system's reason why this name names no existing file (ENOENT, EACCES,
// ELOOP, ENOTDIR ...), 0 when it does.
int MissingReason(std::string_view dosName, DirectoryListings* listings = nullptr);

// Copies n bytes of `from` at fromOffset to `to` at toOffset inside the
// kernel, moving neither file's position; one write of `to` for its hook.
// Returns the bytes copied from the start: fewer than n where the kernel
// refuses (another file system, no such call) or fails, and the caller
// reads and writes the rest, which reports a real failure as every copy
// does; -1 when the hook fails the write.
int64_t CopyFileRange(DosFile& from, int64_t fromOffset, DosFile& to, int64_t toOffset, int64_t n);
using RangeCopier =
    std::function<int64_t(DosFile& from, int64_t fromOffset, DosFile& to, int64_t toOffset, int64_t n)>;

}  // namespace platform
