// Reading and merging the texture tables of the included games.
#include "textures.h"

#include <algorithm>
#include <cstring>

#include "finish.h"
#include "last_index.h"
#include "source_wad.h"
#include "wad/bytes.h"
#include "wad/graphics.h"

namespace merger {

namespace {

// Patch indices are 16-bit signed in the games' texture records.
constexpr size_t kMaxMergedPatchNames = 32768;

uint8_t* TextureData(MergeRun& run) { return run.workBuffer.data(); }

}  // namespace

void ReadTextures(MergeRun& run, GameId game) {
  TextureTables& t = run.textures;
  size_t oldPatchCount = t.patchNames.size();
  size_t oldTextureCount = t.textureOffsets.size();
  uint32_t oldDataSize = t.textureDataSize;

  bool merging = game != run.settings.target;
  StepBegin(run, std::string("Reading ") + (merging ? "and merging " : "") + "textures from " +
                     run.sources[game].path);

  std::optional<size_t> i = run.sources[game].Find("PNAMES");
  if (!i) SourceFailed(run, game, kNoTextureInfo);
  const wad::WadDirEntry& pnames = CheckedLump(run, game, *i);
  std::array<uint8_t, 4> countBytes{};
  if (pnames.size < 4) SourceFailed(run, game, kNoTextureInfo);
  ReadSourceAt(run, game, pnames.offset, countBytes);
  uint32_t nameCount = wad::GetU32(countBytes.data());
  if (nameCount > (static_cast<uint32_t>(pnames.size) - 4) / 8) SourceFailed(run, game, kNoTextureInfo);
  std::vector<uint8_t> names(size_t{nameCount} * 8);
  ReadSourceOn(run, game, names);
  for (uint32_t k = 0; k < nameCount; ++k) t.patchNames.push_back(wad::ReadLumpName(names.data() + 8 * k));

  ReadTextureLump(run, game, "TEXTURE1", nameCount);
  if (game != kDoom2) ReadTextureLump(run, game, "TEXTURE2", nameCount);
  if (merging) MergeTextures(run, oldPatchCount, oldTextureCount, oldDataSize);
  StepEnd(run);
}

void ReadTextureLump(MergeRun& run, GameId game, std::string_view name, uint32_t nameCount) {
  TextureTables& t = run.textures;
  auto broken = [&run, game] { SourceFailed(run, game, kNoTextureInfo); };
  std::optional<size_t> i = run.sources[game].Find(name);
  if (!i) broken();
  const wad::WadDirEntry& lump = CheckedLump(run, game, *i);
  if (lump.size < 4) broken();
  const uint32_t size = static_cast<uint32_t>(lump.size);

  std::array<uint8_t, 4> countBytes{};
  ReadSourceAt(run, game, lump.offset, countBytes);
  const uint32_t count = wad::GetU32(countBytes.data());
  if (count > (size - 4) / 4) broken();
  const uint32_t tableBytes = 4 + 4 * count;
  std::vector<uint8_t> offsets(size_t{count} * 4);
  ReadSourceOn(run, game, offsets);

  const uint32_t body = size - tableBytes;
  if (size_t{t.textureDataSize} + body > run.workBuffer.size()) FinishRun(run, kNoMemory);
  uint8_t* data = TextureData(run) + t.textureDataSize;
  ReadSourceOn(run, game, std::span<uint8_t>(data, body));

  // Every record and its patch list must lie inside the lump.
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t offset = wad::GetU32(offsets.data() + 4 * k);
    if (offset < tableBytes || offset > size || size - offset < wad::kTextureRecordSize) broken();
    uint8_t* record = data + (offset - tableBytes);
    int16_t patchCount = wad::GetS16(record + wad::kTexturePatchCountAt);
    if (patchCount < 0 || (size - offset - wad::kTextureRecordSize) / wad::kTexturePatchSize <
                              static_cast<uint32_t>(patchCount)) {
      broken();
    }
    for (int p = 0; p < patchCount; ++p) {
      uint8_t* patch = record + wad::kTextureRecordSize + wad::kTexturePatchSize * p;
      uint8_t* number = patch + wad::kTexturePatchNumberAt;
      if (wad::GetU16(number) >= nameCount) wad::PutU16(number, 0);
    }
    t.textureOffsets.push_back(t.textureDataSize + (offset - tableBytes));
  }
  t.textureDataSize += body;
}

