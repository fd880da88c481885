// The NAMES pass over the directory and the passes over the level lumps:
// linedef and sector specials, sidedef textures, sector flats and things.
#include "lump_passes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>

#include "lookups.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// Compares all 8 bytes with text padded by NULs, so "THINGS" matches only when two NUL bytes
// follow it. The match is case-sensitive, and text may hold at most 8 characters.
bool NameIs(const uint8_t* c, const char* text) {
  uint8_t expected[8] = {};
  std::memcpy(expected, text, std::strlen(text));
  return std::memcmp(c, expected, 8) == 0;
}

// A lump gets a pass only when the rules hold something for it; with kNone the lump is neither
// read nor written.
Pass PassFor(const RuleTables& r, const uint8_t* name) {
  if (NameIs(name, "LINEDEFS")) return r.linedefActions.count > 0 ? Pass::kLinedefs : Pass::kNone;
  if (NameIs(name, "SECTORS")) {
    // One pass serves two tables, so either one being filled is enough; Records tests each table
    // again.
    return r.sectorActions.count + r.floors.count > 0 ? Pass::kSectors : Pass::kNone;
  }
  if (NameIs(name, "SIDEDEFS")) return r.textures.count > 0 ? Pass::kSidedefs : Pass::kNone;
  if (NameIs(name, "THINGS")) return r.things.length > 0 ? Pass::kThings : Pass::kNone;
  return Pass::kNone;
}

// Reads, changes and writes back a lump in place chunk by chunk; every
// chunk is written back, changed or not.
void ChunkedPass(EngineState& s, LumpConverter& converter, const HandledLump& lump) {
  const WorkFile& work = s.files.work;
  SeekTo(s.files, work, lump.offset);
  const size_t recordSize = RecordSize(lump.pass);
  int64_t remaining = lump.recordBytes / static_cast<int64_t>(recordSize);
  if (s.lumpBuffer.size() < kLumpBufferSize) s.lumpBuffer.resize(kLumpBufferSize);
  uint8_t* buffer = s.lumpBuffer.data();
  while (remaining > 0) {
    // The start of the chunk is kept because the read moves the position past it; seeking back
    // makes the write cover the same bytes and end where the next chunk begins.
    int64_t p = CurrentPosition(s.files, work);
    // With 10000 linedefs the chunks are 4680, 4680 and 640 records.
    int64_t k = std::min(remaining, RecordsPerChunk(lump.pass));
    size_t bytes = static_cast<size_t>(k) * recordSize;
    ReadBlock(s.files, work, buffer, bytes);
    converter.Records(lump.pass, buffer, k);
    SeekTo(s.files, work, p);
    WriteBlock(s.files, work, buffer, bytes);
    remaining -= k;
  }
}

// Unlike ChunkedPass, this hands over the lump in one piece, since ConvertThings takes all its
// records as a single span.
void ThingsPass(EngineState& s, LumpConverter& converter, const HandledLump& lump) {
  const WorkFile& work = s.files.work;
  SeekTo(s.files, work, lump.offset);
  size_t bytes = static_cast<size_t>(lump.recordBytes);
  // A lump larger than the buffer still converts as a whole.
  if (bytes > s.lumpBuffer.size()) s.lumpBuffer.resize(bytes);
  ReadBlock(s.files, work, s.lumpBuffer.data(), bytes);
  converter.Things(s.lumpBuffer.data(), bytes, lump.offset);
  SeekTo(s.files, work, lump.offset);
  WriteBlock(s.files, work, s.lumpBuffer.data(), bytes);
}

// Every entry of a handled name, in directory order.
std::vector<HandledLump> HandledLumps(const EngineState& s) {
  std::vector<HandledLump> lumps;
  for (int i = 0; i < s.dir.entryCount; ++i) {
    // A directory entry holds the offset in bytes 0 to 3, the size in bytes 4 to 7 and the name
    // from byte 8.
    Pass pass = PassFor(s.input.rules, s.dir.EntryBytes(i) + 8);
    if (pass == Pass::kNone) continue;
    HandledLump l;
    l.pass = pass;
    l.offset = wad::GetS32(s.dir.EntryBytes(i));
    l.size = wad::GetS32(s.dir.EntryBytes(i) + 4);
    const int64_t r = static_cast<int64_t>(RecordSize(pass));
    // Rounds down to whole records: with records of 30 bytes, a size of 100 gives 90, and the last
    // 10 bytes stay as they are. A negative size gives 0 here and is refused in PlanLumps.
    l.recordBytes = l.size > 0 ? l.size / r * r : 0;
    lumps.push_back(l);
  }
  return lumps;
}

}  // namespace

