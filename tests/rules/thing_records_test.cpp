// The index of things by type against a scan of every record, while types
// change under it.
#include "converter/rules/thing_records.h"

#include <gtest/gtest.h>

namespace {

using varnolt::ThingRecords;

std::vector<uint32_t> Scanned(ThingRecords& things, uint16_t lo, uint16_t hi, uint32_t odd) {
  std::vector<uint32_t> out;
  for (uint32_t r = 0; r < things.count(); ++r) {
    uint16_t type = things.Type(r);
    if (type >= lo && type <= hi && (r % 2 == odd || odd == 2)) out.push_back(r);
  }
  return out;
}

// Lumps from empty to large, scanned and indexed; types are changed
// one by one, copied over, moved away and back, and each gather is compared
// with the scan, with and without a filter, for single types, ranges and
// types the lump lacks, some 1024 apart.
TEST(ThingRecords, GatherFindsWhatAScanFinds) {
  uint32_t seed = 3;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  auto type = [&next](uint32_t below) { return static_cast<uint16_t>(next(below) + 1024 * next(2)); };
  for (uint32_t count : {0u, 1u, 7u, 255u, 256u, 3000u}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> bytes(count * varnolt::kThingRecordSize + 3);  // a partial record at the end
    for (uint32_t r = 0; r < count; ++r) wad::PutU16(bytes.data() + 10 * r + 6, type(12));
    ThingRecords things(bytes);
    ASSERT_EQ(things.count(), count);
    for (int step = 0; step < 2000; ++step) {
      if (count > 0) {
        const uint32_t r = next(count);
        if (next(4) == 0) things.CopyRecord(next(count), r);
        else things.SetField(r, ThingRecords::kTypeOffset, next(3) == 0 ? uint16_t{0} : type(14));
        ASSERT_EQ(things.Type(r), wad::GetU16(things.At(r) + 6));
      }
      uint16_t lo = type(16), hi = static_cast<uint16_t>(lo + next(3));
      if (next(10) == 0) hi = static_cast<uint16_t>(lo - 1);  // written backwards: nothing
      if (next(20) == 0) hi = 65535;
      const uint32_t odd = next(3);
      std::vector<uint32_t> got = {999999};  // what was there stays in front
      things.Gather(lo, hi, got, [odd](uint16_t, uint32_t r) { return r % 2 == odd || odd == 2; });
      std::vector<uint32_t> expected = Scanned(things, lo, hi, odd);
      expected.insert(expected.begin(), 999999);
      ASSERT_EQ(got, expected) << "step " << step << " types " << lo << ".." << hi;
    }
  }
}

}  // namespace