void MergeTextures(MergeRun& run, size_t oldPatchCount, size_t oldTextureCount, uint32_t oldDataSize) {
  TextureTables& t = run.textures;

  // Phase 1: a new name is appended, a known one is referred to.
  std::vector<wad::LumpName>& names = t.patchNames;
  size_t kept = oldPatchCount;
  t.patchIndexMap.assign(names.size() - oldPatchCount, 0);
  // The highest old entry of each name is the one a new name refers to.
  LastIndex oldNames;
  for (size_t m = 0; m < oldPatchCount; ++m) oldNames.Note(wad::LumpNameKey(names[m].data()), m);
  for (size_t j = oldPatchCount; j < names.size(); ++j) {
    std::optional<size_t> found = oldNames.Find(wad::LumpNameKey(names[j].data()));
    size_t k = 0;
    if (found) {
      k = *found;
    } else {
      names[kept] = names[j];
      k = kept++;
    }
    if (k >= kMaxMergedPatchNames) FinishRun(run, kNoMemory);
    t.patchIndexMap[j - oldPatchCount] = static_cast<uint16_t>(k);
  }
  names.resize(kept);

  // Phase 2: all entries in the order of their records, equal ones kept in
  // order: the order a stable bubble sort gives, without its square time.
  std::vector<uint32_t>& offsets = t.textureOffsets;
  std::stable_sort(offsets.begin(), offsets.end(), [](uint32_t x, uint32_t y) {
    return static_cast<int32_t>(x) < static_cast<int32_t>(y);
  });

  // Phase 3: the new records, dropped, replacing or appended. They are
  // collected apart and then put at oldDataSize, so a record that two
  // entries share or that overlaps another is read as it was and renumbered
  // once per copy.
  uint8_t* data = TextureData(run);
  std::vector<uint8_t> fresh;
  auto oldRecord = [&](uint32_t position) -> const uint8_t* {
    return position >= oldDataSize ? fresh.data() + (position - oldDataSize) : data + position;
  };
  auto remap = [&t](uint16_t p) -> uint16_t {
    if (p < t.patchIndexMap.size()) return t.patchIndexMap[p];
    return t.patchIndexMap.empty() ? 0 : t.patchIndexMap[0];
  };
  // The highest old entry of each texture name; a replaced record keeps
  // its name, so the map holds through the phase.
  LastIndex oldTextures;
  for (size_t m = 0; m < oldTextureCount; ++m) oldTextures.Note(wad::LumpNameKey(data + offsets[m]), m);
  kept = oldTextureCount;
  const size_t total = offsets.size();
  for (size_t j = oldTextureCount; j < total; ++j) {
    const uint8_t* r = data + offsets[j];
    std::optional<size_t> found = oldTextures.Find(wad::LumpNameKey(r));
    uint32_t destination = oldDataSize + static_cast<uint32_t>(fresh.size());
    if (found) {
      const uint8_t* old = oldRecord(offsets[*found]);
      if (wad::GetU16(old + wad::kTextureWidthAt) == wad::GetU16(r + wad::kTextureWidthAt) &&
          wad::GetU16(old + wad::kTextureHeightAt) == wad::GetU16(r + wad::kTextureHeightAt)) {
        continue;  // the earlier game's record stays
      }
      offsets[*found] = destination;
    } else {
      offsets[kept++] = destination;
    }
    int16_t patchCount = wad::GetS16(r + wad::kTexturePatchCountAt);
    fresh.insert(fresh.end(), r, r + wad::kTextureRecordSize);
    for (int p = 0; p < patchCount; ++p) {
      const uint8_t* patch = r + wad::kTextureRecordSize + wad::kTexturePatchSize * p;
      size_t at = fresh.size();
      fresh.insert(fresh.end(), patch, patch + wad::kTexturePatchSize);
      wad::PutU16(fresh.data() + at + wad::kTexturePatchNumberAt, remap(wad::GetU16(patch + wad::kTexturePatchNumberAt)));
    }
  }
  offsets.resize(kept);
  if (size_t{oldDataSize} + fresh.size() > run.workBuffer.size()) FinishRun(run, kNoMemory);
  if (!fresh.empty()) std::memcpy(data + oldDataSize, fresh.data(), fresh.size());
  t.textureDataSize = oldDataSize + static_cast<uint32_t>(fresh.size());
}

std::vector<uint8_t> MergedPnames(const TextureTables& t) {
  std::vector<uint8_t> out(4 + 8 * t.patchNames.size());
  wad::PutU32(out.data(), static_cast<uint32_t>(t.patchNames.size()));
  for (size_t k = 0; k < t.patchNames.size(); ++k) wad::WriteLumpName(out.data() + 4 + 8 * k, t.patchNames[k]);
  return out;
}

std::vector<uint8_t> MergedTexture1(const TextureTables& t, std::span<const uint8_t> textureData) {
  const size_t count = t.textureOffsets.size();
  const uint32_t tableBytes = static_cast<uint32_t>(4 + 4 * count);
  std::vector<uint8_t> out(tableBytes + t.textureDataSize);
  wad::PutU32(out.data(), static_cast<uint32_t>(count));
  for (size_t k = 0; k < count; ++k) wad::PutU32(out.data() + 4 + 4 * k, t.textureOffsets[k] + tableBytes);
  std::memcpy(out.data() + tableBytes, textureData.data(), t.textureDataSize);
  return out;
}

std::array<uint8_t, kStubTexture2Size> StubTexture2() {
  // One texture "_", 64 by 64, of one patch entry left all zeros.
  constexpr size_t kRecordAt = 8;  // after the count and the one offset
  std::array<uint8_t, kStubTexture2Size> out{};
  wad::PutU32(out.data(), 1);
  wad::PutU32(out.data() + 4, kRecordAt);
  uint8_t* record = out.data() + kRecordAt;
  record[0] = '_';
  wad::PutU16(record + wad::kTextureWidthAt, 64);
  wad::PutU16(record + wad::kTextureHeightAt, 64);
  wad::PutU16(record + wad::kTexturePatchCountAt, 1);
  return out;
}

}  // namespace merger
