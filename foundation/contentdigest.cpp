/*
 * Cuts the fed bytes into 64-byte stripes for the lanes of contentstripes and holds an incomplete
 * tail until a later piece fills it. finish() folds a copy of the lanes with the size, so feeding
 * may go on after it.
 */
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

// Both halves of the full product, folded.
uint64_t mix(uint64_t a, uint64_t b) {
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

}  // namespace

void tcontentdigester::feed(std::string_view bytes) {
  using contentstripes::kStripe;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  size_ += bytes.size();
  if (heldsize_ > 0) {
    // With 10 bytes held and 100 fed, 54 complete the stripe and the other 46 become the new tail.
    const size_t take = std::min(kStripe - heldsize_, bytes.size());
    std::memcpy(held_ + heldsize_, p, take);
    heldsize_ += take;
    p += take;
    if (heldsize_ < kStripe) return;
    contentstripes::take(lanes_, held_, 1);
    heldsize_ = 0;
  }
  const auto whole = static_cast<size_t>(end - p) / kStripe;
  contentstripes::take(lanes_, p, whole);
  for (p += whole * kStripe; p != end; ++p) {
    // The tail is or-ed in at once so that ascii() already answers for bytes whose stripe is not
    // yet taken.
    lanes_.high |= *p;
    held_[heldsize_++] = *p;
  }
}

tcontentdigest tcontentdigester::finish() const {
  contentstripes::tlanes lanes = lanes_;
  // An unfinished stripe is taken padded with zeros; the size tells it from
  // a whole one that ends in zeros.
  if (heldsize_ > 0) {
    unsigned char last[contentstripes::kStripe] = {};
    std::memcpy(last, held_, heldsize_);
    contentstripes::portable(lanes, last, 1);
  }
  uint64_t h = kK0 ^ size_;
  // Lanes enter in pairs and h is carried from round to round, so the order of the pairs counts.
  for (int j = 0; j < 8; j += 2) h = mix(lanes.word[j] ^ kK1, lanes.word[j + 1] ^ h);
  h = mix(h ^ kK2, size_ ^ kK3);
  return {true, size_, mix(h ^ kK1, kK3)};
}

tcontentdigest contentdigest(std::string_view bytes) {
  tcontentdigester d;
  d.feed(bytes);
  return d.finish();
}

}  // namespace brevanth
