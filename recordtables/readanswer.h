// The answer of a read whose empty result is a valid one (a settings group,
// a list, a default): the rows came, the read came and found none, or the
// read did not come (the error record says why).
//
// An empty list alone cannot tell "none" from "not read", and a caller that
// saves, prints or caches what it took for "none" overwrites the server's
// rows or keeps a failure for good. The type is [[nodiscard]], so every
// caller decides what "not read" means to it; one that has nothing to decide
// says why where it drops the answer.
#pragma once

namespace brevanth {

enum class [[nodiscard]] treadanswer {
  found,    // the read came and found rows
  none,     // the read came and found none
  notread,  // the read did not come: what the caller holds is not the server's
};

// True when the read came, whether or not it found rows.
constexpr bool readcame(treadanswer a) { return a != treadanswer::notread; }

}  // namespace brevanth
