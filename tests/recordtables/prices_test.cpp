/*
 * Exercises price records and the table object that loads, finds, changes and deletes them on a
 * MySQL test database. The first two tests need no server: they pin down the fixed-width key and
 * the text form of a record. The fixture then builds a small price table, and its tests open a
 * tzyprices on it, place it with setkeys and findkey, call readdata to fill d, change d and write
 * it back. Results are checked twice, through the object and by direct SQL, because reading
 * changes the form of some values. The last test builds its own database and a read-only account.
 */
#include "recordtables/tables/prices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/qvrlib.h"
#include "recordtables/tables/pricedetail.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// The key is customer, product, size and date in widths 12, 20, 6 and 2, which add up to 40. Text
// is upper-cased, padded with blanks and cut when too long: "customer-too-long" becomes
// "CUSTOMER-TOO" and runs straight into the product "P". The date is always two digits, so "3"
// gives 03, "123" gives 23, and an empty or non-numeric one gives 00.
TEST(PricesKey, FixedWidthPartsMakeFortyCharacters) {
  struct Case {
    const char* customer;
    const char* product;
    const char* size;
    const char* dateid;
    const char* want;
  } cases[] = {
      {"ab", "sv1", "65", "3", "AB          SV1                 65    03"},
      {"ab", "sv1", "65", "", "AB          SV1                 65    00"},
      {"ab", "sv1", "65", "x", "AB          SV1                 65    00"},
      {"ab", "sv1", "65", "123", "AB          SV1                 65    23"},
      {"customer-too-long", "p", "1234567", "1", "CUSTOMER-TOOP                   12345601"},
  };
  for (const auto& c : cases) {
    pricesdefn d;
    d.customerid = c.customer;
    d.productid = c.product;
    d.productsize = c.size;
    d.dateid = c.dateid;
    EXPECT_EQ(d.makekey(20), c.want) << c.customer << "/" << c.dateid;
    EXPECT_EQ(d.makekey(20).size(), 40u);
  }
  pricesdefn d;
  // The part key stops after the product and takes the product width from the caller: 12
  // characters for "A" and 4 for "B", with no size or date behind them.
  EXPECT_EQ(d.makepricespartkey("a", "b", 4), "A           B   ");
}

// A round trip through the text form. The price "1,2" would split into two fields if the separator
// were not protected, and the fields after it would shift by one, which is why the description
// near the end is checked too.
TEST(PricesRecord, EncodeAndDecodeKeepEveryField) {
  pricesdefn d;
  d.customerid = "AB";
  d.productid = "SV1";
  d.productsize = "65";
  d.dateid = "3";
  d.pricegrid = "g";
  d.prices = "1,2";  // holds the list separator
  d.discounts = "NETT";
  d.minpower = -600;
  d.maxcyl = 200;
  d.prism = 25;
  d.extrasprefix = "X";
  d.pricedescrip = "Single vision";
  pricesdefn back;
  back.datadecode(d.dataencode());
  // The key is carried over by hand before the two encodings are compared.
  back.keyval = d.keyval;
  EXPECT_EQ(back.dataencode(), d.dataencode());
  EXPECT_EQ(back.prices, "1,2");
  EXPECT_EQ(back.minpower, -600);
  EXPECT_EQ(back.maxcyl, 200);
  EXPECT_EQ(back.pricedescrip, "Single vision");
  back.clear();
  // A cleared record has the date "0", not an empty one, while the customer is empty.
  EXPECT_EQ(back.dateid, "0");
  EXPECT_TRUE(back.customerid.empty());
}

