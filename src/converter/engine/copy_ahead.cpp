// The head start's copy and its flush, on a thread of their own.
#include "copy_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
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
  // run, and the error to where the run meets it. Spans near each other in
  // the source (lumps a few bytes apart) and after one another in the output
  // are read as one and written as one.
  constexpr int64_t kPiece = 16 << 20;
  std::vector<uint8_t> buffer;
  auto copied = [&](size_t first, size_t last) {
    const CopiedSpan& a = spans[first];
    if (first == last && a.count >= kKernelSpan) {
      for (int64_t done = 0; done < a.count; done += kPiece) {
        const int64_t n = std::min(kPiece, a.count - done);
        if (files.interrupts.Requested() ||
            files.copyRange(files.source, a.from + done, *files.work.file, a.to + done, n) != n) {
          return false;
        }
      }
      return true;
    }
    const int64_t end = spans[last].from + spans[last].count;
    buffer.resize(static_cast<size_t>(end - a.from));
    if (files.interrupts.Requested() || !files.source.ReadAt(buffer.data(), buffer.size(), a.from)) return false;
    // The gaps squeezed out.
    size_t kept = 0;
    for (size_t k = first; k <= last; ++k) {
      std::memmove(buffer.data() + kept, buffer.data() + (spans[k].from - a.from), static_cast<size_t>(spans[k].count));
      kept += static_cast<size_t>(spans[k].count);
    }
    return files.work.file->Seek(a.to) && files.work.file->Write(buffer.data(), kept);
  };
  for (size_t first = 0; first < spans.size();) {
    size_t last = first;
    while (last + 1 < spans.size()) {
      const CopiedSpan& prev = spans[last];
      const CopiedSpan& next = spans[last + 1];
      const int64_t gap = next.from - (prev.from + prev.count);
      if (gap < 0 || gap > kNearGap || next.to != prev.to + prev.count ||
          next.from + next.count - spans[first].from > kGatherSpan || prev.count >= kKernelSpan ||
          next.count >= kKernelSpan) {
        break;
      }
      ++last;
    }
    if (!copied(first, last)) {
      promise_.set_value(false);
      return;
    }
    first = last + 1;
  }
  const int fd = files.work.file->Descriptor();
  promise_.set_value(true);  // the last of this object the thread touches
  // Only a head start: the output's own flush comes after its last write.
  (void)fsync(fd);
}

}  // namespace varnolt
