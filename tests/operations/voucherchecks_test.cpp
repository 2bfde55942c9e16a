// The voucher checks without tables: dates, accounts, lens and coating
// matches and packages, as tables of cases.
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "catalogue/lensdetail.h"
#include "operations/orders/voucherobj.h"
#include "orderdb/priceline.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Runs the checks of tVoucherObj on rules held in memory, with no database behind them. Each test
// takes a fresh voucher from the maker here, which starts valid, with its two product lists given
// and today fixed at 260615 so that no date case depends on the clock. A check then reads the
// voucher's fields and the order's codes, and leaves its answer in ValidVoucher and Vouchererr,
// where 0 stands for no error. The lens checks also leave the code to price by.
std::unique_ptr<tVoucherObj> rule(const char* actiontype, StringList p1, StringList p2) {
  auto made = std::make_unique<tVoucherObj>(nullptr);
  tVoucherObj& v = *made;
  v.Voucherdata.code = "V1";
  v.Voucherdata.Actiontype = actiontype;
  v.products1 = std::move(p1);
  v.products2 = std::move(p2);
  v.ValidVoucher = true;
  v.today = "260615";
  return made;
}

TEST(VoucherChecks, Dates) {
  struct Case {
    const char* start;
    const char* end;
    int order1;
    int err;
  };
  // Dates are yymmdd texts, an empty one sets no limit, and both ends count: a voucher that starts
  // and ends on 260615 is valid that day. Starting a day later gives error 5, ending a day earlier
  // error 2. An order number of 1234 means used, error 4, while -1 does not.
  const Case cases[] = {
      {"", "", 0, 0},            {"260615", "260615", 0, 0}, {"260616", "", 0, 5},
      {"", "260614", 0, 2},      {"", "", 1234, 4},          {"", "", -1, 0},
  };
  for (const Case& c : cases) {
    auto made = rule("2", {}, {});
    tVoucherObj& v = *made;
    v.Voucherdata.Startdate = c.start;
    v.Voucherdata.Enddate = c.end;
    v.Voucherdata.Order1 = c.order1;
    v.UseFirstProduct = true;
    v.Checkdates();
    EXPECT_EQ(v.Vouchererr, c.err) << c.start << "-" << c.end << " " << c.order1;
    EXPECT_EQ(v.ValidVoucher, c.err == 0);
  }
}

TEST(VoucherChecks, Accounts) {
  struct Case {
    const char* account;
    const char* cusno;
    bool valid;
  };
  // The account and the customer number are compared as they are written, so 0123 is refused where
  // the account is 123. The account ABC does not keep customer 123 out.
  const Case cases[] = {{"", "123", true}, {"ABC", "123", true}, {"123", "123", true}, {"123", "0123", false}};
  test::TempDir files;
  tQVRDatadefn qvr(files.path().string());
  for (const Case& c : cases) {
    auto made = rule("2", {}, {});
    tVoucherObj& v = *made;
    v.Voucherdata.Account = c.account;
    qvr.inp.cusno = c.cusno;
    v.CheckCustomer(qvr);
    EXPECT_EQ(v.ValidVoucher, c.valid) << c.account << " " << c.cusno;
    EXPECT_EQ(v.Vouchererr, c.valid ? 0 : 3);
  }
}

TEST(VoucherChecks, LensMatches) {
  struct Case {
    const char* actiontype;
    StringList p1, p2;
    const char* lens;
    bool valid;
    const char* price;
    bool first;
  };
  // Codes match whatever their case, and with no second list the order's own spelling is the price
  // code: lens1 stays lens1. D: and M: entries match the lens's design and material instead of its
  // code. LENS2 in the second list is accepted for types 1 and 2 alike, but only type 2 clears
  // UseFirstProduct.
  const Case cases[] = {
      {"2", {"LENS1"}, {}, "lens1", true, "lens1", true},
      {"3", {"LENS1"}, {"PRICE1"}, "LENS1", true, "PRICE1", true},
      {"2", {"D:progressive"}, {"PRICE2"}, "ANY", true, "PRICE2", true},
      {"2", {"M:1.6"}, {}, "ANY", true, "ANY", true},
      {"2", {"LENS1"}, {"LENS2"}, "LENS2", true, "LENS2", false},
      {"2", {"LENS1"}, {}, "LENS9", false, "", true},
      {"1", {"LENS1"}, {"LENS2"}, "LENS2", true, "LENS2", true},
  };
  lens_detaildefn lens;
  lens.indesign = "Progressive";
  lens.inmaterial = "1.6";
  for (const Case& c : cases) {
    auto made = rule(c.actiontype, c.p1, c.p2);
    tVoucherObj& v = *made;
    std::string price;
    EXPECT_EQ(v.lensmatch(c.lens, lens, price), c.valid) << c.lens;
    EXPECT_EQ(v.Vouchererr, c.valid ? 0 : 1) << c.lens;
    EXPECT_EQ(price, c.price) << c.lens;
    EXPECT_EQ(v.UseFirstProduct, c.first) << c.lens;
  }
}

