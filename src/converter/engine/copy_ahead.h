// A large file of which the passes change a small part goes to the disk
// first: a thread copies the source's bytes into the output inside the
// kernel and starts their flush while the levels are judged and checked, and
// only the bytes the run changes are written after it, so that the last
// flush waits for little more.
#pragma once

#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "engine_state.h"

namespace varnolt {

// How spans of the source go into the output: one of kKernelSpan bytes or
// more is copied inside the kernel (shorter ones cost it more than a read);
// shorter ones at most kNearGap bytes apart are read as one run of up to
// kGatherSpan bytes and written as one.
inline constexpr int64_t kKernelSpan = 64 << 10;
inline constexpr int64_t kNearGap = 4096;
inline constexpr int64_t kGatherSpan = 1 << 20;

// Bytes of the source and where they go in the output.
struct CopiedSpan {
  int64_t from = 0;
  int64_t to = 0;
  int64_t count = 0;
};

// Whether the file is large and its converted records a small enough part
// of it that copying it whole first pays.
bool WorthCopyingAhead(const EngineState& s, int64_t fileSize);

// Until Copied() the run touches neither the output nor its file handle;
// the flush runs on, in the run's files, once the conversion is written.
class CopyAhead {
 public:
  // No spans: nothing is copied.
  CopyAhead(RunFiles& files, std::vector<CopiedSpan> spans);
  CopyAhead(const CopyAhead&) = delete;
  CopyAhead& operator=(const CopyAhead&) = delete;

  // Whether the output holds every span; waits for the copy.
  bool Copied() { return copied_.get(); }
  // The thread, left to finish its flush beside what follows.
  void HandOver(RunFiles& files) { files.headStart = std::move(thread_); }

 private:
  void Copy(RunFiles& files, const std::vector<CopiedSpan>& spans);

  std::promise<bool> promise_;
  std::future<bool> copied_;
  std::jthread thread_;  // last: joined before the rest goes
};

}  // namespace varnolt
