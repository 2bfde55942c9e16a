/*
 * Checks the translations between lens and frame properties and the code numbers of VCA records.
 * Each test runs a table of inputs through one function, and nothing has to be set up first. The
 * frame type is tested in both directions, and one loop chains both functions.
 */
#include "lenscalc/shapes/vcacodes.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(VcaCodesTest, LensFormToLtyp) {
  const char* want[] = {"", "SV", "BI", "EX", "PR", "PR", ""};
  for (int form = 0; form <= 6; ++form) EXPECT_EQ(lensformtoltyp(form), want[form]) << form;
  EXPECT_EQ(lensformtoltyp(-1), "");
}

// Both sides of each limit are tried: 1520 still gives 1 but 1521 gives 6, and 1540 gives 6 but
// 1541 gives 5.
TEST(VcaCodesTest, IndexToLmattype) {
  struct Case { int32_t index; char32_t material; int32_t want; };
  const Case cases[] = {
      {1498, U'G', 3}, {1700, U'M', 3}, {1498, U'P', 1}, {1520, U'P', 1}, {1521, U'P', 6},
      {1530, U'P', 6}, {1540, U'P', 6}, {1541, U'P', 5}, {1584, U'P', 5}, {1585, U'P', 2},
      {1591, U'P', 2}, {1592, U'P', 5}, {1600, U'P', 5}, {0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(indextolmattype(c.index, c.material), c.want) << c.index;
}

// A code that reads as a number beats the record codes: "7" gives 7 where 1 and 1 alone give 0.
// "x" is no number, so ftyp 2 decides.
TEST(VcaCodesTest, FtypToFrameType) {
  struct Case { int32_t ftyp, etyp; const char* code; int32_t want; };
  const Case cases[] = {
      {1, 1, "7", 7}, {2, 1, "", 1}, {3, 3, "", 2}, {3, 2, "", 3}, {3, 1, "", 3},
      {1, 1, "", 0}, {9, 9, "", 0}, {2, 1, "x", 1}, {1, 1, " 4 ", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ftyptoframetype(c.ftyp, c.etyp, c.code), c.want) << c.code;
}

TEST(VcaCodesTest, FrameTypeToFtypAndBack) {
  struct Case { int32_t type, ftyp, etyp; };
  const Case cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 3}, {3, 3, 2}, {4, 3, 3},
                        {5, 2, 1}, {6, 1, 1}, {7, 2, 1}, {8, 3, 2}};
  for (const Case& c : cases) {
    int32_t ftyp = -5, etyp = -5;
    EXPECT_EQ(frametypetoftyp(c.type, ftyp, etyp), c.ftyp) << c.type;
    EXPECT_EQ(etyp, c.etyp) << c.type;
  }
  // The four base types survive the trip through the record codes.
  for (int32_t type : {0, 1, 2, 3}) {
    int32_t ftyp = 0, etyp = 0;
    frametypetoftyp(type, ftyp, etyp);
    EXPECT_EQ(ftyptoframetype(ftyp, etyp, ""), type);
  }
  // An unknown type returns the ftyp passed in and leaves etyp alone.
  for (int32_t type : {9, -1}) {
    int32_t ftyp = 7, etyp = 8;
    EXPECT_EQ(frametypetoftyp(type, ftyp, etyp), 7);
    EXPECT_EQ(etyp, 8);
  }
}

}  // namespace
}  // namespace brevanth
