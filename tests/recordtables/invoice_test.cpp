/*
 * Checks invoice rows on a test database: the table made new or brought up from an older layout,
 * the totals worked out on storing and reading, the finders, and the giving out of invoice
 * numbers. A test starts with createandopen(), or with open() alone when it has made its own older
 * table. Rows are planted by SQL or stored through the table object, then loaded as a selection
 * and read one by one. After add_data() or updatedata() the tests call forceflush() before they
 * look at the row with SQL.
 */
#include "recordtables/tables/invoice.h"

#include <gtest/gtest.h>

#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

class InvoiceTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }
  // Closes the table while the connection still exists. It also runs when SetUp() failed, so
  // close() must cope with a table that was never opened.
  void TearDown() override { inv_.close(); }

  void createandopen() {
    ASSERT_TRUE(inv_.createinvoicetable(*conn_.get()));
    open();
  }
  void open() {
    ASSERT_TRUE(inv_.openprimary(conn_.name()));
    inv_.refreshonfind = false;
  }
  // The values are pasted into the statement as they are, so they must not contain a single quote.
  void add(const std::string& orderid, int32_t invoice, const std::string& date, const std::string& del = "",
           const std::string& inv = "") {
    db_.exec("INSERT INTO invoice (OrderId, Invoice, InvoiceDate, DelAcount, InvAccount) VALUES ('" + orderid +
             "', " + std::to_string(invoice) + ", '" + date + "', '" + del + "', '" + inv + "')");
  }
  // The order ids of the loaded rows, in their order.
  std::vector<std::string> loadedorders() {
    std::vector<std::string> out;
    inv_.WhileNotEOF([&] {
      // Copies the current row into d; without it d.orderid would not follow the walk.
      inv_.mapfields();
      out.push_back(inv_.d.orderid);
    });
    return out;
  }

  // The order matters: conn_ is built from db_ and dir_, and members are destroyed in reverse, so
  // the table goes before the connection and the connection before the database.
  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzyinvoice inv_;
};

TEST_F(InvoiceTable, CreatedWithItsColumnsAndIndex) {
  createandopen();
  auto cols = test::tablecolumns(db_, "invoice");
  ASSERT_EQ(cols.size(), 20u);
  EXPECT_EQ(cols[1], "DelAcount");
  EXPECT_EQ(cols[18], "PostVATRate");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" + db_.name() +
                     "' AND TABLE_NAME='invoice' AND INDEX_NAME='InvoiceIndex'"),
            "1");
  // A second open finds the index and adds no other.
  inv_.close();
  open();
  // Two index names: the primary key and InvoiceIndex.
  EXPECT_EQ(db_.cell("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" +
                     db_.name() + "' AND TABLE_NAME='invoice'"),
            "2");
}

TEST_F(InvoiceTable, OldTableGainsPaidStatusAndPostageKeepingItsRows) {
  // Fifteen columns, so the five added by the upgrade start at position 15, counted from 0.
  db_.exec(
      "CREATE TABLE invoice (Jobnum INT(10) DEFAULT 0, DelAcount VARCHAR(10), InvAccount VARCHAR(10), "
      "OrderId VARCHAR(40) NOT NULL PRIMARY KEY, InvoiceDate VARCHAR(6), Invoice INT(10) DEFAULT 0, Source CHAR(1), "
      "BeforeVAT FLOAT DEFAULT 0, VATRate INT(4) DEFAULT 0, VATValue FLOAT DEFAULT 0, InvoiceValue FLOAT DEFAULT 0, "
      "SettDisc INT(4) DEFAULT 0, Settval FLOAT DEFAULT 0, SettDiscDate VARCHAR(6), InvLines LONGTEXT)");
  db_.exec("INSERT INTO invoice (OrderId, Invoice, BeforeVAT, VATValue) VALUES ('OLD1', 77, 50, 10)");
  open();
  auto cols = test::tablecolumns(db_, "invoice");
  ASSERT_EQ(cols.size(), 20u);
  EXPECT_EQ(cols[15], "PaidStatus");
  // The upgrade calls this column PostTaxRate where a new table has PostVATRate. The name differs
  // but the position does not, which is why values are written by position.
  EXPECT_EQ(cols[18], "PostTaxRate");
  EXPECT_EQ(cols[19], "PostTaxValue");
  inv_.d.orderid = "OLD1";
  ASSERT_TRUE(inv_.getself());
  inv_.readdata();
  EXPECT_EQ(inv_.d.invoice, 77);
  EXPECT_EQ(inv_.d.PaidStatus, U'0');
  // The added postage columns are written, by position, from the first open.
  inv_.d.postvalue = 5;
  inv_.d.postrate = 20;
  inv_.d.postvatvalue = 1;
  ASSERT_TRUE(inv_.updatedata());
  ASSERT_TRUE(inv_.forceflush()) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT PostTaxRate FROM invoice"), "20");
  // The invoice value is worked out again on writing: 50 + 10 of the old row plus postage 5 and
  // its tax 1.
  EXPECT_EQ(db_.cell("SELECT InvoiceValue FROM invoice"), "66");
}

