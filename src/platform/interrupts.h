// Ctrl-C, a terminal hang-up and a polite kill during the work: SIGINT,
// SIGHUP and SIGTERM only raise a flag while a guard lives, and the work
// loops ask for it, so a run ends through its own error path and removes
// what it has not finished.
#pragma once

namespace platform {

class InterruptGuard {
 public:
  // Installs the handlers; the outermost guard clears the flag.
  InterruptGuard();
  // Puts the earlier handlers back.
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // True once one of the signals arrived while a guard lived.
  bool Requested() const;
};

}  // namespace platform
