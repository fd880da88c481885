// Helpers of the merger's tests: reading output WADs, running batch mode.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "merger/merger.h"
#include "wad/bytes.h"
#include "wad/wad.h"
#include "wadgen/wad_builder.h"

namespace mergertest {

struct Entry {
  std::string name;
  int32_t offset;
  int32_t size;
};

struct OutputWad {
  wadgen::Bytes bytes;
  std::string magic;
  int32_t count = 0;
  int32_t directoryOffset = 0;
  std::vector<Entry> entries;

  wadgen::Bytes Lump(const std::string& name) const {
    for (const Entry& e : entries) {
      if (e.name == name) return wadgen::Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    }
    return {};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
  }
};

inline OutputWad ReadOutput(const std::string& path) {
  OutputWad w;
  w.bytes = wadgen::ReadFile(path);
  if (w.bytes.size() < 12) return w;
  w.magic.assign(w.bytes.begin(), w.bytes.begin() + 4);
  w.count = wad::GetS32(w.bytes.data() + 4);
  w.directoryOffset = wad::GetS32(w.bytes.data() + 8);
  for (int32_t i = 0; i < w.count; ++i) {
    size_t at = static_cast<size_t>(w.directoryOffset) + 16 * static_cast<size_t>(i);
    if (at + 16 > w.bytes.size()) break;
    w.entries.push_back({wad::LumpNameText(wad::ReadLumpName(w.bytes.data() + at + 8)),
                         wad::GetS32(w.bytes.data() + at), wad::GetS32(w.bytes.data() + at + 4)});
  }
  return w;
}

struct BatchResult {
  int status;
  std::string output;
};

inline BatchResult Batch(const std::vector<std::string>& args, const merger::Surroundings& here = {}) {
  std::ostringstream out;
  int status = merger::RunBatch(args, out, here);
  return {status, out.str()};
}

}  // namespace mergertest
