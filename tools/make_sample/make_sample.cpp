// make_sample: writes the project's sample WAD (two DOOM levels and their
// music) to the file named on the command line.
#include <iostream>

#include "wadgen/level_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample OUTPUT.WAD\n";
    return 2;
  }
  if (!wadgen::WriteFile(argv[1], wadgen::BuildSampleWad())) {
    std::cerr << "make_sample: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
