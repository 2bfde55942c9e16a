// Promotions and vouchers on the test server: keys, the upgrades of older
// tables with the paid-amount reset, allowance usage, the trail and the
// voucher look-up by its four-character prefix.
#include "recordtables/tables/promotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recordtables/tables/voucher.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// Keys join their upper-cased parts with dashes. In the basket key the product type stands
// directly before the code, so 'l' and "abc12" give LABC12. The trail key puts its letter before
// the number in the same way.
TEST(PromotionKeys, BasketCustomerAndTrailKeys) {
  tzyadvbasket basket;
  basket.d.name = "Spring";
  basket.d.producttype = U'l';
  basket.d.productcode = "abc12";
  EXPECT_EQ(basket.makekey(), "SPRING-LABC12");
  tzyadvcustomer customer;
  customer.d.name = "Spring";
  customer.d.customer = "ac1";
  customer.d.productcode = "x";
  EXPECT_EQ(customer.makekey(), "SPRING-AC1-X");
  tzyadvtrail trail;
  trail.d.trailid = U'J';
  trail.d.jobnum = 123456;
  trail.d.linenum = 3;
  EXPECT_EQ(trail.makekey(), "J123456-3");
  tzyadvname name;
  name.d.name = "Spring";
  EXPECT_EQ(name.makekey(), "SPRING");
}

// Opens the connection but creates no tables, because the tests differ in whether they start from
// a new table or an older one.
class PromotionTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

// Opening compares the columns of a table with what the program expects and adds those that are
// absent, so the counts are taken after openprimary and not after the create calls.
TEST_F(PromotionTables, NewTablesGetTheirAddedColumnsOnFirstOpen) {
  tzyadvname name;
  tzyadvbasket basket;
  tzyadvcustomer customer;
  tzyadvtrail trail;
  ASSERT_TRUE(name.createadvnametable(*conn_.get()));
  ASSERT_TRUE(basket.createadvbaskettable(*conn_.get()));
  ASSERT_TRUE(customer.createadvcustomertable(*conn_.get()));
  ASSERT_TRUE(trail.createadvtrailtable(*conn_.get()));
  EXPECT_TRUE(name.openprimary(conn_.name()));
  EXPECT_TRUE(basket.openprimary(conn_.name()));
  EXPECT_TRUE(customer.openprimary(conn_.name()));
  EXPECT_TRUE(trail.openprimary(conn_.name()));
  EXPECT_EQ(name.numberoffields(), 11);
  EXPECT_EQ(basket.numberoffields(), 4);
  EXPECT_EQ(customer.numberoffields(), 11);
  EXPECT_EQ(trail.numberoffields(), 15);
  EXPECT_EQ(basket.limitcount, -1);

  name.refreshonfind = false;
  name.cleardata();
  name.d.name = "Spring";
  name.d.descrip = "Spring offer";
  name.d.active = true;
  name.d.quantity = 4;
  ASSERT_TRUE(name.adddata());
  // The name is stored in upper case and the flags as 1 and 0. The look-up below still finds
  // "spring", and an unknown name is returned as given.
  EXPECT_EQ(db_.cell("SELECT CONCAT(Name, '|', Active, '|', Payasyougo, '|', Quantity) FROM adv_name"), "SPRING|1|0|4");
  EXPECT_EQ(name.getname("spring"), "Spring offer");
  EXPECT_EQ(name.getname("Autumn"), "Autumn");

  trail.cleardata();
  trail.d.trailid = U'J';
  // The value is 4294967303, which is 2^32 + 7. The key keeps the whole number, while the Jobnum
  // column keeps only the low 32 bits and so holds 7. The record in memory must not be cut down by
  // the write.
  trail.d.jobnum = 0x100000007LL;  // above the 32-bit range
  trail.d.linenum = 1;
  trail.d.price = 12.345;
  ASSERT_TRUE(trail.adddata());
  auto row = db_.query("SELECT Trailkey, Jobnum, Price FROM adv_trail")[0];
  EXPECT_EQ(row[0].value_or(""), "J4294967303-1");
  EXPECT_EQ(row[1].value_or(""), "7");
  EXPECT_EQ(trail.d.jobnum, 0x100000007LL);
  // The four objects have different types, so they are closed through their common base.
  for (auto* t : {static_cast<tmysqljartable*>(&name), static_cast<tmysqljartable*>(&basket),
                  static_cast<tmysqljartable*>(&customer), static_cast<tmysqljartable*>(&trail)})
    t->close();
}

