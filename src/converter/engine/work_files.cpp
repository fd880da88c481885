// The files of a run: the source read once and locked, an existing
// destination locked, the output written beside its final name and
// committed only when the run has succeeded.
#include <cerrno>

#include "engine_state.h"

namespace varnolt {
namespace {

// Another run may have replaced the file between the open and the lock;
// the lock then guards a file that no longer has the name.
void Lock(platform::DosFile& file, platform::LockMode mode, const std::string& name,
          platform::DirectoryListings* listings) {
  if (!file.TryLock(mode) || platform::IdentityOf(name, listings) != file.Identity()) {
    FatalError(ErrorCode::kFileInUse, name);
  }
}

// The new file beside the final name, the passes' work file once made.
platform::ReplacementFile::Status CreateOutput(RunFiles& f) {
  const platform::ReplacementFile::Status status = f.output.Create(f.finalName, "varnolt", f.writeHook, f.listings);
  if (status == platform::ReplacementFile::Status::kCreated) f.work = {&f.output.File(), f.destName};
  return status;
}

}  // namespace

void OpenSource(RunFiles& f, bool forWriting) {
  // A write-protected file is refused as DOS refuses a read-only one, even to
  // a user who could override its permission bits.
  if (forWriting && platform::IsWriteProtected(f.sourceName, f.listings))
    FatalFileError(ErrorCode::kCannotOpen, f.sourceName, EACCES);
  if (!(forWriting ? f.source.OpenReadWrite(f.sourceName, f.listings) : f.source.OpenRead(f.sourceName, f.listings))) {
    FatalFileError(ErrorCode::kCannotOpen, f.sourceName, f.source.LastError());
  }
  // Readers share the source; a run that replaces it excludes them.
  Lock(f.source, forWriting ? platform::LockMode::kExclusive : platform::LockMode::kShared, f.sourceName, f.listings);
  std::optional<platform::FileStamp> stamp = f.source.Stamp();
  if (!stamp) FatalError(ErrorCode::kCannotRead, f.sourceName);
  f.sourceStamp = *stamp;
}

void LockDestination(RunFiles& f) {
  if (platform::IsWriteProtected(f.destName, f.listings))
    FatalFileError(ErrorCode::kCannotOpen, f.destName, EACCES);
  // A destination that does not exist yet has nothing to guard: two runs
  // that make it each rename a whole file. A hard link of the source is
  // guarded by the source's lock, which a second one would conflict with.
  if (!f.destinationLock.OpenRead(f.destName, f.listings) ||
      f.destinationLock.Identity() == f.sourceStamp.identity)
    return;
  Lock(f.destinationLock, platform::LockMode::kExclusive, f.destName, f.listings);
}

bool OpenOutputAhead(RunFiles& f) { return CreateOutput(f) == platform::ReplacementFile::Status::kCreated; }

OutputPlace OpenOutput(RunFiles& f, bool inPlace, std::ostream& out) {
  if (f.output.IsCreated()) return OutputPlace::kNewFile;
  switch (CreateOutput(f)) {
    case platform::ReplacementFile::Status::kCreated:
      return OutputPlace::kNewFile;
    case platform::ReplacementFile::Status::kDirectoryRefused:
      if (!inPlace) break;
      out << "WARNING: Directory of " << f.sourceName << " is not writable: converting the file in place\n";
      f.work = f.Source();
      return OutputPlace::kSource;
    case platform::ReplacementFile::Status::kFailed:
      break;
  }
  FatalFileError(inPlace ? ErrorCode::kCannotWrite : ErrorCode::kCannotOpen, f.destName,
                 f.output.LastError());
}

void PassPointOfNoReturn(RunFiles& f) {
  std::optional<platform::FileStamp> now = f.source.Stamp();
  if (!now || *now != f.sourceStamp || platform::IdentityOf(f.givenSource, f.listings) != now->identity) {
    FatalError(ErrorCode::kSourceChanged, f.givenSource);
  }
  CheckInterrupt(f);
  f.interruptible = false;
}

void CommitOutput(RunFiles& f) {
  PassPointOfNoReturn(f);
  if (f.headStart.joinable()) f.headStart.join();
  if (!f.output.Commit()) FatalFileError(ErrorCode::kCannotWrite, f.destName, f.output.LastError());
}

}  // namespace varnolt
