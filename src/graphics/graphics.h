// Colour translation between the two palette families, shared by both
// programs: the nearest-colour table between two palettes, and patches and
// floors translated in place through it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace graphics {

// A PLAYPAL palette: 256 colours of red, green and blue.
using Palette = std::array<uint8_t, 768>;
// Colour i of one palette becomes entry i of the other.
using ColourRemap = std::array<uint8_t, 256>;

// Entry i is the nearest colour of target to colour i of foreign: squared
// RGB distance, ties to the lowest index, an exact match ends the search.
// afterColour runs after each of the 256 colours.
ColourRemap NearestColours(const Palette& foreign, const Palette& target,
                           const std::function<void()>& afterColour = {});

// Patches are column pictures (posts of pixels); floors are 64 x 64 bytes.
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

}  // namespace graphics