// The table starts with eight columns and is brought to eleven. For paid rows the new AdvPaid
// becomes allowed minus used, but not below 0: 5 - 2 gives 3, and 1 - 3 gives 0. Each pair in the
// result is Paidfor followed by AdvPaid, so "13" reads as paid, 3.
TEST_F(PromotionTables, OlderAllowanceTableGetsPaidAmountsOnce) {
  db_.exec("CREATE TABLE adv_customer (`Key` CHAR(62) NOT NULL PRIMARY KEY, Name VARCHAR(20), Customer VARCHAR(10), "
           "Productcode VARCHAR(30), Start CHAR(6), End CHAR(6), Allowed INT(5), Used INT(5))");
  db_.exec("INSERT INTO adv_customer VALUES ('SPRING-AC1-X', 'Spring', 'AC1', 'X', '', '', 5, 2), "
           "('SPRING-AC2-X', 'Spring', 'AC2', 'X', '', '', 1, 3)");
  tzyadvcustomer customer;
  ASSERT_TRUE(customer.openprimary(conn_.name()));
  EXPECT_EQ(customer.numberoffields(), 11);
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(CONCAT(Paidfor, AdvPaid) ORDER BY `Key`) FROM adv_customer"), "13,10");
  customer.close();

  // Eleven columns: opened again without touching a row.
  db_.exec("UPDATE adv_customer SET Paidfor = '0', AdvPaid = 9");
  ASSERT_TRUE(customer.openprimary(conn_.name()));
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(CONCAT(Paidfor, AdvPaid) ORDER BY `Key`) FROM adv_customer"), "09,09");
  customer.close();
  // A row that is not paid for gets 0 on the reset.
  db_.exec("ALTER TABLE adv_customer DROP COLUMN AdvPaid");
  ASSERT_TRUE(customer.openprimary(conn_.name()));
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(CONCAT(Paidfor, AdvPaid) ORDER BY `Key`) FROM adv_customer"), "00,00");
  customer.close();
  // A table with more columns than expected opens as it is and keeps the extra one.
  db_.exec("ALTER TABLE adv_customer ADD COLUMN Extra INT");
  ASSERT_TRUE(customer.openprimary(conn_.name()));
  EXPECT_EQ(customer.numberoffields(), 12);
  customer.close();
}

TEST_F(PromotionTables, AllowanceUsageAndPromotionRows) {
  tzyadvcustomer customer;
  ASSERT_TRUE(customer.createadvcustomertable(*conn_.get()));
  ASSERT_TRUE(customer.openprimary(conn_.name()));
  customer.refreshonfind = false;
  // An ASSERT inside the lambda leaves only the lambda, not the test.
  auto allowance = [&](const std::string& promo, const std::string& account, int32_t paid) {
    customer.cleardata();
    customer.d.name = promo;
    customer.d.customer = account;
    customer.d.productcode = "X";
    customer.d.allowed = 5;
    customer.d.paidfor = true;
    customer.d.advpaid = paid;
    ASSERT_TRUE(customer.adddata());
  };
  allowance("Spring", "AC1", 1);
  allowance("Spring", "AC2", 0);
  allowance("Spring2", "AC1", 0);
  allowance("Spr%", "AC1", 0);

  // A quantity of 0 is refused, unlike a missing row further down, which still gives true.
  EXPECT_FALSE(customer.updatecustomerdata("AC1", "Spring", "x", 0));
  EXPECT_TRUE(customer.updatecustomerdata("ac1", "SPRING", "x", 2));
  EXPECT_TRUE(customer.updatecustomerdata("AC2", "Spring", "X", 2));
  EXPECT_TRUE(customer.updatecustomerdata("AC9", "Spring", "X", 2));  // no such row: still true
  // Used grows by the quantity for both accounts. The paid amount is reduced only where something
  // is left: AC1 goes from 1 to -1, so it may pass below 0, while AC2 starts at 0 and stays there.
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(CONCAT(`Key`, ':', Used, ':', AdvPaid) ORDER BY `Key`) FROM adv_customer "
                     "WHERE Name = 'Spring'"),
            "SPRING-AC1-X:2:-1,SPRING-AC2-X:2:0");

  // The name must match in full, so Spring2 is not counted.
  EXPECT_EQ(customer.loadforpromo("Spring"), 2);
  // If the percent sign acted as a wildcard, all four rows would be loaded.
  EXPECT_EQ(customer.loadforpromo("Spr%"), 1);
  ASSERT_TRUE(customer.loadall()) << zylayererror();
  EXPECT_EQ(customer.numberofrecords(), 4);
  customer.close();
}

