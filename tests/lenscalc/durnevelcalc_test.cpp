/*
 * Checks how the edge chart is filled and extended, and how the forced values are cleared. The
 * chart has nine rows, and a first entry of 0 marks a row as empty in these tests. AddSubschart
 * fills rows from the bottom up to a diameter, and FillupEdgechart then closes gaps from the row
 * beneath.
 */
#include "lenscalc/engine/durnevelcalc.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

// Gives every entry of a row the same value, so that looking at one column is enough to tell which
// row it came from.
EdgeSubsChartrowdefn rowof(int32_t value) {
  EdgeSubsChartrowdefn row;
  row.fill(value);
  return row;
}

TEST(DurnevelCalc, AddSubsChartFillsOnlyEmptyRowsUpToTheDiameter) {
  Durnevelcalcdefn d;
  d.EdgeSubsChart[1] = rowof(90);
  d.AddSubschart(62, rowof(120));  // row (62 - 50) div 5 = 2
  EXPECT_EQ(d.EdgeSubsChart[0][0], 120);
  EXPECT_EQ(d.EdgeSubsChart[1][48], 90);  // already filled
  EXPECT_EQ(d.EdgeSubsChart[2][0], 120);
  EXPECT_EQ(d.EdgeSubsChart[3][0], 0);
  d.AddSubschart(40, rowof(7));   // below 50 mm: row 0 only, already filled
  d.AddSubschart(130, rowof(150));  // beyond: up to the last row
  EXPECT_EQ(d.EdgeSubsChart[0][0], 120);
  // (130 - 50) div 5 would be row 16, so the fill stops at row 8, the last one.
  EXPECT_EQ(d.EdgeSubsChart[8][0], 150);
  d.ClearSubsChart();
  for (const EdgeSubsChartrowdefn& row : d.EdgeSubsChart) EXPECT_EQ(row, rowof(0));
}

TEST(DurnevelCalc, FillupEdgeChartCopiesRowsUpwardsIntoGaps) {
  Durnevelcalcdefn d;
  d.EdgeSubsChart[2] = rowof(100);
  d.EdgeSubsChart[5] = rowof(140);
  d.FillupEdgechart();
  // Rows 0 and 1 stay 0 because no filled row lies beneath them to copy from.
  const int32_t want[9] = {0, 0, 100, 100, 100, 140, 140, 140, 140};
  for (int r = 0; r < 9; ++r) EXPECT_EQ(d.EdgeSubsChart[r][10], want[r]) << r;
}

TEST(DurnevelCalc, ForceValuesAndEngineCodes) {
  Durnevelcalcdefn d;
  EXPECT_FALSE(d.present());
  d.Forcecentre = 300;
  d.ForceMesh = true;
  d.ForceRing = "R70";
  d.ClearForceValues();
  EXPECT_EQ(d.Forcecentre, 0);
  // Cleared does not mean 0 for each field: this one goes to -999 and ForcePrismthin to -1.
  EXPECT_EQ(d.ForceHCLOC, -999);
  EXPECT_EQ(d.ForcePrismthin, -1);
  EXPECT_FALSE(d.ForceMesh);
  EXPECT_TRUE(d.ForceRing.empty());
  EXPECT_FALSE(d.forceprismthinset());
  d.ForcePrismthin = 0;
  // A prism thinning of 0 counts as not set, just like the cleared value -1.
  EXPECT_FALSE(d.forceprismthinset());
  d.ForcePrismthin = 150;
  EXPECT_TRUE(d.forceprismthinset());
  for (int32_t code = 0; code <= 10; ++code) {
    d.Enginecode = code;
    const bool want = code == 2 || code == 3 || code == 5 || code == 6 || code == 7;
    EXPECT_EQ(d.freeformengine(), want) << code;
  }
}

}  // namespace
}  // namespace brevanth
