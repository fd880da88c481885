// The passes over the level lumps, offered both to the in-place conversion
// and to the conversion while copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_state.h"

namespace varnolt {

enum class Pass { kNone, kLinedefs, kSectors, kSidedefs, kThings };

struct HandledLump {
  Pass pass = Pass::kNone;
  int64_t offset = 0;
  int64_t size = 0;
  // Bytes of whole records; the rest of the lump is neither read nor written.
  int64_t recordBytes = 0;
};

size_t RecordSize(Pass pass);
// Records per chunk: a chunk fills 65520 of the buffer's 65528 bytes. THINGS
// lumps are converted whole.
int64_t RecordsPerChunk(Pass pass);

// Whether the passes convert lumps of this 8-byte name under these rules.
bool PassesConvert(const RuleTables& rules, const uint8_t* name);
// The lumps that the passes will convert, in directory order by their names
// as they stand now, each data span once: entries of one pass on the same
// bytes are one lump. A lump outside the file of fileSize bytes, or two
// lumps of one pass that overlap without being equal, fail with error 18
// naming the work file, before anything is written.
std::vector<HandledLump> PlanLumps(EngineState& s, int64_t fileSize);
// The passes on the lumps of the work file, in place; `listing` as for the
// LumpConverter.
void RemapLevelLumps(EngineState& s, const std::vector<HandledLump>& lumps, const ThingsListing& listing);

// Applies the tables to records in memory and adds to the counters.
class LumpConverter {
 public:
  // `listing`: the DEBUG lines of the level fixes, printed after the object
  // conversion of their THINGS lump.
  LumpConverter(EngineState& s, const ThingsListing& listing);
  ~LumpConverter();
  // k records of a chunked pass.
  void Records(Pass pass, uint8_t* records, int64_t k);
  // A whole THINGS lump, found at `offset` of the file.
  void Things(uint8_t* records, size_t bytes, int64_t offset);
  // A whole lump of any pass, its record bytes at bytes.
  void Lump(const HandledLump& lump, uint8_t* bytes);

 private:
  struct Lookups;
  EngineState& s_;
  const ThingsListing& listing_;
  std::unique_ptr<Lookups> lookups_;
};

}  // namespace varnolt
