// The files of a directory, for searches by content, and making directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DirectoryListings;

// Paths of the regular files directly inside the native directory whose
// names end in suffix in any letter case, sorted by name; none where the
// directory cannot be read. With listings, the directory is scanned once for
// the run.
std::vector<std::string> FilesEndingIn(const std::string& directory, std::string_view suffix,
                                       DirectoryListings* listings = nullptr);

// Makes the native directory and its missing parents; false with the
// system's reason where it is no directory afterwards or takes no new file.
bool MakeDirectories(const std::string& directory, std::string& reason);

}  // namespace platform
