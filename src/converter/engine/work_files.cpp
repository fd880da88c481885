// The files of a run: the source read once and locked, an existing
// destination locked, the output written beside its final name and
// committed only when the run has succeeded.
#include <cerrno>

#include "engine_state.h"

namespace varnolt {
namespace {

// Another run may have replaced the file between the open and the lock;
// the lock then guards a file that no longer has the name.
void Lock(platform::DosFile& file, platform::LockMode mode, const std::string& name) {
  if (!file.TryLock(mode) || platform::IdentityOf(name) != file.Identity()) {
    FatalError(ErrorCode::kFileInUse, name);
  }
}

}  // namespace

void OpenSource(EngineState& s, bool forWriting) {
  s.openName = s.sourceName;
  // A write-protected file is refused as DOS refuses a read-only one, even to
  // a user who could override its permission bits.
  if (forWriting && platform::IsWriteProtected(s.sourceName)) FatalFileError(ErrorCode::kCannotOpen, s.openName, EACCES);
  if (!(forWriting ? s.source.OpenReadWrite(s.sourceName) : s.source.OpenRead(s.sourceName))) {
    FatalFileError(ErrorCode::kCannotOpen, s.openName, s.source.LastError());
  }
  // Readers share the source; a run that replaces it excludes them.
  Lock(s.source, forWriting ? platform::LockMode::kExclusive : platform::LockMode::kShared, s.sourceName);
  std::optional<platform::FileStamp> stamp = s.source.Stamp();
  if (!stamp) FatalError(ErrorCode::kCannotRead, s.sourceName);
  s.sourceStamp = *stamp;
}

void LockDestination(EngineState& s) {
  s.openName = s.destName;
  if (platform::IsWriteProtected(s.destName)) FatalFileError(ErrorCode::kCannotOpen, s.openName, EACCES);
  // A destination that does not exist yet has nothing to guard: two runs
  // that make it each rename a whole file. A hard link of the source is
  // guarded by the source's lock, which a second one would conflict with.
  if (!s.destinationLock.OpenRead(s.destName) || s.destinationLock.Identity() == s.sourceStamp.identity) return;
  Lock(s.destinationLock, platform::LockMode::kExclusive, s.destName);
}

platform::ReplacementFile::Status CreateOutput(EngineState& s) {
  platform::ReplacementFile::Status status = s.output.Create(s.finalName, "varnolt", s.input.writeHook);
  if (status == platform::ReplacementFile::Status::kCreated) s.work = &s.output.File();
  return status;
}

void CheckSourceUnchanged(EngineState& s) {
  std::optional<platform::FileStamp> now = s.source.Stamp();
  if (!now || *now != s.sourceStamp || platform::IdentityOf(s.input.sourceName) != now->identity) {
    FatalError(ErrorCode::kSourceChanged, s.input.sourceName);
  }
}

void CommitOutput(EngineState& s) {
  CheckSourceUnchanged(s);
  CheckInterrupt(s);
  if (!s.output.Commit()) FatalFileError(ErrorCode::kCannotWrite, s.destName, s.output.LastError());
}

}  // namespace varnolt
