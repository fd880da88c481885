// libFuzzer's entry, bound to one body by VV_FUZZ_BODY at compile time.
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vvfuzz::VV_FUZZ_BODY(data, size);
}
