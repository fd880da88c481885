// Building the converted WAD's texture table.
#include "texture_table.h"

#include <set>

#include "graphics_set.h"
#include "wad/bytes.h"
#include "wad/graphics.h"

namespace varnolt {

// Parses texture lumps into records and builds a new TEXTURE1 and PNAMES out of the base's tables
// and the WAD's own textures. The records read here keep patch numbers that index the WAD's own
// PNAMES. The planning step first sorts those textures into added, unused and unbuildable, then
// renumbers the added ones' patches against a grown name list, and only then writes both lumps,
// since the list's length is not known earlier.
std::vector<TextureRecord> ReadTextureRecords(std::span<const uint8_t> lump) {
  std::vector<TextureRecord> records;
  const wad::ByteView view(lump);
  if (!view.Has(0, 4)) return records;
  const uint32_t count = wad::GetU32(lump.data());
  for (uint32_t k = 0; k < count; ++k) {
    const size_t at = 4 + 4 * size_t{k};
    // The count comes from the lump itself; one larger than its offset table ends the loop here
    // and keeps the records read so far.
    if (!view.Has(at, 4)) break;
    const size_t offset = wad::GetU32(lump.data() + at);
    // The fixed part must lie inside before its patch count can be read; the check after it covers
    // the placements too.
    if (!view.Has(offset, wad::kTextureRecordSize)) break;
    const size_t placements = wad::GetU16(lump.data() + offset + wad::kTexturePatchCountAt);
    const size_t size = wad::kTextureRecordSize + wad::kTexturePatchSize * placements;
    if (!view.Has(offset, size)) break;
    TextureRecord r;
    r.name = UpperName(lump.data() + offset);
    r.bytes.assign(lump.begin() + static_cast<std::ptrdiff_t>(offset),
                   lump.begin() + static_cast<std::ptrdiff_t>(offset + size));
    for (size_t p = 0; p < placements; ++p) {
      r.patches.push_back(wad::GetU16(r.bytes.data() + wad::kTextureRecordSize + wad::kTexturePatchSize * p + wad::kTexturePatchNumberAt));
    }
    records.push_back(std::move(r));
  }
  return records;
}

OwnTexturePlan PlanOwnTextures(const OwnTables& own, const BaseTable& base) {
  OwnTexturePlan plan;
  std::vector<wad::LumpName> names;  // the new PNAMES: the base's, then the added
  // Order and duplicates are kept, so a position in `names` equals the base's own patch number and
  // its records stay valid unchanged.
  for (const wad::LumpName& n : wad::ReadPatchNames(base.pnames)) names.push_back(UpperName(n.data()));
  const size_t baseNames = names.size();
  auto indexOf = [&](const wad::LumpName& n) -> std::optional<uint16_t> {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == n) return static_cast<uint16_t>(i);
    }
    return std::nullopt;
  };

  std::vector<const TextureRecord*> added;
  std::set<uint64_t> seen;
  std::set<uint64_t> carried;
  for (const TextureRecord& t : own.textures) {
    // The first record of a name wins. Later ones, and those the base already has, are skipped
    // without being listed anywhere.
    if (!seen.insert(wad::LumpNameKey(t.name)).second || base.hasTexture(t.name)) continue;
    if (!own.used(t.name)) {
      plan.unused.push_back(t.name);
      continue;
    }
    std::optional<wad::LumpName> lacking;
    // A patch in either WAD is enough. An index past the own PNAMES counts as lacking and is
    // reported with an empty name.
    for (uint16_t p : t.patches) {
      const wad::LumpName patch = p < own.pnames.size() ? UpperName(own.pnames[p].data()) : wad::LumpName{};
      if (p >= own.pnames.size() || (!own.holdsLump(patch) && !base.hasLump(patch))) {
        lacking = patch;
        break;
      }
    }
    if (lacking) {
      plan.unbuildable.emplace_back(t.name, *lacking);
      continue;
    }
    added.push_back(&t);
    plan.added.push_back(t.name);
  }
  if (added.empty()) return plan;

  // The base records keep their bytes; the added ones index the new PNAMES.
  std::vector<std::vector<uint8_t>> records;
  for (const TextureRecord* t : added) {
    std::vector<uint8_t> bytes = t->bytes;
    for (size_t k = 0; k < t->patches.size(); ++k) {
      const wad::LumpName patch = UpperName(own.pnames[t->patches[k]].data());
      std::optional<uint16_t> index = indexOf(patch);
      if (!index) {
        // With 350 base names the first new patch gets index 350; later placements of it find that
        // entry through indexOf.
        names.push_back(patch);
        index = static_cast<uint16_t>(names.size() - 1);
      }
      wad::PutU16(bytes.data() + wad::kTextureRecordSize + wad::kTexturePatchSize * k + wad::kTexturePatchNumberAt, *index);
      // Asked even when the base's PNAMES already has the name, since the WAD's own lump is still
      // needed; `carried` lists it once.
      if (own.holdsLump(patch) && carried.insert(wad::LumpNameKey(patch)).second) plan.patches.push_back(patch);
    }
    records.push_back(std::move(bytes));
  }

  const wad::ByteView view(base.texture1);
  const uint32_t baseCount = view.Has(0, 4) ? wad::GetU32(base.texture1.data()) : 0;
  const size_t count = size_t{baseCount} + records.size();
  // The base's offset table grows in front of its records, which move by
  // the 4 bytes of each new offset.
  const size_t baseStart = 4 + 4 * size_t{baseCount};
  // With 2 base textures and 1 added, the records began at byte 12 and now begin at 16, so each
  // old offset grows by 4.
  const size_t shift = 4 * records.size();
  std::vector<uint8_t>& out = plan.texture1;
  out.resize(4 + 4 * count);
  wad::PutU32(out.data(), static_cast<uint32_t>(count));
  for (uint32_t k = 0; k < baseCount; ++k) {
    wad::PutU32(out.data() + 4 + 4 * size_t{k},
                static_cast<uint32_t>(wad::GetU32(base.texture1.data() + 4 + 4 * size_t{k}) + shift));
  }
  // All that follows the old offset table is copied as one block, which is why a single shift fits
  // each base offset.
  if (base.texture1.size() > baseStart) out.insert(out.end(), base.texture1.begin() + static_cast<std::ptrdiff_t>(baseStart), base.texture1.end());
  for (size_t k = 0; k < records.size(); ++k) {
    // The size before the insert is where this record begins, so the offset has to be written
    // first.
    wad::PutU32(out.data() + 4 + 4 * (baseCount + k), static_cast<uint32_t>(out.size()));
    out.insert(out.end(), records[k].begin(), records[k].end());
  }

  plan.pnames.resize(4);
  wad::PutU32(plan.pnames.data(), static_cast<uint32_t>(names.size()));
  // The base's names as it spells them; the added ones in upper case.
  const size_t baseBytes = 8 * baseNames;
  plan.pnames.insert(plan.pnames.end(), base.pnames.begin() + 4, base.pnames.begin() + 4 + static_cast<std::ptrdiff_t>(baseBytes));
  for (size_t i = baseNames; i < names.size(); ++i) plan.pnames.insert(plan.pnames.end(), names[i].begin(), names[i].end());
  return plan;
}

}  // namespace varnolt
