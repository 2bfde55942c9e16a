/*
 * These tests cover restrictdefn, one line of power, height and addition limits for a lens code.
 * Limits are stored in hundredths inside r.d, and a limit that isn't set holds the null value
 * 9999, which the getters and the encoder turn into empty text.
 */
#include <gtest/gtest.h>

#include "catalogue/restrictrecord.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class RestrictTest : public test::CatalogueTest {};

TEST_F(RestrictTest, EmptyLimitsAreNullAndNullIsWrittenEmpty) {
  restrictdefn r;
  r.restrictdecode("F1");
  EXPECT_EQ(r.d.inminpower, 9999);
  EXPECT_EQ(r.d.inmaxadd, 9999);
  EXPECT_FALSE(r.d.datapresent());
  // A code alone carries no restriction. Any further entry counts, here the base flag in field 6,
  // but without a code the line is treated as empty.
  r.restrictdecode("F1,,,,,,Y");
  EXPECT_TRUE(r.d.datapresent());
  r.restrictdecode(",-2.00");
  EXPECT_FALSE(r.d.datapresent());  // no code

  // 99.99 becomes 9999 in hundredths and so can't be told from an unset limit.
  r.restrictdecode("F2,,99.99,,,,,,,,,,");
  EXPECT_EQ(r.d.inmaxpower, 9999);
  EXPECT_TRUE(r.d.isnull(r.d.inmaxpower));
  EXPECT_EQ(r.d.getmaxpower(), "");

  r.restrictdecode("F3,   ,abc,0");
  EXPECT_EQ(r.d.inminpower, 0);  // blanks are a limit of 0, not none
  EXPECT_EQ(r.d.inmaxpower, 0);
  EXPECT_EQ(r.d.getminpower(), "0.00");
  EXPECT_TRUE(r.d.datapresent());
}

TEST_F(RestrictTest, ColumnsStandInPositionOrder) {
  restrictdefn r;
  r.restrictdecode("F1,-8,6,4,28,38,Y,1,14,30,3.5,4,CR39");
  EXPECT_EQ(r.d.inminpower, -800);
  EXPECT_EQ(r.d.inmaxmono, 3800);
  EXPECT_EQ(r.d.inbaseneeded, "Y");
  EXPECT_TRUE(r.d.inwantflexiblelens);
  EXPECT_EQ(r.d.inminheight, 1400);
  EXPECT_EQ(r.d.inmaxadd, 350);
  EXPECT_EQ(r.d.inlensmat, "CR39");
  EXPECT_EQ(r.restrictencode(), "F1,-8.00,6.00,4.00,28.00,38.00,Y,1,14.00,30.00,3.50,4,CR39");
  StringList titles;
  splitdelimited(restrictdefn::maketitlestring(','), titles, ',');
  ASSERT_EQ(titles.size(), 13u);
  EXPECT_EQ(titles[6], "Base");
  EXPECT_EQ(titles[8], "Min Height");

  // Written with a point whatever the format settings.
  UseDecimalComma();
  // The quotes keep the decimal comma from splitting the field; 6,5 is read as 650 and written as
  // 6.50.
  r.restrictdecode("F1,-8,\"6,5\"");
  EXPECT_EQ(r.d.inmaxpower, 650);
  EXPECT_EQ(r.restrictencode(), "F1,-8.00,6.50,,,,,,,,,,");
}

TEST_F(RestrictTest, SettersGettersAndCopies) {
  restrictdefn r;
  r.d.setmaxcyl("4");
  r.d.setminmono("");
  EXPECT_EQ(r.d.getmaxcyl(), "4.00");
  EXPECT_EQ(r.d.getminmono(), "");
  r.d.incode = "X";
  // copyover takes the limits but not the null value. clear, in contrast, fills the limits with
  // the record's own null value, so here they become 0.
  r.d.nullvalue = 0;  // a record whose null value went astray
  restrictdefn copy;
  copy.copyover(r);
  EXPECT_EQ(copy.d.nullvalue, 9999);
  EXPECT_EQ(copy.d.inmaxcyl, 400);
  r.clear();
  EXPECT_EQ(r.d.incode, "");
  EXPECT_EQ(r.d.inmaxcyl, 0);  // cleared to its own null value
}

}  // namespace
}  // namespace brevanth
