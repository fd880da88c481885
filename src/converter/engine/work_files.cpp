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

void OpenSource(EngineState& s, bool forWriting) {
  bool opened = forWriting ? !platform::IsWriteProtected(s.sourceName) && s.source.OpenReadWrite(s.sourceName)
                           : s.source.OpenRead(s.sourceName);
  if (!opened) FatalError(ErrorCode::kCannotOpen, s.sourceName);
  // Readers share the source; a run that replaces it excludes them.
  Lock(s.source, forWriting ? platform::LockMode::kExclusive : platform::LockMode::kShared, s.sourceName);
  std::optional<platform::FileStamp> stamp = s.source.Stamp();
  if (!stamp) FatalError(ErrorCode::kCannotRead, s.sourceName);
  s.sourceStamp = *stamp;
}

void LockDestination(EngineState& s) {
  if (platform::IsWriteProtected(s.destName)) FatalError(ErrorCode::kCannotOpen, s.destName);
  // A destination that does not exist yet has nothing to guard: two runs
  // that make it each rename a whole file.
  if (!s.destinationLock.OpenRead(s.destName)) return;
  Lock(s.destinationLock, platform::LockMode::kExclusive, s.destName);
}

OutputPlace OpenOutput(EngineState& s, bool inPlace) {
  switch (s.output.Create(s.finalName, "varnolt", s.input.writeHook)) {
    case platform::ReplacementFile::Status::kCreated:
      s.work = {&s.output.File(), s.destName};
      return OutputPlace::kNewFile;
    case platform::ReplacementFile::Status::kDirectoryRefused:
      if (!inPlace) break;
      s.input.out << "WARNING: Directory of " << s.sourceName << " is not writable: converting the file in place\n";
      s.work = s.Source();
      return OutputPlace::kSource;
    case platform::ReplacementFile::Status::kFailed:
      break;
  }
  FatalError(inPlace ? ErrorCode::kCannotWrite : ErrorCode::kCannotOpen, s.destName);
}

void PassPointOfNoReturn(EngineState& s) {
  std::optional<platform::FileStamp> now = s.source.Stamp();
  if (!now || *now != s.sourceStamp || platform::IdentityOf(s.input.sourceName) != now->identity) {
    FatalError(ErrorCode::kSourceChanged, s.input.sourceName);
  }
  CheckInterrupt(s);
  s.interruptible = false;
}

void CommitOutput(EngineState& s) {
  PassPointOfNoReturn(s);
  if (!s.output.Commit()) FatalError(ErrorCode::kCannotWrite, s.destName);
}

}  // namespace varnolt
