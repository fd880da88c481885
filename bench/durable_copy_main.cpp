// vv_durable_copy SRC DST: the anchor of one file of a batch, for xargs.
#include <cstdio>

#include "durable_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vv_durable_copy SRC DST\n");
    return 2;
  }
  return bench::DurableCopy(argv[1], argv[2], false) ? 0 : 1;
}
