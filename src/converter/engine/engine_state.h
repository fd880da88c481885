// The state of one conversion run: the files and locks, the directory, the
// level and music tables; and the steps every write strategy shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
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
  bool InsideFile(int64_t fileSize) const { return offset >= 0 && offset + 2 <= fileSize; }
};

// What a level fix has to say on the target check's line of a level.
struct LevelNote {
  int marker = 0;  // the level's marker entry
  std::string text;
};

// What the level fixes decided: the fields they set after the passes and
// their notes for the check.
// DEBUG lines that follow the object conversion of a THINGS lump, by the
// lump's offset in the file.
using ThingsListing = std::map<int64_t, std::string>;

// What the level fixes decided: the fields they set after the passes, their
// notes for the check and their lines for the DEBUG listing (the types the
// fixes gave).
struct LevelFixOutcome {
  std::vector<WordPatch> patches;
  std::vector<LevelNote> notes;
  ThingsListing listing;
};

// A file a block operation touches, with the name its errors show.
struct WorkFile {
  platform::DosFile* file = nullptr;
  std::string name;
};

// The run's files and locks, and what the block operations on them need.
struct RunFiles {
  explicit RunFiles(const ConvertWadInput& in)
      : givenSource(in.sourceName), writeHook(in.writeHook), copyRange(in.copyRange), listings(in.listings) {}

  // The source as given: the name watched for another file taking its place.
  std::string givenSource;
  // The names errors show: of the source and of the file written.
  std::string sourceName;
  std::string destName;
  // The file named by the user that the run replaces: the destination, or
  // the source itself in place.
  std::string finalName;
  // The source and an existing destination: never taken for a game's IWAD,
  // though a converted IWAD's levels make them look like one.
  std::vector<platform::FileIdentity> own;
  platform::DosFile source;  // open and locked for the whole run
  platform::FileStamp sourceStamp;
  platform::DosFile destinationLock;  // an existing destination, locked
  platform::ReplacementFile output;
  platform::WriteHook writeHook;
  // The file the passes rewrite: the output, or the source where its
  // directory takes no new file.
  WorkFile work;
  WorkFile Source() { return {&source, sourceName}; }
  platform::InterruptGuard interrupts;
  // Cleared once the source itself is being rewritten: that write-back is
  // finished rather than left half done.
  bool interruptible = true;
  platform::RangeCopier copyRange;
  // The kernel's copy fell short once: read and write from then on.
  bool kernelCopyRefused = false;
  // The run's listings: the names' directories are scanned once, however
  // often the names are looked up.
  platform::DirectoryListings* listings = nullptr;
  // A flush of the output begun early, while the rest was still to be
  // written (write_through_copy.cpp): it may run on while the run finishes
  // its work, and is joined before the output is committed or given up,
  // being declared after it.
  std::jthread headStart;
};

// The work WAD's directory as read, renamed in memory.
struct WadDirectory {
  int16_t entryCount = 0;
  int32_t directoryOffset = 0;
  bool sourceIsIwad = false;  // the work WAD's magic is IWAD
  std::vector<uint8_t> bytes;  // the entries read, at most kDirectoryBufferSize bytes
  bool directoryChanged = false;  // a marker or music lump renamed

  // The 8 name bytes of directory entry i.
  uint8_t* EntryName(int i) { return bytes.data() + wad::kWadDirEntrySize * static_cast<size_t>(i) + 8; }
  const uint8_t* EntryBytes(int i) const { return bytes.data() + wad::kWadDirEntrySize * static_cast<size_t>(i); }
};

// What the directory scan found: the levels and the music lumps.
struct LevelTable {
  // One level number: the games' markers and music names all count levels
  // from 1 (MAP01, E1M1, D_RUNNIN).
  struct FoundLevel {
    int16_t number = 0;  // the number its marker is renamed to; 0: no such level
    int marker = -1;     // directory entries
    int music = -1;
    wad::LumpName sourceName{};  // the marker's name in the source
  };
  std::array<FoundLevel, kLevelSlots> levels{};
  FoundLevel& Level(int number) { return levels[static_cast<size_t>(number - 1)]; }
  const FoundLevel& Level(int number) const { return levels[static_cast<size_t>(number - 1)]; }
  // Markers of the other form than FROM's (MAPxx from DOOM, ExMy from
  // DOOM II) beside FROM's: left out of the output.
  std::vector<int> foreignLevels;
  int musicCount = 0;  // numbered under MIX
  std::vector<int> musicLumps;  // every entry recognised as level music
};

