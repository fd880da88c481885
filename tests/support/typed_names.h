// File names as the user types them to the programs.
#pragma once

#include <string>

namespace testsupport {

// How a path reaches the converter when the user types it: upper-cased.
inline std::string Typed(std::string path) {
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return path;
}

// How a path is typed into the merger's dialog: DOS style, upper case with
// backslashes.
inline std::string TypedDos(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return Typed(std::move(path));
}

}  // namespace testsupport