// Gives each test a fresh table of five rows. The counts in the tests below depend on exactly
// these rows, so a row added here changes them.
class PricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::createpricestable(db_);
    // With the index already in place, opening the table has none to add.
    db_.exec("CREATE INDEX Index2 ON prices (productid)");
    // The literal is split after the hex escape because the digits of 12.50 would otherwise be
    // read as part of it. The discount -1 is the table's form of a nett price.
    addrow("AB", "SV1", "65", "3", "\xC2\xA3" "12.50|", "-1", 0, 0, 0, 0);
    // This row alone has a power range, from -600 to 600. Its product also contains "SV1" without
    // starting with it, which tells a prefix match from a match anywhere in the code.
    addrow("AB", "LSV1", "70", "0", "$9.00", "10", -600, 600, 0, 0);
    addrow("AC", "SV1", "65", "0", "10|20|", "5", 0, 0, 0, 0);
    addrow("B", "SV2", "65", "0", "\xE2\x82\xAC" "7", "", 0, 0, 0, 0);
    // The underscore would match any character in an SQL LIKE, so this customer shows whether the
    // finders escape it.
    addrow("A_", "SV1", "65", "0", "1", "", 0, 0, 0, 0);
    ASSERT_TRUE(conn_.opened());
  }
  void addrow(const std::string& cust, const std::string& prod, const std::string& size, const std::string& dateid,
              const std::string& prices, const std::string& disc, int minp, int maxp, int cyl, int prism) {
    // The record is used only to build the key. The columns get the texts as passed in, so
    // currency signs and -1 reach the table unconverted.
    pricesdefn d;
    d.customerid = cust;
    d.productid = prod;
    d.productsize = size;
    d.dateid = dateid;
    db_.exec("INSERT INTO prices VALUES ('" + d.makekey(20) + "','" + cust + "','" + prod + "','" + size + "','" +
             dateid + "','','','" + prices + "','" + disc + "'," + std::to_string(minp) + "," +
             std::to_string(maxp) + "," + std::to_string(cyl) + ",0,0," + std::to_string(prism) + ",'','')");
  }
  // Collects the first column, the key, of the loaded rows. Sorting makes the result independent
  // of the order in which the server returns them.
  std::vector<std::string> loadedkeys(tzyprices& t) {
    std::vector<std::string> keys;
    t.WhileNotEOF([&] { keys.push_back(t.getfield(0)); });
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  std::string changelog(tzyprices& t) {
    std::string all;
    // The list may be null, which counts here as an empty log.
    if (t.changeloglist)
      for (const auto& l : *t.changeloglist) all += l + "\n";
    return all;
  }

  // The connection is built from the database and the folder, so it must be declared after them.
  // Members are destroyed in reverse order, which ends the connection first.
  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

TEST_F(PricesTest, ReadingDropsCurrencySignAndShowsNett) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  // The fixture builds its keys with a product width of 20, so look-ups work only if the table
  // object arrives at the same width.
  EXPECT_EQ(t.productfieldlen, 20);
  struct Case {
    const char* key;
    const char* prices;
    const char* discounts;
  } cases[] = {
      {"AB          SV1                 65    03", "12.50|", "NETT"},
      {"AB          LSV1                70    00", "9.00", "10"},
      {"B           SV2                 65    00", "7", ""},
  };
  // Reading strips the leading currency sign but keeps the closing bar, and turns -1 into NETT. An
  // empty discount stays empty.
  for (const auto& c : cases) {
    t.setkeys(c.key);
    ASSERT_TRUE(t.findkey()) << c.key;
    t.readdata();
    EXPECT_EQ(t.d.keyval, c.key);
    EXPECT_EQ(t.d.prices, c.prices) << c.key;
    EXPECT_EQ(t.d.discounts, c.discounts) << c.key;
  }
  // getself finds the row of d's key.
  t.cleardata();
  // Lower case is enough because building the key raises it. No date is given, so the key ends in
  // 00, as the stored row's does.
  t.d.customerid = "ac";
  t.d.productid = "sv1";
  t.d.productsize = "65";
  EXPECT_TRUE(t.getself());
  t.d.productsize = "99";
  EXPECT_FALSE(t.getself());
}

