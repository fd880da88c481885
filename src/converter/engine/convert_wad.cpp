// The conversion driver: the names, the target's WADs found first, the
// strategy chosen, the summary and the check.
#include <exception>
#include <filesystem>
#include <iomanip>
#include <optional>

#include "resource_run.h"
#include "source_game.h"
#include "strategies.h"

namespace varnolt {
namespace {

// Two names of one directory entry, a symbolic link followed: another hard
// link of the file is a name of its own, which the output replaces.
bool IsSameEntry(const std::string& a, const std::string& b, platform::DirectoryListings* listings) {
  std::optional<std::string> pa = platform::ResolveExisting(a, listings);
  std::optional<std::string> pb = platform::ResolveExisting(b, listings);
  if (!pa || !pb) return false;
  std::error_code error;
  std::filesystem::path ca = std::filesystem::canonical(*pa, error);
  if (error) return false;
  std::filesystem::path cb = std::filesystem::canonical(*pb, error);
  return !error && ca == cb;
}

void PrintSummary(const ConversionCounters& c, std::ostream& out) {
  auto field = [&](uint16_t v) { out << std::setw(4) << v << std::setw(0); };
  out << "Remapped  LEVELS:";
  field(c.levels);
  out << "     MUSICS:";
  field(c.musics);
  out << "     TEXTURES:";
  field(c.textures);
  out << "     FLOORS  :";
  field(c.floors);
  out << "\n          THINGS:";
  field(c.things);
  out << "     NAMES :";
  field(c.names);
  out << "     LACTIONS:";
  field(c.lactions);
  out << "     SACTIONS:";
  field(c.sactions);
  out << "\n";
}

// The check of a conversion written as before: of the output, its directory
// and the lumps the check reads. A new file is read through the run's own
// handle before its rename, while the system takes its bytes to the disk;
// a failure then waits until the output is committed and the summary
// printed, as when the check read the renamed file.
class WrittenCheck {
 public:
  WrittenCheck(EngineState& s, TargetRun& target, const std::string& output)
      : s_(s), target_(target), output_(output) {}

  void Run(const std::vector<LevelNote>& notes, platform::DosFile* unrenamed) {
    done_ = true;
    if (!target_.checked) return;
    try {
      WadImage image;
      if (unrenamed == nullptr) {
        image = OpenWadImage(output_, wad::LumpCheck::kLenient);
      } else if (std::optional<ErrorCode> problem =
                     ReadWadImage(LumpsInFile(*unrenamed, output_), image, wad::LumpCheck::kLenient)) {
        FatalError(*problem, output_);
      }
      findings_ = CheckTarget(s_, target_, image, ConvertedLevels(s_, notes), ImageOrigin{}).findings;
    } catch (...) {
      if (unrenamed == nullptr) throw;
      failure_ = std::current_exception();
    }
  }
  bool Wanted() const { return target_.checked; }
  bool Done() const { return done_; }
  std::vector<LevelFindings> Findings() {
    if (failure_) std::rethrow_exception(failure_);
    return std::move(findings_);
  }

 private:
  EngineState& s_;
  TargetRun& target_;
  const std::string& output_;
  bool done_ = false;
  std::vector<LevelFindings> findings_;
  std::exception_ptr failure_;
};

// The source and the output opened; the lumps converted through a copy into
// a new file, checked and committed, or, in place where the directory takes
// no new file, in memory and written back into the source. The source's
// game is settled before either touches a name of the user's.
std::vector<LevelNote> ConvertOnDisk(EngineState& s, bool inPlace, WrittenCheck& check, SourceGameCheck& sourceGame) {
  s.files.finalName = inPlace ? s.input.sourceName : s.files.destName;
  if (!inPlace) s.input.out << "Copying source to destination\n";
  OpenSource(s.files, inPlace);
  std::optional<ErrorCode> problem = ReadDirectory(s.dir, s.files.source);
  if (inPlace && problem) FatalError(*problem, s.files.sourceName);
  if (!inPlace) LockDestination(s.files);
  const OutputPlace place = OpenOutput(s.files, inPlace, s.input.out);
  // A source that is no good WAD is refused as the work file, as after a
  // copy, naming the destination.
  if (problem) FatalError(*problem, s.files.destName);
  if (place == OutputPlace::kSource) {
    sourceGame.Settle();
    return RewriteSource(s, s.files.sourceStamp.size);
  }
  std::vector<LevelNote> notes = WriteThroughCopy(s, s.files.sourceStamp.size);
  // No thread where there is nothing to do beside the flush.
  if (check.Wanted()) s.files.output.StartFlush();
  check.Run(notes, &s.files.output.File());
  sourceGame.Settle();
  CommitOutput(s.files);
  return notes;
}

void Convert(const ConvertWadInput& input, ConversionResult& result, SourceGameCheck& sourceGame) {
  EngineState s(input, result);
  s.files.sourceName = input.sourceName;
  s.files.destName = input.destName;
  // The source under another spelling is converted in place: copying it
  // onto itself would empty it first.
  const bool inPlace =
      s.files.destName.empty() || IsSameEntry(s.files.sourceName, s.files.destName, input.listings);
  if (s.files.destName.empty()) s.files.destName = s.files.sourceName;
  else if (inPlace) s.files.sourceName = s.files.destName;
  for (const std::string& name : {s.files.sourceName, s.files.destName}) {
    if (std::optional<platform::FileIdentity> id = platform::IdentityOf(name, input.listings)) s.files.own.push_back(*id);
  }
  s.ownResources = SourceHoldsResources(s.files.sourceName);
  const bool held = s.settings.target.NeedsImage() || s.ownResources;
  // The name the output is known by: the source's name as typed where a
  // held conversion replaces it.
  const std::string output = held && inPlace ? input.sourceName : input.destName.empty() ? input.sourceName : input.destName;
  // Found and read before anything is written: a broken IWAD stops the run.
  TargetRun target = PrepareTargetRun(s, output);
  std::vector<LevelFindings> findings;
  WrittenCheck check(s, target, output);
  std::vector<LevelNote> notes;
  if (held) {
    sourceGame.Settle();
    findings = ConvertHeld(s, target, inPlace);
  } else {
    notes = ConvertOnDisk(s, inPlace, check, sourceGame);
  }
  PrintSummary(result.counters, input.out);
  if (!held) {
    if (!check.Done()) check.Run(notes, nullptr);
    findings = check.Findings();
  }
  PrintTargetRun(s, target, findings);
}

}  // namespace

// The conversion's first steps run beside the judgement of the source's
// game; its refusal comes first, as the judgement did.
void ConvertWad(const ConvertWadInput& input, ConversionResult& result) {
  SourceGameCheck sourceGame(input.settings, input.sourceName, input.out);
  try {
    Convert(input, result, sourceGame);
  } catch (...) {
    sourceGame.SettleAfterFailure();
    throw;
  }
  sourceGame.Settle();  // settled on every way here already: the text is out
}

}  // namespace varnolt