bool PassesConvert(const RuleTables& rules, const uint8_t* name) { return PassFor(rules, name) != Pass::kNone; }

size_t RecordSize(Pass pass) {
  switch (pass) {
    case Pass::kLinedefs:
      return wad::kLinedefSize;
    case Pass::kSectors:
      return wad::kSectorSize;
    case Pass::kSidedefs:
      return wad::kSidedefSize;
    case Pass::kThings:
      return kThingRecordSize;
    case Pass::kNone:
      break;
  }
  // Callers divide by the record size, so a pass without records gives 1, not 0.
  return 1;
}

// A full chunk, this count times RecordSize, has to fit in kLumpBufferSize, because ChunkedPass
// grows its buffer no further than that. Raising a count means checking that product.
int64_t RecordsPerChunk(Pass pass) {
  switch (pass) {
    case Pass::kLinedefs:
      return 4680;
    case Pass::kSectors:
      return 2520;
    case Pass::kSidedefs:
      return 2184;
    case Pass::kThings:
    case Pass::kNone:
      break;
  }
  return INT64_MAX;
}

// Checks the handled lumps against the file and each other, and returns them in directory order
// with repeated spans dropped.
std::vector<HandledLump> PlanLumps(EngineState& s, int64_t fileSize) {
  std::vector<HandledLump> all = HandledLumps(s);
  for (const HandledLump& l : all) {
    if (l.offset < 0 || l.size < 0 || l.offset + l.size > fileSize) FatalError(ErrorCode::kCannotRead, s.files.destName);
  }
  // Sorted by pass and span, the entries of one span lie together, the
  // first in directory order ahead; an overlap shows against the furthest
  // end of the pass so far.
  std::vector<size_t> order(all.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The index comes last so that no two keys are equal: std::sort isn't stable, and the first of
  // several equal spans must be the one kept.
  auto key = [&all](size_t i) { return std::make_tuple(all[i].pass, all[i].offset, all[i].size, i); };
  std::sort(order.begin(), order.end(), [&key](size_t a, size_t b) { return key(a) < key(b); });
  // Indexed by place in the directory, not by sorted place, so the final loop can keep directory
  // order.
  std::vector<bool> repeated(all.size(), false);
  int64_t furthest = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const HandledLump& l = all[order[k]];
    const bool samePass = k > 0 && all[order[k - 1]].pass == l.pass;
    // Overlaps are judged within one pass, so the furthest end starts again at 0 with each pass.
    if (!samePass) furthest = 0;
    // Empty lumps share no bytes: each level's is its own.
    if (samePass && l.size > 0 && all[order[k - 1]].offset == l.offset && all[order[k - 1]].size == l.size) {
      // A span converted twice would have its results looked up again: with rules 1 to 2 and 2 to
      // 3, a special 1 would end as 3.
      repeated[order[k]] = true;
      continue;
    }
    if (l.size == 0) continue;
    // After a span at 100 of size 50 the furthest end is 150: a start at 140 is refused, one at
    // 150 is accepted.
    if (l.offset < furthest) FatalError(ErrorCode::kCannotRead, s.files.destName);
    furthest = l.offset + l.size;
  }
  std::vector<HandledLump> lumps;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!repeated[i]) lumps.push_back(all[i]);
  }
  return lumps;
}

// One set of lookups serves every lump of a converter, so results found in one level are reused in
// the next. The special caches keep references to their tables, and remembered results are never
// refreshed, so the rules must outlive the converter and stay unchanged meanwhile.
struct LumpConverter::Lookups {
  explicit Lookups(const RuleTables& r)
      : linedefSpecials(r.linedefActions), sectorSpecials(r.sectorActions), flats(r.floors), textures(r.textures) {}
  SpecialLookupCache linedefSpecials;
  SpecialLookupCache sectorSpecials;
  NameLookupCache flats;
  NameLookupCache textures;
};

LumpConverter::LumpConverter(EngineState& s, const ThingsListing& listing)
    : s_(s), listing_(listing), lookups_(std::make_unique<Lookups>(s.input.rules)) {}
// Defined here because destroying lookups_ needs the complete Lookups type.
LumpConverter::~LumpConverter() = default;