// A row whose minimum and maximum power are both 0 counts as having no range. The AC row is such a
// one, so its cylinder of 0 is replaced by the default 200. The LSV1 row has a range, so its 0 is
// a real limit and stays.
TEST_F(PricesTest, PowerRangeDefaultsOnlyForRowsWithoutRange) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.usepowerrangedefaults = true;
  t.defaultmaxcyl = 200;
  t.defaultmaxprism = 0;
  t.setkeys("AC          SV1                 65    00");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  EXPECT_EQ(t.d.maxcyl, 200);
  t.setkeys("AB          LSV1                70    00");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  EXPECT_EQ(t.d.maxcyl, 0);
  EXPECT_EQ(t.d.minpower, -600);
}

TEST_F(PricesTest, UpdateLogsOnlyRealChanges) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.setloggingdata("u1", "test");
  t.setkeys("AC          SV1                 65    00");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  // The stored text was "10|20|". The new text is written to the table, but as the prices
  // themselves are equal no price change is logged.
  t.d.prices = "10|20";  // only the closing bar dropped
  ASSERT_TRUE(t.updatedata());
  EXPECT_EQ(changelog(t).find("prices from"), std::string::npos) << changelog(t);
  EXPECT_EQ(db_.query("SELECT prices FROM prices WHERE customerid='AC'")[0][0].value_or(""), "10|20");

  // The row is found and read again so that the next change starts from what the table now holds.
  t.setkeys("AC          SV1                 65    00");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  t.d.prices = "11|20";
  t.d.discounts = "7";
  ASSERT_TRUE(t.updatedata());
  const std::string log = changelog(t);
  // Both changes go into one line: the user and the second logging text, the old and new values,
  // then customer, product and size.
  EXPECT_NE(log.find("u1 test prices from 10|20 to 11|20 discount from 5 to 7 AC SV1 65"), std::string::npos) << log;
}

TEST_F(PricesTest, NettRowKeepsItsStoredFormWhenWrittenBack) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.setloggingdata("u1", "test");
  t.setkeys("AB          SV1                 65    03");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  ASSERT_EQ(t.d.discounts, "NETT");
  // Only the price changes. The discount in d is still the readable NETT, so writing it back must
  // turn it into -1 again, and comparing it with the stored form must not report a change.
  t.d.prices = "13.00|";
  ASSERT_TRUE(t.updatedata());
  EXPECT_EQ(db_.query("SELECT discounts FROM prices WHERE productid='SV1' AND customerid='AB'")[0][0].value_or(""),
            "-1");
  EXPECT_EQ(changelog(t).find("discount from"), std::string::npos) << changelog(t);

  // A nett price given to a row is stored the table's way and reads back as nett.
  t.setkeys("AC          SV1                 65    00");
  ASSERT_TRUE(t.findkey());
  t.readdata();
  t.d.discounts = "NETT";
  ASSERT_TRUE(t.updatedata());
  EXPECT_EQ(db_.query("SELECT discounts FROM prices WHERE customerid='AC'")[0][0].value_or(""), "-1");
  // The log uses the readable word, not the stored -1.
  EXPECT_NE(changelog(t).find("discount from 5 to NETT"), std::string::npos) << changelog(t);
  ASSERT_TRUE(t.findkey());
  t.readdata();
  EXPECT_EQ(t.d.discounts, "NETT");
}

