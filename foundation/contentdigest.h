// A quick digest of a file's bytes, taken while they are read.
//
// It tells a file's content from another's (an edited, replaced or truncated
// file) so that something derived from the file and stored beside it (a key
// index) is trusted only for the bytes it was made from. It guards against
// accident, not against a forger: three lanes of 128-bit multiplies over
// sixteen bytes each, so that it keeps up with reading and splitting lines.
// The digest of bytes fed in pieces is the digest of the same bytes fed at
// once, however they are cut. The same pass tells whether every byte is
// ASCII, which decides how a file's text is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brevanth {

struct tcontentdigest {
  bool known = false;  // false: the bytes were not read (a missing file, a download)
  uint64_t size = 0;
  uint64_t digest = 0;

  bool operator==(const tcontentdigest&) const = default;
};

class tcontentdigester {
 public:
  static constexpr size_t kStripe = 48;

  tcontentdigester();
  void feed(std::string_view bytes);
  // True while every byte fed is below 0x80.
  bool ascii() const { return (high_ & 0x8080808080808080ull) == 0; }
  // The digest of everything fed so far.
  tcontentdigest finish() const;

 private:
  uint64_t lanes_[3];
  uint64_t high_ = 0;               // every word fed, or-ed together
  unsigned char held_[kStripe]{};   // the start of a stripe the next piece completes
  size_t heldsize_ = 0;
  uint64_t size_ = 0;
};

tcontentdigest contentdigest(std::string_view bytes);

}  // namespace brevanth
