// Bulk level records for benchmarks.
#include "bulk_level.h"

namespace wadgen {
namespace {

// A small deterministic sequence, so every run builds the same file.
struct Sequence {
  uint32_t state = 12345;
  uint32_t Next() {
    // The unsigned product wraps modulo 2^32, which is well defined and the same on every
    // platform.
    state = state * 1103515245u + 12345u;
    // Drops the low eight bits, which repeat after short periods in a sequence of this kind.
    return state >> 8;
  }
  template <typename T>
  const T& Pick(const std::vector<T>& values) {
    // The list must not be empty, or the remainder divides by zero.
    return values[Next() % values.size()];
  }
};

}  // namespace

// Fills five lumps with records that point at each other by index, then adds them after the
// marker. Sidedefs must be above zero when there are linedefs, and sectors when there are
// sidedefs, as both serve as divisors.
void AddBulkLevel(WadBuilder& wad, const std::string& marker, const BulkLevel& level) {
  // One sequence feeds every loop, so changing the number or order of draws in one changes the
  // picks in all later ones.
  Sequence seq;
  Bytes things, linedefs, sidedefs, vertexes, sectors;
  // The lines form one chain, line i running from vertex i to i + 1, so it takes one vertex more
  // than there are lines.
  const int vertexCount = level.linedefs + 1;
  for (int i = 0; i < level.things; ++i) {
    AppendS16(things, static_cast<int16_t>(seq.Next() % 4096));
    AppendS16(things, static_cast<int16_t>(seq.Next() % 4096));
    AppendU16(things, 0);
    AppendU16(things, seq.Pick(level.thingTypes));
    AppendU16(things, 7);
  }
  for (int i = 0; i < level.linedefs; ++i) {
    AppendU16(linedefs, static_cast<uint16_t>(i));
    AppendU16(linedefs, static_cast<uint16_t>(i + 1));
    AppendU16(linedefs, 1);
    AppendU16(linedefs, seq.Pick(level.linedefSpecials));
    AppendU16(linedefs, 0);
    AppendU16(linedefs, static_cast<uint16_t>(i % level.sidedefs));
    // 0xFFFF means no back side, so every line is one-sided.
    AppendU16(linedefs, 0xFFFF);
  }
  for (int i = 0; i < level.sidedefs; ++i) {
    AppendS16(sidedefs, 0);
    AppendS16(sidedefs, 0);
    AppendName(sidedefs, seq.Pick(level.textures));
    AppendName(sidedefs, seq.Pick(level.textures));
    AppendName(sidedefs, seq.Pick(level.textures));
    AppendU16(sidedefs, static_cast<uint16_t>(i % level.sectors));
  }
  for (int i = 0; i < vertexCount; ++i) {
    // Vertexes run along rows of 8192, keeping x within 16 signed bits; vertex 8192 starts the
    // next row at (0, 64).
    AppendS16(vertexes, static_cast<int16_t>(i % 8192));
    AppendS16(vertexes, static_cast<int16_t>(i / 8192 * 64));
  }
  for (int i = 0; i < level.sectors; ++i) {
    AppendS16(sectors, 0);
    AppendS16(sectors, 128);
    AppendName(sectors, seq.Pick(level.flats));
    AppendName(sectors, seq.Pick(level.flats));
    AppendS16(sectors, 160);
    AppendU16(sectors, seq.Pick(level.sectorSpecials));
    AppendU16(sectors, 0);
  }
  wad.Add(marker);
  wad.Add("THINGS", things);
  wad.Add("LINEDEFS", linedefs);
  wad.Add("SIDEDEFS", sidedefs);
  wad.Add("VERTEXES", vertexes);
  wad.Add("SECTORS", sectors);
}

}  // namespace wadgen