// The outcome depends on the text and on whether a row exists: a discount for an existing row
// updates it, an empty one deletes the row, and a discount without a row adds one.
TEST_F(PricesTest, SetDiscountUpdatesDeletesOrAdds) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.refreshonfind = false;
  ASSERT_TRUE(t.setdiscount("AB", "LSV1", "12%")) << zylayererror();
  // The percent sign given to setdiscount is not part of what getdiscount returns.
  EXPECT_EQ(t.getdiscount("AB", "LSV1", true), "12");
  // Asking the server: the customer must match exactly, the product in any case.
  EXPECT_EQ(t.getdiscount(" AB ", "lsv1", false), "12");
  EXPECT_EQ(t.getdiscount("ab", "LSV1", false), "");

  ASSERT_TRUE(t.setdiscount("AB", "LSV1", "")) << zylayererror();
  EXPECT_NE(changelog(t).find("Set discount delete AB LSV1"), std::string::npos);
  EXPECT_TRUE(db_.query("SELECT * FROM prices WHERE productid='LSV1'").empty());

  ASSERT_TRUE(t.setdiscount("ZZ", "NEW1", "10%")) << zylayererror();
  auto rows = db_.query("SELECT discounts, priceindex FROM prices WHERE customerid='ZZ'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "10%");
  // An added discount row has no size, so six blanks stand between the 20-wide product and the
  // date 00.
  EXPECT_EQ(rows[0][1].value_or(""), "ZZ          NEW1                      00");

  // The nearest row (AB SV1, a nett price) belongs to another customer: the
  // new discount row takes nothing of it.
  tzyprices u;
  ASSERT_TRUE(u.openprimary(conn_.name()));
  u.refreshonfind = false;
  // LSV1 was deleted above, which leaves AB SV1 as the neighbour. Its price text and -1 would show
  // up in the new row if the record were not emptied before the insert.
  ASSERT_TRUE(u.setdiscount("AA", "ZZZ", "5%")) << zylayererror();
  rows = db_.query("SELECT priceindex, prices, discounts, productsize, maxpower FROM prices WHERE customerid='AA'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "AA          ZZZ                       00");
  EXPECT_EQ(rows[0][1].value_or(""), "");
  EXPECT_EQ(rows[0][2].value_or(""), "5%");
  EXPECT_EQ(rows[0][3].value_or(""), "");
  EXPECT_EQ(rows[0][4].value_or(""), "0");
}

TEST_F(PricesTest, FindersMatchPrefixesLiterally) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  ASSERT_TRUE(t.findpricesforcustomerproduct("a", ""));
  EXPECT_EQ(loadedkeys(t).size(), 4u);  // AB x2, AC, A_
  // LSV1 is left out because the product must start with the given text.
  ASSERT_TRUE(t.findpricesforcustomerproduct("AB", "SV1"));
  EXPECT_EQ(loadedkeys(t), std::vector<std::string>{"AB          SV1                 65    03"});
  // "_" is a code character, not a wildcard.
  ASSERT_TRUE(t.findpricesforcustomerproduct("A_", ""));
  // As a wildcard the underscore would also bring in AB twice and AC, making four rows instead of
  // one.
  EXPECT_EQ(loadedkeys(t).size(), 1u);
  ASSERT_TRUE(t.findpricesforpricelists({"ab", "b"}));
  EXPECT_EQ(loadedkeys(t).size(), 3u);
  // An empty list reports failure instead of loading the whole table.
  EXPECT_FALSE(t.findpricesforpricelists({}));
  ASSERT_TRUE(t.findpricesforproduct("SV"));
  // SV1 for the customers AB, AC and A_, and SV2 for B.
  EXPECT_EQ(loadedkeys(t).size(), 4u);
  ASSERT_TRUE(t.findpricesforcustomerproductlist("AB", {"LSV1", "SV1"}));
  EXPECT_EQ(loadedkeys(t).size(), 2u);
  ASSERT_TRUE(t.finddiscounts("b"));
  // The row of B has an empty discount and is still found.
  EXPECT_EQ(loadedkeys(t).size(), 1u);

  // Quotes in a code are data, not SQL.
  for (std::string evil : {std::string("A' OR '1'='1"), std::string("A\" OR \"1\"=\"1"), std::string("A\\")}) {
    EXPECT_TRUE(t.findpricesforcustomerproduct(evil, "")) << zylayererror();
    EXPECT_TRUE(loadedkeys(t).empty()) << evil;
    EXPECT_TRUE(t.findpricesforproduct(evil)) << zylayererror();
    EXPECT_TRUE(loadedkeys(t).empty()) << evil;
  }
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM prices")[0][0].value_or(""), "5");
}

