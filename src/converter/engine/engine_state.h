// The state of one conversion run, shared by the file access, the driver,
// the music renaming and the lump passes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine.h"
#include "games/games.h"
#include "platform/dos_file.h"
#include "platform/interrupts.h"
#include "platform/replacement_file.h"
#include "settings.h"
#include "wad/wad.h"

namespace varnolt {

// 65528 bytes: the work buffer of the copy and of the lump passes.
constexpr size_t kLumpBufferSize = 65528;
// 4095 directory entries: 65520 bytes of directory buffer.
constexpr int kMaxDirectoryEntries = 4095;
constexpr size_t kDirectoryBufferSize = 65520;
// Level and music numbers run from 1 to 99.
constexpr int kLevelSlots = 99;

// A 16-bit field of a level record that a level fix sets after the passes.
struct WordPatch {
  int64_t offset = 0;  // in the work file
  uint16_t value = 0;
};

// The converter's game numbers as the shared game facts name them.
inline games::Game GameOf(GameId id) {
  return id == kGameDoom ? games::Game::kDoom : id == kGameDoom2 ? games::Game::kDoom2 : games::Game::kHeretic;
}

struct EngineState {
  const ConvertWadInput& input;
  ConversionResult& result;

  const ConversionSettings& settings;
  RandomGenerator random;  // the music shuffle's

  // The names errors show: the file being opened, the file read (the source
  // during the copy, then the work file) and the file written.
  std::string sourceName;
  std::string destName;
  std::string openName;

  // The file named by the user that the run replaces: the destination, or
  // the source itself in place.
  std::string finalName;
  platform::DosFile source;  // open and locked for the whole run
  platform::FileStamp sourceStamp;
  platform::DosFile destinationLock;  // an existing destination, locked
  platform::ReplacementFile output;
  // The file the passes rewrite: the output, or the source where its
  // directory takes no new file.
  platform::DosFile* work = nullptr;
  platform::InterruptGuard interrupts;
  // Cleared once the source itself is being rewritten: that write-back is
  // finished rather than left half done.
  bool interruptible = true;
  // The kernel's copy fell short once: read and write from then on.
  bool kernelCopyRefused = false;
  int16_t entryCount = 0;
  int32_t directoryOffset = 0;
  bool sourceIsIwad = false;  // the work WAD's magic is IWAD
  // The source holds resources the target decides on: it is converted in
  // memory and they are planned before it is written.
  bool ownResources = false;
  std::vector<uint8_t> directory = std::vector<uint8_t>(kDirectoryBufferSize);
  // Grows only for a THINGS lump larger than the buffer.
  std::vector<uint8_t> lumpBuffer = std::vector<uint8_t>(kLumpBufferSize);

  // What the directory scan found for one level number: the games' markers
  // and music names all count levels from 1 (MAP01, E1M1, D_RUNNIN).
  struct FoundLevel {
    int16_t number = 0;  // the number its marker is renamed to; 0: no such level
    int marker = -1;     // directory entries
    int music = -1;
    wad::LumpName sourceName{};  // the marker's name in the source
  };
  std::array<FoundLevel, kLevelSlots> levels{};
  FoundLevel& Level(int number) { return levels[static_cast<size_t>(number - 1)]; }
  const FoundLevel& Level(int number) const { return levels[static_cast<size_t>(number - 1)]; }
  // Markers of the other family's form than FROM's (MAPxx from DOOM,
  // ExMy from DOOM II): left out of the output.
  std::vector<int> foreignLevels;
  int musicCount = 0;  // numbered under MIX
  std::vector<int> musicLumps;  // every entry recognised as level music
  bool directoryChanged = false;
  std::vector<WordPatch> levelPatches;
  // Findings of other passes for the target check's line of a level: the
  // directory entry of its marker and the text.
  std::vector<std::pair<int, std::string>> levelNotes;

  EngineState(const ConvertWadInput& in, ConversionResult& res)
      : input(in), result(res), settings(in.settings) {}

  // The 8 name bytes of directory entry i.
  uint8_t* EntryName(int i) { return directory.data() + wad::kWadDirEntrySize * static_cast<size_t>(i) + 8; }
  const uint8_t* EntryBytes(int i) const { return directory.data() + wad::kWadDirEntrySize * static_cast<size_t>(i); }
};

// Work file access (wad_file.cpp). Every block operation first asks
// CheckInterrupt: a signal ends the run, unless the source itself is being
// rewritten.
void CheckInterrupt(EngineState& s);
void ReadBlock(EngineState& s, platform::DosFile& file, uint8_t* buffer, size_t byteCount);
void WriteBlock(EngineState& s, platform::DosFile& file, const uint8_t* buffer, size_t byteCount);
void SeekTo(EngineState& s, platform::DosFile& file, int64_t position);
int64_t CurrentPosition(EngineState& s, platform::DosFile& file);
int64_t FileSize(EngineState& s, platform::DosFile& file);
// The kernel's copy of count bytes at offset of from to the same offset of
// to, as far as it goes: the bytes copied, the rest left to the caller.
// Neither position moves. Once it falls short it is not asked again.
int64_t KernelCopy(EngineState& s, platform::DosFile& from, platform::DosFile& to, int64_t offset, int64_t count);
// Reads the header and directory of an open WAD into s; gives the error the
// work WAD gets, or nothing.
std::optional<ErrorCode> ReadDirectory(EngineState& s, platform::DosFile& file);
void WriteDirectory(EngineState& s);

// The run's files (work_files.cpp): the source opened and locked, the
// destination locked, the output made and committed.
void OpenSource(EngineState& s, bool forWriting);
void LockDestination(EngineState& s);
platform::ReplacementFile::Status CreateOutput(EngineState& s);
// Fails the run when the source changed since it was opened.
void CheckSourceUnchanged(EngineState& s);
void CommitOutput(EngineState& s);

// Music renaming (music.cpp).
void RecogniseMusic(EngineState& s, int i);
// A DOOM source's E4 level takes the song its slot plays (E4M1: D_E3M4)
// where the song's own level is absent.
void AttachEpisode4Music(EngineState& s);
void AssignMusicNames(EngineState& s);
void MusicNameForLevel(EngineState& s, int entry, int n);

// Converts the source into the output (direct_copy.cpp): in one pass where
// the layout allows, else a copy and then the passes on the output.
void ConvertIntoOutput(EngineState& s, int64_t fileSize);

// Directory renaming of the driver (convert_wad.cpp), after the directory
// is read: the settings line, markers, music and NAMES.
void RenameInDirectory(EngineState& s);

// Boss gates and key doors (level_fixes.cpp): planned from the level lumps
// of `file` as they are before the passes, after the directory renaming;
// written to the work file after the passes.
void PlanLevelFixes(EngineState& s, platform::DosFile& file);
void ApplyLevelFixes(EngineState& s);

// The whole conversion on the source's bytes in memory, with the same
// messages and the same result as the copy followed by the passes in place
// (memory_conversion.cpp). The source is opened for writing when the result
// replaces it.
std::vector<uint8_t> ConvertInMemory(EngineState& s, bool forWriting);
// Writes the bytes as the run's output, committed as a whole; in place,
// over the source where its directory takes no new file.
void WriteWholeOutput(EngineState& s, std::span<const uint8_t> bytes, bool inPlace);

// Lump passes (lump_passes.cpp).
void RemapDirectoryNames(EngineState& s);

}  // namespace varnolt
