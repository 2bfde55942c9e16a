// Process-wide numbered timing slots.
//
// starttick/stoptick around a stretch of code accumulate how often it ran
// and how many milliseconds it took. Tick counts are monotonic milliseconds
// kept to 32 bits, so the elapsed time stays right across a wrap of the
// counter. A slot number outside the table is ignored: callers pass
// constants, and a typo must not write past the table.
#pragma once

#include <cstdint>

namespace brevanth {

constexpr int kTickSlotCount = 64;

struct tickslot {
  int32_t count = 0;   // stoptick calls
  int64_t start = 0;   // tick of the last starttick (high half always 0)
  int32_t total = 0;   // accumulated milliseconds
};

// Milliseconds of a monotonic clock, low 32 bits.
uint32_t gettickcount();

void starttick(int slot);
void stoptick(int slot);

// A copy of the slot; an all-zero slot for a number outside the table.
tickslot readtickslot(int slot);

}  // namespace brevanth
