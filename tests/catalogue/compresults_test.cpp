/*
 * Checks how a result record with a right and a left eye is filled from tag lines, packed into a
 * coded text and read back, and written as one report row. Values are found by position in both
 * the text and the row, so empty places in the middle have to stay. Two of the tests change one
 * record step by step, so a value set early still counts in later expectations.
 */
#include "catalogue/compresults.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class CompResultsTest : public test::CatalogueTest {};

TEST_F(CompResultsTest, ReadsBothEyesFromVcaLines) {
  // A value without a semicolon goes to both eyes, as 90 does, while an empty side stays empty, so
  // "2.00;" sets just the right eye. The "~" takes over the right eye's value, and tags match in
  // either case.
  const StringList vca = {"JOB=123",        "LDSPH=-2.25;~", "ldcyl=-0.50;-0.75",
                          "LDAX=90",        "LDADD=2.00;",   "LDDRSPH=1.00",
                          "BCERIN=2.5;2.6", "ERSGUP=4",      "LDNRAX=;170"};
  CompResDefn c;
  c.Job = "J1";
  c.loadfromvca(vca);
  EXPECT_EQ(c.Job, "");
  EXPECT_EQ(c.RightEye.MSph, "-2.25");
  EXPECT_EQ(c.LeftEye.MSph, "-2.25");
  EXPECT_EQ(c.RightEye.MCyl, "-0.50");
  EXPECT_EQ(c.LeftEye.MCyl, "-0.75");
  EXPECT_EQ(c.LeftEye.MAxis, "90");
  EXPECT_EQ(c.RightEye.MAdd, "2.00");
  EXPECT_EQ(c.LeftEye.MAdd, "");
  EXPECT_EQ(c.LeftEye.DRSph, "1.00");
  EXPECT_EQ(c.LeftEye.NRAxis, "170");
  EXPECT_EQ(c.RightEye.NRAxis, "");
  EXPECT_EQ(c.LeftEye.ERData.BCERIN, "2.6");
  EXPECT_EQ(c.RightEye.ERData.ERSGUP, "4");
  EXPECT_EQ(c.RightEye.DRCyl, "");  // a missing tag
  EXPECT_EQ(c.RightEye.MPRVM, "");  // prisms are not read
}

TEST_F(CompResultsTest, CodedText) {
  CompResDefn c;
  c.LeftEye.MSph = "-1.00";
  c.LeftEye.MCyl = "-0.25";
  EXPECT_EQ(c.CompEncode(), "|-1.00:-0.25");
  CompResDefn back;
  back.RightEye.MSph = "old";
  // The bar parts the right eye from the left, so a text that opens with it must also wipe the old
  // right sphere.
  back.CompDecode("|-1.00:-0.25");
  EXPECT_FALSE(back.RightEye.Datapresent());
  EXPECT_EQ(back.RightEye.MSph, "");
  EXPECT_EQ(back.LeftEye.MCyl, "-0.25");

  c.Clear();
  EXPECT_EQ(c.CompEncode(), "");
  c.RightEye.MCyl = "-0.25";  // no sphere: the eye is not written
  EXPECT_EQ(c.CompEncode(), "");
  EXPECT_TRUE(c.RightEye.Datapresent());

  c.RightEye.MSph = "1.00";
  c.RightEye.MAdd = "2.00";
  c.RightEye.ERData.BCERIN = "2.5";
  c.RightEye.ERData.BCERUP = "4";
  EXPECT_EQ(c.RightEye.ERData.EREncode(), "2.5#4");
  // Empty places between the add and the ER text keep their colons; empty places at the end of an
  // eye are dropped, as the shorter texts above show.
  EXPECT_EQ(c.CompEncode(), "1.00:-0.25::2.00:::::::::2.5#4|");
  back.CompDecode("1.00:-0.25::2.00");
  EXPECT_EQ(back.RightEye.MAdd, "2.00");
  EXPECT_EQ(back.RightEye.DRSph, "");
  EXPECT_EQ(back.RightEye.ERData.BCERIN, "");

  TERDatarec er;
  er.ERDecode("2.5#4");
  EXPECT_EQ(er.BCERUP, "4");
  EXPECT_EQ(er.ERSGUP, "");
  EXPECT_EQ(er.EREncode(), "2.5#4");
  er.ERDecode("");
  EXPECT_EQ(er.EREncode(), "");
}

TEST_F(CompResultsTest, ReportLineAndMode100) {
  CompResDefn c;
  c.RightEye.MSph = "-225";
  c.RightEye.MCyl = "-50";
  c.LeftEye.DRSph = "1.00";
  c.LeftEye.ERData.BCERIN = "3";
  EXPECT_EQ(c.MakeCompCSV(','), "-225,-50,,,,,,,,,,,,,,,,,1.00,,,,,,,3");
  EXPECT_TRUE(c.Mode100());  // decided on the manufacturing powers
  // One power with a decimal point is enough to decide against the mode: 0.25 beside -225 and -50
  // gives false.
  c.LeftEye.MCyl = "0.25";
  EXPECT_FALSE(c.Mode100());
  c.RightEye.MSph.clear();
  c.LeftEye.MCyl.clear();
  EXPECT_FALSE(c.Mode100());  // no manufacturing sphere: the distance powers say
  c.LeftEye.DRSph = "100";
  EXPECT_TRUE(c.Mode100());
  CompResDefn empty;
  EXPECT_EQ(empty.MakeCompCSV(';'), " ");  // an empty first value is one blank
}

}  // namespace
}  // namespace brevanth
