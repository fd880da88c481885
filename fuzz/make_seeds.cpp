// fuzz_seeds DIR: writes the seed corpus of every fuzz target into DIR/<target>/.
#include <cstdio>
#include <filesystem>

#include "seeds.h"

// Creates one directory per target and writes that target's seeds into it, stopping at the first
// failed write. The names must match those Seeds compares, since an unknown name yields an empty
// directory without an error.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  for (const char* target : {"convert_wad", "response_file", "merge_source"}) {
    std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : vvfuzz::Seeds(target)) {
      if (!wadgen::WriteFile((dir / name).string(), bytes)) {
        std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