TEST_F(PromotionTables, TrailUsageLines) {
  tzyadvtrail trail;
  ASSERT_TRUE(trail.createadvtrailtable(*conn_.get()));
  ASSERT_TRUE(trail.openprimary(conn_.name()));
  trail.refreshonfind = false;
  auto line = [&](char32_t kind, int64_t number, int32_t linenum) {
    trail.cleardata();
    trail.d.trailid = kind;
    trail.d.jobnum = number;
    trail.d.linenum = linenum;
    ASSERT_TRUE(trail.adddata());
  };
  line(U'J', 123456, 1);
  line(U'J', 123456, 2);
  line(U'J', 1234567, 1);
  line(U'M', 42, 1);
  // Job 1234567 starts with the same digits but must not be counted.
  EXPECT_EQ(trail.readforjob(123456), 2);
  EXPECT_EQ(trail.readforjob(99), 0);
  EXPECT_TRUE(trail.updateused(42, 3)) << zylayererror();
  // Usage is added to what is there, so 3 and then 2 give 5.
  EXPECT_TRUE(trail.updateused(42, 2)) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT Used FROM adv_trail WHERE Trailkey = 'M42-1'"), "5");
  EXPECT_TRUE(trail.updateused(43, 1));  // no allowance line: nothing
  // A minute number is wider than the Jobnum column: its lines are still
  // found by number and read back with their whole key.
  constexpr int64_t kMinute = 2612151130;
  line(U'M', kMinute, 1);
  line(U'J', kMinute, 2);
  // The same number is stored once under M and once under J. Only the J line belongs to a job, so
  // the count is 1.
  EXPECT_EQ(trail.readforjob(kMinute), 1);
  EXPECT_TRUE(trail.updateused(kMinute, 4)) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT Used FROM adv_trail WHERE Trailkey = 'M2612151130-1'"), "4");
  trail.close();
  ASSERT_TRUE(trail.opensecondary(conn_.name()));
  // Four lines from the start and two with the wide number.
  EXPECT_EQ(trail.numberofrecords(), 6);
  std::vector<std::string> keys;
  trail.WhileNotEOF([&] {
    trail.readdata();
    keys.push_back(trail.d.trailkey + "=" + std::to_string(trail.d.jobnum));
  });
  // The column cannot hold 2612151130, so the number in the record has to come from the key.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "M2612151130-1=2612151130"), keys.end()) << keys.size();
  trail.close();
}

// An empty Extras permits any extra. Once it holds letters, only those are permitted, in either
// case. The "*ORDER" mark, by contrast, must be in upper case, and an Order1 of -1 makes the
// voucher repeatable.
TEST(VoucherRecord, OfferQuestions) {
  vouchdefn v;
  EXPECT_TRUE(v.extrapermitted(U'Z'));
  v.Extras = "AB";
  EXPECT_TRUE(v.extrapermitted(U'a'));
  EXPECT_TRUE(v.extrapermitted(U'B'));
  EXPECT_FALSE(v.extrapermitted(U'C'));
  v.Products1 = "*order";
  EXPECT_FALSE(v.allordervoucher());
  v.Products1 = "*ORDER";
  EXPECT_TRUE(v.allordervoucher());
  v.Order1 = -1;
  EXPECT_TRUE(v.repeatablevoucher());
}

