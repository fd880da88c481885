// The head start's copy and its flush, on a thread of their own.
#include "copy_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "lump_passes.h"
#include "wad/bytes.h"
#include "wad/wad.h"

namespace varnolt {

bool WorthCopyingAhead(const EngineState& s, int64_t fileSize) {
  constexpr int64_t kFrom = 4 << 20;
  if (fileSize < kFrom) return false;
  int64_t recordBytes = 0;
  for (int i = 0; i < s.dir.entryCount; ++i) {
    if (PassesConvert(s.input.rules, s.dir.EntryBytes(i) + 8)) {
      recordBytes += std::max(0, wad::GetS32(s.dir.EntryBytes(i) + 4));
    }
  }
  return recordBytes <= fileSize / 4;
}

CopyAhead::CopyAhead(RunFiles& files, std::vector<CopiedSpan> spans) : copied_(promise_.get_future()) {
  if (spans.empty()) {
    promise_.set_value(false);
    return;
  }
  try {
    thread_ = std::jthread([this, &files, spans = std::move(spans)] { Copy(files, spans); });
  } catch (const std::system_error&) {
    promise_.set_value(false);  // no thread to spare: the run copies
  }
}

void CopyAhead::Copy(RunFiles& files, const std::vector<CopiedSpan>& spans) {
  // A copy that falls short or fails, or a signal, leaves the bytes to the
  // run, and the error to where the run meets it.
  constexpr int64_t kPiece = 16 << 20;
  for (const CopiedSpan& span : spans) {
    for (int64_t done = 0; done < span.count;) {
      const int64_t n = std::min(kPiece, span.count - done);
      if (files.interrupts.Requested() ||
          files.copyRange(files.source, span.from + done, *files.work.file, span.to + done, n) != n) {
        promise_.set_value(false);
        return;
      }
      done += n;
    }
  }
  const int fd = files.work.file->Descriptor();
  promise_.set_value(true);  // the last of this object the thread touches
  // Only a head start: the output's own flush comes after its last write.
  (void)fsync(fd);
}

}  // namespace varnolt
