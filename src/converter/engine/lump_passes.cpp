// The NAMES pass over the directory and the passes over the level lumps:
// linedef and sector specials, sidedef textures, sector flats and things.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine_state.h"
#include "lookup_cache.h"
#include "wad/bytes.h"

namespace varnolt {
namespace {

constexpr size_t kLinedefSize = 14;
constexpr size_t kSidedefSize = 30;
constexpr size_t kSectorSize = 26;
// Records per chunk: a chunk fills 65520 of the buffer's 65528 bytes.
constexpr int64_t kLinedefsPerChunk = 4680;
constexpr int64_t kSidedefsPerChunk = 2184;
constexpr int64_t kSectorsPerChunk = 2520;

enum class Pass { kNone, kLinedefs, kSectors, kSidedefs, kThings };

bool NameIs(const uint8_t* c, const char* text) {
  uint8_t expected[8] = {};
  std::memcpy(expected, text, std::strlen(text));
  return std::memcmp(c, expected, 8) == 0;
}

Pass PassFor(const EngineState& s, const uint8_t* name) {
  const RuleTables& r = s.input.rules;
  if (NameIs(name, "LINEDEFS")) return r.linedefActions.count > 0 ? Pass::kLinedefs : Pass::kNone;
  if (NameIs(name, "SECTORS")) {
    return r.sectorActions.count + r.floors.count > 0 ? Pass::kSectors : Pass::kNone;
  }
  if (NameIs(name, "SIDEDEFS")) return r.textures.count > 0 ? Pass::kSidedefs : Pass::kNone;
  if (NameIs(name, "THINGS")) return r.things.length > 0 ? Pass::kThings : Pass::kNone;
  return Pass::kNone;
}

// The lookups of one run, made when a pass first needs them.
struct Lookups {
  const RuleTables& rules;
  std::unique_ptr<SpecialLookupCache> linedefSpecials;
  std::unique_ptr<SpecialLookupCache> sectorSpecials;
  std::unique_ptr<NameLookupCache> flats;
  std::unique_ptr<NameLookupCache> textures;

