// Runs of a file's bytes held in memory: the lumps a conversion changes, each
// run read whole, so that lumps of different passes that overlap share their
// bytes as they do in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine_state.h"
#include "lump_passes.h"

namespace varnolt {

struct Region {
  int64_t offset = 0;
  int64_t size = 0;
  std::unique_ptr<uint8_t[]> bytes;  // filled by the read, never zeroed first
  int64_t End() const { return offset + size; }
};

// A span [first, second) of a file.
using Span = std::pair<int64_t, int64_t>;

// The record bytes of the lumps that have any.
std::vector<Span> RecordSpans(const std::vector<HandledLump>& lumps);
// The spans merged where they overlap or touch, in file order, read from
// the file.
std::vector<Region> ReadRegions(RunFiles& f, const WorkFile& file, std::vector<Span> spans);
// The bytes at offset, which lies inside one of the regions.
uint8_t* At(std::vector<Region>& regions, int64_t offset);

}  // namespace varnolt
