// The process environment: variables by exact name and the program's own path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Environment {
 public:
  Environment() = default;
  // vars holds "NAME=value" strings in the order the system gives them.
  Environment(std::vector<std::string> vars, std::string programPath);

  // The running process: its environment block and /proc/self/exe.
  static Environment FromProcess();

  // Value of the variable of exactly this name (case-sensitive), or "".
  // The empty name gives the program's full path.
  std::string Get(std::string_view name) const;

 private:
  std::vector<std::string> vars_;
  std::string programPath_;
};

}  // namespace platform
