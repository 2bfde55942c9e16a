#include "lenscalc/labfiles/chartfile.h"

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Diameters 60 to 75 mm; the 2.50 D row has only a 60 mm cell, the 2.75 D
// row only a 75 mm one; the "x" row and the short row are skipped.
const char* const kChart =
    "Power,60,65,70,75\r\n"
    "1.00,2.1|6.00,2.3|6.00,2.5|6.00,2.7|6.00\r\n"
    "2.5,3.1|7.00,,,\r\n"
    "2.75,,,,3.9|7.50\r\n"
    "x,9.9|9.00,9.9|9.00,9.9|9.00,9.9|9.00\r\n"
    "3.00,4.0|8.00\r\n"
    "-1.00,1.8|4.00,1.9,2.0|4.50\r\n";

class ChartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("chart.csv", kChart);
    chart_.loadfromfile((dir_.path() / "chart.csv").string());
  }
  test::TempDir dir_;
  Chartfiledefn chart_;
};

TEST_F(ChartFile, LoadsQualifyingRowsIntoSortedKeyedLists) {
  EXPECT_EQ(chart_.diameters, (StringList{"60", "65", "70", "75"}));
  EXPECT_EQ(chart_.powers, (StringList{"-1.00", "1.00", "2.50", "2.75"}));
  EXPECT_EQ(chart_.centres,
            (StringList{"-1.0060=1.8", "-1.0065=1.9", "-1.0070=2.0", "1.0060=2.1", "1.0065=2.3",
                        "1.0070=2.5", "1.0075=2.7", "2.5060=3.1", "2.7575=3.9"}));
  EXPECT_EQ(chart_.curves,
            (StringList{"-1.0060=4.00", "-1.0065=", "-1.0070=4.50", "1.0060=6.00", "1.0065=6.00",
                        "1.0070=6.00", "1.0075=6.00", "2.5060=7.00", "2.7575=7.50"}));
}

TEST_F(ChartFile, LookUpWalksDiametersThenQuarterDioptres) {
  struct Case { int32_t power, dia, centre, curve; };
  const Case cases[] = {
      {90, 68, 250, 600},    // 1.00 D; 68 and 69 mm miss, 70 mm is the third try
      {90, 6800, 250, 600},  // a diameter over 100 is in hundredths
      {250, 60, 310, 700},
      // 2.50 D misses from 61 to 71 mm; 2.75 D goes on from 71 mm to 75.
      {250, 61, 390, 750},
      {250, 76, -9999, -9999},
      {-100, 65, 190, 0},    // a cell without "|" has an empty curve
      {-500, 60, -9999, -9999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chart_.findcentrefromchart(c.power, c.dia), c.centre) << c.power << " " << c.dia;
    EXPECT_EQ(chart_.findcurvefromchart(c.power, c.dia), c.curve) << c.power << " " << c.dia;
    int32_t centre = -1, curve = -1;
    EXPECT_EQ(chart_.findcentreandcurvefromchart(c.power, c.dia, centre, curve), c.curve);
    EXPECT_EQ(centre, c.centre == -9999 ? 0 : c.centre);
    EXPECT_EQ(curve, c.curve);
  }
  EXPECT_EQ(chart_.findfromchart(100, 60), 3);
}

TEST_F(ChartFile, AShortOrMissingFileLeavesTheChartEmpty) {
  dir_.write("short.csv", "Power,60\r\n1.00,2.1|6\r\n1.25,2.2|6\r\n1.50,2.3|6\r\n1.75,2.4|6\r\n");
  chart_.loadfromfile((dir_.path() / "short.csv").string());
  EXPECT_TRUE(chart_.centres.empty());
  EXPECT_TRUE(chart_.diameters.empty());
  EXPECT_EQ(chart_.findcentrefromchart(100, 60), -9999);
  chart_.loadfromfile((dir_.path() / "none.csv").string());
  EXPECT_EQ(chart_.findfromchart(100, 60), -1);
}

}  // namespace
}  // namespace brevanth