struct EngineState {
  const ConvertWadInput& input;
  ConversionResult& result;

  const ConversionSettings& settings;
  RandomGenerator random;  // the music shuffle's

  RunFiles files;
  WadDirectory dir;
  LevelTable table;
  // The source holds resources the target decides on, or levels of both
  // forms: it is converted in memory and they are planned before it is
  // written.
  bool ownResources = false;
  // The passes in place take kLumpBufferSize bytes, and more only for a
  // THINGS lump larger than that; the other ways need none.
  std::vector<uint8_t> lumpBuffer;

  EngineState(const ConvertWadInput& in, ConversionResult& res)
      : input(in), result(res), settings(in.settings), files(in) {}
};

// Work file access (wad_file.cpp). Every block operation first asks
// CheckInterrupt: a signal ends the run, unless the source itself is being
// rewritten. Its errors name the file it touched.
void CheckInterrupt(RunFiles& f);
void ReadBlock(RunFiles& f, const WorkFile& file, uint8_t* buffer, size_t byteCount);
// The next bytes of the file into the pieces in turn.
void ReadPieces(RunFiles& f, const WorkFile& file, std::span<const std::span<uint8_t>> pieces);
void WriteBlock(RunFiles& f, const WorkFile& file, const uint8_t* buffer, size_t byteCount);
void SeekTo(RunFiles& f, const WorkFile& file, int64_t position);
int64_t CurrentPosition(RunFiles& f, const WorkFile& file);
// The kernel's copy of count bytes at offset of from to the same offset of
// to, as far as it goes: the bytes copied, the rest left to the caller.
// Neither position moves. Once it falls short it is not asked again.
int64_t KernelCopy(RunFiles& f, const WorkFile& from, const WorkFile& to, int64_t offset, int64_t count);
// The same from fromOffset of `from` to toOffset of `to`.
int64_t KernelCopy(RunFiles& f, const WorkFile& from, int64_t fromOffset, const WorkFile& to, int64_t toOffset,
                   int64_t count);
// Reads the header and directory of an open WAD; gives the error the work
// WAD gets, or nothing.
std::optional<ErrorCode> ReadDirectory(WadDirectory& dir, platform::DosFile& file);
void WriteDirectory(RunFiles& f, const WadDirectory& dir);

// The run's files (work_files.cpp): the source opened and locked, the
// destination locked, the output made and committed.
void OpenSource(RunFiles& f, bool forWriting);
void LockDestination(RunFiles& f);
// Where the output is written: a new file beside its final name, or, where
// the directory takes no new file and the run converts in place, the source
// itself (with a warning). Any other failure ends the run.
// An output opened ahead is kept.
enum class OutputPlace { kNewFile, kSource };
OutputPlace OpenOutput(RunFiles& f, bool inPlace, std::ostream& out);
// The new file opened ahead of the work, for a head start; false (nothing
// open, nothing said) where it cannot be made: OpenOutput tells why.
bool OpenOutputAhead(RunFiles& f);
// The point of no return, where every strategy ends before its last write:
// the run fails if the source changed since it was opened or a signal came;
// from here on the write is finished whatever arrives.
void PassPointOfNoReturn(RunFiles& f);
// The point of no return, then the output renamed over its final name.
void CommitOutput(RunFiles& f);

// Music renaming (music.cpp).
void RecogniseMusic(EngineState& s, int i);
// A song whose own level is absent goes to the first level whose slot
// plays that lump in the source game (HERETIC's E3M1: MUS_E1M1; DOOM's E4M1:
// D_E3M4) and has no song yet.
void AttachMusicBySlot(EngineState& s);
// Each song takes the lump its level's slot plays in the target (MIX: the
// names of 1, 2, 3 ...); songs that fall on one lump are reported.
void AssignMusicNames(EngineState& s);
void MusicNameForLevel(EngineState& s, int entry, int n);

// Boss gates and key doors (level_fixes.cpp): planned from the level lumps
// of `file` as they are before the passes, after the directory renaming;
// written to the work file after the passes.
LevelFixOutcome PlanLevelFixes(EngineState& s, platform::DosFile& file);
void ApplyLevelFixes(EngineState& s, const std::vector<WordPatch>& patches);

// Lump passes (lump_passes.cpp).
void RemapDirectoryNames(EngineState& s);

}  // namespace varnolt
