/*
 * Keeps a process-wide table of run counts and summed milliseconds; each stoptick adds the time
 * since its slot's last starttick.
 */
#include "foundation/timingslots.h"

#include <chrono>

namespace brevanth {

namespace {
tickslot slots[kTickSlotCount];

bool inrange(int slot) { return slot >= 0 && slot < kTickSlotCount; }
}  // namespace

uint32_t gettickcount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

void starttick(int slot) {
  if (!inrange(slot)) return;
  slots[slot].start = gettickcount();
}

void stoptick(int slot) {
  if (!inrange(slot)) return;
  tickslot& s = slots[slot];
  ++s.count;
  // Unsigned subtraction works modulo 2^32, so a start of 4294967290 and a stop at 5 give 11 ms.
  const uint32_t elapsed = gettickcount() - static_cast<uint32_t>(s.start);
  s.total = static_cast<int32_t>(static_cast<uint32_t>(s.total) + elapsed);
}

tickslot readtickslot(int slot) { return inrange(slot) ? slots[slot] : tickslot{}; }

}  // namespace brevanth
