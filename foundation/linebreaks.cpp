#include "foundation/linebreaks.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/cpufeatures.h"

namespace brevanth {

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) __m256i widebreaksat(const char* p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
}

// Two blocks of 32 bytes share one test. When no break is found, `i` is
// where the search stopped: fewer than 64 bytes remain from there.
__attribute__((target("avx2"))) size_t widelinebreak(const char* p, size_t n, size_t& i) {
  for (; i + 64 <= n; i += 64) {
    const __m256i b0 = widebreaksat(p + i), b1 = widebreaksat(p + i + 32);
    const __m256i both = _mm256_or_si256(b0, b1);
    if (_mm256_testz_si256(both, both)) continue;
    const uint64_t marks = static_cast<uint32_t>(_mm256_movemask_epi8(b0)) |
                           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(b1))) << 32;
    return i + static_cast<size_t>(std::countr_zero(marks));
  }
  return std::string_view::npos;
}

}  // namespace
#endif

size_t nextlinebreak(std::string_view text, size_t from) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t i = from;
#if defined(__x86_64__)
  if (CpuHasAvx2()) {
    if (const size_t at = widelinebreak(p, n, i); at != std::string_view::npos) return at;
  }
#endif
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const auto breaksat = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
  };
  const auto bits = [](__m128i marks) {
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)));
  };
  // Catalogue lines run past a hundred bytes: four blocks share one test,
  // and only the block that holds a break is looked into.
  for (; i + 64 <= n; i += 64) {
    const __m128i b0 = breaksat(i), b1 = breaksat(i + 16), b2 = breaksat(i + 32), b3 = breaksat(i + 48);
    if (bits(_mm_or_si128(_mm_or_si128(b0, b1), _mm_or_si128(b2, b3))) == 0) continue;
    const uint64_t marks = bits(b0) | bits(b1) << 16 | bits(b2) << 32 | bits(b3) << 48;
    return i + static_cast<size_t>(std::countr_zero(marks));
  }
  for (; i + 16 <= n; i += 16) {
    const uint64_t marks = bits(breaksat(i));
    if (marks != 0) return i + static_cast<size_t>(std::countr_zero(marks));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r') return i;
  return std::string_view::npos;
}

size_t countlinefeeds(std::string_view text) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t i = 0, count = 0;
#if defined(__SSE2__)
  // Each byte lane counts its matches (a match compares as -1), up to 255
  // blocks at a time; the lanes are then summed at once.
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (i + 16 <= n) {
    __m128i lanes = zero;
    for (int blocks = 0; blocks < 255 && i + 16 <= n; ++blocks, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < n; ++i) count += p[i] == '\n' ? 1 : 0;
  return count;
}

}  // namespace brevanth
