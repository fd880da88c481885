// Directory listings read once and kept: a run that looks several names up
// in one directory (whatever their letter case) scans it once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Owned by a run and passed to the lookups that may use it. A listing shows
// the directory as it was when first asked for: it serves the names of
// files that exist before the run, never those the run creates.
class DirectoryListings {
 public:
  // The entries of a native directory ("" is the current one), or null when
  // it cannot be read.
  const std::vector<std::string>* Names(const std::string& directory);
  // The first entry of the directory that is `name` but for letter case;
  // nothing where none is or the directory cannot be read. Kept: a run asks
  // for the same names again, and a missing output's search scans it all.
  const std::optional<std::string>& FindIgnoringCase(const std::string& directory, const std::string& name);

 private:
  std::map<std::string, std::optional<std::vector<std::string>>, std::less<>> listings_;
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> found_;
};

// The entries of a native directory read now; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadDirectory(const std::string& directory);

}  // namespace platform
