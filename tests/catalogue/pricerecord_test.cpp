/*
 * Checks price records: reading and writing their delimited lines, collapsing a uniform price
 * grid, raising prices, and growing grids and power limits cell by cell. Prices and grid axes are
 * held as text, with ":" between values and "|" between groups, while the limits are integers in
 * hundredths. The grid text gives the positions by which a price is found, so an axis value has to
 * exist before updateprice can fill its cell.
 */
#include "catalogue/pricerecord.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class PriceRecordTest : public test::CatalogueTest {};

TEST_F(PriceRecordTest, RetryAndFields) {
  pricedetaildefn p;
  pricedecode(p, "LIST;SV150;65;1;;;12.50;;-6;6;2;0;350.00;0.5;EX; Single ");
  EXPECT_EQ(p.incustomerid, "LIST");
  EXPECT_EQ(p.inproductsize, "65");
  EXPECT_EQ(p.inminpower, -600);
  EXPECT_EQ(p.inmaxadd, 350);  // 35000 hundredths were written in hundredths already
  EXPECT_EQ(p.inprism, 50);
  EXPECT_EQ(p.inpricedescrip, " Single ");

  pricedecode(p, "ONEFIELD");
  EXPECT_EQ(p.incustomerid, "ONEFIELD");
  EXPECT_EQ(p.inproductid, "");
  EXPECT_EQ(p.inminpower, 0);

  // The semicolon line above was read before this setting, and the comma line below is read in
  // spite of it, so reading copes with either delimiter. Writing follows the setting.
  cataloguedelimiters.price = ';';
  pricedecode(p, "A,B,,,,,9.99");
  EXPECT_EQ(p.inprices, "9.99");
  EXPECT_EQ(priceencode(p), "A;B;;;;;9.99;;0.00;0.00;0.00;0.00;0.00;0.00;;");

  StringList fields;
  // The simple decode fills text fields but leaves this limit alone, even though its place in the
  // line is empty. The split fields go back to the caller.
  p.inmaxcyl = 123;
  simplepricedecode(p, "C;D;;;;;1.00:2.00;;;;;;;;;desc", fields);
  EXPECT_EQ(p.incustomerid, "C");
  EXPECT_EQ(p.inprices, "1.00:2.00");
  EXPECT_EQ(p.inpricedescrip, "desc");
  EXPECT_EQ(p.inmaxcyl, 123);
  EXPECT_EQ(fields.size(), 16u);

  clearprice(p);
  EXPECT_EQ(p.inmaxcyl, 0);
  EXPECT_EQ(p.inprices, "");
  EXPECT_EQ(maketitlestr(',').substr(0, 26), "Pricelist,Product,Size,Dat");
}

TEST_F(PriceRecordTest, EqualGridCollapsesToOnePrice) {
  struct Case {
    const char* prices;
    const char* discounts;
    const char* want;
    bool collapsed;
  };
  // Four equal prices become one and the grid is emptied. A discount or a single differing cell
  // prevents this, and an empty price list does not count as uniform.
  const Case cases[] = {{"10.00:10.00|10.00:10.00", "", "10.00", true},
                        {"10.00:10.00|10.00:10.00", "5", "10.00:10.00|10.00:10.00", false},
                        {"10.00:10.00|10.00:11.00", "", "10.00:10.00|10.00:11.00", false},
                        {"", "", "", false}};
  for (const Case& c : cases) {
    pricedetaildefn p;
    p.inpricegrid = "0:2|0:1";
    p.inprices = c.prices;
    p.indiscounts = c.discounts;
    checksingleprice(p);
    EXPECT_EQ(p.inprices, c.want) << c.prices;
    EXPECT_EQ(p.inpricegrid.empty(), c.collapsed) << c.prices;
  }
}

TEST_F(PriceRecordTest, RaisingPrices) {
  struct Case {
    const char* prices;
    double inc;
    bool fixed;
    double round;
    const char* want;
  };
  // A rise of 0.1 is a tenth: 12.34 becomes 13.574, then 13.55 at the nearest 0.05, or 13.57 when
  // the rounding step is 0. A fixed rise is added without that step, so 13.84 stays. Unreadable
  // text such as "x" becomes 0.00, and the separators survive.
  const Case cases[] = {{"12.34", 0.1, false, 0.05, "13.55"},
                        {"12.34", 1.5, true, 0.05, "13.84"},
                        {"12.34", 0.1, false, 0, "13.57"},
                        {"10.00:20.00|x", 0.1, false, 1, "11.00:22.00|0.00"}};
  for (const Case& c : cases) {
    pricedetaildefn p;
    p.inprices = c.prices;
    increaseprices(p, c.inc, c.fixed, c.round);
    EXPECT_EQ(p.inprices, c.want) << c.prices;
  }
  UseDecimalComma();
  pricedetaildefn p;
  // Prices are read with the decimal comma in use but written with a point.
  p.inprices = "12,34";
  increaseprices(p, 1.5, true, 0.01);
  EXPECT_EQ(p.inprices, "13.84");
}

TEST_F(PriceRecordTest, GridCellsAndLimits) {
  pricedetaildefn p;
  updategrid(p, 2, 50);
  EXPECT_EQ(p.inpricegrid, "2.00|50.00");
  // Axis values are kept sorted and 50 is not added twice. The 400 is taken as hundredths and
  // gives 4.00, while 2 gave 2.00.
  updategrid(p, 0, 50);
  updategrid(p, 400, -2);
  EXPECT_EQ(p.inpricegrid, "0.00:2.00:4.00|-2.00:50.00");

  p.inpricegrid = "0.00:2.00|0.00:1.00";
  p.inprices = "10.00";
  // The 1250 is in hundredths. The one existing price stays in the first cell, and the three
  // missing cells are filled with 12.50, which is why the next call finds its cell taken.
  updateprice(p, 2, 1, 1250);  // row 1, column 1
  EXPECT_EQ(p.inprices, "10.00:12.50|12.50:12.50");
  updateprice(p, 0, 1, 900);  // a cell that has a price keeps it
  EXPECT_EQ(p.inprices, "10.00:12.50|12.50:12.50");
  EXPECT_EQ(p.inminpower, -200);
  EXPECT_EQ(p.inmaxcyl, 100);
  updateprice(p, 3, 1, 900);  // no such sphere: nothing changes
  EXPECT_EQ(p.inprices, "10.00:12.50|12.50:12.50");
  EXPECT_EQ(p.inminpower, -200);

  pricedetaildefn q;
  q.inpricegrid = "4.00|0.00";
  updateprice(q, 400, 0, 1000);
  EXPECT_EQ(q.inminpower, -400);
  EXPECT_EQ(q.inmaxpower, 0);  // min no longer equals max and is negative

  pricedetaildefn r;
  r.inminpower = 100;
  r.inmaxpower = 100;
  // Limits only widen here: -200 lowers the minimum, but 50 does not pull the maximum down from
  // 100, and a minimum addition of 100 does not raise the 0.
  updaterange(r, -200, 50, 75, 100, 300);
  EXPECT_EQ(r.inminpower, -200);
  EXPECT_EQ(r.inmaxpower, 100);
  EXPECT_EQ(r.inmaxcyl, 75);
  EXPECT_EQ(r.inminadd, 0);
  EXPECT_EQ(r.inmaxadd, 300);
}

}  // namespace
}  // namespace brevanth
