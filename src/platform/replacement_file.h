// A file replaced whole: written under a temporary name beside its final
// name (a new name: as a file without a name, where the file system has
// them) and renamed over it, or given the name, only once complete, so the
// final name holds either its earlier content or the finished file,
// whatever happens.
#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "dos_file.h"

namespace platform {

class ReplacementFile {
 public:
  enum class Status {
    kCreated,
    kDirectoryRefused,  // no new file may be made in that directory
    kFailed,            // any other reason: no directory, not a file, full disk
  };

  ReplacementFile() = default;
  // An uncommitted temporary file is removed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates ".NAME.tag-XXXXXX" (or, for a name no file has yet, a file
  // without a name) for reading and writing in the directory of the file
  // named finalDosName; a symbolic link there is followed to the
  // file it names, and a loop of links fails. The finished file gets the
  // permission bits (and, where allowed, the owner) of the file it replaces,
  // else those of a new file.
  // With listings, the name's directories are scanned at most once a run.
  Status Create(std::string_view finalDosName, std::string_view tag, WriteHook hook = {},
                DirectoryListings* listings = nullptr);
  bool IsCreated() const { return file_.IsOpen(); }
  DosFile& File() { return file_; }
  // Starts the written bytes on their way to the disk every bytes written
  // (8 MiB unless set), so that Commit's flush has less left to wait for.
  void SetWriteBehind(int64_t bytes) { file_.writeBehind_ = bytes; }
  const std::string& FinalPath() const { return finalPath_; }

  // Flushes the file to the disk, renames it over the final name (or links
  // the file without a name there) and flushes the directory; false (with
  // the temporary file removed and the final name untouched) when any step
  // before that fails.
  bool Commit();
  // Starts Commit's flush on a thread of its own, so that work which only
  // reads the finished file runs while the disk takes it; Commit waits for
  // it. Nothing may be written to the file after it.
  void StartFlush();
  // Removes the temporary file.
  void Discard();
  // The errno value of the failed Create or Commit, 0 when the system gave
  // no reason.
  int LastError() const { return error_; }

 private:
  // The finished file's owner and permission bits, then its bytes on the
  // disk: 0, or the errno value of the step that failed.
  int Flush();
  // The flush started, or else one now.
  int FinishFlush();
  // Gives the file without a name a hidden one, for the rename.
  bool LinkHidden();

  DosFile file_;
  std::thread flush_;
  int flushError_ = 0;
  std::string temporaryPath_;
  std::string temporaryPattern_;  // of the hidden name, for a file without one
  bool nameless_ = false;
  std::string finalPath_;
  std::string directory_;
  unsigned mode_ = 0;
  bool keepOwner_ = false;
  unsigned owner_ = 0, group_ = 0;
  int error_ = 0;
};

}  // namespace platform
