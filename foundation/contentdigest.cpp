#include "foundation/contentdigest.h"

#include <algorithm>
#include <cstring>

namespace brevanth {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr uint64_t kK0 = 0xA0761D6478BD642Full;
constexpr uint64_t kK1 = 0xE7037ED1A0B428DBull;
constexpr uint64_t kK2 = 0x8EBC6AF09C88C6E3ull;
constexpr uint64_t kK3 = 0x589965CC75374CC3ull;

uint64_t word(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Both halves of the full product, folded.
uint64_t mix(uint64_t a, uint64_t b) {
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// Whole stripes from `p`; the three lanes are independent, so their
// multiplies overlap. Returns where the stripes end.
const unsigned char* stripes(uint64_t (&lanes)[3], uint64_t& high, const unsigned char* p,
                             const unsigned char* end) {
  uint64_t a = lanes[0], b = lanes[1], c = lanes[2], h = high;
  for (; static_cast<size_t>(end - p) >= tcontentdigester::kStripe; p += tcontentdigester::kStripe) {
    const uint64_t w0 = word(p), w1 = word(p + 8), w2 = word(p + 16);
    const uint64_t w3 = word(p + 24), w4 = word(p + 32), w5 = word(p + 40);
    h |= w0 | w1 | w2 | w3 | w4 | w5;
    a = mix(w0 ^ kK1, w1 ^ a);
    b = mix(w2 ^ kK2, w3 ^ b);
    c = mix(w4 ^ kK3, w5 ^ c);
  }
  lanes[0] = a;
  lanes[1] = b;
  lanes[2] = c;
  high = h;
  return p;
}

}  // namespace

tcontentdigester::tcontentdigester() : lanes_{kK0, kK0 ^ kK1, kK0 ^ kK2} {}

void tcontentdigester::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  size_ += bytes.size();
  if (heldsize_ > 0) {
    const size_t take = std::min(kStripe - heldsize_, bytes.size());
    std::memcpy(held_ + heldsize_, p, take);
    heldsize_ += take;
    p += take;
    if (heldsize_ < kStripe) return;
    stripes(lanes_, high_, held_, held_ + kStripe);
    heldsize_ = 0;
  }
  p = stripes(lanes_, high_, p, end);
  for (; p != end; ++p) {
    high_ |= *p;
    held_[heldsize_++] = *p;
  }
}

tcontentdigest tcontentdigester::finish() const {
  uint64_t h = lanes_[0] ^ mix(lanes_[1] ^ kK1, lanes_[2] ^ kK2);
  // The bytes of an unfinished stripe, eight at a time, the last word padded with zeros.
  unsigned char tail[kStripe + 8] = {};
  std::memcpy(tail, held_, heldsize_);
  for (size_t i = 0; i < heldsize_; i += 8) h = mix(word(tail + i) ^ kK1, h ^ kK3);
  h = mix(h ^ kK0, size_ ^ kK1);
  return {true, size_, mix(h ^ kK2, kK3)};
}

tcontentdigest contentdigest(std::string_view bytes) {
  tcontentdigester d;
  d.feed(bytes);
  return d.finish();
}

}  // namespace brevanth
