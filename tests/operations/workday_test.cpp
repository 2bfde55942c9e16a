#include "operations/workday.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace brevanth {
namespace {

TEST(Workday, CreateFixesMonthAgoAndStartOfWeek) {
  struct Case {
    int y, m, d;
    const char* monthago;
    const char* sunday;
  } cases[] = {
      {2024, 3, 17, "240216", "240310"},  // a Sunday: the Sunday one week earlier
      {2024, 3, 18, "240217", "240317"},  // Monday
      {2024, 3, 23, "240222", "240317"},  // Saturday
      {2024, 1, 3, "231204", "231231"},   // across a year end
  };
  for (const auto& c : cases) {
    tzyworkday w(EncodeDate(c.y, c.m, c.d) + 0.75);
    EXPECT_EQ(w.onemonthago, c.monthago) << c.y << c.m << c.d;
    EXPECT_EQ(w.startofthisweek, c.sunday) << c.y << c.m << c.d;
    EXPECT_TRUE(w.primarylist.empty());
    EXPECT_FALSE(w.outsourcelistmade);
    EXPECT_FALSE(w.treatcodelistmade);
  }
}

}  // namespace
}  // namespace brevanth
