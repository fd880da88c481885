// The texture table a converted level WAD carries: the table the target
// would use without it, grown by the WAD's own textures that its levels
// draw and the target lacks, their patches added to PNAMES. Built from
// records; nothing here reads or writes files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wad/wad.h"

namespace varnolt {

// One texture record of a TEXTURE1/TEXTURE2 lump, its bytes as they are.
struct TextureRecord {
  wad::LumpName name{};  // upper case
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> patches;  // PNAMES index of each patch placement
};

// The records of a texture lump; reading stops at the first one that does
// not lie inside it.
std::vector<TextureRecord> ReadTextureRecords(std::span<const uint8_t> lump);

// What the target loads without the converted WAD: the last TEXTURE1 and
// PNAMES of its IWAD and patch WAD, and whether a name is a texture or a
// lump there.
struct BaseTable {
  std::span<const uint8_t> texture1;
  std::span<const uint8_t> pnames;
  std::function<bool(const wad::LumpName&)> hasTexture;
  std::function<bool(const wad::LumpName&)> hasLump;
};

struct OwnTexturePlan {
  std::vector<wad::LumpName> added;  // the own textures the table gains
  // Own textures a level draws that cannot be added: the texture and the
  // first patch that neither WAD holds.
  std::vector<std::pair<wad::LumpName, wad::LumpName>> unbuildable;
  std::vector<wad::LumpName> unused;  // own textures no level draws
  std::vector<wad::LumpName> patches;  // the added textures' patches the WAD itself holds
  std::vector<uint8_t> texture1, pnames;  // the new lumps; empty when nothing is added
};

// The WAD's own tables (its TEXTURE1 and TEXTURE2 records, its PNAMES),
// the names its levels draw and whether it holds a lump of a name.
struct OwnTables {
  std::vector<TextureRecord> textures;
  std::vector<wad::LumpName> pnames;
  std::function<bool(const wad::LumpName&)> used;
  std::function<bool(const wad::LumpName&)> holdsLump;
};

OwnTexturePlan PlanOwnTextures(const OwnTables& own, const BaseTable& base);

}  // namespace varnolt
