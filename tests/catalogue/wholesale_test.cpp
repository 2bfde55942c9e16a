/*
 * Checks the lines of wholesale orders: the detail column is packed and unpacked, interpreted by
 * category, and whole lines are decoded, copied and cleared. The same objects are decoded into
 * repeatedly, so the tests also show which fields a short line or a clear resets.
 */
#include <gtest/gtest.h>

#include "catalogue/sfline.h"
#include "catalogue/wholesaleline.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class WholesaleTest : public test::CatalogueTest {};

TEST_F(WholesaleTest, LensDetailIsFixedWidth) {
  struct Case {
    int32_t dia, sph, cyl;
    const char* text;
  };
  // Powers are in hundredths. The diameter takes two digits and each power six places,
  // right-aligned, so -1000 fills its column as -10.00 and leaves no blank after 05.
  const Case cases[] = {{65, -225, -75, "65 -2.25 -0.75"},
                        {5, -1000, 0, "05-10.00  0.00"},
                        {70, 125, -200, "70  1.25 -2.00"}};
  wholesaledetaildefn w;
  for (const Case& c : cases) {
    const std::string text = wholesaledetaildefn::encodelensdetail(c.dia, c.sph, c.cyl);
    EXPECT_EQ(text, c.text);
    w.indetail = text;
    int32_t dia = 0, sph = 0, cyl = 0;
    w.decodelensdetail(dia, sph, cyl);
    EXPECT_EQ(dia, c.dia) << c.text;
    EXPECT_EQ(sph, c.sph) << c.text;
    EXPECT_EQ(cyl, c.cyl) << c.text;
  }
  // The detail keeps its decimal point whatever the regional setting, because its layout is fixed.
  UseDecimalComma();
  EXPECT_EQ(wholesaledetaildefn::encodelensdetail(65, -225, -75), "65 -2.25 -0.75");
}

TEST_F(WholesaleTest, GeneralDecodeByCategory) {
  struct Case {
    const char* cat;
    const char* detail;
    const char* a1;
    const char* a2;
    const char* a3;
    const char* a4;
    const char* a5;
  };
  // For C the first five characters are skipped and the next are cut into 5, 4, 3 and 3, which
  // leaves the final P unused.
  const Case cases[] = {
      {"L", "65 -2.25 -0.75", "65", "-2.25", "-0.75", "F", ""},
      {"C", "12345ABCDEFGHIJKLMNOP", "ABCDE", "FGHI", "JKL", "MNO", ""},
      {"F", "52 18 Black [B1]", "52", "18", "B", "A", "Black"},
      {"F", "52 18 B", "52", "18", "B", "A", ""},
      {"F", "52[18 Black [B1]", "52", "18", "B", "A", ""},  // the first "[" stands too early
      {"X", "anything", "k1", "k2", "k3", "k4", ""}};
  wholesaledetaildefn w;
  for (const Case& c : cases) {
    w.incategory = c.cat;
    w.indetail = c.detail;
    // The preset values reveal what is written: an unknown category leaves the first four alone
    // but empties the fifth.
    std::string a1 = "k1", a2 = "k2", a3 = "k3", a4 = "k4", a5 = "k5";
    w.generaldecode(a1, a2, a3, a4, a5);
    EXPECT_EQ(a1, c.a1) << c.detail;
    EXPECT_EQ(a2, c.a2) << c.detail;
    EXPECT_EQ(a3, c.a3) << c.detail;
    EXPECT_EQ(a4, c.a4) << c.detail;
    EXPECT_EQ(a5, c.a5) << c.detail;
  }
}

TEST_F(WholesaleTest, LinesAreTrimmedAndFilled) {
  wholesaledetaildefn w;
  // The line stops after the quantity, so the remaining fields must come out empty.
  w.wholesaledecode("L,SV150,Single,65 -2.25 -0.75,REF,2");
  EXPECT_EQ(w.inqty, "2");
  EXPECT_EQ(w.inopc, "");
  EXPECT_EQ(w.inbin, "");
  wholesaledetaildefn copy;
  copy.inbin = "old";
  copy.copyover(w);
  EXPECT_EQ(copy.indetail, "65 -2.25 -0.75");
  EXPECT_EQ(copy.inbin, "");
  w.clear();
  EXPECT_EQ(w.incode, "");

  sflinedefn s;
  s.sflinedecode("M,SF1,70,4.00,2.00,R,OPC,Q,PO7,3,1");
  EXPECT_EQ(s.inponum, "PO7");
  s.clear();
  EXPECT_EQ(s.incode, "");
  EXPECT_EQ(s.inponum, "PO7");  // the purchase-order fields survive a clear
  s.sflinedecode("M,SF2");
  EXPECT_EQ(s.inponum, "");  // but not a decode
  EXPECT_EQ(s.inpoline, "");
}

}  // namespace
}  // namespace brevanth