TEST_F(PricesTest, DeleterRemovesOnlyListedProducts) {
  tzyprices t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  // No products: nothing goes, not every price of the customer.
  EXPECT_FALSE(t.deletepricesforcustomerproductlist("AB", {}));
  // Deleting a product that does not exist succeeds and removes nothing, so true does not mean
  // that a row was deleted.
  EXPECT_TRUE(t.deletepricesforcustomerproductlist("AB", {"x' OR '1'='1"})) << zylayererror();
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM prices")[0][0].value_or(""), "5");
  EXPECT_TRUE(t.deletepricesforcustomerproductlist("AB", {"LSV1"}));
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM prices WHERE customerid='AB'")[0][0].value_or(""), "1");
}

// One changed price gives two lines, LSV1 with its size and then XSV1 with the same size. They are
// held in memory until the count given to set_external is reached or the object is destroyed,
// hence the inner block.
TEST_F(PricesTest, PriceChangeListWritesProductAndSize) {
  const auto file = dir_.path() / "Price_change.txt";
  {
    tzyprices t;
    ASSERT_TRUE(t.openprimary(conn_.name()));
    t.set_external(file.string(), 10);
    t.setkeys("AB          LSV1                70    00");
    ASSERT_TRUE(t.findkey());
    t.readdata();
    t.d.prices = "9.50";
    ASSERT_TRUE(t.updatedata());
    EXPECT_FALSE(std::filesystem::exists(file));  // below the flush count
  }  // done writes what was collected
  const char sep = qvrlib().listseparatorchar;
  EXPECT_EQ(dir_.read("Price_change.txt"),
            std::string("LSV1") + sep + "70\r\nXSV1" + sep + "70\r\n");
}