// A look-up loads the rows that start with the first four characters of the code, replacing those
// loaded before, and then searches them for the exact code. The record counts show what was
// loaded, and the return value shows whether the code itself was found.
TEST_F(PromotionTables, VoucherLookUpByPrefix) {
  tzyvoucher vouchers;
  tzyvouchproducts products;
  ASSERT_TRUE(vouchers.createvouchertable(*conn_.get()));
  ASSERT_TRUE(products.createvouchproductstable(*conn_.get()));
  db_.exec("INSERT INTO vouchers (Voucher, Products1, Credit1, Offervalue, Extras) VALUES ('SUMM2024', '*ORDER', 5, "
           "2.5, 'ab'), ('SUMM2025', '', 0, 0, ''), ('SU_X1', '', 0, 0, ''), ('SUXX1', '', 0, 0, '')");
  // With one row loaded at open, the later look-ups can succeed only by asking the server.
  vouchers.limitcount = 1;  // only the first voucher is loaded at open
  ASSERT_TRUE(vouchers.openprimary(conn_.name()));
  vouchers.refreshonfind = false;
  ASSERT_EQ(vouchers.numberofrecords(), 1);
  ASSERT_TRUE(vouchers.getvoucherdata("SU_X1"));  // "SU_X": the "_" matches itself
  // As a wildcard the underscore would have loaded SUXX1 as well.
  EXPECT_EQ(vouchers.numberofrecords(), 1);
  ASSERT_TRUE(vouchers.getvoucherdata("SUMM2024"));
  EXPECT_EQ(vouchers.numberofrecords(), 2);
  EXPECT_EQ(vouchers.d.Credit1, 5);
  EXPECT_DOUBLE_EQ(vouchers.d.Offervalue, 2.5);
  EXPECT_TRUE(vouchers.d.allordervoucher());
  EXPECT_TRUE(vouchers.d.extrapermitted(U'A'));
  EXPECT_FALSE(vouchers.getvoucherdata("SUMM2099"));
  EXPECT_EQ(vouchers.numberofrecords(), 2);  // the prefix's rows stay loaded
  EXPECT_FALSE(vouchers.getvoucherdata("SUX"));  // shorter than four: the whole code
  // "SUX" loads SUXX1 as a prefix, yet the result is false because no voucher has exactly that
  // code.
  EXPECT_EQ(vouchers.numberofrecords(), 1);
  EXPECT_FALSE(vouchers.getvoucherdata("SU"));
  // All four codes start with "SU".
  EXPECT_EQ(vouchers.numberofrecords(), 4);

  vouchers.cleardata();
  vouchers.d.code = "NEW1";
  vouchers.d.Credit2 = 7;
  vouchers.d.Earlierorder = U'Y';
  ASSERT_TRUE(vouchers.adddata());
  EXPECT_EQ(db_.cell("SELECT CONCAT(Credit2, EarlierOrder) FROM vouchers WHERE Voucher = 'NEW1'"), "7Y");

  ASSERT_TRUE(products.opentable(conn_.name()));
  // P1 comes twice on purpose: the product table accepts equal rows, and both must be stored.
  for (const char* code : {"P1", "P1", "P2"}) {
    products.cleardata();
    products.d.Applicablecode = code;
    products.d.Productcode = "LENS";
    ASSERT_TRUE(products.adddata());
  }
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM voucher_products WHERE Applicable = 'P1'"), "2");
  vouchers.close();
  products.close();
}

TEST_F(PromotionTables, OlderVoucherTableGetsItsExtrasColumn) {
  tzyvoucher vouchers;
  ASSERT_TRUE(vouchers.createvouchertable(*conn_.get()));
  // Dropping the column turns the new table into an older one. Opening it adds Extras back, which
  // makes 21 columns again.
  db_.exec("ALTER TABLE vouchers DROP COLUMN Extras");
  ASSERT_TRUE(vouchers.openprimary(conn_.name()));
  EXPECT_EQ(vouchers.numberoffields(), 21);
  vouchers.close();
}

}  // namespace
}  // namespace brevanth
