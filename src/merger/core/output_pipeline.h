// The copied lumps on their way from the work buffer to the patch WAD:
// pieces of the buffer, each translated and written by worker threads while
// the run reads the next ones, and written in the order they were handed over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "platform/dos_file.h"

namespace merger {

// One block transfer: reads and writes go in pieces of at most this many
// bytes, the keyboard polled between them.
inline constexpr size_t kTransferBytes = 65535;

class OutputPipeline {
 public:
  // A picture of the open piece that crosses palette families; at is its
  // position in the piece.
  struct Picture {
    size_t at = 0;
    size_t size = 0;
    graphics::PictureMode mode = graphics::PictureMode::kPatches;
  };

  // Pieces of up to pieceBytes lie in buffer, a few at a time; remap must
  // outlive the pipeline. Without a thread to spare, each piece is done when
  // it is handed over.
  OutputPipeline(std::span<uint8_t> buffer, size_t pieceBytes, platform::DosFile& file,
                 const graphics::ColourRemap& remap, int workers);
  // Waits for what was handed over.
  ~OutputPipeline();
  OutputPipeline(const OutputPipeline&) = delete;
  OutputPipeline& operator=(const OutputPipeline&) = delete;

  // Where a new piece starting with a lump of firstLump bytes goes, once no
  // piece still to be written lies there. A lump larger than a piece lies
  // alone at the buffer's start.
  uint8_t* Open(size_t firstLump);
  // Marks bytes of the open piece to be translated before they are written.
  void Translate(Picture picture) { open_.pictures.push_back(picture); }
  // Hands over the open piece's first bytes.
  void Submit(size_t bytes);
  enum class Outcome { kWritten, kWriteFailed, kNoMemory };
  // Waits until every piece handed over is written; after a failed write
  // (or a translation without the memory for its marks) the pieces that
  // follow are not written.
  Outcome Finish();

 private:
  struct Piece {
    uint64_t number = 0;
    size_t begin = 0;  // in the buffer
    size_t size = 0;
    std::vector<Picture> pictures;
  };
  void Work();
  // Translates the piece, then writes it after the pieces before it.
  void Process(Piece& piece, graphics::PictureMarks& marks);
  bool TranslatePictures(const Piece& piece, graphics::PictureMarks& marks);
  bool Write(const Piece& piece);

  std::span<uint8_t> buffer_;
  size_t pieceBytes_;
  size_t slots_;
  platform::DosFile& file_;
  const graphics::ColourRemap& remap_;
  Piece open_;
  size_t nextSlot_ = 0;
  uint64_t submitted_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> waiting_;  // handed over, not yet taken by a worker
  // Where the pieces handed over and not yet written lie: [begin, end).
  std::vector<std::pair<size_t, size_t>> unwritten_;
  uint64_t written_ = 0;  // pieces written (or skipped after a failure)
  Outcome outcome_ = Outcome::kWritten;
  bool stopping_ = false;
  graphics::PictureMarks inlineMarks_;  // without workers
  std::vector<std::thread> workers_;
};

}  // namespace merger