TEST_F(InvoiceTable, TotalsAndTaxablePostage) {
  createandopen();
  inv_.cleardata();
  inv_.d.orderid = "A1-1";
  inv_.d.invoice = 1001;
  inv_.d.beforevat = 100;
  inv_.d.vatvalue = 20;
  inv_.d.postvalue = 5;
  inv_.d.postvatvalue = 1;
  inv_.d.invlines = "L1:lens:100\r\nL2:post:5";
  ASSERT_TRUE(inv_.add_data());
  ASSERT_TRUE(inv_.forceflush()) << zylayererror();
  // 100 + 20 + 5 + 1: postage and its tax count towards the total although no postage rate was
  // set.
  EXPECT_DOUBLE_EQ(inv_.d.invoice_value, 126);
  EXPECT_EQ(db_.cell("SELECT InvoiceValue FROM invoice"), "126");

  // The same goods and postage, once with a postage tax rate and once without.
  db_.exec("INSERT INTO invoice (OrderId, Invoice, BeforeVAT, VATValue, PostValue, PostVATRate, PostVATValue) "
           "VALUES ('A1-2', 1002, 100, 20, 5, 0, 1)");
  // The row was stored without a postage rate. Setting it by SQL makes the rate the only
  // difference in postage between the two invoices.
  db_.exec("UPDATE invoice SET PostVATRate = 20 WHERE OrderId = 'A1-1'");
  // The rate decides whether postage is taxable, not the stored tax value. With 20 the sums are
  // 100 + 5 = 105 and 20 + 1 = 21; with 0 they stay at 100 and 20, even though a postage tax of 1
  // is stored.
  struct Case {
    const char* invoice;
    double taxable, taxvalue;
  } cases[] = {{"1001", 105, 21}, {"1002", 100, 20}};
  for (const auto& c : cases) {
    ASSERT_TRUE(inv_.loadinvoice(c.invoice));
    ASSERT_TRUE(inv_.gotofirst());
    inv_.readdata();
    EXPECT_DOUBLE_EQ(inv_.d.goodsvalue, 100);
    EXPECT_DOUBLE_EQ(inv_.d.goodstaxvalue, 20);
    EXPECT_DOUBLE_EQ(inv_.d.totaltaxable, c.taxable) << c.invoice;
    EXPECT_DOUBLE_EQ(inv_.d.totaltaxvalue, c.taxvalue) << c.invoice;
  }
  EXPECT_EQ(inv_.d.orderid, "A1-2");
  ASSERT_TRUE(inv_.loadinvoice("1001"));
  ASSERT_TRUE(inv_.gotofirst());
  inv_.readdata();
  EXPECT_EQ(inv_.d.invlines, "L1:lens:100\r\nL2:post:5");
}

