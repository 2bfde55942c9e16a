// A quick digest of a file's bytes, taken while they are read.
//
// It tells a file's content from another's (an edited, replaced or truncated
// file) so that something derived from the file and stored beside it (a key
// index) is trusted only for the bytes it was made from. It guards against
// accident, not against a forger: eight lanes of 32-bit products over
// stripes of 64 bytes (contentstripes.h), folded with the size at the end,
// so that it keeps well ahead of reading and splitting lines. The digest of
// bytes fed in pieces is the digest of the same bytes fed at once, however
// they are cut, on every x86-64 processor, with AVX2 or without. The same
// pass tells whether every byte is ASCII, which decides how a file's text
// is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/contentstripes.h"

namespace brevanth {

struct tcontentdigest {
  bool known = false;  // false: the bytes were not read (a missing file, a download)
  uint64_t size = 0;
  uint64_t digest = 0;

  bool operator==(const tcontentdigest&) const = default;
};

class tcontentdigester {
 public:
  void feed(std::string_view bytes);
  // True while every byte fed is below 0x80.
  bool ascii() const { return (lanes_.high & 0x8080808080808080ull) == 0; }
  // The digest of everything fed so far.
  tcontentdigest finish() const;

 private:
  contentstripes::tlanes lanes_ = contentstripes::start();
  unsigned char held_[contentstripes::kStripe]{};  // the start of a stripe the next piece completes
  size_t heldsize_ = 0;
  uint64_t size_ = 0;
};

tcontentdigest contentdigest(std::string_view bytes);

}  // namespace brevanth
