/*
 * Walks one list through adds, lookups and a clear, each position expected resting on the adds
 * before it.
 */
#include "foundation/sortedlist.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(SortedList, KeepsOrderIgnoringCaseAndTheFirstSpelling) {
  tsortedlist list;
  EXPECT_EQ(list.add("beta"), 0);
  EXPECT_EQ(list.add("Alpha"), 0);
  EXPECT_EQ(list.add("gamma"), 2);
  EXPECT_EQ(list.add("BETA"), 1);  // held already
  EXPECT_EQ(list.add(""), 0);
  EXPECT_EQ(list.lines(), (StringList{"", "Alpha", "beta", "gamma"}));
  // The empty string sorts first, so its add moved gamma from 2 to 3.
  EXPECT_EQ(list.indexof("GAMMA"), 3);
  EXPECT_EQ(list.indexof("delta"), -1);
  EXPECT_TRUE(list.contains("alpha"));
  list.clear();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace brevanth
