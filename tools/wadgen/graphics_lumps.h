// Graphics lumps as the games store them: PNAMES and TEXTURE1/TEXTURE2
// bodies built from plain records (or grown by more), patch pictures and
// flats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wad_builder.h"

namespace wadgen {

struct TextureDef {
  std::string name;
  uint16_t width = 64;
  uint16_t height = 64;
  std::vector<uint16_t> patches;  // PNAMES indices, placed 8 pixels apart
};

Bytes PnamesLump(const std::vector<std::string>& names);
Bytes TextureLump(const std::vector<TextureDef>& textures);
// A table body with the textures added after its own; its records are
// copied as they are.
Bytes AppendTextures(const Bytes& table, const std::vector<TextureDef>& textures);
// A PNAMES body with the names added after its own.
Bytes AppendPatchNames(const Bytes& pnames, const std::vector<std::string>& names);
// The number of names of a PNAMES body.
uint32_t PatchNameCount(const Bytes& pnames);

// A patch picture of width columns, one post of height pixels each; pixel
// and pad bytes go through colour, the post header bytes do not.
Bytes PatchPicture(uint8_t seed, int width = 2, int height = 3, const std::function<uint8_t(uint8_t)>& colour = {});
// A 64 x 64 flat.
Bytes Floor(uint8_t seed, const std::function<uint8_t(uint8_t)>& colour = {});

}  // namespace wadgen
