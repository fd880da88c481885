// The games' main WADs: opening and testing, lump lookup, and every block
// transfer from a source and to the output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "finish.h"
#include "merge_run.h"

namespace merger {

// The main WAD of game in directory: its own name in any letter case, else
// the free replacement that takes its role; the name as found on disk, or
// the game's own name when neither is there.
std::string MainWadName(std::string_view directory, GameId game);
// True where a game's place names an existing file (its main WAD itself)
// rather than its directory.
bool IsWadFile(std::string_view place);
// The first of directories that holds the game's main WAD.
std::optional<std::string> InstalledGameDirectory(GameId game, std::span<const std::string> directories);

void OpenSource(MergeRun& run, GameId game);
// Ends the run with code, naming the source's WAD.
[[noreturn]] void SourceFailed(MergeRun& run, GameId game, FinishCode code);
// Reads from offset; a negative offset, which only a broken directory gives,
// is refused as a failed read. Offset 0, which no lump of a sound WAD has,
// reads on from where the last read ended, as it always has.
void ReadSourceAt(MergeRun& run, GameId game, int64_t offset, std::span<uint8_t> destination);
// Reads on from where the last read ended.
void ReadSourceOn(MergeRun& run, GameId game, std::span<uint8_t> destination);
// Reads the bytes of lumps that follow each other from offset (above 0) in
// one go, polling nothing; PollAsRead then polls for each lump as
// ReadSourceAt would have for it alone, so ESC is seen at the same points.
void ReadSourceSpan(MergeRun& run, GameId game, int64_t offset, std::span<uint8_t> destination);
void PollAsRead(MergeRun& run, int64_t offset, size_t size);
void WriteOutput(MergeRun& run, std::span<const uint8_t> source);
// Hands the open piece's first bytes to the pipeline, which writes them in
// their turn; the position moves on and ESC is polled as WriteOutput would.
void HandOutput(MergeRun& run, size_t bytes);
int64_t OutputPosition(MergeRun& run);
// Ends the run with kCannotWrite, naming the output.
[[noreturn]] void OutputFailed(MergeRun& run);
// The entry's lump must lie inside its file; otherwise a read error.
const wad::WadDirEntry& CheckedLump(MergeRun& run, GameId game, size_t entry);

}  // namespace merger
