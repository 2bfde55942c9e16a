/*
 * Checks a table of timing slots that count stops and add up elapsed milliseconds; totals outlive
 * a test, so the tests use different slots.
 */
#include "foundation/timingslots.h"

#include <gtest/gtest.h>

#include <thread>

namespace brevanth {
namespace {

TEST(TimingSlots, StopWithoutStartAddsTheTickCountItself) {
  const uint32_t before = gettickcount();
  stoptick(3);
  const uint32_t after = gettickcount();
  const tickslot s = readtickslot(3);
  EXPECT_EQ(s.count, 1);
  EXPECT_GE(static_cast<uint32_t>(s.total), before);
  EXPECT_LE(static_cast<uint32_t>(s.total), after);
}

TEST(TimingSlots, AccumulatesCountAndElapsedTime) {
  starttick(21);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  starttick(21);  // a second start replaces the first
  stoptick(21);
  const tickslot s = readtickslot(21);
  EXPECT_EQ(s.count, 1);
  // The 20 ms slept before the second start must not count, hence a total below 15.
  EXPECT_LT(s.total, 15);

  starttick(21);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stoptick(21);
  const tickslot t = readtickslot(21);
  EXPECT_EQ(t.count, 2);
  EXPECT_GE(t.total, 20);
  EXPECT_EQ(t.start >> 32, 0);
}

TEST(TimingSlots, SlotsOutsideTheTableAreIgnored) {
  // One below the range, the first past its end and one far beyond.
  for (int slot : {-1, kTickSlotCount, 1 << 30}) {
    starttick(slot);
    stoptick(slot);
    EXPECT_EQ(readtickslot(slot).count, 0) << slot;
  }
}

}  // namespace
}  // namespace brevanth
