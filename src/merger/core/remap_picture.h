// Colour translation of the pictures that cross palette families.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace merger {

using ColourRemap = std::array<uint8_t, 256>;

enum class PictureMode { kPatches, kFloors };

// Marks of RemapPicture, kept across pictures so none allocates.
struct PictureMarks {
  std::vector<uint32_t> walked;  // == generation: a post header walked in this picture
  uint32_t generation = 0;
  std::vector<std::pair<size_t, size_t>> spans;  // bytes to translate, [first, end)
};

// Translates a picture in place, inside its bytes and each byte at most once;
// marks is scratch space, reused from picture to picture.
void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap, PictureMarks& marks);
// The same for a single picture.
void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap);

}  // namespace merger
