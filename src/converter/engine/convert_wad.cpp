// The conversion driver: settings, the work file, level numbering and
// renaming, and the summary.
#include <cstring>
#include <iomanip>
#include <optional>

#include "engine_state.h"
#include "lump_passes.h"
#include "resource_run.h"
#include "target_run.h"

namespace varnolt {
namespace {

bool IsSameFile(const std::string& a, const std::string& b) {
  std::optional<platform::FileIdentity> ia = platform::IdentityOf(a);
  std::optional<platform::FileIdentity> ib = platform::IdentityOf(b);
  return ia && ib && *ia == *ib;
}

void PrintSettings(EngineState& s) {
  std::ostream& out = s.input.out;
  out << "Processing with " << "REMAP=";
  if (s.settings.remapStart == 0) out << "OFF";
  else out << "ON(" << s.settings.remapStart << ")";
  out << ",MIX=" << (s.settings.mix ? "ON" : "OFF") << ",SEED=" << s.settings.seed << "\n";
}

// An IWAD that holds more than levels and music brings the source game's
// tables and graphics, which mask the target's when the output is loaded.
void WarnOfIwad(EngineState& s) {
  if (!s.sourceIsIwad || s.settings.target.levelsOnly) return;
  std::vector<bool> levelOrMusic(static_cast<size_t>(s.entryCount), false);
  for (const EngineState::FoundLevel& l : s.levels) {
    if (l.number > 0) levelOrMusic[static_cast<size_t>(l.marker)] = true;
  }
  for (int entry : s.musicLumps) levelOrMusic[static_cast<size_t>(entry)] = true;
  for (int i = 0; i < s.entryCount; ++i) {
    if (levelOrMusic[static_cast<size_t>(i)] || IsMapLumpName(wad::ReadLumpName(s.EntryName(i)))) continue;
    s.input.out << "WARNING: The source is an IWAD: its graphics will hide the target's; add /LEVELSONLY to keep "
                   "only its levels\n";
    return;
  }
}

// A level marker's number, or nullopt for a name that is no marker. The
// number may lie outside 1..99.
std::optional<int> MarkerNumber(const uint8_t* c) {
  if (c[0] == 'M' && c[1] == 'A' && c[2] == 'P') return 10 * (c[3] - 48) + (c[4] - 48);
  if (c[0] == 'E' && c[2] == 'M' && c[4] == 0) return 9 * (c[1] - 49) + (c[3] - 48);
  return std::nullopt;
}

bool IsMapForm(const uint8_t* c) { return c[0] == 'M' && c[1] == 'A' && c[2] == 'P'; }

// A WAD that holds levels of both forms converts those of FROM's; one of
// a single form is converted whatever FROM says.
bool HoldsFromsForm(EngineState& s) {
  for (int i = 0; i < s.entryCount; ++i) {
    std::optional<int> n = MarkerNumber(s.EntryName(i));
    if (n && *n >= 1 && *n <= kLevelSlots && IsMapForm(s.EntryName(i)) == (s.settings.from == kGameDoom2)) return true;
  }
  return false;
}

void ScanDirectory(EngineState& s) {
  const bool mixed = HoldsFromsForm(s);
  for (int i = 0; i < s.entryCount; ++i) {
    std::optional<int> n = MarkerNumber(s.EntryName(i));
    if (!n) {
      RecogniseMusic(s, i);
      continue;
    }
    if (*n < 1 || *n > kLevelSlots) continue;
    if (mixed && IsMapForm(s.EntryName(i)) != (s.settings.from == kGameDoom2)) {
      s.foreignLevels.push_back(i);
      continue;
    }
    if (s.Level(*n).number > 0) {
      // Both would get the one new name.
      throw FatalErrorSignal{ErrorCode::kSharedMarker, s.sourceName,
                             wad::LumpNameText(wad::ReadLumpName(s.EntryName(s.Level(*n).marker))) + " and " +
                                 wad::LumpNameText(wad::ReadLumpName(s.EntryName(i))) + " are both level " +
                                 std::to_string(*n) + ": rename one, or convert them from WADs of their own with "
                                 "/REMAP giving each its slot"};
    }
    {
      s.Level(*n).marker = i;
      s.Level(*n).number = static_cast<int16_t>(*n);
      s.Level(*n).sourceName = wad::ReadLumpName(s.EntryName(i));
    }
  }
}

void RenumberLevels(EngineState& s) {
  if (s.settings.remapStart <= 0) return;
  int16_t next = s.settings.remapStart;
  for (EngineState::FoundLevel& l : s.levels) {
    if (l.number <= 0) continue;
    l.number = next;
    next = static_cast<int16_t>(next + 1);
  }
}

void RenameMarkers(EngineState& s) {
  for (const EngineState::FoundLevel& l : s.levels) {
    const int number = l.number;
    if (number <= 0) continue;
    uint8_t* c = s.EntryName(l.marker);
    std::memset(c, 0, 8);
    // Numbers past the form's range (only through REMAP) run on in ASCII.
    if (s.settings.to == kGameDoom2) {
      std::memcpy(c, "MAPxy", 5);
      c[3] = static_cast<uint8_t>(48 + number / 10);
      c[4] = static_cast<uint8_t>(48 + number % 10);
    } else {
      std::memcpy(c, "ExMy", 4);
      c[1] = static_cast<uint8_t>(49 + (number - 1) / 9);
      c[3] = static_cast<uint8_t>(49 + (number - 1) % 9);
    }
    ++s.result.counters.levels;
    s.directoryChanged = true;
  }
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

// The conversion held in memory until the levels-only cut, the check and the
// safety net are done; DRYRUN writes nothing.
void ConvertHeld(EngineState& s, bool inPlace) {
  const std::string output = inPlace ? s.input.sourceName : s.destName;
  TargetRun target = PrepareTargetRun(s, output);
  const bool write = !s.settings.target.dryRun;
  if (!inPlace && write) s.input.out << "Copying source to destination\n";
  s.finalName = output;
  std::vector<uint8_t> bytes = ConvertInMemory(s, inPlace && write);

  std::vector<LevelFindings> findings;
  bool changed = false;
  if (target.checked || s.settings.target.levelsOnly || s.ownResources) {
    WadImage image;
    if (ParseWadImage(bytes, image)) FatalError(ErrorCode::kCannotRead, s.sourceName);
    const std::vector<size_t> entries = ConvertedMarkers(s);
    std::vector<size_t> markers = entries;
    if (s.settings.target.levelsOnly) {
      markers = KeepLevelsOnly(s, image, markers);
      changed = true;
    } else if (s.ownResources) {
      markers = CarryResources(s, target, image, markers);
      changed = true;
    }
    findings = CheckTarget(s, target, image, markers, entries, changed);
    if (changed) bytes = SerializeWadImage(image);
  }
  if (write) WriteWholeOutput(s, bytes, inPlace);
  PrintSummary(s.result.counters, s.input.out);
  PrintTargetRun(s, target, findings);
}

// The check of a conversion written as before: the output read back.
void CheckWritten(EngineState& s, TargetRun& target, const std::string& output) {
  std::vector<LevelFindings> findings;
  if (target.checked) {
    WadImage image = LoadWadImage(output, LumpSelection::kLevels);
    bool changed = false;
    const std::vector<size_t> markers = ConvertedMarkers(s);
    findings = CheckTarget(s, target, image, markers, markers, changed);
  }
  PrintTargetRun(s, target, findings);
}

// Into a new file beside the source, renamed over it; where the directory
// takes no new file, the source itself is rewritten once every lump is
// converted in memory.
void ConvertInPlace(EngineState& s) {
  s.finalName = s.input.sourceName;
  OpenSource(s, true);
  if (std::optional<ErrorCode> problem = ReadDirectory(s, s.source)) FatalError(*problem, s.sourceName);
  const int64_t fileSize = s.sourceStamp.size;
  switch (CreateOutput(s)) {
    case platform::ReplacementFile::Status::kCreated:
      ConvertIntoOutput(s, fileSize);
      CommitOutput(s);
      return;
    case platform::ReplacementFile::Status::kDirectoryRefused:
      s.input.out << "WARNING: Directory of " << s.sourceName << " is not writable: converting the file in place\n";
      s.work = &s.source;
      ConvertSourceInMemory(s, fileSize);
      return;
    case platform::ReplacementFile::Status::kFailed:
      break;
  }
  FatalError(ErrorCode::kCannotWrite, s.destName);
}

void ConvertToNewFile(EngineState& s) {
  s.finalName = s.destName;
  s.input.out << "Copying source to destination\n";
  OpenSource(s, false);
  // A source that is no good WAD is refused as the work file, as after a
  // copy, naming the destination.
  std::optional<ErrorCode> problem = ReadDirectory(s, s.source);
  LockDestination(s);
  if (CreateOutput(s) != platform::ReplacementFile::Status::kCreated) FatalError(ErrorCode::kCannotOpen, s.destName);
  if (problem) FatalError(*problem, s.destName);
  ConvertIntoOutput(s, s.sourceStamp.size);
  CommitOutput(s);
}

}  // namespace

void RenameInDirectory(EngineState& s) {
  PrintSettings(s);
  s.levels.fill({});
  s.musicLumps.clear();
  s.foreignLevels.clear();
  ScanDirectory(s);
  AttachEpisode4Music(s);
  WarnOfIwad(s);
  RenumberLevels(s);
  RenameMarkers(s);
  AssignMusicNames(s);
  RemapDirectoryNames(s);
}

void ConvertWad(const ConvertWadInput& input, ConversionResult& result) {
  EngineState s(input, result);
  s.sourceName = input.sourceName;
  s.destName = input.destName;
  const std::string output = s.destName.empty() ? s.sourceName : s.destName;
  // The same file under another name is converted in place: copying it
  // onto itself would empty it first.
  const bool inPlace = s.destName.empty() || IsSameFile(s.sourceName, s.destName);
  if (s.destName.empty()) s.destName = s.sourceName;
  else if (inPlace) s.sourceName = s.destName;
  s.ownResources = SourceHoldsResources(s.sourceName);
  if (s.settings.target.NeedsImage() || s.ownResources) {
    ConvertHeld(s, inPlace);
    return;
  }
  // Found and read before anything is written: a broken IWAD stops the run.
  TargetRun target = PrepareTargetRun(s, output);
  if (inPlace) ConvertInPlace(s);
  else ConvertToNewFile(s);
  PrintSummary(result.counters, input.out);
  CheckWritten(s, target, output);
}

}  // namespace varnolt
