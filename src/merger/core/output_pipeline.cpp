// The worker threads that translate and write the pieces of the work buffer.
#include "output_pipeline.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace merger {

namespace {

// Enough pieces for every worker to hold one while the next is read.
constexpr size_t kPieceSlots = 6;

}  // namespace

// The buffer is cut into equal slots, between 1 and kPieceSlots of them: one of ten pieces gives 6
// slots, one of four gives 4.
OutputPipeline::OutputPipeline(std::span<uint8_t> buffer, size_t pieceBytes, platform::DosFile& file,
                               const graphics::ColourRemap& remap, int workers)
    : buffer_(buffer),
      pieceBytes_(pieceBytes),
      slots_(std::clamp<size_t>(buffer.size() / pieceBytes, 1, kPieceSlots)),
      file_(file),
      remap_(remap) {
  try {
    for (int k = 0; k < workers; ++k) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer workers, or none: the pieces are then done as they come.
  }
}

OutputPipeline::~OutputPipeline() {
  // Every piece must be written before stopping_ is set and the threads are joined, as the pieces
  // refer to the caller's buffer and file.
  Finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

uint8_t* OutputPipeline::Open(size_t firstLump) {
  size_t begin = 0;
  size_t end = firstLump;
  // Ordinary pieces take the slots in turn. A larger lump claims [0, firstLump) and leaves
  // nextSlot_ alone: with slots of 100 bytes, a lump of 250 waits until slots 0, 1 and 2 are all
  // written.
  if (firstLump <= pieceBytes_) {
    begin = nextSlot_ * pieceBytes_;
    end = begin + pieceBytes_;
    nextSlot_ = (nextSlot_ + 1) % slots_;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return std::none_of(unwritten_.begin(), unwritten_.end(),
                        [&](const std::pair<size_t, size_t>& r) { return r.first < end && begin < r.second; });
  });
  open_ = Piece{};
  open_.begin = begin;
  return buffer_.data() + begin;
}

void OutputPipeline::Submit(size_t bytes) {
  open_.number = submitted_++;
  open_.size = bytes;
  // On this path the piece's number already equals written_, so Process does not wait, and
  // unwritten_ stays empty.
  if (workers_.empty()) {
    Process(open_, inlineMarks_);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    unwritten_.emplace_back(open_.begin, open_.begin + bytes);
    waiting_.push_back(std::move(open_));
  }
  changed_.notify_all();
}

OutputPipeline::Outcome OutputPipeline::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return written_ == submitted_; });
  return outcome_;
}

void OutputPipeline::Work() {
  graphics::PictureMarks marks;
  for (;;) {
    Piece piece;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      // stopping_ alone does not end a worker; it leaves only once the queue is empty too.
      if (waiting_.empty()) return;
      piece = std::move(waiting_.front());
      waiting_.pop_front();
    }
    Process(piece, marks);
  }
}

void OutputPipeline::Process(Piece& piece, graphics::PictureMarks& marks) {
  // Translation runs without the lock, so pieces are translated side by side; only the writing
  // below is put in order.
  const bool translated = TranslatePictures(piece, marks);
  std::unique_lock lock(mutex_);
  // Pieces leave the queue in number order, so each earlier one is already done or held by another
  // worker, and this wait ends.
  changed_.wait(lock, [&] { return written_ == piece.number; });
  if (outcome_ == Outcome::kWritten && !translated) outcome_ = Outcome::kNoMemory;
  if (outcome_ == Outcome::kWritten) {
    // The file is this worker's alone until written_ moves on.
    lock.unlock();
    const bool ok = Write(piece);
    lock.lock();
    if (!ok) outcome_ = Outcome::kWriteFailed;
  }
  // A skipped piece counts as well; otherwise the workers holding later pieces, and Finish, would
  // wait for ever.
  ++written_;
  std::erase_if(unwritten_, [&](const std::pair<size_t, size_t>& r) { return r.first == piece.begin; });
  lock.unlock();
  changed_.notify_all();
}

bool OutputPipeline::TranslatePictures(const Piece& piece, graphics::PictureMarks& marks) {
  try {
    for (const Picture& p : piece.pictures) {
      graphics::RemapPicture(buffer_.subspan(piece.begin + p.at, p.size), p.mode, remap_, marks);
    }
  } catch (const std::bad_alloc&) {
    return false;  // the marks could not grow
  }
  return true;
}

bool OutputPipeline::Write(const Piece& piece) {
  // A piece of 150,000 bytes goes out as 65,535, 65,535 and 18,930.
  for (size_t done = 0; done < piece.size; done += kTransferBytes) {
    const size_t n = std::min(kTransferBytes, piece.size - done);
    if (!file_.Write(buffer_.data() + piece.begin + done, n)) return false;
  }
  return true;
}

}  // namespace merger
