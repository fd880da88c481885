// The converter's pseudo-random generator: a 32-bit linear congruence.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace varnolt {

struct RandomGenerator {
  uint32_t state = 0;

  void Step() { state = state * 134775813u + 1u; }
  // For k from 1 to 65535: steps once and gives a value from 0 to k - 1.
  uint16_t Below(uint16_t k) {
    Step();
    return static_cast<uint16_t>((static_cast<uint64_t>(state) * k) >> 32);
  }
  // Below for any 32-bit k; gives the same values as Below where both apply.
  uint32_t BelowWide(uint32_t k) {
    Step();
    return static_cast<uint32_t>((static_cast<uint64_t>(state) * k) >> 32);
  }
  // Hours * 256 + minutes in the low 16 bits, seconds * 256 + hundredths in
  // the high 16 bits.
  void SeedFromClock(const platform::DosTime& t) {
    uint32_t low = static_cast<uint32_t>(t.hours) * 256u + t.minutes;
    uint32_t high = static_cast<uint32_t>(t.seconds) * 256u + t.hundredths;
    state = (high << 16) | low;
  }
};

}  // namespace varnolt