TEST(VoucherChecks, UsedVoucherIsRefused) {
  auto made = rule("2", {"LENS1"}, {});
  tVoucherObj& v = *made;
  v.Voucherdata.Order1 = 555;
  v.AmendJobnum = 0;
  std::string price;
  EXPECT_FALSE(v.lensmatch("LENS1", lens_detaildefn(), price));
  EXPECT_EQ(v.Errormessage(), "Voucher already used");
  // The order that used the voucher may be amended with it: job 555 against Order1 555 passes,
  // where job 0 was refused. The error of the first call is cleared by hand so that the job number
  // alone makes the difference.
  v.AmendJobnum = 555;
  v.ValidVoucher = true;
  v.Vouchererr = 0;
  EXPECT_TRUE(v.lensmatch("LENS1", lens_detaildefn(), price));
}

TEST(VoucherChecks, BothEyesAndTheLeftCoating) {
  test::TempDir files;
  tQVRDatadefn qvr(files.path().string());
  qvr.inp.rlenscode = qvr.inp.llenscode = "LENS1";
  qvr.inp.rcoatcode = "AR";
  qvr.inp.lcoatcode = "HC";
  // The lists pair by position: LENS1 is priced as PRICE1 and AR as ARP. HC is in neither, so the
  // left coating gets no price code, yet the voucher stays valid.
  auto made = rule("3", {"LENS1", "AR"}, {"PRICE1", "ARP"});
  tVoucherObj& v = *made;
  v.LCoattoprice = "EARLIER";
  v.CheckLenses(qvr);
  EXPECT_TRUE(v.ValidVoucher);
  EXPECT_EQ(v.RLenstoprice, "PRICE1");
  EXPECT_EQ(v.RCoattoprice, "ARP");
  EXPECT_EQ(v.LLenstoprice, "PRICE1");
  EXPECT_EQ(v.LCoattoprice, "");  // another coating: no earlier check's code
  qvr.inp.lcoatcode = "AR";
  v.CheckLenses(qvr);
  EXPECT_EQ(v.LCoattoprice, "ARP");
  // A left lens of its own is matched on its own.
  qvr.inp.llenscode = "LENS7";
  v.LCoattoprice = "EARLIER";
  v.CheckLenses(qvr);
  EXPECT_FALSE(v.ValidVoucher);
  EXPECT_EQ(v.Vouchererr, 1);
  EXPECT_EQ(v.LCoattoprice, "");
  // An all-order voucher takes any lenses, also after an error.
  v.Voucherdata.Products1 = "*ORDER";
  v.CheckLenses(qvr);
  EXPECT_TRUE(v.ValidVoucher);
  EXPECT_EQ(v.Vouchererr, 0);
}

TEST(VoucherChecks, Packages) {
  auto priceline = [](const char* code, char eye) {
    pricelinedefn p;
    p.acode = code;
    p.aquant = 1;
    p.eyechar = eye;
    return p.pricelineencode();
  };
  struct Case {
    StringList lines;
    int err;
  };
  // The line with eye V is the one held against the P: entry. PK2 there gives error 11, lines
  // without any V give 12, and an order with no lines yet passes.
  const Case cases[] = {
      {{priceline("LENS1", 'R'), priceline("PK1", 'V')}, 0},
      {{priceline("LENS1", 'R'), priceline("PK2", 'V')}, 11},
      {{priceline("LENS1", 'R'), priceline("FRAME", 0)}, 12},
      {{}, 0},
  };
  for (const Case& c : cases) {
    auto made = rule("2", {"P:PK1"}, {});
    tVoucherObj& v = *made;
    v.CheckPackage(c.lines);
    EXPECT_EQ(v.Vouchererr, c.err) << c.lines.size();
    EXPECT_EQ(v.ValidVoucher, c.err == 0);
  }
  auto made = rule("2", {}, {});
  tVoucherObj& v = *made;
  // A number without a text of its own is shown as the number.
  v.Vouchererr = 42;
  EXPECT_EQ(v.Errormessage(), "42");
}

}  // namespace
}  // namespace brevanth
