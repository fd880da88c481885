// wad_list: prints the directory of a WAD file, one entry a line.
#include <cstdio>
#include <iostream>
#include <string>

#include "wad/bytes.h"
#include "wadgen/wad_builder.h"

// Reads a whole WAD into memory, checks that the header and the full directory lie inside it, and
// prints the first four bytes, the entry count and a numbered line for each entry. It returns 2
// for wrong usage and 1 for a file it can't read as a WAD.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: wad_list FILE.WAD\n";
    return 2;
  }
  wadgen::Bytes wad = wadgen::ReadFile(argv[1]);
  wad::ByteView view(wad);
  int32_t count = 0, offset = 0;
  if (wad.size() < 12 || !view.S32(4, count) || !view.S32(8, offset) || count < 0 || offset < 0 ||
      !view.Has(static_cast<size_t>(offset), static_cast<size_t>(count) * 16)) {
    std::cerr << "wad_list: " << argv[1] << " is not a readable WAD\n";
    return 1;
  }
  std::cout << std::string(wad.begin(), wad.begin() + 4) << ", " << count << " entries\n";
  for (int32_t i = 0; i < count; ++i) {
    size_t p = static_cast<size_t>(offset) + 16 * static_cast<size_t>(i);
    int32_t lumpOffset = 0, size = 0;
    // The results go unchecked because the range check above covered all count * 16 bytes of the
    // directory.
    view.S32(p, lumpOffset);
    view.S32(p + 4, size);
    std::string name;
    // A name of eight characters has no closing zero, so the loop also stops at 8.
    for (size_t k = 0; k < 8 && wad[p + 8 + k] != 0; ++k) name.push_back(static_cast<char>(wad[p + 8 + k]));
    char line[64];
    std::snprintf(line, sizeof line, "%4d  %-8s %10d %8d\n", i + 1, name.c_str(), lumpOffset, size);
    std::cout << line;
  }
  return 0;
}