// Converts k records in place, starting at records, and adds the hits to the counters.
void LumpConverter::Records(Pass pass, uint8_t* records, int64_t k) {
  const RuleTables& r = s_.input.rules;
  ConversionCounters& c = s_.result.counters;
  // Sums and table pointers kept in locals: the records are written through
  // byte pointers, which would otherwise make every counter update and every
  // table access reload from memory.
  uint32_t hits = 0;
  switch (pass) {
    case Pass::kLinedefs: {
      const SpecialLookupCache::View specials = lookups_->linedefSpecials.view();
      for (int64_t i = 0; i < k; ++i) hits += static_cast<uint32_t>(specials.Map(records + i * wad::kLinedefSize + wad::kLinedefSpecialAt));
      // The sum is cut to 16 bits: a counter at 65530 with 10 more hits becomes 4.
      c.lactions = static_cast<uint16_t>(c.lactions + hits);
      break;
    }
    case Pass::kSectors:
      // Per chunk: the specials first, then the flats.
      if (r.sectorActions.count > 0) {
        const SpecialLookupCache::View specials = lookups_->sectorSpecials.view();
        for (int64_t i = 0; i < k; ++i) hits += static_cast<uint32_t>(specials.Map(records + i * wad::kSectorSize + wad::kSectorSpecialAt));
        c.sactions = static_cast<uint16_t>(c.sactions + hits);
        // Cleared so that the specials aren't counted again as floors.
        hits = 0;
      }
      // The test does more than save time: Replace writes back even an unmatched name in normal
      // form, so "flat1" would become "FLAT1" without any rule for flats.
      if (r.floors.count > 0) {
        const NameLookupCache::View flats = lookups_->flats.view();
        for (int64_t i = 0; i < k; ++i) {
          uint8_t* sector = records + i * wad::kSectorSize;
          hits += static_cast<uint32_t>(flats.Replace(sector + wad::kSectorCeilingAt));
          hits += static_cast<uint32_t>(flats.Replace(sector + wad::kSectorFloorAt));
        }
        c.floors = static_cast<uint16_t>(c.floors + hits);
      }
      break;
    case Pass::kSidedefs: {
      const NameLookupCache::View textures = lookups_->textures.view();
      for (int64_t i = 0; i < k; ++i) {
        uint8_t* side = records + i * wad::kSidedefSize;
        // Each of the three names counts by itself, so one sidedef can add up to 3.
        hits += static_cast<uint32_t>(textures.Replace(side + wad::kSidedefMiddleAt));
        hits += static_cast<uint32_t>(textures.Replace(side + wad::kSidedefLowerAt));
        hits += static_cast<uint32_t>(textures.Replace(side + wad::kSidedefUpperAt));
      }
      c.textures = static_cast<uint16_t>(c.textures + hits);
      break;
    }
    // Things go through the Things method instead, so nothing is done for them here.
    case Pass::kThings:
    case Pass::kNone:
      break;
  }
}

// The in-memory counterpart of ChunkedPass and ThingsPass: bytes points at the first byte of the
// lump, and the chunks are cut the same way.
void LumpConverter::Lump(const HandledLump& lump, uint8_t* bytes) {
  if (lump.pass == Pass::kThings) {
    Things(bytes, static_cast<size_t>(lump.recordBytes), lump.offset);
    return;
  }
  const int64_t recordSize = static_cast<int64_t>(RecordSize(lump.pass));
  for (int64_t done = 0, total = lump.recordBytes / recordSize; done < total;) {
    int64_t k = std::min(total - done, RecordsPerChunk(lump.pass));
    Records(lump.pass, bytes + done * recordSize, k);
    done += k;
  }
}

// The offset doesn't locate the records; it is the key under which the listing holds the text for
// this lump.
void LumpConverter::Things(uint8_t* records, size_t bytes, int64_t offset) {
  const ConversionSettings& set = s_.settings;
  ThingConversion conversion{s_.input.rules, set.debug, set.from, set.to, set.seed, s_.input.out,
                             s_.result.counters.things, s_.result.listingLevel};
  ConvertThings(conversion, std::span<uint8_t>(records, bytes));
  if (!set.debug) return;
  // Written after the conversion's own output; a lump with no entry in the listing adds nothing.
  auto fixed = listing_.find(offset);
  if (fixed != listing_.end()) s_.input.out << fixed->second;
}

// PlanLumps picks lumps by their names in the same directory, so running this before or after it
// can change which lumps are picked.
void RemapDirectoryNames(EngineState& s) {
  if (s.input.rules.names.count <= 0) return;
  for (int i = 0; i < s.dir.entryCount; ++i) {
    s.result.counters.names += static_cast<uint16_t>(ReplaceName(s.input.rules.names, s.dir.EntryName(i)));
  }
}

// Expects the list from PlanLumps, whose checks on bounds and overlaps aren't repeated here.
void RemapLevelLumps(EngineState& s, const std::vector<HandledLump>& lumps, const ThingsListing& listing) {
  LumpConverter converter(s, listing);
  for (const HandledLump& l : lumps) {
    if (l.pass == Pass::kThings) ThingsPass(s, converter, l);
    else ChunkedPass(s, converter, l);
  }
}

}  // namespace varnolt
