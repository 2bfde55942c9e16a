// The stripe step of the content digest (contentdigest.h).
//
// A stripe is 64 bytes, eight 64-bit words in the machine's byte order
// (little-endian on x86-64), one per lane. Each lane adds its neighbour's
// word (lane j takes word j ^ 1) and the product of the low and high halves
// of its own word xor a key. The keys shift by one word from stripe to
// stripe over a block of 16 stripes, so a stripe counts for its place; after
// each block every lane is scrambled (xor-shift, xor key, multiply), so
// blocks count for their order.
//
// Two forms give the same lanes from the same bytes: plain 64-bit arithmetic,
// and AVX2 where the processor has it. They are declared here so that tests
// can hold one to the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brevanth::contentstripes {

constexpr size_t kStripe = 64;
constexpr uint64_t kBlockStripes = 16;

struct tlanes {
  uint64_t word[8];
  uint64_t high = 0;   // every word taken, or-ed together
  uint64_t taken = 0;  // stripes taken so far: the next one's place
};

// The lanes before the first stripe.
tlanes start();

// Takes `count` whole stripes from `p`.
void portable(tlanes& lanes, const unsigned char* p, size_t count);
// Only where CpuHasAvx2() (platform/cpufeatures.h).
void avx2(tlanes& lanes, const unsigned char* p, size_t count);
// The faster of the two this processor can run.
void take(tlanes& lanes, const unsigned char* p, size_t count);

}  // namespace brevanth::contentstripes
