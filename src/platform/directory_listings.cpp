// One scan per directory for the lookups of a run.
#include "directory_listings.h"

#include <dirent.h>

namespace platform {

std::optional<std::vector<std::string>> ReadDirectory(const std::string& directory) {
  DIR* d = opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  return names;
}

const std::vector<std::string>* DirectoryListings::Names(const std::string& directory) {
  auto it = listings_.find(directory);
  if (it == listings_.end()) it = listings_.emplace(directory, ReadDirectory(directory)).first;
  return it->second ? &*it->second : nullptr;
}

}  // namespace platform
