// Finding and starting programs.
#include "process.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// Turns a program name into a path by testing candidates in search order, and replaces the running
// process with a given argument list. Both report failure through their return value.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name, const Environment& env,
                                       const std::vector<std::string>& extraDirectories) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? std::optional(name) : std::nullopt;
  std::vector<std::string> dirs;
  const std::string path = env.Get("PATH");
  // "<=" admits the empty entry after a trailing colon: "/bin:" has size 5, so start 5 still
  // yields ".", then 6 ends the loop.
  for (size_t start = 0; start <= path.size();) {
    const size_t colon = std::min(path.find(':', start), path.size());
    // An empty entry stands for the current directory, as the shell takes it.
    dirs.push_back(colon == start ? "." : path.substr(start, colon - start));
    start = colon + 1;
  }
  // An unset or empty PATH also yields one "." above; it is dropped so that the current directory
  // is not searched.
  if (path.empty()) dirs.clear();
  dirs.insert(dirs.end(), extraDirectories.begin(), extraDirectories.end());
  for (const std::string& dir : dirs) {
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string ReplaceProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) return "no program";
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  pointers.push_back(nullptr);
  ::execv(argv[0].c_str(), pointers.data());
  return std::strerror(errno);
}

}  // namespace platform
