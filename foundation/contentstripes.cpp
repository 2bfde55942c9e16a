/*
 * Absorbs 64-byte stripes into eight running 64-bit lanes and scrambles the lanes after each block
 * of 16. take() picks the AVX2 or the plain form at run time. Both read and advance the same
 * tlanes, including the stripe count that selects the keys, so one form can carry on where the
 * other stopped. A change to the arithmetic of one must be made in the other too, or digests would
 * differ between processors.
 */
#include "foundation/contentstripes.h"

#include <cstring>

#include "platform/cpufeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brevanth::contentstripes {

namespace {

// Stripe keys are words k .. k + 7 for the stripe at place k of its block;
// the scramble takes the last eight.
constexpr uint64_t kKeys[24] = {
    0x1f02dae0862c2059ull, 0x58776f9bc940696dull, 0x8fb8aa877fa2dc2cull, 0x7150f2ecb52a6c98ull,
    0xa5a4ddefd6fa9bf7ull, 0xde4d2e2ea60b6155ull, 0xe301900b553987adull, 0x7e4a548bdbc7328bull,
    0x0ed45ea6214d8f4eull, 0x06e75f76c1c2ed51ull, 0x34d85acae062a3e1ull, 0xef4634a575dc08e2ull,
    0xe4e2d414b7122a50ull, 0x90b8cd9337992ecaull, 0x6c71309c85e13348ull, 0xb30b828bc700ecaeull,
    0x03be3fbe4aaaf596ull, 0xe8998fff8260ba20ull, 0x821c7582fd08107bull, 0xe4b6e0870f2b66faull,
    0x75139750b07e50c2ull, 0x17472864159eeeeeull, 0x92c585e2b13e7d69ull, 0x32cf3d1f61470006ull};
constexpr const uint64_t* kScrambleKeys = kKeys + kBlockStripes;
constexpr uint32_t kPrime = 0x9E3779B1u;

bool lastofblock(uint64_t place) { return place % kBlockStripes == kBlockStripes - 1; }

}  // namespace

tlanes start() {
  return {{0xc641a3df05779392ull, 0x5bd28c74503dfb5aull, 0xf3f1bee8d0b9bba2ull, 0xfa7ec12747232ca9ull,
           0xe11f481f69b04163ull, 0xd28219179d9fa03cull, 0x08ee7b2ef2ffd284ull, 0x273f558ecdb6a142ull},
          0,
          0};
}

void portable(tlanes& lanes, const unsigned char* p, size_t count) {
  for (; count > 0; --count, p += kStripe, ++lanes.taken) {
    uint64_t d[8];
    std::memcpy(d, p, sizeof d);
    // The window of eight keys starts at most at word 15 and so ends at word 22, inside the 24 of
    // the table. Stripe 17 uses words 1 to 8.
    const uint64_t* key = kKeys + lanes.taken % kBlockStripes;
    for (int j = 0; j < 8; ++j) {
      lanes.high |= d[j];
      const uint64_t dk = d[j] ^ key[j];
      // The product is 0 whenever either half of dk is 0; adding the plain word to the
      // neighbouring lane keeps it counted even then.
      lanes.word[j] += d[j ^ 1] + (dk & 0xFFFFFFFFu) * (dk >> 32);
    }
    // The count is advanced by the loop's step, after this test, so the scramble follows the
    // stripes at places 15, 31 and so on.
    if (!lastofblock(lanes.taken)) continue;
    for (int j = 0; j < 8; ++j) {
      uint64_t a = lanes.word[j];
      a ^= a >> 47;
      a ^= kScrambleKeys[j];
      lanes.word[j] = a * kPrime;
    }
  }
}

#if defined(__x86_64__)

namespace {

// The target attribute lets these functions use AVX2 while the rest of the file is compiled for
// the baseline processor. The load is unaligned because the bytes may start at any address.
__attribute__((target("avx2"))) __m256i load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) __m256i accumulate(__m256i acc, __m256i d, __m256i key) {
  const __m256i dk = _mm256_xor_si256(d, key);
  // The instruction multiplies the low 32 bits of each 64-bit element, so the shift brings the
  // high half down to be the other factor.
  const __m256i product = _mm256_mul_epu32(dk, _mm256_srli_epi64(dk, 32));
  // Swaps the two 64-bit words within each 128-bit half, which is the j ^ 1 of the plain form.
  const __m256i neighbour = _mm256_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2));
  return _mm256_add_epi64(acc, _mm256_add_epi64(product, neighbour));
}

__attribute__((target("avx2"))) __m256i scramble(__m256i a, __m256i key) {
  a = _mm256_xor_si256(_mm256_xor_si256(a, _mm256_srli_epi64(a, 47)), key);
  // The 64-bit product with a 32-bit prime, from two 32-bit halves.
  const __m256i prime = _mm256_set1_epi32(static_cast<int>(kPrime));
  const __m256i low = _mm256_mul_epu32(a, prime);
  const __m256i high = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), prime);
  // Shifting the upper product by 32 drops what lies beyond 64 bits, just as the plain 64-bit
  // multiplication does.
  return _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
}

}  // namespace

__attribute__((target("avx2"))) void avx2(tlanes& lanes, const unsigned char* p, size_t count) {
  __m256i a0 = load(lanes.word), a1 = load(lanes.word + 4);
  __m256i high = _mm256_setzero_si256();
  for (; count > 0; --count, p += kStripe, ++lanes.taken) {
    const __m256i d0 = load(p), d1 = load(p + 32);
    high = _mm256_or_si256(high, _mm256_or_si256(d0, d1));
    const uint64_t* key = kKeys + lanes.taken % kBlockStripes;
    a0 = accumulate(a0, d0, load(key));
    a1 = accumulate(a1, d1, load(key + 4));
    if (!lastofblock(lanes.taken)) continue;
    a0 = scramble(a0, load(kScrambleKeys));
    a1 = scramble(a1, load(kScrambleKeys + 4));
  }
  // The lanes live in registers during the loop; the words and the or-ed bits reach the structure
  // here, while the stripe count is advanced in it directly.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.word), a0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.word + 4), a1);
  uint64_t words[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), high);
  lanes.high |= words[0] | words[1] | words[2] | words[3];
}

#else

// Keeps the name available on other processors, with the plain form behind it.
void avx2(tlanes& lanes, const unsigned char* p, size_t count) { portable(lanes, p, count); }

#endif

void take(tlanes& lanes, const unsigned char* p, size_t count) {
  if (CpuHasAvx2())
    avx2(lanes, p, count);
  else
    portable(lanes, p, count);
}

}  // namespace brevanth::contentstripes