// The insert hits a key that is already in the table. Log and list must follow the server's
// answer, or they would report a price that was never stored.
TEST_F(PricesTest, ARefusedRowIsNeitherLoggedNorListedAsAdded) {
  const auto file = dir_.path() / "Price_change.txt";
  {
    tzyprices t;
    ASSERT_TRUE(t.openprimary(conn_.name()));
    t.setloggingdata("u1", "test");
    t.set_external(file.string(), 0);
    // Another program adds the row after this object loaded its rows.
    addrow("AD", "SV3", "65", "0", "4", "", 0, 0, 0, 0);
    t.cleardata();
    t.d.customerid = "AD";
    t.d.productid = "SV3";
    t.d.productsize = "65";
    // The date must be "0" so that the key equals that of the row added above.
    t.d.dateid = "0";
    t.d.prices = "5";
    EXPECT_FALSE(t.adddata());
    EXPECT_EQ(changelog(t).find("Added"), std::string::npos) << changelog(t);
    EXPECT_EQ(db_.cell("SELECT prices FROM prices WHERE customerid = 'AD'"), "4");
  }
  // Checked only after the object is gone, because its end would still write collected lines.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Needs no open table. Despite their names, getpricedetail fills d from the detail record and
// setpricedetail fills the detail record from d. The description is left alone in both directions.
TEST_F(PricesTest, PriceDetailCopiesFifteenFields) {
  tzyprices t;
  pricedetaildefn pd;
  pd.incustomerid = "AB";
  pd.inproductid = "SV1";
  pd.inmaxadd = 300;
  pd.inextrasprefix = "E";
  pd.inpricedescrip = "kept out";
  t.d.pricedescrip = "mine";
  t.getpricedetail(pd);
  EXPECT_EQ(t.d.customerid, "AB");
  EXPECT_EQ(t.d.maxadd, 300);
  EXPECT_EQ(t.d.extrasprefix, "E");
  EXPECT_EQ(t.d.pricedescrip, "mine");
  pricedetaildefn out;
  out.inpricedescrip = "untouched";
  t.setpricedetail(out);
  EXPECT_EQ(out.inproductid, "SV1");
  EXPECT_EQ(out.inpricedescrip, "untouched");
}

TEST_F(PricesTest, ProductsTableIsCreatedAndNamesProducts) {
  tzyproducts p;
  ASSERT_TRUE(p.createproductstable(*conn_.get()));
  db_.exec("INSERT INTO products (ProductCode, Description) VALUES ('SV1', 'Single vision 1.5')");
  // A second call finds the table and runs nothing.
  EXPECT_TRUE(p.createproductstable(*conn_.get()));
  ASSERT_TRUE(p.openprimary(conn_.name()));
  EXPECT_EQ(p.Findproductname("SV1"), "Single vision 1.5");
  // An unknown code comes back as its own name, so a caller always has something to show.
  EXPECT_EQ(p.Findproductname("NOPE"), "NOPE");
  p.cleardata();
  p.d.productcode = "PR2";
  p.d.description = "Progressive";
  ASSERT_TRUE(p.adddata());
  EXPECT_EQ(db_.query("SELECT Description FROM products WHERE ProductCode='PR2'")[0][0].value_or(""), "Progressive");
}


// The index on the product column is added on the first open when missing; an
// account that may only read is refused, and the lab hears of it once in the
// database's log, with the table, the index and the server's reason.
TEST(PricesIndex, ARefusedIndexIsLoggedOnceWithTheServersReason) {
  // Unlike the fixture, this database gets no Index2, so the open below has to try to add it.
  test::TestDatabase db;
  test::TempDir dir;
  test::createpricestable(db);
  // The end of the database name ties the account to this run and keeps it at 13 characters,
  // within MySQL's limit for user names. The database name must have at least 12 characters.
  const std::string user = "r" + db.name().substr(db.name().size() - 12);
  db.exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'Read0nly'");
  // Drops the account on any way out, including a failed ASSERT, which returns from the test at
  // once. It is declared after db, so it runs while the connection still exists.
  struct DropUser {
    test::TestDatabase& db;
    std::string user;
    ~DropUser() { db.exec("DROP USER IF EXISTS '" + user + "'@'%'"); }
  } dropuser{db, user};
  // Reading is allowed and nothing else, so the server refuses the CREATE INDEX.
  db.exec("GRANT SELECT ON `" + db.name() + "`.* TO '" + user + "'@'%'");
  std::string config = test::labconfigtext(db);
  // The span covers the text from the user name up to the line end before DATABASENAME, so the
  // login is replaced and the database stays the same. The password goes in as encrypted hex.
  const size_t from = config.find("USERNAME="), to = config.find("\r\nDATABASENAME=");
  config.replace(from, to - from, "USERNAME=" + user + "\r\nUSERPASSWORD=" + encrypttohex("Read0nly"));
  setcmdlineparams({"LOCALFOLDER=" + dir.path().string() + "/"});
  const std::string log = getfilesfolder() + "logs/" + todaydd() + "MySQL.log";
  // Reads the log afresh on each call. A log that does not exist yet gives no lines.
  auto refusals = [&] {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.find("Index2") != std::string::npos) lines.push_back(line);
    return lines;
  };
  // The log is named by day and may hold lines from earlier runs, so the test counts the increase.
  const size_t earlier = refusals().size();
  {
    std::unique_ptr<tMysqlJardatabase> conn;
    ASSERT_TRUE(openzyconnection(conn, dir.write("Labconfig.data", config).string(), nullptr));
    tzyprices t;
    // A refused index must not stop the table from opening.
    EXPECT_TRUE(t.openprimary(conn->databasename));
  }
  // The parameters are shared by the whole process and would otherwise point later tests at this
  // folder.
  setcmdlineparams(std::vector<std::string>{});
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" + db.name() +
                    "' AND TABLE_NAME='prices' AND INDEX_NAME='Index2'"),
            "0");
  const std::vector<std::string> lines = refusals();
  ASSERT_EQ(lines.size(), earlier + 1) << log;
  const std::string& line = lines.back();
  for (const char* word : {" prices ", "Index2", "ProductID", "denied"})
    EXPECT_NE(line.find(word), std::string::npos) << word << " missing from: " << line;
}

}  // namespace
}  // namespace brevanth
