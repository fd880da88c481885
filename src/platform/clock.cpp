// Local time of day from the system clock.
#include "clock.h"

#include <ctime>
#include <sys/time.h>

namespace platform {

DosTime LocalDosTime() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  DosTime t;
  t.hours = static_cast<uint8_t>(local.tm_hour);
  t.minutes = static_cast<uint8_t>(local.tm_min);
  t.seconds = static_cast<uint8_t>(local.tm_sec);
  t.hundredths = static_cast<uint8_t>(tv.tv_usec / 10000);
  return t;
}

}  // namespace platform
