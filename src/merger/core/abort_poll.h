// How a run learns that the user wants it stopped: the core asks between
// pieces of work, each front end answers from its own keyboard (or never).
#pragma once

namespace merger {

class AbortPoll {
 public:
  virtual ~AbortPoll() = default;
  // Takes what the user did since the last call; true to stop the run.
  virtual bool AbortRequested() = 0;
};

// For runs nobody interrupts.
class NeverAbort : public AbortPoll {
 public:
  bool AbortRequested() override { return false; }
};

}  // namespace merger
