// The time of day as DOS hands it out.
#pragma once

#include <cstdint>

namespace platform {

struct DosTime {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t hundredths = 0;
};

// Local time of day, hundredths included.
DosTime LocalDosTime();

}  // namespace platform
