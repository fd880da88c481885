// Runs a shell command from a test and keeps what it printed.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

// The command's standard output (add " 2>&1" for both streams); status, if
// given, gets pclose's status, or -1 when the shell could not start.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int rc = pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

}  // namespace testsupport
