// The seed corpora of the fuzz targets, made by our generator.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace vvfuzz {

// (file name, bytes) pairs for the target of that name: "convert_wad",
// "response_file" or "merge_source".
std::vector<std::pair<std::string, Bytes>> Seeds(const std::string& target);

}  // namespace vvfuzz
