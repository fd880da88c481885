// PNAMES, TEXTURE1 and TEXTURE2: reading each game's and merging them into
// one patch-name list and one texture table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "merge_run.h"

namespace merger {

// The TEXTURE2 of a DOOM or HERETIC patch WAD: one texture "_", of one
// patch entry left all zeros.
inline constexpr size_t kStubTexture2Size = 40;

void ReadTextures(MergeRun& run, GameId game);
// Appends one TEXTURE lump; patch indices not below nameCount (the game's
// PNAMES count) are set to 0, the game's first name.
void ReadTextureLump(MergeRun& run, GameId game, std::string_view name, uint32_t nameCount);
// Merges the tables the last ReadTextureLump calls appended into the ones
// the earlier games left: oldPatchCount names, oldTextureCount textures and
// oldDataSize bytes of TextureData.
void MergeTextures(MergeRun& run, size_t oldPatchCount, size_t oldTextureCount, uint32_t oldDataSize);

// The merged lumps as written.
std::vector<uint8_t> MergedPnames(const TextureTables& tables);
std::vector<uint8_t> MergedTexture1(const TextureTables& tables, std::span<const uint8_t> textureData);
std::array<uint8_t, kStubTexture2Size> StubTexture2();

}  // namespace merger
