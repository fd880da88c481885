// The bodies of the fuzz targets: each runs one whole program in-process on
// one input and aborts when a run breaks an invariant. libFuzzer calls them
// (libfuzzer_entry.cpp) and ctest replays the seeds and regressions through
// them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vvfuzz {

// The bytes are the WAD: converted to a new file with a fixed rule set that
// touches every pass, and once more in place; the source stays unchanged,
// both runs agree, and a WAD refused in place is left as it was.
int FuzzConvertWad(const uint8_t* data, size_t size);

// The bytes are a response file; its tables are then used on a small fixed
// WAD, which stays unchanged.
int FuzzResponseFile(const uint8_t* data, size_t size);

// The bytes are one main WAD of the merger, the other sources fixed and
// valid; the sources stay unchanged and a finished output is a sound WAD.
int FuzzMergeSource(const uint8_t* data, size_t size);

}  // namespace vvfuzz
