// The byte translation, plain and with 64-byte table lookups.
#include "translate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace graphics {

namespace {

#if defined(__x86_64__)
#define VV_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The 256-entry table lives in four 64-byte registers: two two-register
// lookups cover its low and high halves, and the top bit of each byte picks
// one of them.
struct WideTable {
  __m512i low0, low1, high0, high1;
};

VV_WIDE_TARGET inline __m512i Lookup(const WideTable& t, __m512i x) {
  const __m512i low = _mm512_permutex2var_epi8(t.low0, x, t.low1);
  const __m512i high = _mm512_permutex2var_epi8(t.high0, x, t.high1);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// A short end is loaded and stored under a mask, so no byte outside the span
// is touched.
VV_WIDE_TARGET void TranslateBytesWide(uint8_t* bytes, size_t count, const ColourRemap& remap) {
  const WideTable t{_mm512_loadu_si512(remap.data()), _mm512_loadu_si512(remap.data() + 64),
                    _mm512_loadu_si512(remap.data() + 128), _mm512_loadu_si512(remap.data() + 192)};
  for (; count >= 64; bytes += 64, count -= 64) {
    _mm512_storeu_si512(bytes, Lookup(t, _mm512_loadu_si512(bytes)));
  }
  if (count > 0) {
    const __mmask64 mask = (uint64_t{1} << count) - 1;
    _mm512_mask_storeu_epi8(bytes, mask, Lookup(t, _mm512_maskz_loadu_epi8(mask, bytes)));
  }
}
#endif

}  // namespace

// Eight to a round: a big floor or patch is millions of these.
void TranslateBytesPlain(uint8_t* bytes, size_t count, const ColourRemap& remap) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    bytes[i] = remap[bytes[i]];
    bytes[i + 1] = remap[bytes[i + 1]];
    bytes[i + 2] = remap[bytes[i + 2]];
    bytes[i + 3] = remap[bytes[i + 3]];
    bytes[i + 4] = remap[bytes[i + 4]];
    bytes[i + 5] = remap[bytes[i + 5]];
    bytes[i + 6] = remap[bytes[i + 6]];
    bytes[i + 7] = remap[bytes[i + 7]];
  }
  for (; i < count; ++i) bytes[i] = remap[bytes[i]];
}

TranslateBytes ChosenTranslateBytes() {
#if defined(__x86_64__)
  static const TranslateBytes chosen = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")
                                           ? TranslateBytesWide
                                           : TranslateBytesPlain;
  return chosen;
#else
  return TranslateBytesPlain;
#endif
}

}  // namespace graphics