TEST_F(InvoiceTable, Finders) {
  createandopen();
  add("C1-100", 5, "211231", "C1", "C9");
  add("C1-101", 6, "220101", "C1", "C1");
  add("C1X-1", 6, "220115", "C1X", "C9");
  add("C12-7", 7, "220131", "C12", "C1");
  add("C9-1", 8, "220201", "C9", "C9");

  // Both ends of the range count. The rows come in order id order, not by date: C12-7 of the 31st
  // stands before C1X-1 of the 15th.
  EXPECT_TRUE(inv_.loadinvoicesforadaterange("220101", "220131"));
  EXPECT_EQ(loadedorders(), (std::vector<std::string>{"C1-101", "C12-7", "C1X-1"}));
  EXPECT_TRUE(inv_.loadinvoicesforadate("211231"));
  EXPECT_EQ(loadedorders(), (std::vector<std::string>{"C1-100"}));
  // Matches the start of the order id, so the dash keeps C1X-1 and C12-7 out.
  EXPECT_TRUE(inv_.loadinvoicesforcustomer("C1-"));
  EXPECT_EQ(loadedorders(), (std::vector<std::string>{"C1-100", "C1-101"}));
  EXPECT_FALSE(inv_.loadinvoicesforcustomer("C_-"));  // "_" is no wildcard
  EXPECT_FALSE(inv_.loadinvoicesforcustomer("%"));
  EXPECT_TRUE(inv_.loadallinvoicesforcustomer("C1"));
  // Here the account must match in full, as either the delivery or the invoice account: C12-7 is
  // found by its invoice account, while C1X-1 has C1 in neither.
  EXPECT_EQ(loadedorders(), (std::vector<std::string>{"C1-100", "C1-101", "C12-7"}));
  // Gives the number of rows, since several orders can share one invoice number.
  EXPECT_EQ(inv_.loadjobsforaninvoice("6"), 2);
  EXPECT_TRUE(inv_.loadinvoice("8"));
  EXPECT_FALSE(inv_.loadinvoice("9"));
  // Quotes in the argument are part of the value looked for and must not end the text in the
  // statement, which would make every row match.
  EXPECT_FALSE(inv_.loadinvoice("9\" OR \"1\"=\"1"));
  EXPECT_FALSE(inv_.loadallinvoicesforcustomer("C9' OR '1'='1"));
}

TEST_F(InvoiceTable, NextNumberIsTheFollowingOneOrAboveTheHighest) {
  createandopen();
  struct Case {
    // The wanted number is currno + 1 if it is free, otherwise one above the highest. With 1001
    // taken and 1500 the highest it is 1501, not the free 1002. For -2 the next would be -1, which
    // is raised to 1.
    std::vector<int> taken;
    int64_t currno;
    int64_t want;
  } cases[] = {
      {{}, 1000, 1001},
      {{1001, 1500, 1200}, 1000, 1501},  // 1001 taken: one above the highest
      {{999}, 1000, 1001},
      {{5}, 0, 1},
      {{}, -2, 1},  // never a number below 1, which -1 could not tell from a failure
  };
  int order = 0;
  for (const auto& c : cases) {
    db_.exec("DELETE FROM invoice");
    for (int n : c.taken) add("T" + std::to_string(n), n, "240101");
    const std::string orderid = "NEW" + std::to_string(++order);
    EXPECT_EQ(inv_.allocatenextnumber(c.currno, orderid), c.want) << c.currno;
    // The number is already reserved in the database by a row for the order, with no flush by the
    // caller.
    EXPECT_EQ(db_.cell("SELECT Invoice FROM invoice WHERE OrderId = '" + orderid + "'"), std::to_string(c.want));
    EXPECT_EQ(inv_.d.orderid, orderid);
  }
}

TEST_F(InvoiceTable, NoNumberWithoutTheReservingRow) {
  createandopen();
  add("DONE", 1001, "240101");
  // The order has its invoice row already: its key refuses a second one.
  EXPECT_EQ(inv_.allocatenextnumber(1000, "DONE"), -1);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM invoice"), "1");
  // The refused row must not stay pending either, or a later flush would meet the same refusal
  // again.
  EXPECT_FALSE(inv_.UpdatesPending());
  EXPECT_NE(zylayererror().find("was refused"), std::string::npos) << zylayererror();
  // No number left in the column.
  add("TOP", 2147483647, "240101");
  // 2147483647 is taken and is the largest value of a signed INT column, so one above the highest
  // does not fit and no row is added.
  EXPECT_EQ(inv_.allocatenextnumber(2147483646, "LAST"), -1);
  EXPECT_NE(zylayererror().find("beyond the Invoice column"), std::string::npos) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM invoice"), "2");
  // Nothing to read: no number.
  db_.exec("DROP TABLE invoice");
  // Without the table it cannot be known which numbers are taken, so the answer is -1 and not
  // simply currno + 1.
  EXPECT_EQ(inv_.allocatenextnumber(1000, "ANY"), -1);
}

}  // namespace
}  // namespace brevanth
