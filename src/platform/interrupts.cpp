// The signal handlers behind InterruptGuard.
#include "interrupts.h"

#include <signal.h>

#include <array>

namespace platform {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler may only store to a volatile sig_atomic_t; these are the
// process's, like the handlers themselves.
volatile sig_atomic_t interruptFlag = 0;
int guardDepth = 0;
std::array<struct sigaction, kSignals.size()> earlier{};

extern "C" void RaiseInterruptFlag(int) { interruptFlag = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
  if (guardDepth++ > 0) return;
  interruptFlag = 0;
  struct sigaction action{};
  action.sa_handler = RaiseInterruptFlag;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &earlier[i]);
    // A signal ignored on purpose (nohup) stays ignored.
    if (earlier[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &earlier[i], nullptr);
  }
}

InterruptGuard::~InterruptGuard() {
  if (--guardDepth > 0) return;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &earlier[i], nullptr);
}

bool InterruptGuard::Requested() const { return interruptFlag != 0; }

}  // namespace platform
