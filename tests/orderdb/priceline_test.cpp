// Price lines: the text form, its reading (also of the jobs table's own
// lines), the net amount and the copy through the text form.
#include <gtest/gtest.h>

#include "orderdb/dbjobs.h"
#include "orderdb/priceline.h"

namespace brevanth {
namespace {

pricelinedefn line(const char* code, const char* descrip, int quant, double list, int disc, double nett,
                   int pricelist, char eye, double cost) {
  pricelinedefn p;
  p.acode = code;
  p.adescrip = descrip;
  p.aquant = quant;
  p.alist = list;
  p.adisc = disc;
  p.anett = nett;
  p.apricelist = pricelist;
  p.eyechar = eye;
  p.acost = cost;
  return p;
}

TEST(PriceLine, EncodesInTheNineFieldOrder) {
  struct Case {
    pricelinedefn p;
    const char* text;
  };
  // The cases cover the special forms: a description containing a colon is quoted, 4.375 is
  // rounded to 4.38, zero amounts shrink to a bare 0, and a missing price list, eye or cost
  // becomes an empty field. An empty code is written as one space.
  const Case cases[] = {
      {line("X", "Lens: clear", 2, 10.5, 0, 21, 0, 'R', 0), "X:\"Lens: clear\":2:10.50:0:21.00::R:"},
      {line("C", "Coat", 1, 5, 1250, 4.375, 3, 'L', 1.2), "C:Coat:1:5.00:12.50:4.38:3:L:1.20"},
      {line("F", "Frame", 1, 0, 0, 0, 0, 0, 0), "F:Frame:1:0:0:0:::"},
      {line("", "Postage", 1, 3, 0, 3, 0, 0, 0), " :Postage:1:3.00:0:3.00:::"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p.pricelineencode(), c.text) << c.text;
}

TEST(PriceLine, RoundTripsThroughItsTextForm) {
  // Amounts have at most two decimals, since the text form keeps no more and the comparison would
  // fail. The negative discount is a surcharge: 12 plus 5 percent is 12.60.
  const pricelinedefn cases[] = {
      line("X", "Lens: clear", 2, 10.5, 0, 21, 0, 'R', 0),
      line("C", "Coat", 1, 5, 1250, 4.38, 3, 'L', 1.2),
      line("F", "Frame, no eye", 1, 12, -500, 12.6, 0, 0, 7.25),
      line("", "Postage", 1, 3, 0, 3, 0, 0, 0),
  };
  for (const pricelinedefn& p : cases) {
    pricelinedefn back;
    back.pricelinedecode(p.pricelineencode());
    EXPECT_EQ(back.acode, p.acode) << p.adescrip;
    EXPECT_EQ(back.adescrip, p.adescrip);
    EXPECT_EQ(back.aquant, p.aquant);
    EXPECT_DOUBLE_EQ(back.alist, p.alist);
    EXPECT_EQ(back.adisc, p.adisc);
    EXPECT_DOUBLE_EQ(back.anett, p.anett);
    EXPECT_EQ(back.apricelist, p.apricelist);
    EXPECT_EQ(back.eyechar, p.eyechar);
    EXPECT_DOUBLE_EQ(back.acost, p.acost);
  }
}

TEST(PriceLine, ShortTextLeavesTheMissingFieldsEmpty) {
  // Filled beforehand so that a field missing from the text is seen to be cleared, not left at its
  // old value.
  pricelinedefn p = line("OLD", "Old", 9, 9, 9, 9, 9, 'R', 9);
  p.pricelinedecode("SV:Single:3");
  EXPECT_EQ(p.acode, "SV");
  EXPECT_EQ(p.adescrip, "Single");
  EXPECT_EQ(p.aquant, 3);
  EXPECT_EQ(p.alist, 0);
  EXPECT_EQ(p.adisc, 0);
  EXPECT_EQ(p.anett, 0);
  EXPECT_EQ(p.apricelist, 0);
  EXPECT_EQ(p.eyechar, 0);
  EXPECT_EQ(p.acost, 0);
}

TEST(PriceLine, ReadsTheJobsTablesLines) {
  pricelinedefn p;
  // Makepriceline takes the cost before the eye, the reverse of the helper line.
  p.pricelinedecode(TDBJobs::Makepriceline("C", "Coat: hard", 1, 5, 1250, 4.25, 0, 0.5, 'L'));
  EXPECT_EQ(p.acode, "C");
  EXPECT_EQ(p.adescrip, "Coat: hard");
  EXPECT_EQ(p.adisc, 1250);
  EXPECT_DOUBLE_EQ(p.anett, 4.25);
  EXPECT_EQ(p.eyechar, 'L');
  EXPECT_DOUBLE_EQ(p.acost, 0.5);
  // The jobs table writes no eye as an empty field.
  p.pricelinedecode(TDBJobs::Makepriceline("P", "Postage", 1, 3, 0, 3, 0, 0, 0));
  EXPECT_EQ(p.eyechar, 0);
}

TEST(PriceLine, NettFromQuantityListAndDiscount) {
  struct Case {
    int quant;
    double list;
    int disc;
    double nett;
  };
  // In the third case 3 x 9.99 is 29.97, less 10 percent 26.973, rounded to 26.97. The last
  // discount, 125000, takes off 12.5 percent just as 1250 does, so it is read on a finer scale.
  const Case cases[] = {{2, 10.5, 0, 21}, {1, 5, 1250, 4.38}, {3, 9.99, 1000, 26.97}, {1, 100, 125000, 87.5}};
  for (const Case& c : cases) {
    pricelinedefn p = line("X", "", c.quant, c.list, c.disc, 0, 0, 0, 0);
    p.calcnett();
    EXPECT_DOUBLE_EQ(p.anett, c.nett) << c.quant << " x " << c.list << " less " << c.disc;
  }
}

TEST(PriceLine, CopyCarriesTwoDecimalAmounts) {
  pricelinedefn copy = line("OLD", "Old", 9, 9, 9, 9, 9, 'R', 9);
  // The copy goes through the text, so 10.126 arrives as 10.13, and nothing of the old eye or
  // price list may remain.
  copy.copyover(line("L", "Lens", 1, 10.126, 0, 10.126, 0, 0, 0));
  EXPECT_EQ(copy.acode, "L");
  EXPECT_DOUBLE_EQ(copy.alist, 10.13);
  EXPECT_DOUBLE_EQ(copy.anett, 10.13);
  EXPECT_EQ(copy.eyechar, 0);
  EXPECT_EQ(copy.apricelist, 0);
}

}  // namespace
}  // namespace brevanth