  SpecialLookupCache& LinedefSpecials() {
    if (!linedefSpecials) linedefSpecials = std::make_unique<SpecialLookupCache>(rules.linedefActions);
    return *linedefSpecials;
  }
  SpecialLookupCache& SectorSpecials() {
    if (!sectorSpecials) sectorSpecials = std::make_unique<SpecialLookupCache>(rules.sectorActions);
    return *sectorSpecials;
  }
  NameLookupCache& Flats() {
    if (!flats) flats = std::make_unique<NameLookupCache>(rules.floors);
    return *flats;
  }
  NameLookupCache& Textures() {
    if (!textures) textures = std::make_unique<NameLookupCache>(rules.textures);
    return *textures;
  }
};

uint16_t MapField(SpecialLookupCache& cache, uint8_t* field) {
  uint16_t value = wad::GetU16(field);
  int hit = cache.Map(value);
  wad::PutU16(field, value);
  return static_cast<uint16_t>(hit);
}

void ApplyLinedefs(EngineState& s, Lookups& l, uint8_t* records, int64_t k) {
  SpecialLookupCache& cache = l.LinedefSpecials();
  for (int64_t i = 0; i < k; ++i) {
    s.result.counters.lactions += MapField(cache, records + i * kLinedefSize + 6);
  }
}

void ApplySectors(EngineState& s, Lookups& l, uint8_t* records, int64_t k) {
  const RuleTables& r = s.input.rules;
  if (r.sectorActions.count > 0) {
    SpecialLookupCache& cache = l.SectorSpecials();
    for (int64_t i = 0; i < k; ++i) {
      s.result.counters.sactions += MapField(cache, records + i * kSectorSize + 22);
    }
  }
  if (r.floors.count > 0) {
    NameLookupCache& cache = l.Flats();
    for (int64_t i = 0; i < k; ++i) {
      uint8_t* sector = records + i * kSectorSize;
      s.result.counters.floors += static_cast<uint16_t>(cache.Replace(sector + 12));  // ceiling
      s.result.counters.floors += static_cast<uint16_t>(cache.Replace(sector + 4));   // floor
    }
  }
}

void ApplySidedefs(EngineState& s, Lookups& l, uint8_t* records, int64_t k) {
  NameLookupCache& cache = l.Textures();
  for (int64_t i = 0; i < k; ++i) {
    uint8_t* side = records + i * kSidedefSize;
    s.result.counters.textures += static_cast<uint16_t>(cache.Replace(side + 20));  // middle
    s.result.counters.textures += static_cast<uint16_t>(cache.Replace(side + 12));  // lower
    s.result.counters.textures += static_cast<uint16_t>(cache.Replace(side + 4));   // upper
  }
}

// Reads, changes and writes back a lump chunk by chunk; every chunk is
// written back, changed or not. Bytes after the last whole record are left.
template <typename Apply>
void ChunkedPass(EngineState& s, int64_t offset, int64_t size, size_t recordSize, int64_t perChunk,
                 Apply apply) {
  SeekTo(s, s.work, offset);
  int64_t remaining = size / static_cast<int64_t>(recordSize);
  uint8_t* buffer = s.lumpBuffer.data();
  while (remaining > 0) {
    int64_t p = CurrentPosition(s, s.work);
    int64_t k = std::min(remaining, perChunk);
    size_t bytes = static_cast<size_t>(k) * recordSize;
    ReadBlock(s, s.work, buffer, bytes);
    apply(buffer, k);
    SeekTo(s, s.work, p);
    WriteBlock(s, s.work, buffer, bytes);
    remaining -= k;
  }
}

void ThingsPass(EngineState& s, int64_t offset, int64_t size) {
  SeekTo(s, s.work, offset);
  size_t bytes = static_cast<size_t>(size / static_cast<int64_t>(kThingRecordSize)) * kThingRecordSize;
  // A lump larger than the buffer still converts as a whole.
  if (bytes > s.lumpBuffer.size()) s.lumpBuffer.resize(bytes);
  ReadBlock(s, s.work, s.lumpBuffer.data(), bytes);
  ThingConversion conversion{s.input.rules, s.input.debugMode, s.from, s.to, s.seed, s.input.out,
                             s.result.counters.things, s.result.listingLevel};
  ConvertThings(conversion, std::span<uint8_t>(s.lumpBuffer.data(), bytes));
  SeekTo(s, s.work, offset);
  WriteBlock(s, s.work, s.lumpBuffer.data(), bytes);
}

}  // namespace

void RemapDirectoryNames(EngineState& s) {
  if (s.input.rules.names.count <= 0) return;
  for (int i = 1; i <= s.entryCount; ++i) {
    s.result.counters.names += static_cast<uint16_t>(ReplaceName(s.input.rules.names, s.EntryName(i)));
  }
}

// Nothing is written to the work file before every lump that a pass will
// read is known to lie inside it, so a damaged WAD converted in place is
// refused whole instead of being left half converted.
void CheckHandledLumps(EngineState& s) {
  int64_t fileSize = -1;
  for (int i = 1; i <= s.entryCount; ++i) {
    if (PassFor(s, s.EntryName(i)) == Pass::kNone) continue;
    if (fileSize < 0) fileSize = FileSize(s, s.work);
    int64_t offset = wad::GetS32(s.EntryBytes(i));
    int64_t size = wad::GetS32(s.EntryBytes(i) + 4);
    if (offset < 0 || size < 0 || offset + size > fileSize) FatalError(ErrorCode::kCannotRead, s.sourceName);
  }
}

void RemapLevelLumps(EngineState& s) {
  Lookups lookups{s.input.rules, nullptr, nullptr, nullptr, nullptr};
  for (int i = 1; i <= s.entryCount; ++i) {
    Pass pass = PassFor(s, s.EntryName(i));
    if (pass == Pass::kNone) continue;
    int64_t offset = wad::GetS32(s.EntryBytes(i));
    int64_t size = wad::GetS32(s.EntryBytes(i) + 4);
    switch (pass) {
      case Pass::kLinedefs:
        ChunkedPass(s, offset, size, kLinedefSize, kLinedefsPerChunk,
                    [&](uint8_t* r, int64_t k) { ApplyLinedefs(s, lookups, r, k); });
        break;
      case Pass::kSectors:
        ChunkedPass(s, offset, size, kSectorSize, kSectorsPerChunk,
                    [&](uint8_t* r, int64_t k) { ApplySectors(s, lookups, r, k); });
        break;
      case Pass::kSidedefs:
        ChunkedPass(s, offset, size, kSidedefSize, kSidedefsPerChunk,
                    [&](uint8_t* r, int64_t k) { ApplySidedefs(s, lookups, r, k); });
        break;
      case Pass::kThings:
        ThingsPass(s, offset, size);
        break;
      case Pass::kNone:
        break;
    }
  }
}

}  // namespace varnolt
