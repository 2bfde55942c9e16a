#include "lenscalc/engine/vcablankchecks.h"

#include <gtest/gtest.h>

#include "lenscalc/optics/optics.h"

namespace brevanth {
namespace {

// +4.00 D over 60 mm at index 1.498: front sag 3.67 mm and the calculation's
// minimum edge of 0.30 mm at that power, so a blank needs 3.97 mm.
TEST(BlankChecksTest, BlankThickness) {
  struct Case { int32_t sphere, cylinder, wanted, allowance; bool want; int32_t needed; };
  const Case cases[] = {
      {400, 0, 390, 10, true, 397},
      {200, 200, 390, 10, true, 397},    // the most plus meridian counts
      {400, -200, 390, 10, true, 397},
      {400, 0, 400, 10, false, 397},     // thicker than needed
      {400, 0, 380, 10, false, 397},     // needs more than allowed
      {400, 0, 50, 347, true, 397},      // 0.50 mm or less: only the upper bound
      {400, 0, 50, 346, false, 397},
      {-400, 0, 51, 149, true, 200},     // minus: the edge alone
  };
  for (const Case& c : cases) {
    int32_t needed = -1;
    EXPECT_EQ(blankthicknesscheck(c.sphere, c.cylinder, 0, 0, false, 60, 1498, c.wanted,
                                  c.allowance, needed), c.want) << c.sphere << " " << c.wanted;
    EXPECT_EQ(needed, c.needed);
  }
  for (int skip = 0; skip < 3; ++skip) {
    int32_t needed = -1;
    EXPECT_FALSE(blankthicknesscheck(400, 0, skip == 0, skip == 1, skip == 2, 60, 1498, 390, 10,
                                     needed));
    EXPECT_EQ(needed, -1);
  }
}

TEST(BlankChecksTest, EdgeSubstanceOfTheStockBlank) {
  int32_t stock = 0, blank = 0, saving = 0;
  // No stock diameter: the blank's 62 mm rounded up to 65.
  EXPECT_FALSE(edgesubstancecheck(400, 0, 0, 0, false, 0, 62, 1498, 30, stock, blank, saving));
  EXPECT_EQ(stock, sagfrompower(400, 6500, 1498, 100));
  EXPECT_EQ(blank, sagfrompower(400, 6200, 1498, 100));
  EXPECT_EQ(saving, stock - blank);
  EXPECT_GT(saving, 30);
  EXPECT_TRUE(edgesubstancecheck(400, 0, 0, 0, false, 0, 62, 1498, saving, stock, blank, saving));
  EXPECT_TRUE(edgesubstancecheck(400, 0, 0, 0, false, 65, 65, 1498, 0, stock, blank, saving));

  // A minus blank is always right, whatever the saving.
  EXPECT_TRUE(edgesubstancecheck(-600, 0, 0, 0, false, 65, 55, 1498, 0, stock, blank, saving));
  EXPECT_LT(blank, 0);
  EXPECT_NE(saving, 0);

  stock = blank = 7;
  EXPECT_FALSE(edgesubstancecheck(400, 0, 1, 0, false, 65, 62, 1498, 30, stock, blank, saving));
  EXPECT_EQ(saving, -9999);
  EXPECT_EQ(stock, 7);
}

}  // namespace
}  // namespace brevanth
