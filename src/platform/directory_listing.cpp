// Listing a directory.
#include "directory_listing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "directory_listings.h"

namespace platform {

namespace {

// Finds the regular files of a directory by the end of their names and makes directories that can
// take files. FilesEndingIn takes names from the shared listings or a fresh scan, filters them by
// suffix and only then asks the file system what each one is. A name must be longer than the
// suffix, so a file called just ".dat" does not match ".dat".
bool EndsInAnyCase(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

std::vector<std::string> FilesEndingIn(const std::string& directory, std::string_view suffix,
                                       DirectoryListings* listings) {
  std::vector<std::string> files;
  if (directory.empty()) return files;  // a search names its directories
  // Declared out here because names may point into it throughout the loop.
  std::optional<std::vector<std::string>> read;
  const std::vector<std::string>* names = nullptr;
  if (listings != nullptr) {
    names = listings->Names(directory);
  } else if ((read = ReadDirectory(directory))) {
    names = &*read;
  }
  if (names == nullptr) return files;
  for (const std::string& name : *names) {
    if (!EndsInAnyCase(name, suffix)) continue;
    const std::string path = (std::filesystem::path(directory) / name).string();
    std::error_code error;
    // The error argument keeps an entry that vanished or cannot be examined from throwing; it is
    // skipped.
    if (std::filesystem::is_regular_file(path, error)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool MakeDirectories(const std::string& directory, std::string& reason) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error || !std::filesystem::is_directory(directory, error)) {
    reason = error ? error.message() : "not a directory";
    return false;
  }
  // Making a file in a directory takes both write and search permission.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
