// The files of a run: the source read once and locked, an existing
// destination locked, the output written beside its final name and
// committed only when the run has succeeded.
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

void OpenSource(RunFiles& f, bool forWriting) {
  bool opened = forWriting ? !platform::IsWriteProtected(f.sourceName) && f.source.OpenReadWrite(f.sourceName)
                           : f.source.OpenRead(f.sourceName);
  if (!opened) FatalError(ErrorCode::kCannotOpen, f.sourceName);
  // Readers share the source; a run that replaces it excludes them.
  Lock(f.source, forWriting ? platform::LockMode::kExclusive : platform::LockMode::kShared, f.sourceName);
  std::optional<platform::FileStamp> stamp = f.source.Stamp();
  if (!stamp) FatalError(ErrorCode::kCannotRead, f.sourceName);
  f.sourceStamp = *stamp;
}

void LockDestination(RunFiles& f) {
  if (platform::IsWriteProtected(f.destName)) FatalError(ErrorCode::kCannotOpen, f.destName);
  // A destination that does not exist yet has nothing to guard: two runs
  // that make it each rename a whole file.
  if (!f.destinationLock.OpenRead(f.destName)) return;
  Lock(f.destinationLock, platform::LockMode::kExclusive, f.destName);
}

OutputPlace OpenOutput(RunFiles& f, bool inPlace, std::ostream& out) {
  switch (f.output.Create(f.finalName, "varnolt", f.writeHook)) {
    case platform::ReplacementFile::Status::kCreated:
      f.work = {&f.output.File(), f.destName};
      return OutputPlace::kNewFile;
    case platform::ReplacementFile::Status::kDirectoryRefused:
      if (!inPlace) break;
      out << "WARNING: Directory of " << f.sourceName << " is not writable: converting the file in place\n";
      f.work = f.Source();
      return OutputPlace::kSource;
    case platform::ReplacementFile::Status::kFailed:
      break;
  }
  FatalError(inPlace ? ErrorCode::kCannotWrite : ErrorCode::kCannotOpen, f.destName);
}

void PassPointOfNoReturn(RunFiles& f) {
  std::optional<platform::FileStamp> now = f.source.Stamp();
  if (!now || *now != f.sourceStamp || platform::IdentityOf(f.givenSource) != now->identity) {
    FatalError(ErrorCode::kSourceChanged, f.givenSource);
  }
  CheckInterrupt(f);
  f.interruptible = false;
}

void CommitOutput(RunFiles& f) {
  PassPointOfNoReturn(f);
  if (!f.output.Commit()) FatalError(ErrorCode::kCannotWrite, f.destName);
}

}  // namespace varnolt
