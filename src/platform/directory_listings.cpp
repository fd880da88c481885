// One scan per directory for the lookups of a run.
#include "directory_listings.h"

#include <dirent.h>
#include <strings.h>

namespace platform {

// Reads directories and remembers the answers, failures included. Names come as the system gives
// them, unsorted and with "." and "..". FindIgnoringCase searches what Names keeps and stores its
// own result per directory and name.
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
  // Entries are never removed and map nodes do not move, so the pointer lasts as long as this
  // object.
  return it->second ? &*it->second : nullptr;
}

const std::optional<std::string>& DirectoryListings::FindIgnoringCase(const std::string& directory,
                                                                     const std::string& name) {
  auto [it, added] = found_.try_emplace({directory, name});
  // The new entry starts out empty, so a name that is not found is remembered as well.
  if (!added) return it->second;
  if (const std::vector<std::string>* names = Names(directory)) {
    for (const std::string& entry : *names) {
      if (strcasecmp(entry.c_str(), name.c_str()) == 0) {
        it->second = entry;
        break;
      }
    }
  }
  return it->second;
}

}  // namespace platform
