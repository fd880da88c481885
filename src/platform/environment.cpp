// Environment lookup and the program's path.
#include "environment.h"

#include <climits>
#include <unistd.h>

// Copies the environment block and the executable's path once, then answers lookups from that
// copy, so later changes to the environment go unseen.
extern char** environ;

namespace platform {

Environment::Environment(std::vector<std::string> vars, std::string programPath)
    : vars_(std::move(vars)), programPath_(std::move(programPath)) {}

Environment Environment::FromProcess() {
  std::vector<std::string> vars;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) vars.emplace_back(*e);
  std::string path;
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so n alone gives the length; on failure the path stays
  // empty.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0) path.assign(buffer, static_cast<size_t>(n));
  return Environment(std::move(vars), std::move(path));
}

std::string Environment::Get(std::string_view name) const {
  if (name.empty()) return programPath_;
  for (const std::string& v : vars_) {
    // Requiring "=" right after the name keeps "PATH" from matching "PATHEXT=x".
    if (v.size() > name.size() && v.compare(0, name.size(), name) == 0 && v[name.size()] == '=')
      return v.substr(name.size() + 1);
  }
  return {};
}

}  // namespace platform
