/*
 * Checks stock count lines: how a line's key and accuracy are worked out, and which lines the
 * table's reads load. A key is the count in nine digits followed by the line in three, so text
 * order equals number order. The fixture opens the table, add writes a line, and keys lists what
 * the last read loaded.
 */
#include "recordtables/tables/cyclecount.h"

#include <gtest/gtest.h>

#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

// Accuracy is the smaller figure over the larger, in ten-thousandths: 8 against 10 and 10 against
// 8 both give 8000. Nothing expected and nothing counted is a full 10000, which also avoids
// dividing by zero.
TEST(CycleCountLines, KeysAndAccuracy) {
  CycleCountdefn d;
  d.countnum = 12;
  d.linenum = 3;
  EXPECT_EQ(d.makecountstr(), "000000012");
  EXPECT_EQ(d.makelinestr(), "003");
  EXPECT_EQ(d.makekeystr(), "000000012003");
  struct Case {
    int32_t counted, expected, accuracy;
  } cases[] = {{8, 10, 8000}, {10, 8, 8000}, {0, 0, 10000}, {0, 5, 0}, {5, 0, 0},
               {7, 7, 10000}, {1, 3, 3333}, {2, 3, 6667}, {1, 16, 625}, {1, 80000, 0},
               // Halves go to the even neighbour.
               {1, 20000, 0}, {3, 20000, 2}};
  for (const auto& c : cases) {
    d.Counted = c.counted;
    d.ExpLevel = c.expected;
    EXPECT_EQ(d.accuracy(), c.accuracy) << c.counted << "/" << c.expected;
  }
}

class CycleCounts : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    ASSERT_TRUE(counts_.createcyclecounttable(jardb()));
    ASSERT_TRUE(counts_.openprimary(database()));
    counts_.refreshonfind = false;
  }
  void add(int32_t count, int32_t line, int32_t status) {
    counts_.cleardata();
    counts_.d.countnum = count;
    counts_.d.linenum = line;
    counts_.d.Status = status;
    counts_.d.Location = "A1";
    counts_.d.Invcode = "L-" + std::to_string(count * 10 + line);
    counts_.d.Counted = 4;
    counts_.d.ExpLevel = 5;
    ASSERT_TRUE(counts_.adddata());
  }
  std::string keys() {
    std::string out;
    counts_.WhileNotEOF([&] {
      // Copies the current row into d; without it the same key would be added for each row.
      counts_.mapfields();
      out += (out.empty() ? "" : ",") + counts_.d.keyval;
    });
    return out;
  }
  tzycyclecount counts_;
};

TEST_F(CycleCounts, CountsAndRanges) {
  add(0, 1, 0);
  add(7, 1, 1);
  add(7, 999, 2);
  add(8, 1, 0);
  add(70, 1, 0);
  EXPECT_EQ(values("SELECT CONCAT(Keyval, ' ', Status) FROM cyclecount WHERE Countnum = 7 ORDER BY Keyval"),
            "000000007001 1,000000007999 2");

  // Both ends belong to the range and a negative start is accepted: count 0 and both lines of
  // count 7 load, 8 and 70 do not.
  EXPECT_EQ(counts_.readcounts(-5, 7), 3);
  EXPECT_EQ(keys(), "000000000001,000000007001,000000007999");
  EXPECT_EQ(counts_.readcount(7), 2);
  // Lines of status 2 are left out, here only 7/999.
  EXPECT_EQ(counts_.loadactive(), 4);
  EXPECT_EQ(keys(), "000000000001,000000007001,000000008001,000000070001");

  counts_.cleardata();
  counts_.d.countnum = 7;
  counts_.d.linenum = 1;
  // Finds the row by the count and line set above; readdata then fills the other fields.
  ASSERT_TRUE(counts_.getself());
  counts_.readdata();
  EXPECT_EQ(counts_.d.Invcode, "L-71");
  EXPECT_EQ(counts_.d.accuracy(), 8000);
  counts_.d.Status = 2;
  counts_.d.Counted = 5;
  ASSERT_TRUE(counts_.updatedata());
  // The same query within a minute answers from the loaded rows unless asked again.
  counts_.clearlastsql();
  EXPECT_EQ(counts_.loadactive(), 3);

  // No aggregates are defined for counts.
  counts_.SetAggregates(true);
  EXPECT_EQ(counts_.maxvalue(), -1);
  EXPECT_EQ(counts_.minvalue(), -1);
}

}  // namespace
}  // namespace brevanth
