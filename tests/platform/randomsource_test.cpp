#include "platform/randomsource.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace brevanth {
namespace {

TEST(RandomSource, DrawsStayInTheirRangeAndReachEveryValue) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t v = randombelow(7);
    ASSERT_LT(v, 7u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(randombelow(0), 0u);
  EXPECT_EQ(randombelow(1), 0u);
  EXPECT_TRUE(oneinn(1));
  EXPECT_TRUE(oneinn(0));
}

// Threads started together must not name their temporary files alike.
TEST(RandomSource, ThreadsDrawTheirOwnNumbers) {
  uint32_t a = 0;
  uint32_t b = 0;
  std::thread ta([&a] { a = randomword() ^ (randomword() << 1); });
  std::thread tb([&b] { b = randomword() ^ (randomword() << 1); });
  ta.join();
  tb.join();
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace brevanth
