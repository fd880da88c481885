// The plan step every write strategy starts from: the directory renaming
// (the settings line, level markers, music, NAMES), the level fixes, the
// write-back decision and the lump plan.
#include <algorithm>
#include <optional>

#include "games/level_slots.h"
#include "strategies.h"

namespace varnolt {
namespace {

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
  if (!s.dir.sourceIsIwad || s.settings.target.KeepsOnlyLevels()) return;
  std::vector<bool> levelOrMusic(static_cast<size_t>(s.dir.entryCount), false);
  for (const LevelTable::FoundLevel& l : s.table.levels) {
    if (l.number > 0) levelOrMusic[static_cast<size_t>(l.marker)] = true;
  }
  for (int entry : s.table.musicLumps) levelOrMusic[static_cast<size_t>(entry)] = true;
  for (int i = 0; i < s.dir.entryCount; ++i) {
    if (levelOrMusic[static_cast<size_t>(i)] || wad::IsMapLumpName(wad::ReadLumpName(s.dir.EntryName(i)))) continue;
    s.input.out << "WARNING: The source is an IWAD: its graphics will hide the target's; add /LEVELSONLY to keep "
                   "only its levels\n";
    return;
  }
}

bool IsMapForm(const uint8_t* c) { return c[0] == 'M' && c[1] == 'A' && c[2] == 'P'; }

// A WAD that holds levels of both forms converts those of FROM's; one of
// a single form is converted whatever FROM says.
bool HoldsFromsForm(EngineState& s) {
  for (int i = 0; i < s.dir.entryCount; ++i) {
    std::optional<int> n = games::MarkerNumber(wad::ReadLumpName(s.dir.EntryName(i)));
    if (n && *n >= 1 && *n <= kLevelSlots && IsMapForm(s.dir.EntryName(i)) == (s.settings.from == kGameDoom2)) {
      return true;
    }
  }
  return false;
}

std::string MarkerName(EngineState& s, const LevelTable::FoundLevel& l) {
  return wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(l.marker)));
}

// LEVELS: the levels not named, and their music, are left out as if the
// source had none; a name the source lacks stops the run.
void PickLevels(EngineState& s) {
  const std::vector<std::string>& wanted = s.settings.target.levels;
  if (wanted.empty()) return;
  auto named = [&](const LevelTable::FoundLevel& l, const std::string& name) {
    return l.number > 0 && MarkerName(s, l) == name;
  };
  std::string lacking;
  for (const std::string& name : wanted) {
    if (std::none_of(s.table.levels.begin(), s.table.levels.end(),
                     [&](const auto& l) { return named(l, name); })) {
      lacking += (lacking.empty() ? "" : " ") + name;
    }
  }
  if (!lacking.empty()) {
    std::string held;
    for (const LevelTable::FoundLevel& l : s.table.levels) {
      if (l.number > 0) held += " " + MarkerName(s, l);
    }
    throw FatalErrorSignal{
        ErrorCode::kLevelNotFound, lacking,
        "Levels of " + s.files.sourceName + ":" + (held.empty() ? " none" : held)};
  }
  for (LevelTable::FoundLevel& l : s.table.levels) {
    if (std::none_of(wanted.begin(), wanted.end(),
                     [&](const std::string& name) { return named(l, name); })) {
      std::erase(s.table.musicLumps, l.music);
      l = {};
    }
  }
}

void ScanDirectory(EngineState& s) {
  const bool fromsForm = HoldsFromsForm(s);
  for (int i = 0; i < s.dir.entryCount; ++i) {
    std::optional<int> n = games::MarkerNumber(wad::ReadLumpName(s.dir.EntryName(i)));
    if (!n) {
      RecogniseMusic(s, i);
      continue;
    }
    if (*n < 1 || *n > kLevelSlots) continue;
    if (fromsForm && IsMapForm(s.dir.EntryName(i)) != (s.settings.from == kGameDoom2)) {
      s.table.foreignLevels.push_back(i);
      continue;
    }
    LevelTable::FoundLevel& level = s.table.Level(*n);
    if (level.number > 0) {
      // Both would get the one new name.
      throw FatalErrorSignal{ErrorCode::kSharedMarker, s.files.sourceName,
                             wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(level.marker))) + " and " +
                                 wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(i))) + " are both level " +
                                 std::to_string(*n) + ": rename one, or convert them from WADs of their own with "
                                 "/REMAP giving each its slot"};
    }
    level.marker = i;
    level.number = static_cast<int16_t>(*n);
    level.sourceName = wad::ReadLumpName(s.dir.EntryName(i));
  }
}

void RenumberLevels(EngineState& s) {
  if (s.settings.remapStart <= 0) return;
  int16_t next = s.settings.remapStart;
  for (LevelTable::FoundLevel& l : s.table.levels) {
    if (l.number <= 0) continue;
    l.number = next;
    next = static_cast<int16_t>(next + 1);
  }
}

void RenameMarkers(EngineState& s) {
  for (const LevelTable::FoundLevel& l : s.table.levels) {
    const int number = l.number;
    if (number <= 0) continue;
    wad::WriteLumpName(s.dir.EntryName(l.marker), games::MarkerName(s.settings.to, number));
    ++s.result.counters.levels;
    s.dir.directoryChanged = true;
  }
}

}  // namespace

void RenameInDirectory(EngineState& s) {
  PrintSettings(s);
  s.table.levels.fill({});
  s.table.musicLumps.clear();
  s.table.foreignLevels.clear();
  ScanDirectory(s);
  // A picked level keeps the song its slot plays, whatever it is named for.
  AttachMusicBySlot(s);
  PickLevels(s);
  WarnOfIwad(s);
  RenumberLevels(s);
  RenameMarkers(s);
  AssignMusicNames(s);
  RemapDirectoryNames(s);
}

ConversionPlan PlanConversion(EngineState& s, platform::DosFile& from, int64_t fileSize) {
  RenameInDirectory(s);
  ConversionPlan plan;
  plan.fixes = PlanLevelFixes(s, from);
  plan.writeBack = s.dir.directoryChanged || s.result.counters.names > 0;
  plan.lumps = PlanLumps(s, fileSize);
  return plan;
}

}  // namespace varnolt
