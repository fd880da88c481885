// The files of a directory, for searches by content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Paths of the regular files directly inside the native directory whose
// names end in suffix in any letter case, sorted by name; none where the
// directory cannot be read.
std::vector<std::string> FilesEndingIn(const std::string& directory, std::string_view suffix);

}  // namespace platform
